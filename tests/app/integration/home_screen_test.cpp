// The home screen on a fresh demo database: the start-up log-in takes a demo
// operator's typed password, and the main window shows the demo categories.
#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/station_views.h"
#include "app/ui/main_window.h"
#include "app/ui/password.h"
#include "db/connection.h"
#include "session/login_db.h"
#include "session/station_settings.h"

using namespace vardum;
using namespace vardum::app;
using namespace vardum::session;

namespace {

class EkranGlowny : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ::setenv("VARDUM_CONFIG_DIR", (dir_.path() + "/config").toLocal8Bit().constData(), 1);
    QProcess admin;
    admin.start(VARDUM_BIN_DIR "/vardum-jxt-admin",
                {"init-db", dir_.path() + "/demo.fdb", "--demo", "--program-dir", dir_.path()});
    ASSERT_TRUE(admin.waitForFinished(-1));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    plik_ = db::readConnectionFile((dir_.path() + "/" + db::kConnectionFileName).toStdString());
    ASSERT_TRUE(dm_.open(db::connectionParams(plik_)));
  }
  void TearDown() override {
    dm_.close();
    ::unsetenv("VARDUM_CONFIG_DIR");
  }

  // Types into the log-in window, once it is the modal window, and presses OK.
  void wpiszHaslo(const QString& haslo) {
    auto* t = new QTimer(qApp);
    QObject::connect(t, &QTimer::timeout, [t, haslo] {
      auto* okno = qobject_cast<Tpassword*>(QApplication::activeModalWidget());
      if (!okno || !okno->isVisible()) return;
      t->stop();
      t->deleteLater();
      QTest::keyClicks(okno->haslo1, haslo);
      QTest::mouseClick(okno->Image1, Qt::LeftButton);
    });
    t->start(20);
  }

  QTemporaryDir dir_;
  db::ConnectionFile plik_;
  db::TDM1 dm_;
  ScriptedDialogs dialogi_;
};

TEST_F(EkranGlowny, DemoOperatorLogsInAndSeesTheDemoCategories) {
  platform::SettingsStore ustawienia;
  StationSettings konfiguracja = readStationSettings(ustawienia, "", true);
  konfiguracja.idStacji = "00-11-22-33-44-55";
  const Categories kategorie = readCategories(VARDUM_SOURCE_DIR "/data/shipped/vardum.jxtSK.ini");
  // The demo's station settings reached the station object.
  EXPECT_EQ(konfiguracja.idSprzedazy(), "BAR1");

  BazaOperatorow operatorzy(dm_);
  OknoLogowania logowanie(operatorzy, dialogi_, QString::fromStdString(konfiguracja.idStacji),
                          [] { return CzytnikRFID{}; });
  BazaOknaDb baza(dm_);
  TJXT_vardum okno(stanStacji(konfiguracja, kategorie, plik_.serwerSkrot), dialogi_, operatorzy, logowanie,
                   baza, Okna{});
  okno.pokazKategorie(QString());
  okno.zastosujUstawienia();
  okno.show();

  // The first show's start-up log-in: typed in lower case, as an operator would.
  wpiszHaslo(QStringLiteral("kierownik"));
  okno.blokowanie->setInterval(1);
  okno.blokowanie->start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return okno.jxt_operator.zalogowany() || okno.koniecProgramu(); }, 60000));
  EXPECT_EQ(okno.jxt_operator.nazwisko, QString::fromUtf8("Anna Kowalska"));
  EXPECT_FALSE(okno.koniecProgramu());
  EXPECT_TRUE(dialogi_.teksty().isEmpty()) << dialogi_.teksty().join(" | ").toStdString();
  // After the start-up log-in the lock timer runs at its normal pace.
  EXPECT_EQ(okno.blokowanie->interval(), 5000);

  // The 49 buttons carry the category file's captions; a button without a
  // group letter is disabled.
  int z_litera = 0;
  for (int n = 1; n <= kCategoryCount; ++n) {
    const Category& k = kategorie[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(okno.etykieta(n)->text().toStdString(), k.nazwa) << n;
    EXPECT_EQ(okno.przycisk(n)->isEnabled(), k.enabled()) << n;
    EXPECT_TRUE(okno.przycisk(n)->isVisible()) << n;
    z_litera += k.enabled() ? 1 : 0;
  }
  EXPECT_EQ(okno.etykieta(1)->text(), QStringLiteral("Kawa"));
  EXPECT_GE(z_litera, 40);
}

TEST_F(EkranGlowny, WrongPasswordAtStartUpThenQuitEndsTheProgram) {
  platform::SettingsStore ustawienia;
  const StationSettings konfiguracja = readStationSettings(ustawienia, "", true);
  BazaOperatorow operatorzy(dm_);
  OknoLogowania logowanie(operatorzy, dialogi_, "00-11-22-33-44-55", [] { return CzytnikRFID{}; });
  BazaOknaDb baza(dm_);
  TJXT_vardum okno(stanStacji(konfiguracja, Categories{}, ""), dialogi_, operatorzy, logowanie, baza, Okna{});
  okno.show();
  // A wrong password, then "yes" to the quit question.
  dialogi_.odpowiedz({true});
  wpiszHaslo(QStringLiteral("zle"));
  okno.blokowanie->setInterval(1);
  okno.blokowanie->start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return okno.jxt_operator.zalogowany() || okno.koniecProgramu(); }, 60000));
  EXPECT_TRUE(okno.koniecProgramu());
  EXPECT_TRUE(dialogi_.teksty().contains(QString::fromUtf8(kPytanieKoniec)))
      << dialogi_.teksty().join(" | ").toStdString();
}

}  // namespace
