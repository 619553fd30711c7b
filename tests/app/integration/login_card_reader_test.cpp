// The log-in window with a card reader on a pseudo-terminal pair.
#include "app/ui/password.h"
#include "tests/support/pty_pair.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vardum::app;
using vardum::testing::PtyPair;

namespace {

// Finds operators by card; the first `awarie` queries fail as a lost
// database answer would.
class OperatorzyKart : public OperatorStore {
 public:
  // Number of upcoming znajdz calls that throw before lookups work; each throw uses up one.
  int awarie = 0;
  QList<Wejscie> zapytania;
  std::optional<WierszOperatora> znajdz(const Wejscie& w) override {
    // Every query is recorded before any failure is raised, so failed attempts are counted too.
    zapytania.append(w);
    if (awarie > 0) {
      --awarie;
      throw std::runtime_error("query failed");
    }
    if (w.forma == FormaWejscia::Karta && w.haslo == kKarta)
      return WierszOperatora{3, "Nowak", "AN", "", {}, "N"};
    return std::nullopt;
  }
  void zapiszLogowanie(int, const QString&, int cel) override { cele.append(cel); }
  bool maPrawo(int, const QList<int>&) override { return true; }
  QList<int> cele;
  // A card number of the longest length the log-in compares.
  inline static const QString kKarta = QStringLiteral("0123456789ABCDEF0123456789ABCD");
};

}  // namespace

TEST(LogowanieCzytnik, ThirtyCharacterCardLogsIn) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.isEmpty());
  OperatorzyKart baza;
  ScriptedDialogs d;
  Tpassword okno(cel::kStanowisko, baza, d, "S", CzytnikRFID{pty.path, 9600});
  okno.show();
  // The reader frame is STX, the card, CR, ETX; the CR does not become part of the card number
  // that is looked up.
  pty.write("\x02" + OperatorzyKart::kKarta.toLatin1() + "\r\x03");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !okno.isVisible(); }, 5000));
  ASSERT_EQ(baza.zapytania.size(), 1);
  EXPECT_EQ(baza.zapytania[0].haslo, OperatorzyKart::kKarta);
  // One successful log-in records exactly one entry, with target 561 for cel::kStanowisko.
  EXPECT_EQ(baza.cele, QList<int>{561});
  EXPECT_TRUE(d.teksty().isEmpty());
}

TEST(LogowanieCzytnik, ReaderStillReadsAfterAFailedQuery) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.isEmpty());
  OperatorzyKart baza;
  baza.awarie = 1;
  ScriptedDialogs d;
  Tpassword okno(cel::kStanowisko, baza, d, "S", CzytnikRFID{pty.path, 9600});
  okno.show();
  // The failure reaches the caller; the window stays open.
  EXPECT_THROW(okno.kartaCzytnika(OperatorzyKart::kKarta), std::runtime_error);
  EXPECT_TRUE(okno.isVisible());
  // This frame has no CR; the reader still logs in after the earlier failure.
  pty.write("\x02" + OperatorzyKart::kKarta.toLatin1() + "\x03");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !okno.isVisible(); }, 5000));
  // Two queries: the failed direct call and the one from the reader.
  EXPECT_EQ(baza.zapytania.size(), 2);
  EXPECT_EQ(baza.cele, QList<int>{561});
}

TEST(LogowanieCzytnik, UnknownCardIsRefusedAndTheWindowCloses) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.isEmpty());
  OperatorzyKart baza;
  ScriptedDialogs d;
  Tpassword okno(cel::kStanowisko, baza, d, "S", CzytnikRFID{pty.path, 9600});
  // The write is queued so that it arrives only after wykonaj has opened the window and its
  // reader.
  QTimer::singleShot(0, [&] {
    pty.write(
        "\x02"
        "77\x03");
  });
  const R_oper r = okno.wykonaj();
  EXPECT_EQ(r.id, -2);
  EXPECT_TRUE(r.nazwisko.isEmpty());
  EXPECT_EQ(d.teksty(), QStringList{QString::fromUtf8(komunikat::kZleHaslo)});
  ASSERT_EQ(baza.zapytania.size(), 1);
  // The unknown card is looked up once, as "77", before the window ends with -2.
  EXPECT_EQ(baza.zapytania[0].haslo, "77");
}
