/*
 * Implements the screen-free rules of the main sales window: the version text and comparison, the
 * category grid geometry, the station-lock log-in loop and three database checks. The version
 * helpers and the stored last-run version are both measured against kNumerWersji. petlaBlokady
 * drives the caller's LoginPrompt, OperatorStore and Dialogs until an operator with a station
 * right logs in or the program is to end. BazaOknaDb runs the named SQL texts through the data
 * module it holds by reference.
 */
#include "app/main_window.h"

#include "app/sql_texts.h"

#include <charconv>

#include "db/connection.h"
#include "db/query.h"

namespace vardum::app {

QString tekstWersji(int major, int minor, int build) {
  // Only the build is padded with zeros to three digits, so (3, 0, 7) gives "3.0.007".
  return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build, 3, 10, QChar('0'));
}

QString tytulZWersja() { return QString::fromUtf8(kTytulAplikacji) + " [" + tekstWersji() + "]"; }

bool starszaWersja(const std::string& zapisana) {
  const QString t = QString::fromStdString(zapisana).trimmed();
  bool ok = false;
  // Text that is not an integer after trimming counts as older, so an empty or garbled stored
  // value also shows what's new; stored "30139" against 30140 gives true.
  const int v = t.toInt(&ok);
  return !ok || v < kNumerWersji;
}

MiejsceKategorii miejsceKategorii(int n, bool kompakt) {
  // Seven buttons per row. For n = 9, r = 2 and c = 2, so the design button is (108, 108, 100,
  // 100) with its label at (108, 186, 100, 18), and the compact button is (83, 83, 75, 75) with
  // its label at (84, 137, 70, 14).
  const int r = (n - 1) / 7 + 1;
  const int c = (n - 1) % 7 + 1;
  if (kompakt) {
    return {QRect(8 + 75 * (c - 1), 8 + 75 * (r - 1), 75, 75), QRect(9 + 75 * (c - 1), 75 * r - 13, 70, 14),
            8};
  }
  // Design: the caption centred under the picture, inside the button's cell.
  return {QRect(8 + 100 * (c - 1), 8 + 100 * (r - 1), 100, 100),
          QRect(8 + 100 * (c - 1), 100 * r - 14, 100, 18), 12};
}

WynikBlokady petlaBlokady(bool startowa, LoginPrompt& okno, OperatorStore& baza, Dialogs& dialogi,
                          const BladLogowania& blad) {
  WynikBlokady w;
  for (;;) {
    try {
      w.op = okno.zaloguj(cel::kStanowisko);
      // The loop ends only when brakPrawa returns false for the operator just logged in; any other
      // outcome leads to another round.
      if (!brakPrawa({prawo::kPracaNaStanowisku1, prawo::kPracaNaStanowisku2}, w.op, true, baza, dialogi))
        break;
    } catch (const std::exception& e) {
      // Nobody is authorised by a log-in that failed half-way.
      w.op = wyczyscWynik({});
      if (!blad(e)) {
        w.zakonczyc = true;
        break;
      }
    }
    // At start-up the quit question follows every unsuccessful round, including one whose error
    // `blad` chose to retry.
    if (startowa && dialogi.pytanie(true, QString::fromUtf8(kPytanieKoniec), false)) {
      w.zakonczyc = true;
      break;
    }
  }
  return w;
}

bool BazaOknaDb::paragonOtwarty(int stolik, const QString& id_sprzedazy) {
  db::Query q = FDm.newQuery(db::TxKind::ReadOnly, tekstySql::kParagonOtwarty);
  q.setParam("STOLIK", stolik);
  q.setParam("ID_SPRZEDAZY", id_sprzedazy.toStdString());
  q.open();
  // Any matching row counts; the row's ID is not read.
  return !q.isEmpty();
}

bool BazaOknaDb::otwarteStoliki(const QString& id_sprzedazy, const QString& operator_nazwisko) {
  db::Query q = FDm.newQuery(db::TxKind::ReadOnly, tekstySql::kOtwarteStoliki);
  q.setParam("ID_SPRZEDAZY", id_sprzedazy.toStdString());
  q.setParam("OPERATOR", operator_nazwisko.toStdString());
  q.open();
  return !q.isEmpty();
}

bool BazaOknaDb::kaucjeZdefiniowane(int magazyn) {
  db::Value v;
  FDm.oneValue(tekstySql::kKaucjeZdefiniowane, "ID_MAG_SPIS", {magazyn}, v, db::Value("N"));
  // Only the value "T" counts, and the query returns 'T' only for an enabled definition. A missing
  // row falls back to the "N" passed in, which gives false.
  return v.toString() == "T";
}

}  // namespace vardum::app
