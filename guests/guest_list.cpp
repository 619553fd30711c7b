/*
 * Builds the guest list query from fragments, reads its rows by column position into Kuracjusz,
 * and renders the grid's HTML cells. TListaKuracjuszy keeps the rows and a current index. ustaw,
 * ustawBiezacy and szukaj only ever set that index to a valid row, or to −1 when the list is
 * empty. That is why idBiezacego can index the rows without a bounds check.
 */
#include "guests/guest_list.h"

#include "db/query.h"
#include "guests/sql_texts.h"

namespace vardum::guests {

namespace t = tekstySql;

// Every fragment is followed by CRLF because the fragments carry no separating spaces: kListaZ
// ends in "and" and the condition begins right after it. Visitors ignore sort and always get
// kListaDochodzacych.
std::string zapytanieKuracjuszy(TrybListy tryb, Sortowanie sort) {
  const bool goscie = tryb == TrybListy::Zameldowani;
  std::string sql = std::string(t::kListaPoczatek) + "\r\n";
  sql += std::string(goscie ? t::kListaObiektZameldowani : t::kListaObiektDochodzacy) + "\r\n";
  sql += std::string(t::kListaZ) + "\r\n";
  sql += std::string(goscie ? t::kListaWarunekZameldowani : t::kListaWarunekDochodzacy) + "\r\n";
  if (!goscie)
    sql += t::kListaDochodzacych;
  else
    sql += sort == Sortowanie::Nazwisko ? t::kListaPoNazwisku : t::kListaPoPokoju;
  return sql;
}

db::ListaSql tekstySqlGosci() {
  return {
      {"Guest list: checked-in by name", zapytanieKuracjuszy(TrybListy::Zameldowani, Sortowanie::Nazwisko)},
      {"Guest list: checked-in by room", zapytanieKuracjuszy(TrybListy::Zameldowani, Sortowanie::Pokoj)},
      {"Guest list: visitors", zapytanieKuracjuszy(TrybListy::Dochodzacy, Sortowanie::Nazwisko)},
      {"Guest basket check", t::kKoszykKuracjusza},
      {"Issue document: guest note", t::kOpisKuracjusza},
      {"Visual identification", t::kIdentyfikacja},
      {"Pool list", t::kBaseny},
      {"Pool token key", t::kZetonBasenu},
  };
}

std::vector<Kuracjusz> czytajKuracjuszy(db::Transaction& tr, TrybListy tryb, Sortowanie sort) {
  db::Query q(tr, zapytanieKuracjuszy(tryb, sort));
  q.open();
  std::vector<Kuracjusz> wynik;
  wynik.reserve(q.recordCount());
  for (const auto& w : q.rows()) {
    Kuracjusz k;
    // Positions follow the select order: ID, OD_, DATA_WYJAZDU, NAZWISKO_IMIE, ID_POKOJU,
    // KLUCZ_RFID, OCENA, then OBIEKT from the building fragment.
    k.id = w[0].toInt();
    k.od = w[1].toDate();
    k.wyjazd = w[2].toDate();
    k.nazwisko = w[3].toQString();
    k.pokoj = w[4].toQString();
    // Trimmed again on top of the query's trim, because wierszKarty compares codes exactly.
    k.karta = w[5].toQString().trimmed();
    k.ocena = w[6].toInt();
    k.obiekt = w[7].toQString();
    wynik.push_back(std::move(k));
  }
  return wynik;
}

// Ratings 1, 2, 4, 5 and 6 each have their own picture; 3, 0 and any other value fall to 68.
int obrazekOceny(int ocena) {
  switch (ocena) {
    case 1:
      return 66;
    case 2:
      return 67;
    case 4:
      return 69;
    case 5:
      return 70;
    case 6:
      return 71;
    default:
      return 68;
  }
}

QString komorkaPokoj(const Kuracjusz& k) {
  // The room is trimmed before it is escaped, so the padding around the number does not shift the
  // centred text.
  return QStringLiteral("<p align = \"center\"><font size = \"14\">") + k.pokoj.trimmed().toHtmlEscaped() +
         QStringLiteral("</font></p>");
}

QString komorkaNazwisko(const Kuracjusz& k) {
  return QStringLiteral("<p align=\"left\"><IMG src=\"idx:%1\"> <font face=\"Arial\" size=22><B>")
             .arg(obrazekOceny(k.ocena)) +
         k.nazwisko.toHtmlEscaped() + QStringLiteral("</b></font> </font></p>");
}

QString komorkaPobyt(const Kuracjusz& k) {
  // The station's short date format.
  const auto data = [](const QDate& d) {
    // An invalid date gives an empty string, so a missing departure shows as "dd/MM/yyyy - ".
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
  };
  return QStringLiteral("<p align=\"center\"><font face=\"Arial\" size=8><b>") + data(k.od) +
         QStringLiteral(" - ") + data(k.wyjazd) + QStringLiteral("<br>") + k.obiekt.toHtmlEscaped() +
         QStringLiteral("<b></font><p>");
}

void TListaKuracjuszy::ustaw(std::vector<Kuracjusz> wiersze) {
  FWiersze = std::move(wiersze);
  // Fresh rows always put the cursor on the first row, or at −1 when there are none.
  FBiezacy = FWiersze.empty() ? -1 : 0;
}

void TListaKuracjuszy::ustawBiezacy(int wiersz) {
  // A row out of range is ignored, and the cursor stays where it was.
  if (wiersz >= 0 && wiersz < static_cast<int>(FWiersze.size())) FBiezacy = wiersz;
}

std::optional<int> TListaKuracjuszy::idBiezacego() const {
  if (FBiezacy < 0) return std::nullopt;
  return FWiersze[FBiezacy].id;
}

bool TListaKuracjuszy::szukaj(const QString& tekst, bool poPokoju) {
  if (tekst.isEmpty()) return false;
  // The first matching row in list order wins. With "KO", "Kowalski" on row 2 beats "Kozłowski" on
  // row 5.
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i) {
    const QString& pole = poPokoju ? FWiersze[i].pokoj : FWiersze[i].nazwisko;
    if (pole.startsWith(tekst, Qt::CaseInsensitive)) {
      FBiezacy = i;
      return true;
    }
  }
  return false;
}

int TListaKuracjuszy::wierszKarty(const QString& kod) const {
  if (kod.isEmpty()) return -1;
  for (int i = 0; i < static_cast<int>(FWiersze.size()); ++i)
    if (FWiersze[i].karta == kod) return i;
  return -1;
}

}  // namespace vardum::guests
