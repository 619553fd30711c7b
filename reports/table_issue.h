#pragma once

// The table issue document ("DOKUMENT WYDANIA"): what a table has been
// given, with prices and a total, for signature. Two layouts: the sheet
// (`Tstolik_wyd`, printout 30001) and the narrow receipt printer strip
// (`Tstolik_wyd_posiflex`, printout 30002).
//
// The rows may be narrowed to chosen basket rows. They are given as basket
// row ids, never as SQL text, so nothing from outside reaches the statement.

#include "db/named_sql.h"
#include "db/station_context.h"
#include "platform/sound.h"
#include "reports/page_model.h"
#include "reports/report_output.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vardum::reports {

enum class UkladWydania { Arkusz, Waski };

// The dialog's model choice: index 1 is the narrow layout, anything else
// the sheet.
inline UkladWydania ukladZModelu(int indeks) {
  return indeks == 1 ? UkladWydania::Waski : UkladWydania::Arkusz;
}

struct ParametryWydania {
  std::string bar;  // the sales point (`ID_SPRZEDAZY`)
  int stolik = 0;
  std::optional<std::vector<long long>> wybrane;  // basket row ids; all rows when not set
  bool pomijaj_skladowe = false;
  QString pytanie;         // printed under the title
  QString podpis_wydruku;  // page footer (sheet only)
  double marginesMm = 0;   // left margin of the narrow layout ("Margines")
  // Plays "gpzd/dd-wyd.wav" once after a printed document (none: silent).
  platform::Dzwiek* dzwiek = nullptr;
};

// One row of the query: a basket row with one of its components.
struct WierszWydania {
  int id = 0;
  QString nazwa;
  long double ilosc = 0;
  long double cena = 0;
  QString jm;
  bool jestPow = false;
  QString nazwaPow;
  int idMag = 0;
  long double iloscPow = 0;
  QString jmPow;
  int ilePow = 0;
  int idMagPow = 0;
};

std::string zapytanieWydania(const std::optional<std::vector<long long>>& wybrane);
// Rows and the firm's logo, read in one read-only snapshot.
struct DaneWydania {
  std::vector<WierszWydania> wiersze;
  QImage logo;
};
DaneWydania czytajWydanie(db::TDM1& dm, int firma, const ParametryWydania& p);

// Laid out; no pages when there are no rows.
ModelWydruku ukladWydania(UkladWydania u, const ParametryWydania& p, const DaneWydania& d,
                          const QDateTime& teraz);

// `drukuj`: records the printout (30001 or 30002), reads, lays out and sends
// the result where `cel` and `td` say (printer, copies, preview).
WynikRaportu drukujWydanie(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                           UkladWydania u, const ParametryWydania& p, const CelRaportu& cel);

db::ListaSql tekstySqlWydania();

}  // namespace vardum::reports
