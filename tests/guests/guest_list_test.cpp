/*
 * Tests the guest and pool lists without a database. The guest rows are built in memory by a
 * helper. The tests cover the SQL text chosen for each list mode and sort order, and the HTML
 * cells drawn for each guest, including escaping and the conversion of font sizes to points. They
 * also cover the list's search by name prefix or room, its lookup of an exact card code, and the
 * pool list's start cell and token key choice.
 */
#include "guests/guest_list.h"
#include "guests/pool.h"
#include "widgets/html_cells.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vardum::guests {
namespace {

// Builds a guest with only the id, name, room and card set. The card defaults to empty, so a guest
// made this way has no card.
Kuracjusz gosc(int id, const QString& nazwisko, const QString& pokoj, const QString& karta = {}) {
  Kuracjusz k;
  k.id = id;
  k.nazwisko = nazwisko;
  k.pokoj = pokoj;
  k.karta = karta;
  return k;
}

TEST(GuestListQuery, EachModeAndSortHasItsLines) {
  struct Przypadek {
    TrybListy tryb;
    Sortowanie sort;
    const char* warunek;
    const char* obiekt;
    const char* kolejnosc;
  };
  // Each case checks the filter, how the building column is produced and the closing order clause.
  // For visitors the building column comes from O.ID = -1, and a room sort falls back to the name
  // alone.
  const Przypadek przypadki[] = {
      {TrybListy::Zameldowani, Sortowanie::Nazwisko, "K.ID_POKOJU1 is not null and K.BLOKUJ_KOSZYK = 'N'",
       "where P.ID = K.ID_POKOJU1)) as OBIEKT", "order by K.NAZWISKO_IMIE, ID_POKOJU"},
      {TrybListy::Zameldowani, Sortowanie::Pokoj, "K.ID_POKOJU1 is not null and K.BLOKUJ_KOSZYK = 'N'",
       "where P.ID = K.ID_POKOJU1)) as OBIEKT", "order by ID_POKOJU, K.NAZWISKO_IMIE"},
      // Visitors have no room: the room sort does not apply.
      {TrybListy::Dochodzacy, Sortowanie::Pokoj, "K.ID_POKOJU1 is null and K.BLOKUJ_KOSZYK = 'N'",
       "O.ID = -1) as OBIEKT", "order by K.NAZWISKO_IMIE"},
  };
  for (const auto& p : przypadki) {
    const std::string sql = zapytanieKuracjuszy(p.tryb, p.sort);
    // Every query starts with the same text. Its double spaces and CRLF must match exactly for
    // this find to succeed.
    EXPECT_NE(sql.find("from  KURACJUSZE K  where K.ARCHIWALNY = 'N'  and\r\n"), std::string::npos);
    EXPECT_NE(sql.find(p.warunek), std::string::npos) << sql;
    EXPECT_NE(sql.find(p.obiekt), std::string::npos) << sql;
    // Compares the query's suffix, so the order clause has to end the query.
    EXPECT_EQ(sql.substr(sql.size() - std::string(p.kolejnosc).size()), p.kolejnosc);
  }
}

TEST(GuestListCells, RatingPicturesAndEscapedTexts) {
  // Ratings 1 to 6 map to pictures 66 to 71 (rating + 65). Any other rating, such as 0 or -1,
  // falls back to 68, the picture for rating 3.
  const std::pair<int, int> oceny[] = {{1, 66}, {2, 67}, {3, 68}, {4, 69},
                                       {5, 70}, {6, 71}, {0, 68}, {-1, 68}};
  for (auto [ocena, obrazek] : oceny) EXPECT_EQ(obrazekOceny(ocena), obrazek) << ocena;

  // The name carries markup and the room has spaces around it. The expected cells show the room
  // trimmed and every <, > and & in the name escaped.
  Kuracjusz k = gosc(1, QStringLiteral("Kowalski <b>&Syn</b>"), QStringLiteral(" 12 "));
  k.ocena = 5;
  k.od = QDate(2026, 3, 5);
  k.wyjazd = QDate(2026, 3, 19);
  k.obiekt = QStringLiteral("Dom <Zdrój>");
  EXPECT_EQ(komorkaPokoj(k), QStringLiteral("<p align = \"center\"><font size = \"14\">12</font></p>"));
  EXPECT_EQ(komorkaNazwisko(k),
            QStringLiteral("<p align=\"left\"><IMG src=\"idx:70\"> <font face=\"Arial\" size=22><B>"
                           "Kowalski &lt;b&gt;&amp;Syn&lt;/b&gt;</b></font> </font></p>"));
  // The stay's dates print as day/month/year, and the building name is escaped like the guest's
  // name.
  EXPECT_EQ(komorkaPobyt(k), QStringLiteral("<p align=\"center\"><font face=\"Arial\" size=8><b>05/03/2026 - "
                                            "19/03/2026<br>Dom &lt;Zdrój&gt;<b></font><p>"));
}

// The grid draws the cells' sizes as points, however the attribute is
// written; as HTML sizes (1 to 7) the stay's small print came out in the
// largest size and the room and name cells could not fit the row.
TEST(GuestListCells, GridDrawsTheSizesAsPoints) {
  Kuracjusz k = gosc(1, QStringLiteral("Nowak"), QStringLiteral("12"));
  k.od = QDate(2026, 3, 5);
  k.wyjazd = QDate(2026, 3, 19);
  const std::pair<QString, const char*> komorki[] = {{komorkaPokoj(k), "font-size:14pt"},
                                                     {komorkaNazwisko(k), "font-size:22pt"},
                                                     {komorkaPobyt(k), "font-size:8pt"}};
  for (const auto& [html, rozmiar] : komorki) {
    // The regular expression needs "=" after "size", so "font-size:14pt" does not match it and
    // only a leftover size attribute fails the check.
    const QString rysowany = widgets::htmlKomorki(html);
    EXPECT_TRUE(rysowany.contains(QLatin1String(rozmiar))) << rysowany.toStdString();
    EXPECT_FALSE(rysowany.contains(QRegularExpression(QStringLiteral("\\bsize\\s*="))))
        << rysowany.toStdString();
  }
}

// The search compares prefixes without regard to case, including Polish letters such as Ł. It runs
// by name or by room number and returns whether a row matched.
TEST(GuestListSearch, PrefixWithoutRegardToCase) {
  TListaKuracjuszy l;
  l.ustaw({gosc(1, "Adamska Ewa", "120"), gosc(2, "Kowalski Jan", "12"), gosc(3, "Łukasik Ola", "7"),
           gosc(4, "KOWALSKA Anna", "3")});
  struct Przypadek {
    const char* tekst;
    bool poPokoju;
    int wiersz;  // -1: no match, the current row stays
  };
  // Two rooms start with "12" (rows 0 and 1), and two names start with "kow" (rows 1 and 3). In
  // both cases the first match in list order wins.
  const Przypadek przypadki[] = {
      {"KOWALSKI", false, 1},  // stored mixed-case, typed upper-case
      {"KOWALSKA", false, 3}, {"ŁUK", false, 2},
      {"kow", false, 1},      {"12", true, 0},  // the first room starting with "12" in list order
      {"3", true, 3},         {"12", false, -1},
      {"NOWAK", false, -1},   {"", false, -1},
  };
  for (const auto& p : przypadki) {
    // The current row is reset to 2 before each case, so a failed search must leave it at 2.
    l.ustawBiezacy(2);
    EXPECT_EQ(l.szukaj(QString::fromUtf8(p.tekst), p.poPokoju), p.wiersz >= 0) << p.tekst;
    EXPECT_EQ(l.biezacy(), p.wiersz >= 0 ? p.wiersz : 2) << p.tekst;
  }
}

TEST(GuestListSearch, CardsMatchExactlyAndEmptyListHasNoGuest) {
  TListaKuracjuszy l;
  // An empty list has no current guest. After ustaw, the first row becomes current.
  EXPECT_FALSE(l.idBiezacego());
  l.ustaw({gosc(7, "A", "1", "04AA01"), gosc(8, "B", "2", ""), gosc(9, "C", "3", "04aa02")});
  EXPECT_EQ(l.idBiezacego(), 7);
  EXPECT_EQ(l.wierszKarty("04AA01"), 0);
  EXPECT_EQ(l.wierszKarty("04aa02"), 2);
  // Card codes are compared exactly: a change of case does not match, and a leading "*" is not
  // stripped.
  EXPECT_EQ(l.wierszKarty("04AA02"), -1);
  EXPECT_EQ(l.wierszKarty("*04AA01"), -1);
  // A guest without a card is not chosen by an empty code.
  EXPECT_EQ(l.wierszKarty(""), -1);
}

// The start cell shows the day and hour without leading zeros and the month's name, separated by
// two spaces.
TEST(PoolList, StartCellAndTokenKeys) {
  EXPECT_EQ(komorkaStartu(QDateTime(QDate(2026, 3, 5), QTime(9, 7))),
            QString::fromUtf8("<p align=\"left\">5 marca 2026  9:07</p>"));
  TListaBasenow l;
  WpisBasenu a, b;
  a.id = 1;
  a.klucz = "015";
  b.id = 2;
  b.klucz = "027";
  l.ustaw({a, b});
  // A known key selects its row, moves the current row to it and returns no message.
  EXPECT_EQ(l.wybierzKlucz("027"), std::nullopt);
  EXPECT_EQ(l.idBiezacego(), 2);
  // An unknown or empty key keeps the previous row.
  EXPECT_EQ(l.wybierzKlucz("031"), std::string("Klucz nieaktywny!"));
  // "27" does not match "027", so keys are compared as whole texts.
  EXPECT_EQ(l.wybierzKlucz("27"), std::string("Klucz nieaktywny!"));
  // An empty key gets a different message from an unknown one, and neither moves the current row.
  EXPECT_EQ(l.wybierzKlucz(""), std::string("Nie rozpoznano identyfikatora!"));
  EXPECT_EQ(l.idBiezacego(), 2);
}

}  // namespace
}  // namespace vardum::guests
