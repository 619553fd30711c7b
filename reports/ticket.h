#pragma once

// The kitchen and bar order ticket (`Tk_posiflex_w`): its query over a
// table's basket, and its layout in a strip about 70 mm wide at the left
// edge of an A4 page, so that it fits a narrow roll printer.

#include "reports/page_model.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vardum::db {
class TDM1;
}

namespace vardum::reports {

enum class TJakie { Wszystkie, Wybrane, Nowe };

// The ticket's fields, set by the caller before printing.
struct ParametryBonu {
  TJakie jakie = TJakie::Nowe;
  std::string lista_id;         // SQL condition selecting the chosen rows (Wybrane); narrows the others
                                // to a request's rows when set
  std::string kolejnosc;        // course letter: a release ticket for that course
  std::string wybranaDrukarka;  // the preparation point's printer name
  int nr_nowe = 0;              // number of the order being sent, 0 when none
  int wybranyStolik = 0;
  bool pomijaj_skladowe = false;
  bool kopiaDodatkowa = false;                              // every item of the table, whatever its printer
  std::string bar;                                          // the station's sales point (`BAR`)
  QString stolik;                                           // the table's caption
  QString opis;                                             // remark typed in the print dialog
  QString tytul = QStringLiteral("Zamówienie na kuchnię");  // the job's title
  int kopie = 1;
  double marginesMm = 0;  // "Margines": left page margin
};

// One row of the query: a basket row, or one of its components.
struct WierszBonu {
  QString kolejnosc;
  std::optional<int> wydrukNr;
  int id = 0;
  long double ilosc = 0;
  QString nazwa;
  QString kelner;  // `OPERATOR`
  bool jestPow = false;
  QString nazwaPow;
  int idMag = 0;
  long double iloscPow = 0;
  QString jm;
  QString wydrukOpis;
  int ilePow = 0;
  int idMagPow = 0;
};

// The query text for the fields (parameters BAR, STOLIK and, unless an extra
// copy, BONOWNIK).
std::string zapytanieBonu(const ParametryBonu& p);
// Runs the query on its own read-only transaction.
std::vector<WierszBonu> czytajWierszeBonu(db::TDM1& dm, const ParametryBonu& p);

// More than one distinct `WYDRUK_NR` among the rows (NULL is a value of its own).
bool wieleZamowien(const std::vector<WierszBonu>& w);
// The ticket's title label.
QString tytulBonu(const ParametryBonu& p, const std::vector<WierszBonu>& w);
// The ticket laid out; no pages when there are no rows.
ModelWydruku ukladBonu(const ParametryBonu& p, const std::vector<WierszBonu>& w, const QDateTime& teraz);

}  // namespace vardum::reports
