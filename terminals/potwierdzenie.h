#pragma once

// The card payment confirmation: the XML document "platnosc" built during
// one terminal conversation, and the row of KARTA_POTW_ZAPL that keeps it.

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

namespace vardum::terminals {

// A small element tree: name, attributes in insertion order, text, children.
struct TElementXml {
  std::string nazwa;
  std::vector<std::pair<std::string, std::string>> atrybuty;
  std::string tekst;
  std::vector<TElementXml> dzieci;

  void ustawAtrybut(const std::string& nazwa_atr, const std::string& wartosc);
  const std::string* atrybut(const std::string& nazwa_atr) const;
  TElementXml& dodaj(const std::string& nazwa_el);
};

class TDokumentPotwierdzenia {
 public:
  TDokumentPotwierdzenia() { root.nazwa = "platnosc"; }
  TElementXml root;

  // True when anything beyond "Protokol" was set: a "Status" or a child.
  bool maTresc() const;
  // UTF-8 XML with declaration.
  QByteArray toXml() const;
};

// One row of KARTA_POTW_ZAPL.
struct TWierszPotwierdzenia {
  int OPERATOR = 0;
  std::string KOMP;
  std::string RODZAJ;  // one character
  int ID_POW = 0;
  QByteArray POTW;        // empty: null
  long double KWOTA = 0;  // rounded to 4 decimals
  std::string STATUS;     // "T" or "N"
};

// Where confirmation rows go. The database writer commits each row in a
// transaction of its own; tests collect them in memory.
class TZapisPotwierdzenia {
 public:
  virtual ~TZapisPotwierdzenia() = default;
  // May throw; the driver swallows recording errors.
  virtual void zapisz(const TWierszPotwierdzenia& wiersz) = 0;
};

class TZapisPotwierdzeniaPamiec : public TZapisPotwierdzenia {
 public:
  std::vector<TWierszPotwierdzenia> wiersze;
  void zapisz(const TWierszPotwierdzenia& wiersz) override { wiersze.push_back(wiersz); }
};

}  // namespace vardum::terminals
