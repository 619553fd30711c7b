#include "app/ui/station.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/session_names.h"
#include "app/settlement_print.h"
#include "app/startup.h"
#include "app/station_views.h"
#include "app/support/wydruki_tabletow.h"
#include "app/ui/help_key.h"
#include "app/ui/main_window.h"
#include "app/ui/password.h"
#include "app/ui/rozliczenie.h"
#include "app/wsparcie.h"
#include "db/connection.h"
#include "db/locks.h"
#include "fiscal/fiscal_printer.h"
#include "fiscal/printer_locks_db.h"
#include "fiscal/receipt_source.h"
#include "fiscal/station_printing.h"
#include "platform/background_tasks.h"
#include "platform/folders.h"
#include "platform/print_spool.h"
#include "platform/printers.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/termination_signals.h"
#include "reports/history.h"
#include "reports/ui/his_lista.h"
#include "sales/order_tickets.h"
#include "sales/ui/sales_windows.h"
#include "sales/ui/settlement_operations.h"
#include "session/login_db.h"
#include "session/station_settings.h"
#include "settings/baza.h"
#include "settings/porty.h"
#include "settings/ui/ust.h"
#include "settings/uklad.h"
#include "settings/ustawienia.h"
#include "util/formats.h"
#include "util/ui/printers.h"
#include "widgets/guarded.h"
#include "widgets/pictures.h"
#include "widgets/print_runner.h"
#include "widgets/question_dialog.h"

namespace vardum::app {

Tpowitanie::Tpowitanie()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
  setObjectName("Tpowitanie");
  setWindowTitle(QStringLiteral("Velamor"));
  setFixedSize(400, 400);
  zaokraglijOkno(this);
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
WartosciStacji g_wartosci;

}  // namespace

const WartosciStacji& wartosciStacji() { return g_wartosci; }

void przygotujAplikacje() {
  QApplication::setApplicationName(QString::fromUtf8(kTytulAplikacji));
  QApplication::setApplicationDisplayName(QString::fromUtf8(kTytulAplikacji));
  // The program's own number and date formats, whatever the machine's
  // regional settings are or become.
  util::ApplyProgramFormats();
}

namespace {

int przebiegStacji(Aplikacja& app) {
  // SIGTERM/SIGINT (a system shutdown, a service stop) end the station at
  // once, as a power cut would but without a half-written page: whatever
  // waits in a window is dropped, not finished, so no code after that window
  // runs. The database rolls back what was not committed (a settled receipt
  // stays settled) and the document locks go with the process.
  platform::TerminationSignals sygnaly;
  QObject::connect(&sygnaly, &platform::TerminationSignals::received, &app, [] {
    std::fprintf(stderr, "vardum.jxt: ending on a termination signal\n");
    std::fflush(nullptr);
    std::_Exit(0);
  });
  // 1. Registration with the update service.
  Wsparcie wsparcie(platform::programFolder());
  if (wsparcie.zarejestruj()) return 0;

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

  // 3. The application object.
  przygotujAplikacje();

  GuiDialogs dialogi;
  ustawDomyslneDialogi(&dialogi);
  // F1 on any window opens the documentation for the focused control.
  PomocF1 pomoc;
  app.installEventFilter(&pomoc);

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

  // The fiscal code's link to the station: messages, printer locks and
  // stored documents through the data module. Cleared before the data module
  // goes (the guard is destroyed first).
  struct SrodowiskoFiskalne {
    ~SrodowiskoFiskalne() { fiscal::UstawSrodowisko({}); }
  } srodowisko_fiskalne;

  // 6. The main window's creation.
  const std::string program = platform::programFolder();
  platform::migrateOldSettingsKeys();
  const std::string dane = platform::dataFolder();
  platform::prepareDataFolder(program, dane, platform::oldDataFolder());
  platform::SettingsStore ustawienia;
  // 6.9 The fiscal printers' values get their per-printer names.
  migrateStationKeys(ustawienia, true);

  // 6.10 The connection (a failure has shown its message and asked to end).
  // The user's own connection file comes first (an installed station's
  // program folder is read-only, so init-db writes it there).
  const db::ConnectionFile plik = db::readConnectionFile(db::connectionFilePath(program));
  if (dm.open(db::connectionParams(plik))) dm.startTimer();
  sygnaly.install();  // the client library set its own at the attachment
  wsparcie.wlaczRaporty(QString::fromStdString(db::connectionParams(plik).database), dm.connected());
  if (dm.connected()) {
    fiscal::UstawSrodowisko({[&dialogi](const QString& t) { dialogi.komunikat(t); },
                             std::make_shared<fiscal::TBlokadyDrukarekDb>(dm),
                             std::make_shared<fiscal::TZrodloDokumentowDb>(dm), 0});
  }

  // 6.11 to 6.15 Station identity, settings and categories: the one station
  // object; the window's values are filled from it.
  const std::string drukarka_domyslna = util::DefaultPrinterName().toStdString();
  const StationSettings& konfiguracja = loadStation(drukarka_domyslna);
  if (dm.connected()) dm.setStationId(konfiguracja.idStacji);
  const std::string plik_kategorii = dane + kCategoryFileName;
  Categories kategorie = readCategories(plik_kategorii);
  StanStacji stan = stanStacji(konfiguracja, kategorie, plik.serwerSkrot);
  // The sales windows' view of the station; the sales windows read this one
  // object, kept up to date after the settings window.
  sales::SalesView sprzedaz = konfiguracjaSprzedazy(konfiguracja, kategorie);

  BazaOperatorow operatorzy(dm);
  OknoLogowania logowanie(operatorzy, dialogi, stan.idStacji, [] {
    CzytnikRFID c;
    c.port = QString::fromStdString(station().portSzeregowyCzytnikaRFID).trimmed();
    c.predkosc = station().predkoscPortuCzytnikaRFID;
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
  okna.dostepna_wersja = [&] {
    wsparcie.ustawPolaczenie(dm.connected());
    return wsparcie.dostepnaWersja();
  };
  okna.uruchom_aktualizacje = [&] { return wsparcie.uruchomAktualizacje(); };
  okna.serwis_zdalny = [&] { dialogi.komunikat(wsparcie.serwisZdalny()); };
  okna.szuflada = [](int firma) { fiscal::OtworzKasetkeStanowiska(firma, 1); };
  okna.wczytaj_ustawienia = [&](StanStacji& s) {
    const StationSettings& c = reloadStation(drukarka_domyslna);
    kategorie = readCategories(plik_kategorii);
    s = stanStacji(c, kategorie, plik.serwerSkrot);
    sprzedaz = konfiguracjaSprzedazy(c, kategorie);
  };

  // Goes before the objects it uses, also when start-up stops half-way.
  auto okno = std::make_unique<TJXT_vardum>(stan, dialogi, operatorzy, logowanie, baza_okna, okna);
  glowne = okno.get();
  okno->setAttribute(Qt::WA_DeleteOnClose, false);

  // Selling to a table: product list, bill and tables windows.
  sales::AutoryzacjaOkna autoryzacja(logowanie, operatorzy, dialogi);
  // Every printout of the station goes to the print scheduler with the
  // print runner on screen; tickets and issue documents end with a sound.
  platform::DrukowanieCups kolejka_cups;
  widgets::DrukowanieZOknem kolejka_wydrukow(kolejka_cups);
  platform::DzwiekStacji dzwiek(dane);
  sales::DrukBonowStacji druk_bonow(
      dm, kolejka_wydrukow,
      {.stacja = [&sprzedaz, o = okno.get()] { return sprzedaz.kontekst(o->jxt_operator); },
       .dzwonki = [] { return station().iloscDzwonkowKuchnia; },
       .dzwiek = &dzwiek});
  // Tickets ordered on tablets, on the main window's printing timer.
  support::TWydrukiTabletow wydruki_tabletow(
      dm, kolejka_wydrukow,
      {.idSprzedazy = [&sprzedaz] { return sprzedaz.idSprzedazy(); },
       .stacja = [&sprzedaz, o = okno.get()] { return sprzedaz.kontekst(o->jxt_operator); },
       .dzwonki = [] { return station().iloscDzwonkowKuchnia; },
       .plikKategorii = plik_kategorii,
       .dzwiek = &dzwiek});
  okno->okna().wydruki_tabletow = [&wydruki_tabletow] { return wydruki_tabletow.tick(); };
  sales::OperacjeRozliczenia operacje_rachunku(dialogi);
  sales::OknaSprzedazy okna_sprzedazy(dm, sprzedaz, okno->jxt_operator, dialogi, autoryzacja, druk_bonow,
                                      operacje_rachunku, dane);
  TJXT_vardum* glowne_okno = okno.get();
  okna_sprzedazy.podlacz(
      glowne_okno, [glowne_okno] { glowne_okno->odswiez_paragon(); },
      [glowne_okno] { return !glowne_okno->paragon_lista->isHidden(); });
  Okna& o = okno->okna();
  o.lista = [&okna_sprzedazy](QChar g, const QString& k, bool p) { return okna_sprzedazy.lista(g, k, p); };
  o.rachunek = [&okna_sprzedazy](const QString& n, int s) { okna_sprzedazy.rachunek(n, s); };
  o.stoliki = [&okna_sprzedazy] { okna_sprzedazy.stoliki(); };
  o.znajdz_towar = [&okna_sprzedazy](const QString& k) { return okna_sprzedazy.znajdz_towar(k); };
  o.rozliczenie = [&dm, &sprzedaz, &kolejka_wydrukow, &dialogi, glowne_okno](const R_oper& op) {
    util::TWydruk td = wydrukRozliczenia(station(), op, QDate::currentDate(), podpisWydruku().toStdString());
    td.handle_db = &dm.connection();
    drukujRozliczenie(dm, sprzedaz.kontekst(op), td, util::CzytajMargines(), kolejka_wydrukow, dialogi,
                      glowne_okno);
  };
  o.karnety = [&okna_sprzedazy] { okna_sprzedazy.karnety(); };
  o.kaucje = [&okna_sprzedazy] { okna_sprzedazy.kaucje(); };
  QRect obszar(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) obszar = s->availableGeometry();
  okno->setGeometry(obszar);
  okno->pokazKategorie(QString::fromStdString(dane) + "IKONKI/");
  okno->zastosujUstawienia();
  okno->blokowanie->stop();  // the first show starts it for the start-up log-in
  QApplication::setApplicationDisplayName(tytulZWersja());
  okno->setWindowTitle(tytulZWersja());
  if (dm.connected()) {
    g_wartosci.firma = nazwaFirmy(dm, stan.firma);
    g_wartosci.opisKomputera = opisKomputera(dm, stan.idStacji);
    g_wartosci.baza = QString::fromStdString(db::connectionParams(plik).database);
    wsparcie.ustawStacje(g_wartosci.firma, g_wartosci.opisKomputera, stan.idStacji, stan.wymusPrefix);
  }
  // The logged-in operator goes with every fiscal printout's printer lock.
  QObject::connect(okno.get(), &TJXT_vardum::operatorZmieniony, okno.get(), [o = okno.get(), &wsparcie] {
    fiscal::TSrodowiskoDrukarki s = fiscal::Srodowisko();
    s.idOperatora = o->jxt_operator.id;
    fiscal::UstawSrodowisko(std::move(s));
    wsparcie.ustawOperatora(o->jxt_operator);
  });

  // Without a connection the program ends here, as the first show would end
  // it (the message has been shown): the long-lived windows would only ask
  // the missing database for their first contents.
  if (!dm.connected() || g_zamykanie) {
    okno.reset();
    delete powitanie;
    return 1;
  }

  // 7. The long-lived windows, created in this order, each followed by the
  // pending messages: Tlista, Trachunek_szcz, Tedycja_ceny, Tnip_ed,
  // Tr_edycja, Tkarnety_form, Tilosc_zmiana, Tprzycz_zmiany, Treszta,
  // Tus_powiazane, Tus_pow_opcj, Tklawiat, This_lista, and then the settings
  // window. Of these the bill, tables, pass, sales history and settings
  // windows are kept for the whole run; the others are made for each use
  // with what that use gives them, and the on-screen keyboard is a frame
  // inside the windows that use it. They go before the data module closes.
  const auto poUtworzeniu = [](QWidget* w) {
    std::fprintf(stderr, "vardum.jxt: window %s created\n", qPrintable(w->objectName()));
    QCoreApplication::processEvents();
  };
  okna_sprzedazy.utworzOkna(poUtworzeniu);
  // Sales history: today's receipts of the station's series; the daily
  // report goes to the settlement printer.
  auto historia = std::make_unique<reports::This_lista>(dm, db::StationContext{}, dialogi, &kolejka_wydrukow,
                                                        reports::UstawieniaHistorii{}, nullptr);
  poUtworzeniu(historia.get());
  o.historia = [h = historia.get(), glowne_okno] {
    const StationSettings& c = station();
    const R_oper& op = glowne_okno->jxt_operator;
    reports::UstawieniaHistorii u;
    u.firma = c.firma;
    u.seria = reports::seriaHistorii(c.wymusPrefix, op.fk_prefix.toStdString());
    u.operatorNazwisko = op.nazwisko;
    u.idOperatora = op.id;
    u.drukarka = c.drukarkaRozliczenie;
    u.kopie = c.drukarkaRozliczenieKopii;
    u.podglad = c.drukarkaRozliczeniePodglad;
    u.podpisWydruku = podpisWydruku().toStdString();
    h->ustaw(kontekstStacji(c, op), std::move(u));
    h->exec();
  };
  // The settings window (opened after the log-in with the settings right).
  settings::BazaUstawien baza_ustawien(dm);
  settings::TUstawieniaStacji ustawienia_stacji(ustawienia, baza_ustawien, dialogi, drukarka_domyslna,
                                                settings::odczytajStawkiDrukarki);
  auto ust = std::make_unique<settings::Tust>(ustawienia_stacji, baza_ustawien, dialogi,
                                              settings::plikUkladu(dane), settings::portySystemu, [] {
                                                std::vector<std::string> nazwy;
                                                for (const auto& d : platform::drukarkiSystemu())
                                                  nazwy.push_back(d.kolejka);
                                                return nazwy;
                                              });
  poUtworzeniu(ust.get());
  o.ustawienia = [u = ust.get()] {
    u->wczytaj();
    u->exec();
  };
  // The main window's destruction frees them, newest first, before the data
  // module closes.
  const auto zwolnijOknaDlugotrwale = [&] {
    ust.reset();
    historia.reset();
    okna_sprzedazy.zwolnijOkna();
  };
  QCoreApplication::processEvents();

  okno->show();
  wsparcie.serwer(adresAktualizacji(dm));
  if (ukladKompaktowy(obszar.width())) okno->ukladKompaktowy();
  okno->blokowanie->setInterval(1);
  okno->blokowanie->start();
  std::fprintf(stderr, "vardum.jxt: started, asking for the log-in\n");

  QObject::connect(okno.get(), &TJXT_vardum::powitanieMinelo, okno.get(), [&] {
    delete powitanie;
    if (pokazNowosci(ustawienia)) {
      const QString nowosci = QString::fromStdString(program) + "CoNowego.txt";
      if (QFileInfo::exists(nowosci)) QDesktopServices::openUrl(QUrl::fromLocalFile(nowosci));
      wsparcie.mailNowejWersji(
          dm, QString::fromStdString(ustawienia.readString(kSekcjaProgram, kKluczWersji, "")),
          okno->windowTitle());
    }
  });
  QObject::connect(okno.get(), &TJXT_vardum::zamykanie, okno.get(), [&] {
    // A version that cannot be written is shown; the program ends all the same.
    chronione([&] { zapiszWersje(ustawienia); });
    QCoreApplication::quit();
  });

  const int wynik = QApplication::exec();

  // Destruction of the main window (FormDestroy).
  g_zamykanie = true;
  platform::waitForBackgroundTasks();
  okno->blokowanie->stop();
  okno->powitanie->stop();
  fiscal::UstawSrodowisko({});
  zwolnijOknaDlugotrwale();
  dm.close();
  delete powitanie;
  const bool bez_operatora = okno->koniecProgramu();
  okno.reset();
  ustawObslugeBledow(nullptr, nullptr);
  ustawDomyslneDialogi(nullptr);
  QCoreApplication::processEvents();
  return bez_operatora ? 0 : wynik;
}

}  // namespace

int uruchomStacje(int argc, char** argv) {
  Aplikacja app(argc, argv);
  try {
    return przebiegStacji(app);
  } catch (const std::exception& e) {
    // A start-up step that cannot go on (a settings folder that cannot be
    // written): the operator reads why, and the program ends cleanly.
    std::fprintf(stderr, "vardum.jxt: %s\n", e.what());
    ustawObslugeBledow(nullptr, nullptr);
    ustawDomyslneDialogi(nullptr);
    Tpytanie::zapytaj(false, QString::fromUtf8(e.what()), true);
    return 1;
  }
}

}  // namespace vardum::app
