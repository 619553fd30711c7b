// The virtual printer's own checks: checksums answered as the printers do,
// frames that arrive in pieces, frames allowed without a checksum.
#include "fiscal/framing.h"
#include "tools/sim-printer/sim_printer.h"

#include <gtest/gtest.h>

namespace vardum::fiscal::sim {
namespace {

using namespace framing;

QByteArray posnet(const QByteArray& body) { return posnetStart() + body + posnetStop(); }
QByteArray posnetOk(const QByteArray& payload) { return posnet(appendPosnetCrc(payload)); }
QByteArray thermal(const QByteArray& body) { return thermalStart() + body + thermalStop(); }
QByteArray thermalOk(const QByteArray& payload) { return thermal(appendThermalCrc(payload)); }

// The last hexadecimal digit of a checksum changed.
QByteArray zlaSuma(QByteArray ramka, int odKonca) {
  char& c = ramka[ramka.size() - 1 - odKonca];
  c = c == '0' ? '1' : '0';
  return ramka;
}

struct Przypadek {
  const char* nazwa;
  const char* protokol;
  QByteArray ramka;
  QByteArray odpowiedz;
  int bledneSumy;
};

class SprawdzanieRamek : public ::testing::TestWithParam<Przypadek> {};

TEST_P(SprawdzanieRamek, AnswersAsThePrinterWould) {
  const auto& c = GetParam();
  auto sim = utworzProtokol(QString::fromLatin1(c.protokol));
  ASSERT_TRUE(sim);
  EXPECT_EQ(sim->przyjmij(c.ramka), c.odpowiedz);
  EXPECT_EQ(sim->bledneSumy, c.bledneSumy);
  EXPECT_EQ(sim->payloady.size(), c.bledneSumy == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ramki, SprawdzanieRamek,
    ::testing::Values(
        Przypadek{"PosnetGood", "posnet", posnetOk("sid\t"), posnetOk("sid\tnmPOSNET THERMAL XL\tvr1.07\t"),
                  0},
        // Posnet answers a wrong checksum with its error 5 "Zła suma kontrolna".
        Przypadek{"PosnetWrongCrc", "posnet", zlaSuma(posnetOk("trinit\t"), 1), posnetOk("ERR\t?5\t"), 1},
        Przypadek{"PosnetNoCrc", "posnet", posnet("trinit\t"), posnetOk("ERR\t?5\t"), 1},
        Przypadek{"PosnetCrcOfOtherPayload", "posnet",
                  posnet("trinit\t#" + appendPosnetCrc("trend\t").right(4)), posnetOk("ERR\t?5\t"), 1},
        // Thermal in its error mode answers every frame; code 2 is "Błąd bajtu kontrolnego".
        Przypadek{"ThermalWrongCrc", "thermal", zlaSuma(thermalOk("0$h"), 2), thermal("2#Z"), 1},
        Przypadek{"ThermalNoCrc", "thermal", thermal("0$h"), thermal("2#Z"), 1},
        // The station sends these two without a checksum.
        Przypadek{"ThermalVatQueryWithoutCrc", "thermal", thermal("23#s"),
                  thermal("2#X7/23.00/8.00/5.00/0.00/100.00/101.00/101.00/0/0/0/0/0/0/0/0/0/00"), 0},
        Przypadek{"ThermalDrawerWithoutCrc", "thermal", thermal("1$d"), thermal("0#Z"), 0}),
    [](const auto& info) { return std::string(info.param.nazwa); });

struct Strumien {
  const char* protokol;
  QByteArray ramka;
  QByteArray odpowiedz;
};

class KawalkamiRamki : public ::testing::TestWithParam<Strumien> {};

TEST_P(KawalkamiRamki, FrameTricklingByteByByteIsAnsweredOnceAtItsEnd) {
  const auto& c = GetParam();
  auto sim = utworzProtokol(QString::fromLatin1(c.protokol));
  for (qsizetype i = 0; i + 1 < c.ramka.size(); ++i)
    EXPECT_TRUE(sim->przyjmij(c.ramka.mid(i, 1)).isEmpty()) << "byte " << i;
  EXPECT_EQ(sim->przyjmij(c.ramka.right(1)), c.odpowiedz);
  EXPECT_EQ(sim->bledneSumy, 0);

  // Two frames in one piece get two answers, in order.
  EXPECT_EQ(sim->przyjmij(c.ramka + c.ramka), c.odpowiedz + c.odpowiedz);
}

INSTANTIATE_TEST_SUITE_P(Protokoly, KawalkamiRamki,
                         ::testing::Values(Strumien{"posnet", posnetOk("opendrwr\t"), posnetOk("opendrwr\t")},
                                           Strumien{"thermal", thermalOk("1$d"), thermal("0#Z")}));

TEST(SimThermal, StatusByteIsAnsweredAtOnceBetweenFrames) {
  auto sim = utworzThermal();
  EXPECT_EQ(sim->przyjmij(QByteArray(1, DLE)), QByteArray(1, '\x74'));
  // Half a frame, then the rest.
  const QByteArray ramka = thermalOk("1$d");
  EXPECT_TRUE(sim->przyjmij(ramka.left(3)).isEmpty());
  EXPECT_EQ(sim->przyjmij(ramka.mid(3)), thermal("0#Z"));
  sim->ustawUsterke({Usterka::Rodzaj::BrakPapieru, 0, {}});
  EXPECT_EQ(sim->przyjmij(QByteArray(1, DLE)), QByteArray(1, '\x76'));
}

}  // namespace
}  // namespace vardum::fiscal::sim
