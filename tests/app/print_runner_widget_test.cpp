// The print runner on an offscreen screen: on screen with its text while a
// printout waits for its printer, gone afterwards, and the printout's own
// result (or error) back in the caller's hands.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "widgets/print_runner.h"

using namespace vardum;
using namespace vardum::widgets;

namespace {

// A printer that holds its job until the test lets it go (from inside the
// runner's event loop), then refuses it or throws.
class CzekajacaDrukarka : public platform::Drukowanie {
 public:
  enum class Koniec { Przyjete, Odmowa, Wyjatek };
  Koniec koniec = Koniec::Odmowa;
  std::promise<void> puszczenie;
  std::thread::id watek;
  int wyslan = 0;

  platform::WynikZlecenia wyslij(const std::string& drukarka, const std::string&,
                                 const std::vector<platform::DokumentWydruku>&) override {
    ++wyslan;
    watek = std::this_thread::get_id();
    puszczenie.get_future().wait();
    if (koniec == Koniec::Wyjatek) throw std::runtime_error("Brak połączenia z usługą drukowania");
    platform::WynikZlecenia w;
    w.kolejka = drukarka;
    w.przyjete = koniec == Koniec::Przyjete;
    if (!w.przyjete) w.blad = platform::kDrukarkaNieOdpowiada;
    return w;
  }
};

struct Widok {
  bool widoczne = false;
  bool modalne = false;
  QString napis;
  bool poZamknieciu = false;  // still on screen after Escape and a close
};

// Looks at the runner once the event loop runs during the wait, tries to
// close it, then lets the printer finish.
void obejrzyjIPusc(CzekajacaDrukarka& d, Widok& w) {
  QTimer::singleShot(0, qApp, [&] {
    Tdrukowanie* r = Tdrukowanie::biezacy();
    if (r) {
      w.widoczne = r->isVisible();
      w.modalne = QApplication::activeModalWidget() == r;
      w.napis = r->napis->text();
      QTest::keyClick(r, Qt::Key_Escape);
      r->close();
      w.poZamknieciu = r->isVisible();
    }
    d.puszczenie.set_value();
  });
}

}  // namespace

TEST(Tdrukowanie, OnScreenWhileThePrinterIsAwaitedAndTheFailureComesBack) {
  for (auto koniec : {CzekajacaDrukarka::Koniec::Odmowa, CzekajacaDrukarka::Koniec::Przyjete}) {
    CzekajacaDrukarka drukarka;
    drukarka.koniec = koniec;
    DrukowanieZOknem druk(drukarka);
    Widok w;
    obejrzyjIPusc(drukarka, w);
    const platform::WynikZlecenia z = druk.wyslij("KUCHNIA", "Zamówienie na kuchnię", {});

    EXPECT_TRUE(w.widoczne);
    EXPECT_TRUE(w.modalne);  // the windows below take no input meanwhile
    EXPECT_EQ(w.napis, QString::fromUtf8("Trwa drukowanie ..."));
    EXPECT_TRUE(w.poZamknieciu);
    EXPECT_NE(drukarka.watek, std::this_thread::get_id());  // the wait left the event loop free
    EXPECT_EQ(drukarka.wyslan, 1);
    EXPECT_EQ(Tdrukowanie::biezacy(), nullptr);
    for (QWidget* okno : QApplication::topLevelWidgets())
      EXPECT_EQ(qobject_cast<Tdrukowanie*>(okno), nullptr);
    EXPECT_EQ(z.przyjete, koniec == CzekajacaDrukarka::Koniec::Przyjete);
    EXPECT_EQ(z.kolejka, "KUCHNIA");
    EXPECT_EQ(z.blad, z.przyjete ? "" : "Drukarka nie odpowiada");
  }
}

TEST(Tdrukowanie, AnErrorOfThePrinterReachesTheCaller) {
  CzekajacaDrukarka drukarka;
  drukarka.koniec = CzekajacaDrukarka::Koniec::Wyjatek;
  DrukowanieZOknem druk(drukarka);
  Widok w;
  obejrzyjIPusc(drukarka, w);
  EXPECT_THROW(druk.wyslij("BAR", "Wydanie", {}), std::runtime_error);
  EXPECT_TRUE(w.widoczne);
  EXPECT_EQ(Tdrukowanie::biezacy(), nullptr);
}

TEST(Tdrukowanie, APrintoutOfSeveralJobsKeepsOneWindowPaintedFromItsStart) {
  CzekajacaDrukarka drukarka;
  drukarka.koniec = CzekajacaDrukarka::Koniec::Przyjete;
  DrukowanieZOknem druk(drukarka);
  Tdrukowanie* przedZleceniem = nullptr;
  Widok w;
  druk.wykonaj([&] {
    // Laying out and drawing the pages: the runner is already on screen.
    przedZleceniem = Tdrukowanie::biezacy();
    ASSERT_NE(przedZleceniem, nullptr);
    EXPECT_TRUE(przedZleceniem->isVisible());
    obejrzyjIPusc(drukarka, w);
    druk.wyslij("KUCHNIA", "Zamówienie na kuchnię", {});
    EXPECT_EQ(Tdrukowanie::biezacy(), przedZleceniem);  // the job shared the window
  });
  EXPECT_TRUE(w.widoczne);
  EXPECT_EQ(Tdrukowanie::biezacy(), nullptr);
}
