#include "app/ui/station.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QPrinterInfo>
#include <QScreen>
#include <QUrl>

#include <cstdio>

#include "app/login_db.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "app/ui/password.h"
#include "app/ui/pictures.h"
#include "app/ui/pytanie.h"
#include "db/connection.h"
#include "db/locks.h"
#include "platform/background_tasks.h"
#include "platform/folders.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "platform/station_identity.h"
#include "sales/ui/operacje_rozliczenia.h"
#include "sales/ui/sprzedaz.h"

namespace vardum::app {

Tpowitanie::Tpowitanie()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName("Tpowitanie");
  setWindowTitle(QStringLiteral("Velamor"));
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(400, 400);
  auto* tlo = new QLabel(this);
  tlo->setGeometry(rect());
  QPixmap pm = tloOkna(size(), QColor(30, 70, 120));
  {
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(44);
    p.setFont(f);
    p.drawText(QRect(0, 40, 400, 80), Qt::AlignCenter, QStringLiteral("vardum.jxt"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 260, 400, 40), Qt::AlignCenter, QString::fromUtf8("Wersja ") + tekstWersji());
    p.drawText(QRect(0, 300, 400, 40), Qt::AlignCenter, QString::fromUtf8("Uruchamianie stanowiska..."));
  }
  tlo->setPixmap(pm);
  FAnimacja = new QLabel(this);
  FAnimacja->setGeometry(0, 159, 400, 82);
  connect(&FKlatki, &QTimer::timeout, this, [this] {
    QPixmap k(400, 82);
    k.fill(Qt::transparent);
    QPainter p(&k);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 8; ++i) {
      QColor c = Qt::white;
      c.setAlpha(i == FKlatka % 8 ? 255 : 80);
      p.setBrush(c);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(60 + i * 40, 41), 12, 12);
    }
    FAnimacja->setPixmap(k);
    ++FKlatka;
  });
  FKlatki.setInterval(120);
  Timer1.setInterval(10000);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, &QWidget::hide);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - QPoint(200, 200));
}

void Tpowitanie::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FKlatki.start();
  Timer1.start();
}

namespace {

class KomunikatyBazy : public db::MessageSink {
 public:
  explicit KomunikatyBazy(Dialogs& d) : FDialogi(d) {}
  void showMessage(const std::string& text) override { FDialogi.komunikat(QString::fromStdString(text)); }

 private:
  Dialogs& FDialogi;
};

// Catches what an event handler lets through (a safety net behind the
// wrapper every handler uses).
class Aplikacja : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* o, QEvent* e) override {
    try {
      return QApplication::notify(o, e);
    } catch (const std::exception& ex) {
      obsluzWyjatek(ex);
    }
    return false;
  }
};

bool g_zamykanie = false;

}  // namespace

int uruchomStacje(int argc, char** argv) {
  Aplikacja app(argc, argv);
  // 1. Registration with the update service.
  KlientAktualizacji aktualizacje;
  PocztaWsparcia poczta;
  if (aktualizacje.zarejestruj(QString::fromUtf8(kTytulAplikacji))) return 0;

  // 2. One instance per user and desktop.
  platform::SingleInstance instancja;
  if (!instancja.tryAcquire()) return 0;
  // Another start asks this one to come to the front: restore and raise the
  // main window once it exists.
  QPointer<QWidget> glowne;
  QObject::connect(&instancja, &platform::SingleInstance::activationRequested, &app, [&glowne] {
    std::fprintf(stderr, "vardum.jxt: another start asked this station to come to the front\n");
    if (!glowne) return;
    if (glowne->isMinimized()) glowne->showNormal();
    glowne->raise();
    glowne->activateWindow();
  });

  // 3. The application object and its title.
  QApplication::setApplicationName(QString::fromUtf8(kTytulAplikacji));
  QApplication::setApplicationDisplayName(QString::fromUtf8(kTytulAplikacji));

  GuiDialogs dialogi;
  ustawDomyslneDialogi(&dialogi);

  // 4. Splash.
  QPointer<Tpowitanie> powitanie = new Tpowitanie;
  powitanie->show();
  QCoreApplication::processEvents();

  // 5. The data module (the connection opens below).
  db::Tdm1Hooks hooks;
  hooks.backgroundTasks = [] { return platform::backgroundTaskCount(); };
  hooks.terminating = [] { return g_zamykanie || platform::isClosing(); };
  hooks.requestTermination = [] {
    g_zamykanie = true;
    QCoreApplication::quit();
  };
  hooks.messages = std::make_shared<KomunikatyBazy>(dialogi);
  db::TDM1 dm(hooks);
  ustawObslugeBledow(&dm, &dialogi);

  // 6. The main window's creation.
  const QString program = QString::fromStdString(platform::programFolder());
  platform::migrateOldSettingsKeys();
  const std::string dane = platform::dataFolder();
  platform::prepareDataFolder(program.toStdString(), dane, platform::oldDataFolder());
  platform::SettingsStore ustawienia;

  const db::ConnectionFile plik = db::readConnectionFile(program.toStdString() + db::kConnectionFileName);
  if (dm.open(db::connectionParams(plik))) dm.startTimer();

  StanStacji stan;
  if (dm.connected()) {
    stan.idStacji = QString::fromStdString(platform::stationIdentity(ustawienia));
    dm.setStationId(stan.idStacji.toStdString());
  }
  const QString drukarka_domyslna = QPrinterInfo::defaultPrinterName();
  wczytajUstawieniaStacji(ustawienia, stan, drukarka_domyslna);
  wczytajKategorie(dane + "vardum.jxtSK.ini", stan);
  stan.serwerSkrot = QString::fromStdString(plik.serwerSkrot);

  BazaOperatorow operatorzy(dm);
  OknoLogowania logowanie(operatorzy, dialogi, stan.idStacji, [&ustawienia] {
    CzytnikRFID c;
    c.port = QString::fromStdString(ustawienia.readString(kSekcjaProgram, "PortSzeregowyCzytnikaRFID", ""))
                 .trimmed();
    c.predkosc = ustawienia.readInteger(kSekcjaProgram, "PredkoscPortuCzytnikaRFID", 9600);
    return c;
  });
  BazaOknaDb baza_okna(dm);

  Okna okna;
  okna.blokada = [&dm](const QString& unikat, int stolik, int id_oper, QString& komunikat) {
    auto lock = std::make_shared<db::TUnikat>(dm);
    if (!lock->Dodaj(unikat.toStdString(), stolik, id_oper, 0)) {
      komunikat = QString::fromStdString(lock->Komunikat("Sprzedaż na paragon"));
      return std::shared_ptr<void>();
    }
    return std::shared_ptr<void>(lock);
  };
  okna.dostepna_wersja = [&] { return aktualizacje.dostepnaWersja(); };
  okna.uruchom_aktualizacje = [&] { return aktualizacje.uruchomAktualizacje(); };
  okna.wczytaj_ustawienia = [&](StanStacji& s) {
    wczytajUstawieniaStacji(ustawienia, s, drukarka_domyslna);
    wczytajKategorie(dane + "vardum.jxtSK.ini", s);
  };

  auto* okno = new TJXT_vardum(stan, dialogi, operatorzy, logowanie, baza_okna, okna);
  glowne = okno;
  okno->setAttribute(Qt::WA_DeleteOnClose, false);

  // Selling to a table: product list, bill and tables windows.
  sales::AutoryzacjaOkna autoryzacja(logowanie, operatorzy, dialogi);
  sales::DrukBonowBrak druk_bonow(dialogi);
  sales::OperacjeRozliczenia operacje_rachunku(dialogi);
  sales::OknaSprzedazy sprzedaz(dm, okno->jxt_operator, dialogi, autoryzacja, druk_bonow, operacje_rachunku,
                                dane);
  sprzedaz.podlacz(*okno);
  QRect obszar(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) obszar = s->availableGeometry();
  okno->setGeometry(obszar);
  okno->pokazKategorie(QString::fromStdString(dane) + "IKONKI/");
  okno->zastosujUstawienia();
  okno->blokowanie->stop();  // the first show starts it for the start-up log-in
  QApplication::setApplicationDisplayName(tytulZWersja());
  okno->setWindowTitle(tytulZWersja());
  QString firma, opis;
  if (dm.connected()) {
    firma = nazwaFirmy(dm, stan.firma);
    opis = opisKomputera(dm, stan.idStacji);
  }

  // First show: without a connection the program ends here (the message has
  // been shown).
  if (!dm.connected() || g_zamykanie) {
    delete okno;
    delete powitanie;
    return 1;
  }
  okno->show();
  aktualizacje.serwer(adresAktualizacji(dm));
  if (ukladKompaktowy(obszar.width())) okno->ukladKompaktowy();
  okno->blokowanie->setInterval(1);
  okno->blokowanie->start();

  QObject::connect(okno, &TJXT_vardum::powitanieMinelo, okno, [&] {
    delete powitanie;
    if (pokazNowosci(ustawienia)) {
      const QString nowosci = program + "CoNowego.txt";
      if (QFileInfo::exists(nowosci)) QDesktopServices::openUrl(QUrl::fromLocalFile(nowosci));
      poczta.nowaWersja();
    }
  });
  QObject::connect(okno, &TJXT_vardum::zamykanie, okno, [&] {
    zapiszWersje(ustawienia);
    QCoreApplication::quit();
  });

  const int wynik = QApplication::exec();

  // Destruction of the main window (FormDestroy).
  g_zamykanie = true;
  platform::waitForBackgroundTasks();
  okno->blokowanie->stop();
  okno->powitanie->stop();
  dm.close();
  delete powitanie;
  delete okno;
  ustawObslugeBledow(nullptr, nullptr);
  ustawDomyslneDialogi(nullptr);
  QCoreApplication::processEvents();
  (void)firma;
  (void)opis;
  return okno && okno->koniecProgramu() ? 0 : wynik;
}

}  // namespace vardum::app
