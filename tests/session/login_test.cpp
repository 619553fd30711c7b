/*
 * Drives the log-in and rights functions of the session module against FakeStore, an in-memory
 * operator store, and ScriptedDialogs, with a fake hash so every expected lookup key can be
 * written by hand. rozpoznajWejscie turns the typed field into a form and a lookup value, and
 * zaloguj uses that pair to find the operator. zaloguj then checks the blokada letter and the
 * expiry date against the fixed kDzis, shows the messages the tests expect, and writes the log-in
 * record only on success. The rights tests run brakPrawa, autoryzuj, autoryzujZawsze and
 * zalogujDoOperacji against the store's rights map and a ScriptedLoginPrompt whose answers are
 * queued beforehand. They count rights queries and recorded purpose codes to prove which paths
 * never ask.
 */
#include <gtest/gtest.h>

#include <map>

#include "session/login.h"

using namespace vardum::session;

namespace {

// Returns an empty string for exactly "NIEHASZOWALNE", so the tests can reach the path where
// hashing fails. Every other input comes back as H(input), which keeps expected keys readable: the
// field "  tajne  " is trimmed and upper-cased before hashing and arrives as "H(TAJNE)".
QString fakeHash(const QString& s) { return s == "NIEHASZOWALNE" ? QString() : "H(" + s + ")"; }

// Operators keyed by the form and the HASLO value their condition matches.
class FakeStore : public OperatorStore {
 public:
  // The key is the form as an int plus the lookup value. Only an exact pair finds a row, so a
  // refusal test controls precisely which input could ever match.
  std::map<std::pair<int, QString>, WierszOperatora> operatorzy;
  // Rights held by each operator id. maPrawo reads this with operator[], so an unknown id gets an
  // empty list that matches nothing.
  std::map<int, QList<int>> prawa;
  // Every Wejscie passed to znajdz, in call order.
  QList<Wejscie> zapytania;
  struct Zapis {
    int id;
    QString stacja;
    int cel;
  };
  // One entry per zapiszLogowanie call; every refusal test asserts that it stays empty.
  QList<Zapis> logowania;
  // Counts maPrawo calls, so a test can prove that a path never asked for rights.
  int zapytaniaOPrawa = 0;

  std::optional<WierszOperatora> znajdz(const Wejscie& w) override {
    zapytania.append(w);
    auto it = operatorzy.find({static_cast<int>(w.forma), w.haslo});
    if (it == operatorzy.end()) return std::nullopt;
    return it->second;
  }
  void zapiszLogowanie(int id, const QString& stacja, int cel) override {
    logowania.append({id, stacja, cel});
  }
  // Returns true as soon as any right the operator holds appears in p, so p is an any-of
  // requirement. For example, with prawa[7] = {150}, the list {149, 150} matches and {215} does
  // not.
  bool maPrawo(int id, const QList<int>& p) override {
    ++zapytaniaOPrawa;
    for (int x : prawa[id])
      if (p.contains(x)) return true;
    return false;
  }
  // Overwrites any row already stored under the same form and value.
  void dodaj(FormaWejscia f, const QString& haslo, WierszOperatora o) {
    operatorzy[{static_cast<int>(f), haslo}] = std::move(o);
  }
};

// Fixed "today" passed to zaloguj, so the expiry checks never depend on the clock.
const QDate kDzis(2024, 5, 15);

// Operator id 7. The default null expiry and blokada "N" lead to a silent successful log-in in
// SuccessWritesTheRecord.
WierszOperatora kowalski(QDate waznosc = {}, QString blokada = "N") {
  return {7, "Kowalski Jan", "JK", "jk@example.pl", waznosc, blokada};
}

}  // namespace

// Each row gives the raw field, the expected form and the expected lookup value. "$abcdefghij"
// keeps 8 characters including the '$' and is upper-cased. ":11223344?" has exactly 8 characters
// between ':' and '?', so it is read as a card with its pairs reversed: 11 22 33 44 becomes 44 33
// 22 11. Nine characters between them, or an ending other than '?', falls back to a hashed
// password. A lone '*', blanks and an unhashable text all give an empty lookup value.
TEST(Logowanie, EntryForms) {
  struct Case {
    const char* pole;
    FormaWejscia forma;
    const char* haslo;
  } cases[] = {
      {"  tajne  ", FormaWejscia::Haslo, "H(TAJNE)"},          // upper-cased and trimmed before hashing
      {"$abcdefghij", FormaWejscia::KodDolar, "$ABCDEFG"},     // first 8 characters
      {"*0012345678", FormaWejscia::Karta, "0012345678"},      // card reader
      {":11223344?", FormaWejscia::Karta, "44332211"},         // wedge: byte pairs reversed
      {":112233445?", FormaWejscia::Haslo, "H(:112233445?)"},  // 11 characters: a password
      {":11223344x", FormaWejscia::Haslo, "H(:11223344X)"},
      {"*", FormaWejscia::Karta, ""},
      {"   ", FormaWejscia::Haslo, ""},
      {"niehaszowalne", FormaWejscia::Haslo, ""},
  };
  for (const auto& c : cases) {
    // The hash is injected, so classification is tested without a real hash.
    const Wejscie w = rozpoznajWejscie(QString::fromUtf8(c.pole), &fakeHash);
    EXPECT_EQ(w.forma, c.forma) << c.pole;
    EXPECT_EQ(w.haslo, QString::fromUtf8(c.haslo)) << c.pole;
  }
  // A card number is cut to 30 characters.
  EXPECT_EQ(rozpoznajWejscie("*" + QString(40, '9'), &fakeHash).haslo.size(), 30);
}

TEST(Logowanie, CardCodeGoesInWithAStar) {
  // wejscieKarty only prepends '*'. The 30-character round trip below shows that this prefix does
  // not eat into the 30-character cut.
  EXPECT_EQ(wejscieKarty("0012345678"), "*0012345678");
  // The longest card number the log-in compares arrives whole.
  const QString karta(30, '7');
  EXPECT_EQ(rozpoznajWejscie(wejscieKarty(karta), &fakeHash).haslo, karta);
}

TEST(Logowanie, SuccessWritesTheRecord) {
  FakeStore baza;
  baza.dodaj(FormaWejscia::Haslo, "H(TAJNE)", kowalski());
  ScriptedDialogs d;
  // " tajne " becomes H(TAJNE) and hits the password row. The station string and the purpose code
  // go into the record unchanged.
  const R_oper r = zaloguj(" tajne ", cel::kGotowka, "00-11-22-33-44-55", kDzis, baza, d, &fakeHash);
  EXPECT_EQ(r.nazwisko, "Kowalski Jan");
  EXPECT_EQ(r.id, 7);
  EXPECT_EQ(r.fk_prefix, "JK");
  EXPECT_EQ(r.email, "jk@example.pl");
  ASSERT_EQ(baza.logowania.size(), 1);
  EXPECT_EQ(baza.logowania[0].id, 7);
  EXPECT_EQ(baza.logowania[0].stacja, "00-11-22-33-44-55");
  // cel::kGotowka is recorded as 568, the same code autoryzujZawsze passes to the window.
  EXPECT_EQ(baza.logowania[0].cel, 568);
  EXPECT_TRUE(d.teksty().isEmpty());
}

// An expiry of yesterday, or each of the blokada letters C, U and T, gives id -2, an empty name,
// fk_prefix "FK", exactly one message and no log-in record.
TEST(Logowanie, Refusals) {
  struct Case {
    const char* co;
    QDate waznosc;
    const char* blokada;
    const char* komunikat;
  } cases[] = {
      {"expired yesterday", kDzis.addDays(-1), "N", komunikat::kHasloWygaslo},
      {"sick leave", {}, "C", komunikat::kZwolnienie},
      {"holiday", {}, "U", komunikat::kUrlop},
      {"outside working time", {}, "T", komunikat::kPozaCzasemPracy},
  };
  for (const auto& c : cases) {
    // A fresh store and fresh dialogs per case, so no record or message from one case can leak
    // into the next.
    FakeStore baza;
    baza.dodaj(FormaWejscia::Karta, "0012", kowalski(c.waznosc, c.blokada));
    ScriptedDialogs d;
    const R_oper r = zaloguj("*0012", cel::kStanowisko, "S", kDzis, baza, d, &fakeHash);
    EXPECT_EQ(r.id, -2) << c.co;
    EXPECT_TRUE(r.nazwisko.isEmpty()) << c.co;
    EXPECT_EQ(r.fk_prefix, "FK") << c.co;
    EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8(c.komunikat)}) << c.co;
    EXPECT_TRUE(baza.logowania.isEmpty()) << c.co;
  }
}

// The card row sits under an empty key, so any lookup with an empty value would find it. "*",
// "niehaszowalne" and "" all classify to an empty value, while "zle" hashes to a key with no row.
// All four must still get the wrong-password message and id -2, so zaloguj has to refuse an empty
// value rather than match it.
TEST(Logowanie, WrongPasswordAndEmptyCardNeverMatch) {
  FakeStore baza;
  // An operator whose card column is empty must not be found by an empty card.
  baza.dodaj(FormaWejscia::Karta, "", kowalski());
  for (const char* pole : {"*", "zle", "niehaszowalne", ""}) {
    ScriptedDialogs d;
    const R_oper r = zaloguj(pole, cel::kStanowisko, "S", kDzis, baza, d, &fakeHash);
    EXPECT_EQ(r.id, -2) << pole;
    EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8(komunikat::kZleHaslo)}) << pole;
  }
}

TEST(Logowanie, WarningBeforeExpiry) {
  // An expiry 0, 1 or 2 days after kDzis logs in with the expiring warning. At 3 days it is
  // silent. Yesterday is refused, as Refusals shows.
  for (int dni : {0, 1, 2}) {
    FakeStore baza;
    baza.dodaj(FormaWejscia::Karta, "1", kowalski(kDzis.addDays(dni)));
    ScriptedDialogs d;
    const R_oper r = zaloguj("*1", cel::kStanowisko, "S", kDzis, baza, d, &fakeHash);
    EXPECT_EQ(r.id, 7) << dni;
    EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8(komunikat::kHasloWygasa)}) << dni;
  }
  FakeStore baza;
  baza.dodaj(FormaWejscia::Karta, "1", kowalski(kDzis.addDays(3)));
  ScriptedDialogs d;
  EXPECT_EQ(zaloguj("*1", cel::kStanowisko, "S", kDzis, baza, d, &fakeHash).id, 7);
  EXPECT_TRUE(d.teksty().isEmpty());
}

// brakPrawa returns true when no required right is held. Its bool argument true suppresses the
// message, and false shows "Nie masz uprawnień!".
TEST(Prawa, CheckQuietOrWithMessage) {
  FakeStore baza;
  baza.prawa[7] = {150};
  // The aggregate order is nazwisko, id, id_pr, fk_prefix, email, as ClearedRecordKeepsIdPr also
  // relies on.
  R_oper op{"Kowalski Jan", 7, 0, "JK", ""};
  ScriptedDialogs d;
  EXPECT_FALSE(brakPrawa({149, 150}, op, false, baza, d));
  EXPECT_TRUE(brakPrawa({215}, op, true, baza, d));
  EXPECT_TRUE(d.teksty().isEmpty());
  EXPECT_TRUE(brakPrawa({215}, op, false, baza, d));
  EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8("Nie masz uprawnień!")});
  // Nobody logged in: no query at all.
  const int przed = baza.zapytaniaOPrawa;
  // A blank name counts as nobody logged in: the result is a refusal and maPrawo is not called.
  EXPECT_TRUE(brakPrawa({150}, R_oper{"  ", 7}, true, baza, d));
  EXPECT_EQ(baza.zapytaniaOPrawa, przed);
}

// autoryzuj returns the current operator without opening the window when they hold the right.
// Otherwise it opens the window with the purpose code and checks whoever logged in there, with the
// message. A cancelled window returns nothing and shows no message.
TEST(Prawa, AuthorisingPattern) {
  FakeStore baza;
  baza.prawa[7] = {205};
  baza.prawa[8] = {1};
  const R_oper uprawniony{"Kowalski Jan", 7};
  const R_oper bez{"Nowak Anna", 8};
  ScriptedDialogs d;
  ScriptedLoginPrompt okno;

  // The logged-in operator holds the right: no window.
  auto r = autoryzuj(uprawniony, {205}, cel::kRachunek, okno, baza, d);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 7);
  EXPECT_TRUE(okno.cele().isEmpty());

  // Otherwise the window with the purpose code, then a check with the message.
  okno.zaloguje(uprawniony);
  // bez lacks 205, so the window opens with kUsunieciePozycji, recorded as 569. The queued answer
  // uprawniony is returned.
  r = autoryzuj(bez, {205}, cel::kUsunieciePozycji, okno, baza, d);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 7);
  EXPECT_EQ(okno.cele(), QList<int>{569});

  okno.zaloguje(bez);
  // The window's answer is again bez, who also lacks the right, so the result is refused with the
  // message.
  EXPECT_FALSE(autoryzuj(bez, {205}, cel::kRachunek, okno, baza, d));
  EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8("Nie masz uprawnień!")});

  // Cancelled: no message.
  d.wyczysc();
  okno.anuluje();
  EXPECT_FALSE(autoryzuj(bez, {205}, cel::kRachunek, okno, baza, d));
  EXPECT_TRUE(d.teksty().isEmpty());
}

// Taking money always asks who does it, even when the operator logged in at
// the station holds the right: the answer is the one who logged in now.
TEST(Prawa, AlwaysAskingForm) {
  // autoryzujZawsze takes no current operator, so the window opens on every call. kGotowka is
  // recorded as 568 and kKarta as 565.
  FakeStore baza;
  baza.prawa[7] = {149};
  baza.prawa[8] = {1};
  const R_oper uprawniony{"Kowalski Jan", 7};
  const R_oper bez{"Nowak Anna", 8};
  ScriptedDialogs d;
  ScriptedLoginPrompt okno;

  okno.zaloguje(uprawniony);
  auto r = autoryzujZawsze({149}, cel::kGotowka, okno, baza, d);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 7);
  EXPECT_EQ(okno.cele(), QList<int>{568});

  // Refused: the rights message, nobody authorised.
  okno.zaloguje(bez);
  // bez holds only right 1, so the window answer is refused with the rights message.
  EXPECT_FALSE(autoryzujZawsze({149}, cel::kKarta, okno, baza, d));
  EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8("Nie masz uprawnień!")});

  // Cancelled or a log-in the window refused: no rights query, no message.
  d.wyczysc();
  const int zapytan = baza.zapytaniaOPrawa;
  // The cleared record with id -2 stands for a log-in the window itself refused.
  R_oper odrzucony = wyczyscWynik({});
  odrzucony.id = -2;
  // Answers are consumed in the order queued: the first call below is cancelled, and the second
  // gets the id -2 record. Neither reaches maPrawo.
  okno.anuluje();
  okno.zaloguje(odrzucony);
  EXPECT_FALSE(autoryzujZawsze({149}, cel::kKarta, okno, baza, d));
  EXPECT_FALSE(autoryzujZawsze({149}, cel::kKarta, okno, baza, d));
  EXPECT_EQ(baza.zapytaniaOPrawa, zapytan);
  EXPECT_TRUE(d.teksty().isEmpty());
  // One 565 from the refusal at 225 and two from the calls just made.
  EXPECT_EQ(okno.cele(), (QList<int>{568, 565, 565, 565}));

  // Without a rights check (goods-issue note): whoever logs in, or nothing.
  okno.zaloguje(bez);
  okno.anuluje();
  // zalogujDoOperacji never checks rights. It returns the queued bez (id 8), then nothing for the
  // cancel.
  r = zalogujDoOperacji(cel::kWZ, okno);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 8);
  EXPECT_FALSE(zalogujDoOperacji(cel::kWZ, okno));
  // mid(4) skips the four codes recorded earlier, leaving kWZ recorded as 570 for both calls.
  EXPECT_EQ(okno.cele().mid(4), (QList<int>{570, 570}));
  EXPECT_EQ(baza.zapytaniaOPrawa, zapytan);
}

// wyczyscWynik empties the name, sets id to -1 and fk_prefix to "FK", but keeps id_pr. The refusal
// id -2 is set separately, as AlwaysAskingForm does.
TEST(Prawa, ClearedRecordKeepsIdPr) {
  R_oper r{"X", 5, 42, "AB", "x@y"};
  r = wyczyscWynik(r);
  EXPECT_TRUE(r.nazwisko.isEmpty());
  EXPECT_EQ(r.id, -1);
  EXPECT_EQ(r.id_pr, 42);
  EXPECT_EQ(r.fk_prefix, "FK");
}
