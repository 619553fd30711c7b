#pragma once

// The guest list of the guest choice (`Twybor_kuracjusza`) without its
// window: the query for each mode and sort, the rows, the HTML cells the
// grid draws, the search as the operator types and the look-up of a guest's
// card. The window only shows what this computes.

#include "db/named_sql.h"
#include "db/transaction.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vardum::guests {

// Checked-in guests ("ZAMELDOWANI") or walk-in visitors ("DOCHODZĄCY").
enum class TrybListy { Zameldowani, Dochodzacy };
// Sort and search by name ("NAZWISKO") or room ("POKÓJ"); visitors have no
// rooms and always go by name.
enum class Sortowanie { Nazwisko, Pokoj };

// The list query (`IbKuracjusz`) of a mode and sort.
std::string zapytanieKuracjuszy(TrybListy tryb, Sortowanie sort);

// Every statement of the guest and pool windows (for the statement check).
db::ListaSql tekstySqlGosci();

struct Kuracjusz {
  int id = 0;
  QDate od;          // `OD_`, arrival
  QDate wyjazd;      // `DATA_WYJAZDU`
  QString nazwisko;  // `NAZWISKO_IMIE`
  QString pokoj;     // `ID_POKOJU`: the room number
  QString karta;     // `KLUCZ_RFID`, trimmed
  int ocena = 0;     // `OCENA`
  QString obiekt;    // `OBIEKT`: the building's name
};

// Runs the list query on `tr` (the window's read-only transaction).
std::vector<Kuracjusz> czytajKuracjuszy(db::Transaction& tr, TrybListy tryb, Sortowanie sort);

// The picture of a guest's rating in the station's shared picture list.
int obrazekOceny(int ocena);

// The grid's display fields, HTML; the texts taken from the database are
// escaped, so a name holding "<" or "&" shows as typed.
QString komorkaPokoj(const Kuracjusz& k);     // `status`
QString komorkaNazwisko(const Kuracjusz& k);  // `nazwisko1`
QString komorkaPobyt(const Kuracjusz& k);     // `pobyt`

// The list as the window holds it: rows, the current row, the search.
class TListaKuracjuszy {
 public:
  void ustaw(std::vector<Kuracjusz> wiersze);
  const std::vector<Kuracjusz>& wiersze() const { return FWiersze; }
  bool pusta() const { return FWiersze.empty(); }
  int biezacy() const { return FBiezacy; }
  void ustawBiezacy(int wiersz);
  // The current guest's id, or nothing when the list is empty.
  std::optional<int> idBiezacego() const;

  // Positions on the first row whose room (`poPokoju`) or name starts with
  // `tekst`, letters compared without regard to case (names are stored in
  // mixed case and the search field upper-cases what is typed). An empty
  // text or no match leaves the current row. Returns whether a row matched.
  bool szukaj(const QString& tekst, bool poPokoju);
  // The row of card `kod` (the reader's code as delivered, without any
  // prefix), compared exactly; -1 when the code is empty or no row has it.
  int wierszKarty(const QString& kod) const;

 private:
  std::vector<Kuracjusz> FWiersze;
  int FBiezacy = -1;
};

}  // namespace vardum::guests
