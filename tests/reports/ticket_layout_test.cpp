/*
 * Checks the kitchen ticket layout without a database: its title, struck-out earlier rows,
 * component lines, paging, the PDF and bell documents built from the pages, and the SQL that
 * selects ticket rows. Rows come from the wiersz helper with quantity 2 and are laid out at the
 * fixed time kTeraz. Each case sets ParametryBonu fields and looks up texts on the pages by their
 * exact string, then checks their font and alignment.
 */
#include "reports/ticket.h"
#include "reports/ticket_print.h"

#include <gtest/gtest.h>

namespace vardum::reports {
namespace {

// Every row has kolejnosc '1' and quantity 2, so names print as '2 x <name>'; nr is the earlier
// ticket number, or nullopt for a row not yet sent.
WierszBonu wiersz(int id, std::optional<int> nr, const QString& nazwa, const QString& kelner = "Anna") {
  WierszBonu w;
  w.kolejnosc = "1";
  w.id = id;
  w.wydrukNr = nr;
  w.ilosc = 2;
  w.nazwa = nazwa;
  w.kelner = kelner;
  return w;
}

const QDateTime kTeraz(QDate(2024, 5, 6), QTime(12, 30));

TEST(TicketLayout, TitleCases) {
  struct Case {
    bool kopia;
    std::string kurs;
    int nrNowe;
    std::vector<std::optional<int>> numery;
    QString tytul;
  };
  for (const Case& c : {
           // An extra copy wins, then a set course gives WYDANIE; otherwise the title is
           // ZAMÓWIENIE with nr_nowe when it is set, with the shared earlier number when every row
           // has it, and bare when rows mix and nr_nowe is 0.
           Case{true, "2", 9, {5}, "KOPIA ZAMÓWIENIA"},
           Case{false, "2", 9, {5}, "WYDANIE"},
           Case{false, "", 9, {5, std::nullopt}, "ZAMÓWIENIE 9"},
           Case{false, "", 0, {5, std::nullopt}, "ZAMÓWIENIE"},
           Case{false, "", 0, {5, 5}, "ZAMÓWIENIE 5"},
       }) {
    ParametryBonu p;
    p.kopiaDodatkowa = c.kopia;
    p.kolejnosc = c.kurs;
    p.nr_nowe = c.nrNowe;
    std::vector<WierszBonu> w;
    for (std::size_t i = 0; i < c.numery.size(); ++i)
      w.push_back(wiersz(static_cast<int>(i) + 1, c.numery[i], "x"));
    EXPECT_EQ(tytulBonu(p, w), c.tytul);
    const ModelWydruku m = ukladBonu(p, w, kTeraz);
    ASSERT_EQ(m.strony.size(), 1u);
    // The title must also appear as a text on the single page, not only be returned by tytulBonu.
    EXPECT_NE(m.strony[0].tekst(c.tytul), nullptr);
  }
}

TEST(TicketLayout, EarlierRowsStruckOutOnANormalTicketOnly) {
  std::vector<WierszBonu> w = {wiersz(1, std::nullopt, "Żurek", "Anna"), wiersz(2, 4, "Kawa", "Piotr"),
                               wiersz(3, 4, "Herbata", "Anna")};
  w[1].wydrukOpis = "bez cukru";
  // A remark of blanks only must print nothing, like the blank memo in p.opis.
  w[2].wydrukOpis = "   ";
  for (bool kopia : {false, true}) {
    ParametryBonu p;
    p.nr_nowe = 7;
    p.kopiaDodatkowa = kopia;
    p.stolik = "Stolik 5";
    p.opis = "   ";
    const Strona s = ukladBonu(p, w, kTeraz).strony.at(0);
    ASSERT_NE(s.tekst("2 x Żurek"), nullptr);
    EXPECT_FALSE(s.tekst("2 x Żurek")->czcionka.przekreslona);
    EXPECT_TRUE(s.tekst("2 x Żurek")->czcionka.pogrubiona);
    // Rows sent before (Kawa and Herbata under number 4) are struck out with their remarks on a
    // normal ticket but not on an extra copy; the new Żurek is bold and never struck out.
    EXPECT_EQ(s.tekst("2 x Kawa")->czcionka.przekreslona, !kopia);
    EXPECT_EQ(s.tekst("bez cukru")->czcionka.przekreslona, !kopia);
    EXPECT_TRUE(s.tekst("bez cukru")->czcionka.kursywa);
    EXPECT_EQ(s.tekst("   "), nullptr);  // blank remark and blank memo print nothing
    // Two orders: their captions; the unsent rows under the new number (or
    // "BEZ DRUKOWANIA" on an extra copy).
    EXPECT_NE(s.tekst(kopia ? "BEZ DRUKOWANIA" : "ZAMÓWIENIE 7"), nullptr);
    EXPECT_NE(s.tekst("ZAMÓWIENIE 4"), nullptr);
    EXPECT_TRUE(s.tekst("ZAMÓWIENIE 4")->czcionka.podkreslona);
    EXPECT_EQ(s.tekst("Stolik 5")->wyrownanie, Wyrownanie::DoPrawej);
    // Every waiter once, right-aligned.
    ASSERT_NE(s.tekst("Anna\nPiotr"), nullptr);
    EXPECT_EQ(s.tekst("Anna\nPiotr")->wyrownanie, Wyrownanie::DoPrawej);
    // Within the 70 mm strip.
    for (const TekstNaStronie* t : s.teksty()) EXPECT_LE(t->obszar.right(), 70 + 1e-6);
  }
}

TEST(TicketLayout, ComponentLinesFollowTheirCondition) {
  struct Case {
    bool pomijaj;
    bool jestPow;
    int ilePow, idMag, idMagPow;
    bool drukowana;
  };
  for (const Case& c : {
           // A component line prints unless components are left out, the row has none, or its only
           // configured item is the row's own item (ilePow 1 and idMagPow equal to idMag).
           Case{false, true, 0, 10, 0, true},    // a component of goods
           Case{false, true, 2, 10, 11, true},   // several configured items
           Case{false, true, 1, 10, 11, true},   // one configured item, another component
           Case{false, true, 1, 10, 10, false},  // just the single configured item
           Case{true, true, 0, 10, 0, false},    // components left out
           Case{false, false, 0, 0, 0, false},   // no component
       }) {
    WierszBonu w = wiersz(1, std::nullopt, "Obiad");
    w.jestPow = c.jestPow;
    w.nazwaPow = "Ziemniaki";
    // The unit comes from w.jm with trailing blanks, and the expected text is '(0.125 kg)'.
    w.iloscPow = 0.125L;
    w.jm = "kg  ";
    w.ilePow = c.ilePow;
    w.idMag = c.idMag;
    w.idMagPow = c.idMagPow;
    ParametryBonu p;
    p.pomijaj_skladowe = c.pomijaj;
    const Strona s = ukladBonu(p, {w}, kTeraz).strony.at(0);
    const auto* t = s.tekst("- Ziemniaki (0.125 kg)");
    EXPECT_EQ(t != nullptr, c.drukowana) << c.ilePow << " " << c.idMagPow;
    if (t) {
      // Component lines use 8 pt and start to the right of their parent row.
      EXPECT_EQ(t->czcionka.punkty, 8);
      EXPECT_GT(t->obszar.left(), s.tekst("2 x Obiad")->obszar.left());
    }
  }
}

TEST(TicketLayout, NoRowsNoPagesAndEveryPageEndsWithItsBells) {
  // No rows give no pages, so nothing is sent for an empty ticket.
  EXPECT_TRUE(ukladBonu({}, {}, kTeraz).strony.empty());
  std::vector<WierszBonu> w;
  // 120 rows overflow a single page.
  for (int i = 0; i < 120; ++i) w.push_back(wiersz(i + 1, std::nullopt, QString("Danie %1").arg(i)));
  const ModelWydruku m = ukladBonu({}, w, kTeraz);
  ASSERT_GE(m.strony.size(), 2u);
  // With these arguments the list holds pages × 2 × 2 entries, alternating a PDF page and a raw
  // run of three bell pulses.
  const auto d = dokumentyBonu(m, 2, 3);
  ASSERT_EQ(d.size(), m.strony.size() * 2 * 2);
  for (std::size_t i = 0; i < d.size(); i += 2) {
    EXPECT_EQ(d[i].rodzaj, platform::DokumentWydruku::Rodzaj::Pdf);
    EXPECT_TRUE(d[i].dane.startsWith("%PDF-"));
    EXPECT_EQ(d[i + 1].rodzaj, platform::DokumentWydruku::Rodzaj::Surowy);
    EXPECT_EQ(d[i + 1].dane, kImpulsDzwonka.repeated(3));
  }
  EXPECT_EQ(dokumentyBonu(m, 1, 0).size(), m.strony.size());  // no bells configured
}

// zapytanieBonu returns SQL text; the checks look for fragments such as the :BONOWNIK parameter,
// the lista_id filter appended with 'and', and where null numbers sort.
TEST(TicketQuery, LinesByKind) {
  ParametryBonu p;
  p.jakie = TJakie::Wybrane;
  p.lista_id = "(K.ID in (3,4))";
  std::string s = zapytanieBonu(p);
  EXPECT_NE(s.find(":BONOWNIK"), std::string::npos);
  EXPECT_NE(s.find("and (K.ID in (3,4))"), std::string::npos);
  EXPECT_NE(s.find("nulls first"), std::string::npos);
  // A request's rows narrow the new and the all-rows tickets too.
  p.jakie = TJakie::Nowe;
  s = zapytanieBonu(p);
  // For new rows the id list follows the unsent-rows condition, the two joined by \r\n.
  EXPECT_NE(s.find("and WYDRUK_NR is null\r\nand (K.ID in (3,4))"), std::string::npos);
  p.jakie = TJakie::Wszystkie;
  EXPECT_NE(zapytanieBonu(p).find("and (K.ID in (3,4))"), std::string::npos);
  p.lista_id.clear();
  EXPECT_EQ(zapytanieBonu(p).find("K.ID in"), std::string::npos);
  p.kolejnosc = "2";
  EXPECT_NE(zapytanieBonu(p).find("and K.KOLEJNOSC = '2'"), std::string::npos);
  // An extra copy drops the :BONOWNIK filter and sorts null numbers last instead of first.
  p.kopiaDodatkowa = true;
  s = zapytanieBonu(p);
  EXPECT_EQ(s.find(":BONOWNIK"), std::string::npos);
  EXPECT_NE(s.find("nulls last"), std::string::npos);
}

}  // namespace
}  // namespace vardum::reports
