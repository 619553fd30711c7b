/*
 * Reads the per-minute pool entries in key order and formats the start cell. It also maps an RFID
 * token to its key. TListaBasenow holds the entries and a current index, which is −1 when there
 * are none. wybierzKlucz moves that index to the key a token gives.
 */
#include "guests/pool.h"

#include "db/query.h"
#include "guests/sql_texts.h"
#include "util/text.h"

#include <QLocale>

namespace vardum::guests {

std::vector<WpisBasenu> czytajBaseny(db::Transaction& tr) {
  db::Query q(tr, tekstySql::kBaseny);
  q.open();
  std::vector<WpisBasenu> wynik;
  for (const auto& w : q.rows()) {
    WpisBasenu b;
    b.id = w[0].toInt();
    b.klucz = w[1].toQString();
    b.start = w[2].toDateTime();
    // An entry with no basket rows has a null sum, and the default turns it into 0.
    b.koszyk = w[3].toNumber(0);
    wynik.push_back(std::move(b));
  }
  return wynik;
}

QString komorkaStartu(const QDateTime& st) {
  // The Polish locale is built once and reused for every cell.
  static const QLocale polski(QLocale::Polish, QLocale::Poland);
  return QStringLiteral("<p align=\"left\">") + polski.toString(st, QStringLiteral("d MMMM yyyy  H:mm")) +
         QStringLiteral("</p>");
}

std::string kluczZetonu(db::TDM1& dm, const QString& kod) {
  db::Value zeton;
  dm.oneValue(tekstySql::kZetonBasenu, "RFID", {db::Value(kod)}, zeton);
  // A token that is unknown or null gives an empty key, which wybierzKlucz then reports as
  // unrecognised.
  return util::Trim(zeton.isNull() ? std::string() : zeton.toString());
}

void TListaBasenow::ustaw(std::vector<WpisBasenu> wiersze) {
  FWiersze = std::move(wiersze);
  FBiezacy = FWiersze.empty() ? -1 : 0;
}

void TListaBasenow::ustawBiezacy(int wiersz) {
  if (wiersz >= 0 && wiersz < static_cast<int>(FWiersze.size())) FBiezacy = wiersz;
}

std::optional<int> TListaBasenow::idBiezacego() const {
  if (FBiezacy < 0) return std::nullopt;
  return FWiersze[FBiezacy].id;
}

std::optional<std::string> TListaBasenow::wybierzKlucz(const std::string& klucz) {
  if (klucz.empty()) return std::string(kNieRozpoznanoIdentyfikatora);
  const QString k = QString::fromStdString(klucz);
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
    if (FWiersze[i].klucz == k) {
      FBiezacy = i;
      return std::nullopt;
    }
  return std::string(kKluczNieaktywny);
}

}  // namespace vardum::guests
