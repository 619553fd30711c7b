// The guest and pool look-ups on the demo resort.

#include "guests/basket_check.h"
#include "guests/guest_choice.h"
#include "guests/guest_list.h"
#include "guests/identification.h"
#include "guests/pool.h"
#include "tests/guests/integration/guests_fixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace vardum::guests {
namespace {

using testing::GuestsTest;

// Collects the ids in list order, so a test can compare the whole order at once.
std::vector<int> idy(const std::vector<Kuracjusz>& l) {
  std::vector<int> w;
  for (const auto& k : l) w.push_back(k.id);
  return w;
}

TEST_F(GuestsTest, ListsOnlyGuestsWhoseBasketIsOpen) {
  db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
  // Dąbrowski (6) has a blocked basket, Grabowski (10) is archived.
  const auto poNazwisku = czytajKuracjuszy(tr, TrybListy::Zameldowani, Sortowanie::Nazwisko);
  // Name order of the guests with rooms. Guest 6 (blocked basket) and guest 10 (archived) are
  // absent.
  EXPECT_EQ(idy(poNazwisku), (std::vector<int>{4, 5, 3, 1, 2}));
  const auto poPokoju = czytajKuracjuszy(tr, TrybListy::Zameldowani, Sortowanie::Pokoj);
  // Room numbers are texts: 101, 101, 102, 11, 201.
  EXPECT_EQ(idy(poPokoju), (std::vector<int>{1, 2, 3, 5, 4}));
  EXPECT_EQ(poPokoju[3].pokoj, "11");
  // The first row also carries its building, card, rating and start date.
  EXPECT_EQ(poPokoju[0].obiekt, QString::fromUtf8("Sanatorium Jodła"));
  EXPECT_EQ(poPokoju[0].karta, "04AA000001");
  EXPECT_EQ(poPokoju[0].ocena, 5);
  EXPECT_TRUE(poPokoju[0].od.isValid());
  const auto goscie = czytajKuracjuszy(tr, TrybListy::Dochodzacy, Sortowanie::Pokoj);
  // Visitors are asked for in room order, but they come back in name order and without a room or
  // building.
  EXPECT_EQ(idy(goscie), (std::vector<int>{8, 7, 9}));
  EXPECT_TRUE(goscie[0].pokoj.isEmpty());
  EXPECT_TRUE(goscie[0].obiekt.isEmpty());
}

TEST_F(GuestsTest, IssueDocumentBasketCheck) {
  exec(
      "insert into KURACJUSZE_KOSZYK (ID_KURACJUSZA, NAZWA, ILOSC, CENA, RABAT) values (3, 'Kawa', 2, 110, "
      "10)");
  // Guest 4 holds 180.00 of the demo's massages.
  exec("update KURACJUSZE set LIMIT_KOSZYKA = 180 where ID = 4");
  exec("update KURACJUSZE set LIMIT_KOSZYKA = 0 where ID = 7");
  exec("update KURACJUSZE set LIMIT_KOSZYKA = 0.5 where ID = 8");
  db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
  // The cases show that a basket already equal to its limit is refused. So is a limit of 0 or 0.5,
  // even on an empty basket. Blocked and unknown guests each get their own message.
  const std::pair<int, std::string> przypadki[] = {
      {1, ""},                                                    // 300 free
      {3, ""},                                                    // 200 of 500
      {4, "Przekroczony limit kwoty towarów/usług w koszyku !"},  // equal to the limit
      {7, "Przekroczony limit kwoty towarów/usług w koszyku !"},  // limit 0, empty basket
      {8, "Przekroczony limit kwoty towarów/usług w koszyku !"},  // limit below 1
      {6, "KOSZYK ZABLOKOWANY !"},
      {999, "Nie odnaleziono kuracjusza !!"},
  };
  // These messages have a space before "!", and the room-charge messages below do not. The
  // comparison is exact.
  for (const auto& [id, tekst] : przypadki) EXPECT_EQ(SprawdzKoszykKuracjusza(tr, id), tekst) << id;
}

TEST_F(GuestsTest, RoomChargeBasketCheck) {
  // Guest 4: limit 200.00, 180.00 on the basket.
  db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
  // Guest 4 has 20.00 left (200.00 − 180.00), so 20.00 passes and 20.01 is refused.
  const std::tuple<int, long double, std::string> przypadki[] = {
      {4, 20.00L, ""},  // exactly what is left
      {4, 20.01L, "Przekroczony limit kwoty towarów/usług w koszyku!"},
      {6, 1.00L, "Koszyk zablokowany!"},
      {999, 0.01L, "Przekroczony limit kwoty towarów/usług w koszyku!"},
  };
  // An unknown guest gets the limit message here, not a not-found message as in the issue-document
  // check.
  for (const auto& [id, kwota, tekst] : przypadki) EXPECT_EQ(sprawdzKoszykPokoju(tr, id, kwota), tekst) << id;
}

TEST_F(GuestsTest, IdentificationData) {
  zdjecie(1, jpeg());
  db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
  const DaneIdentyfikacji z = czytajIdentyfikacje(tr, 1);
  EXPECT_EQ(z.nazwisko, QString::fromUtf8("Zielińska Helena"));
  // The room text joins the room number with its building's tag in brackets.
  EXPECT_EQ(z.pokoj, QString::fromUtf8("101 [JODŁA]"));
  EXPECT_EQ(z.zdjecie, jpeg());
  // A visitor gets an empty room and no photograph.
  const DaneIdentyfikacji bezPokoju = czytajIdentyfikacje(tr, 7);
  EXPECT_EQ(bezPokoju.pokoj, "");
  EXPECT_TRUE(bezPokoju.zdjecie.isEmpty());
  // An unknown id gives empty fields rather than failing.
  const DaneIdentyfikacji brak = czytajIdentyfikacje(tr, 999);
  EXPECT_TRUE(brak.nazwisko.isEmpty());
  EXPECT_TRUE(brak.pokoj.isEmpty());
}

TEST_F(GuestsTest, PoolEntriesAndTokens) {
  exec("insert into BASEN_KOSZYK (ID_BASEN, NAZWA, ILOSC, CENA) values (2, 'Sauna', 2, 12.5)");
  db::Transaction tr = station().newTransaction(db::TxKind::ReadOnly);
  const auto b = czytajBaseny(tr);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].klucz, "015");
  // The inserted Sauna line adds 2 × 12.50 = 25.00 to entry 2. Entry 1 keeps only the demo's
  // ticket.
  EXPECT_EQ(b[0].koszyk, 20);  // the demo's pool ticket
  EXPECT_EQ(b[1].koszyk, 25);
  EXPECT_TRUE(b[1].start.isValid());
  // "04BB000031" still gives a key, even though that key has no open entry in the list.
  EXPECT_EQ(kluczZetonu(station(), "04BB000027"), "027");
  EXPECT_EQ(kluczZetonu(station(), "04BB000031"), "031");
  // A code with the "*" prefix, or an empty code, gives an empty key.
  EXPECT_EQ(kluczZetonu(station(), "*04BB000027"), "");
  EXPECT_EQ(kluczZetonu(station(), ""), "");
}

// ---- the issue document's guest chain --------------------------------------

class Okna : public OknaGosci {
 public:
  // The guest the fake choice window returns; an empty value acts as a cancel.
  std::optional<int> gosc;
  // The answer the identification window gives, recorded together with each id it was asked about.
  bool potwierdz = true;
  std::vector<int> identyfikowani;
  std::optional<int> wybierzKuracjusza() override { return gosc; }
  bool identyfikuj(int id) override {
    identyfikowani.push_back(id);
    return potwierdz;
  }
  // Pool choice is never offered by this fake.
  std::optional<int> wybierzBasen() override { return std::nullopt; }
};

// The chain chooses a guest, checks the guest's basket and then asks for identification. It
// returns the id and a description, or nothing when any step stops it.
TEST_F(GuestsTest, IssueDocumentGuestChain) {
  session::ScriptedDialogs dialogi;
  Okna okna;
  okna.gosc = 3;
  auto g = wybierzGosciaDokumentu(station(), okna, dialogi);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->id, 3);
  // The description ends with the room in brackets.
  EXPECT_EQ(g->opis, QString::fromUtf8("Krystyna Wójcik [102]"));
  EXPECT_TRUE(dialogi.teksty().isEmpty());

  // A visitor has no room.
  okna.gosc = 7;
  g = wybierzGosciaDokumentu(station(), okna, dialogi);
  ASSERT_TRUE(g);
  // A visitor's description keeps the brackets, empty.
  EXPECT_EQ(g->opis, "Ewa Mazur []");

  // Cancel at each step stops the choice.
  okna.identyfikowani.clear();
  // Refusing the identification stops the chain.
  okna.potwierdz = false;
  EXPECT_FALSE(wybierzGosciaDokumentu(station(), okna, dialogi));
  okna.gosc.reset();
  // With no guest chosen, identification is never asked for, so only guest 7's earlier refusal is
  // recorded.
  EXPECT_FALSE(wybierzGosciaDokumentu(station(), okna, dialogi));
  EXPECT_EQ(okna.identyfikowani, (std::vector<int>{7}));

  // A guest who may not receive goods is never identified.
  okna.potwierdz = true;
  okna.gosc = 6;
  EXPECT_FALSE(wybierzGosciaDokumentu(station(), okna, dialogi));
  // The blocked basket's message is shown and the chain stops before identification.
  EXPECT_EQ(dialogi.teksty(), QStringList{"KOSZYK ZABLOKOWANY !"});
  EXPECT_EQ(okna.identyfikowani, (std::vector<int>{7}));
}

}  // namespace
}  // namespace vardum::guests
