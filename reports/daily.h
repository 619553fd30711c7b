#pragma once

// The daily sales report (`Tsprz_dzienna`): the day's takings of one
// document series of the station's firm, by kind of document and payment
// form, the deposits, the fiscalised sales to compare with the fiscal
// printer and the terminal, the cancelled receipts, the invoice and pass
// corrections, and a signature block. Every section is read in one
// read-only snapshot transaction, so that the sections agree with each
// other even while other stations keep selling.

#include "db/station_context.h"
#include "reports/page_model.h"
#include "reports/report_output.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace vardum::db {
class TDM1;
}
namespace vardum::util {
struct TWydruk;
}

namespace vardum::reports {

// One line of the sales section: a kind of document.
struct KategoriaSprzedazy {
  QString nazwa;
  long double karta = 0, gotowka = 0, przelew = 0, karnet = 0, inne = 0, kaucje = 0;
  long double razem() const { return karta + gotowka + przelew + karnet + inne; }
};

// The non-fiscalised receipts line: a part of "PARAGONY (wszystkie)", shown
// in grey and left out of the sums.
inline const QString kParagonyNiezafiskalizowane = QStringLiteral("PARAGONY NIEZAFISKALIZOWANE");
// The guests' baskets line: only the "other" amount is meaningful.
inline const QString kKoszykiKlienckie = QStringLiteral("KOSZYKI KLIENCKIE");

struct KwotaFiskalna {
  QString nazwa;
  long double kwota = 0;
};

struct AnulowanyParagon {
  QString numer;  // NR/SERIA/MM/ROK
  QString powod;
  QDateTime dataAnulacji;
  QString anulowal;  // surname and first name
  long double karta = 0, karnet = 0, gotowka = 0, przelew = 0;
};

struct KorektaFaktury {
  QString faktura;
  QDate data;
  QString uwagi;
  QString wystawil;
  QString rejestr;  // the ordering register
  long double karta = 0, gotowka = 0, przelew = 0;
};

struct KorektaKarnetu {
  QString paragon;  // NR/SERIA/ROK
  QString powod;
  QString wpisal;
  QDateTime dataWpisu;
  long double karta = 0, gotowka = 0, przelew = 0;
};

struct DaneRaportuDziennego {
  std::vector<KategoriaSprzedazy> kategorie;  // in print order, empty lines dropped
  std::vector<KwotaFiskalna> fiskalne;
  std::vector<AnulowanyParagon> anulowane;
  std::vector<KorektaFaktury> korekty;
  std::vector<KorektaKarnetu> korektyKarnetow;
  QImage logo;
};

// The period: from the start of `od` up to, not including, the start of
// the day after `doDnia`.
DaneRaportuDziennego czytajRaportDzienny(db::TDM1& dm, int firma, const std::string& seria, QDate od,
                                         QDate doDnia);

// The statements `czytajRaportDzienny` runs, in its order (parameters DT1,
// DT2, FIRMA, SERIA, SERIA1 where used; ID of the logo's firm).
std::vector<std::string> zapytaniaRaportuDziennego();

// The seven sections as one document: `tytul` describes the report,
// `podpis_wydruku` goes into every page footer, `tlo` is who prepared it.
ModelWydruku ukladRaportuDziennego(const DaneRaportuDziennego& d, const util::TWydruk& td,
                                   const QDateTime& teraz);

// `drukuj` of the daily report: records printout 30000, reads the period
// `td.dt1`..`td.dt2` of series `td.pytanie` of the station's firm, and
// prints, previews or saves it (see report_output.h).
WynikRaportu drukujRaportDzienny(db::TDM1& dm, const db::StationContext& stacja, const util::TWydruk& td,
                                 const CelRaportu& cel);

}  // namespace vardum::reports
