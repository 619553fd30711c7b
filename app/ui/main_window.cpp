/*
 * The station's home screen: a 7×7 grid of category buttons with captions, nine action pictures, a
 * status panel, a code field kept out of sight, and four timers. Every click and timer tick runs
 * its action through chronione. Most actions open other windows through the Okna function table
 * and show a message when that function is empty. Each dialog is wrapped in WstrzymanieBlokady,
 * which pauses the lock timer and then restarts it from the current station state. An
 * application-wide event filter handles Shift+F12, double clicks on the version label and the help
 * picture, and sends scanner keys into Edit1.
 */
#include "app/ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>

#include <cstdio>

#include "app/ui/password.h"
#include "db/connection.h"
#include "widgets/barcode_key.h"
#include "widgets/pictures.h"
#include "widgets/question_dialog.h"

namespace vardum::app {

// The timer stops as soon as the guard exists. The window is held through a QPointer, so the
// destructor sees null, not a dangling pointer, if the window was destroyed meanwhile.
WstrzymanieBlokady::WstrzymanieBlokady(TJXT_vardum& okno) : FOkno(&okno) { okno.blokowanie->stop(); }

WstrzymanieBlokady::~WstrzymanieBlokady() {
  if (!FOkno) return;
  // Restores from the station state as it is now, not as it was. A settings change made while the
  // guard lived takes effect here.
  if (FOkno->stan().blokowanieStacjiKlienckiej)
    FOkno->blokowanie->start();
  else
    FOkno->blokowanie->stop();
}

// The frameless top-level window keeps references to the dialogs, operator store, log-in prompt
// and database helpers, so those objects must outlive it.
TJXT_vardum::TJXT_vardum(StanStacji stan, Dialogs& dialogi, OperatorStore& operatorzy, LoginPrompt& logowanie,
                         BazaOkna& baza, Okna okna, QWidget* rodzic)
    : QWidget(rodzic, Qt::FramelessWindowHint | Qt::Window),
      FStan(std::move(stan)),
      FDialogi(dialogi),
      FOperatorzy(operatorzy),
      FLogowanie(logowanie),
      FBaza(baza),
      FOkna(std::move(okna)) {
  setObjectName("TJXT_vardum");
  setWindowTitle(tytulZWersja());
  resize(1024, 768);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(236, 240, 246));
  setPalette(pal);
  setAutoFillBackground(true);
  jxt_operator = wyczyscWynik({});

  QFont fk("DejaVu Sans");
  fk.setBold(true);
  FCzcionkaPodpisu = fk;
  FCzcionkaPodpisu.setPixelSize(12);
  // Buttons are numbered row by row: n = 9 gives r = (8 / 7) + 1 = 2 and c = (8 % 7) + 1 = 2, so
  // it is named "l22"; n = 49 gives "l77".
  for (int n = 1; n <= 49; ++n) {
    const int r = (n - 1) / 7 + 1, c = (n - 1) % 7 + 1;
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("l%1%2").arg(r).arg(c));
    b->setProperty("Tag", n);
    // Buttons never take keyboard focus, so a click leaves the focus where it was, for example in
    // the code field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // n is captured by value, so each button reports its own category number.
    connect(b, &QToolButton::clicked, this, [this, n] { chronione([&] { kategoria(n); }); });
    FPrzyciski[n - 1] = b;
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Label%1").arg(n));
    l->setAlignment(Qt::AlignCenter);
    // Clicks on a caption pass through to the button under it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setFont(FCzcionkaPodpisu);
    FEtykiety[n - 1] = l;
    const MiejsceKategorii m = miejsceKategorii(n, false);
    // The button is inset by 2 px on every side of its place; the caption keeps its full place.
    b->setGeometry(m.przycisk.adjusted(2, 2, -2, -2));
    l->setGeometry(m.etykieta);
  }

  paragon_lista = obrazekAkcji("paragon_lista", int(Obrazek::Paragon0), QRect(742, 8, 260, 110));
  JvTransparentButton1 =
      obrazekAkcji("JvTransparentButton1", int(Obrazek::Stoliki), QRect(742, 124, 260, 110));
  JvTransparentButton2 =
      obrazekAkcji("JvTransparentButton2", int(Obrazek::Karnety), QRect(742, 240, 260, 110));
  JvTransparentButton4 =
      obrazekAkcji("JvTransparentButton4", int(Obrazek::Szuflada), QRect(742, 356, 260, 110));
  zwrot_kaucji = obrazekAkcji("zwrot_kaucji", int(Obrazek::Kaucje), QRect(742, 480, 65, 65));
  drukuj_rozliczenie = obrazekAkcji("drukuj_rozliczenie", int(Obrazek::Rozliczenie), QRect(840, 480, 65, 65));
  historia_sprzedazy = obrazekAkcji("historia_sprzedazy", int(Obrazek::Historia), QRect(937, 480, 65, 65));
  Image2 = obrazekAkcji("Image2", int(Obrazek::Blokada), QRect(742, 560, 125, 90));
  Image1 = obrazekAkcji("Image1", int(Obrazek::Wyjscie), QRect(877, 560, 125, 90));

  connect(paragon_lista, &QToolButton::clicked, this, [this] { chronione([&] { sprzedazParagonowa(); }); });
  connect(JvTransparentButton1, &QToolButton::clicked, this, [this] {
    chronione([&] {
      WstrzymanieBlokady g(*this);
      // Returning the void call ends the action right after the message. The guard still restores
      // the lock timer.
      if (!FOkna.stoliki) return niedostepne();
      {
        Czekanie c(FDialogi, 17);
        FOkna.stoliki();
      }
      // The wait window is closed first, then the receipt picture is re-read, since its open state
      // comes from the database.
      odswiez_paragon();
    });
  });
  connect(JvTransparentButton2, &QToolButton::clicked, this, [this] {
    chronione([&] {
      WstrzymanieBlokady g(*this);
      // Unlike the other actions, an empty karnety function is skipped without a message.
      Czekanie c(FDialogi, 17);
      if (FOkna.karnety) FOkna.karnety();
    });
  });
  connect(JvTransparentButton4, &QToolButton::clicked, this, [this] {
    chronione([&] {
      WstrzymanieBlokady g(*this);
      if (!FOkna.szuflada) return niedostepne();
      FOkna.szuflada(FStan.firma);
    });
  });
  connect(zwrot_kaucji, &QToolButton::clicked, this, [this] { chronione([&] { zwrotKaucji(); }); });
  connect(drukuj_rozliczenie, &QToolButton::clicked, this,
          [this] { chronione([&] { drukujRozliczenie(); }); });
  connect(historia_sprzedazy, &QToolButton::clicked, this, [this] {
    chronione([&] {
      WstrzymanieBlokady g(*this);
      if (!FOkna.historia) return niedostepne();
      Czekanie c(FDialogi, 17);
      FOkna.historia();
    });
  });
  // The lock picture runs the lock timer's handler at once.
  connect(Image2, &QToolButton::clicked, this, [this] { chronione([&] { blokowanieTimer(); }); });
  connect(Image1, &QToolButton::clicked, this, [this] { chronione([&] { zakoncz(); }); });

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  QPalette pp = Panel1->palette();
  pp.setColor(QPalette::Window, QColor(210, 220, 235));
  Panel1->setPalette(pp);
  Panel1->setAutoFillBackground(true);
  Panel1->setGeometry(8, 712, 700, 52);
  wersja = new QLabel(Panel1);
  wersja->setObjectName("wersja");
  wersja->setGeometry(4, 2, 170, 48);
  wersja->setAlignment(Qt::AlignCenter);
  wersja->installEventFilter(this);
  nwersjalabel = new QLabel(Panel1);
  nwersjalabel->setObjectName("nwersjalabel");
  nwersjalabel->setGeometry(180, 2, 200, 48);
  nwersjalabel->setAlignment(Qt::AlignCenter);
  polaczenie = new QLabel(Panel1);
  polaczenie->setObjectName("polaczenie");
  polaczenie->setGeometry(390, 2, 190, 48);
  polaczenie->setAlignment(Qt::AlignCenter);
  p_akt = new QToolButton(Panel1);
  p_akt->setObjectName("p_akt");
  p_akt->setText(QStringLiteral("AKTUALIZUJ"));
  p_akt->setGeometry(180, 8, 200, 36);
  // Hidden until uaktualnienieTimer finds a newer version. It then shows over the place of
  // nwersjalabel.
  p_akt->hide();
  connect(p_akt, &QToolButton::clicked, this, [this] {
    chronione([&] {
      WstrzymanieBlokady g(*this);
      // The program quits only when the updater reports that it started; otherwise the operator
      // gets the message.
      if (FOkna.uruchom_aktualizacje && FOkna.uruchom_aktualizacje()) {
        QCoreApplication::quit();
        return;
      }
      FDialogi.komunikat(QString::fromUtf8("Nie udało się uruchomić programu aktualizacyjnego!"));
    });
  });
  Image3 = new QLabel(Panel1);
  Image3->setObjectName("Image3");
  Image3->setGeometry(650, 4, 44, 44);
  Image3->setPixmap(obrazek(Obrazek::Pomoc, QSize(44, 44)));
  Image3->installEventFilter(this);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(8, 0, 200, 24);
  // Focusable but out of sight, above the window's top edge.
  Edit1->move(8, -2 * Edit1->height());
  // The filter empties the field when it gains focus and takes Return/Enter as the end of a code.
  Edit1->installEventFilter(this);

  blokowanie = new QTimer(this);
  blokowanie->setObjectName("blokowanie");
  blokowanie->setInterval(5000);
  connect(blokowanie, &QTimer::timeout, this, [this] { chronione([&] { blokowanieTimer(); }); });
  uaktualnienie = new QTimer(this);
  uaktualnienie->setObjectName("uaktualnienie");
  // The available version is checked once a minute after the start-up log-in starts this timer.
  uaktualnienie->setInterval(60000);
  connect(uaktualnienie, &QTimer::timeout, this, [this] { chronione([&] { uaktualnienieTimer(); }); });
  powitanie = new QTimer(this);
  powitanie->setObjectName("powitanie");
  powitanie->setInterval(3000);
  connect(powitanie, &QTimer::timeout, this, [this] {
    chronione([&] {
      // Stopping the timer inside its own tick makes the welcome signal fire once.
      powitanie->stop();
      emit powitanieMinelo();
    });
  });
  TimerDrukowanie = new QTimer(this);
  TimerDrukowanie->setObjectName("TimerDrukowanie");
  TimerDrukowanie->setInterval(5000);
  // Off for the length of a tick, so ticks never overlap; left off when the
  // connection is closed.
  connect(TimerDrukowanie, &QTimer::timeout, this, [this] {
    TimerDrukowanie->stop();
    bool dalej = false;
    // dalej stays false when the function is empty, so the timer is not restarted.
    chronione([&] { dalej = FOkna.wydruki_tabletow && FOkna.wydruki_tabletow(); });
    // The tablet-printing setting is checked again, because it may have been switched off during
    // the tick.
    if (dalej && FStan.tabletWydruk) TimerDrukowanie->start();
  });

  // Installed on the application, so key presses for any widget pass through eventFilter first.
  qApp->installEventFilter(this);
  ustawWersje();
}

TJXT_vardum::~TJXT_vardum() {
  // qApp can already be null when the window outlives the application object.
  if (qApp) qApp->removeEventFilter(this);
}

QToolButton* TJXT_vardum::obrazekAkcji(const char* nazwa, int rodzaj, QRect miejsce) {
  auto* b = new QToolButton(this);
  b->setObjectName(nazwa);
  b->setGeometry(miejsce);
  // The int kind is cast back to Obrazek, and the picture is sized to the whole place of the
  // button.
  b->setIcon(obrazek(static_cast<Obrazek>(rodzaj), miejsce.size()));
  b->setIconSize(miejsce.size());
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void TJXT_vardum::niedostepne() { FDialogi.komunikat(QString::fromUtf8(kNieDostepne)); }

void TJXT_vardum::ustawWersje() {
  wersja->setText(QStringLiteral("<center><font color=\"navy\" size=\"2\">Używasz wersji:</font><br><b>") +
                  tekstWersji() + QStringLiteral("</b></center>"));
}

void TJXT_vardum::ustawPolaczenie(const QString& skrot) { polaczenie->setText(skrot); }

namespace {

// A category caption keeps its design size (12 px, 8 pt compact) unless it is
// wider than its button; then it shrinks until it fits, not below 6.
void dopasujPodpis(QLabel* l, QFont f) {
  // 4 px of the label width are kept free. Example: with a 90 px label the limit is 86 px, so a
  // caption 100 px wide at 12 px is tried at 11, 10 and so on until it fits or reaches 6.
  const int szerokosc = l->width() - 4;
  // The design font is set in pixels, while the compact layout sets points (pixelSize then returns
  // -1), so the same unit is shrunk that was given.
  const bool piksele = f.pixelSize() > 0;
  auto rozmiar = [&] { return piksele ? f.pixelSize() : f.pointSize(); };
  // At size 6 the loop stops even if the text is still too wide.
  while (rozmiar() > 6 && QFontMetrics(f).horizontalAdvance(l->text()) > szerokosc) {
    if (piksele)
      f.setPixelSize(rozmiar() - 1);
    else
      f.setPointSize(rozmiar() - 1);
  }
  // Because the caller passes the design font each time, a caption that now fits gets its full
  // size back.
  l->setFont(f);
}

}  // namespace

// folder_ikon is joined to the number with no separator in between. A folder "/ikony/" and n = 12
// give "/ikony/12.png".
void TJXT_vardum::pokazKategorie(const QString& folder_ikon) {
  for (int n = 1; n <= 49; ++n) {
    QToolButton* b = FPrzyciski[n - 1];
    FEtykiety[n - 1]->setText(FStan.nazwy[n - 1]);
    dopasujPodpis(FEtykiety[n - 1], FCzcionkaPodpisu);
    // Only categories with a group letter can be clicked.
    b->setEnabled(!FStan.litery[n - 1].isNull());
    const QString plik = folder_ikon + QString::number(n) + ".png";
    if (QFileInfo::exists(plik)) {
      QPixmap pm(plik, "PNG");
      b->setIcon(pm);
      // The icon is 8 px narrower and 22 px lower than the button.
      b->setIconSize(b->size() - QSize(8, 22));
    } else {
      // A missing file clears any icon left from an earlier call.
      b->setIcon(QIcon());
    }
    // Events, clicks included, are handled between buttons while the loop runs.
    QCoreApplication::processEvents();
  }
}

// Places depend on width() and height() at the moment of the call, so this must run after the
// window has its final size.
void TJXT_vardum::ukladKompaktowy() {
  Panel1->setGeometry(8, height() - 56, 525, 52);
  p_akt->setGeometry(p_akt->x(), 19, p_akt->width(), 30);
  paragon_lista->move(535, paragon_lista->y());
  JvTransparentButton1->move(535, 124);
  JvTransparentButton2->move(535, 240);
  JvTransparentButton4->move(535, 356);
  // The small pictures follow the right edge.
  const int x = width() - 265;
  zwrot_kaucji->move(x, 472);
  drukuj_rozliczenie->move(x + 98, 472);
  historia_sprzedazy->move(x + 195, 472);
  Image2->setGeometry(x, 540, 125, 56);
  Image1->setGeometry(x + 135, 540, 125, 56);
  for (int n = 1; n <= 49; ++n) {
    const MiejsceKategorii m = miejsceKategorii(n, true);
    FPrzyciski[n - 1]->setGeometry(m.przycisk);
    FEtykiety[n - 1]->setGeometry(m.etykieta);
    QFont f = FCzcionkaPodpisu;
    // Each compact caption starts from its own point size and is then shrunk to fit.
    f.setPointSize(m.rozmiarCzcionki);
    dopasujPodpis(FEtykiety[n - 1], f);
  }
}

void TJXT_vardum::zastosujUstawienia() {
  paragon_lista->setVisible(!FStan.blokowanieWystawianiaParagonow);
  // The settlement picture shows only when a settlement printer name is set.
  drukuj_rozliczenie->setVisible(!FStan.drukarkaRozliczenie.trimmed().isEmpty());
  ustawPolaczenie(FStan.serwerSkrot);
  if (FStan.blokowanieStacjiKlienckiej)
    blokowanie->start();
  else
    blokowanie->stop();
  if (FStan.tabletWydruk)
    TimerDrukowanie->start();
  else
    TimerDrukowanie->stop();
}

void TJXT_vardum::odswiez_paragon() {
  FParagonOtwarty = FBaza.paragonOtwarty(FStan.stolikParagonu(), FStan.idSprzedazy());
  paragon_lista->setIcon(
      obrazek(FParagonOtwarty ? Obrazek::Paragon1 : Obrazek::Paragon0, paragon_lista->size()));
  // The open state is also kept as the "otwarty" property of the button.
  paragon_lista->setProperty("otwarty", FParagonOtwarty);
}

void TJXT_vardum::kategoria(int n) {
  const QChar litera = FStan.litery[n - 1];
  // A category without a letter does nothing.
  if (litera.isNull()) return;
  otworzListe(litera);
  odswiez_paragon();
}

void TJXT_vardum::otworzListe(QChar grupa) {
  WstrzymanieBlokady g(*this);
  if (!FOkna.lista) return niedostepne();
  int wynik = 0;
  {
    Czekanie c(FDialogi, 17);
    // The hidden field's text is passed as the code, and the list is told whether receipt sale is
    // offered.
    wynik = FOkna.lista(grupa, Edit1->text(), paragon_lista->isVisible());
  }
  // The wait window is closed before the receipt sale starts.
  if (wynik == 4) sprzedazParagonowa();
}

void TJXT_vardum::sprzedazParagonowa() {
  WstrzymanieBlokady g(*this);
  const int stolik = FStan.stolikParagonu();
  QString komunikat;
  // When the blokada function is empty, the sale goes on without a lock.
  std::shared_ptr<void> blokada;
  if (FOkna.blokada) {
    blokada =
        FOkna.blokada(QStringLiteral("JXTsp_") + FStan.idSprzedazy(), stolik, jxt_operator.id, komunikat);
    if (!blokada) {
      FDialogi.komunikat(komunikat);
      return;
    }
  }
  {
    // A wait window left on by the product list goes with the bill window.
    Czekanie c(FDialogi);
    if (!FOkna.rachunek) {
      niedostepne();
    } else {
      // biezacy_stolik is set before the bill window opens, so that window can read it.
      biezacy_stolik = stolik;
      FOkna.rachunek(QString::fromUtf8("BIEŻĄCY PARAGON"), stolik);
    }
  }
  // The lock is released before the receipt state is re-read, not at the end of the function.
  blokada.reset();
  odswiez_paragon();
}

void TJXT_vardum::blokowanieTimer() {
  // The timer is stopped first, so no tick comes during the log-in loop.
  blokowanie->stop();
  const bool startowa = blokadaStartowa(blokowanie->interval());
  const WynikBlokady w = petlaBlokady(startowa, FLogowanie, FOperatorzy, FDialogi,
                                      [](const std::exception& e) { return obsluzWyjatek(e); });
  jxt_operator = w.op;
  emit operatorZmieniony();
  if (w.zakonczyc) {
    // FKoniec records a failed log-in only when it was the start-up one.
    FKoniec = startowa;
    QCoreApplication::quit();
    return;
  }
  if (startowa) {
    odswiez_paragon();
    uaktualnienie->start();
    powitanie->start();
    // After the start-up log-in the interval returns to 5 s.
    blokowanie->setInterval(5000);
    emit zalogowanoStartowo();
  }
  if (FStan.blokowanieStacjiKlienckiej)
    blokowanie->start();
  else
    blokowanie->stop();
}

void TJXT_vardum::zakoncz() {
  if (!zgodaNaKoniec()) return;
  // Setting the flag before close() makes closeEvent skip the question and emit zamykanie.
  FZamykanieDozwolone = true;
  close();
}

bool TJXT_vardum::zgodaNaKoniec() {
  WstrzymanieBlokady g(*this);
  if (!FDialogi.pytanie(true, QString::fromUtf8(kPytanieKoniec), false)) return false;
  if (moznaZamknac(FStan, FBaza, jxt_operator)) return true;
  FDialogi.komunikat(QString::fromUtf8(kNieRozliczonoZamknij));
  return false;
}

void TJXT_vardum::ustawienia() {
  WstrzymanieBlokady g(*this);
  const R_oper o = FLogowanie.zaloguj(cel::kUstawienia);
  if (!o.zalogowany()) return;
  // The log-in is for settings, and the operator must also hold the settings right.
  if (brakPrawa({prawo::kUstawienia}, o, false, FOperatorzy, FDialogi)) return;
  if (!FOkna.ustawienia) return niedostepne();
  FOkna.ustawienia();
  if (FOkna.wczytaj_ustawienia) FOkna.wczytaj_ustawienia(FStan);
  // Settings re-read from the settings window take effect at once. The guard then re-applies the
  // lock timer.
  zastosujUstawienia();
}

void TJXT_vardum::drukujRozliczenie() {
  // Open tables are checked by the operator's surname, and only when the station asks for that
  // check.
  if (FStan.sprawdzanieRozliczeniaStolikow &&
      FBaza.otwarteStoliki(FStan.idSprzedazy(), jxt_operator.nazwisko)) {
    FDialogi.komunikat(QString::fromUtf8(kNieRozliczonoDrukuj));
    return;
  }
  if (!FOkna.rozliczenie) return niedostepne();
  FOkna.rozliczenie(jxt_operator);
}

void TJXT_vardum::zwrotKaucji() {
  WstrzymanieBlokady g(*this);
  if (!FBaza.kaucjeZdefiniowane(FStan.magazynTowarow)) {
    FDialogi.komunikat(QString::fromUtf8(kBrakKaucji));
    return;
  }
  if (!FOkna.kaucje) return niedostepne();
  FOkna.kaucje();
}

void TJXT_vardum::uaktualnienieTimer() {
  if (!FOkna.dostepna_wersja) return;
  const QString v = FOkna.dostepna_wersja();
  // An empty answer means no newer version, and the label stays as it was.
  if (v.isEmpty()) return;
  nwersjalabel->setText(
      QStringLiteral(
          "<center><font color=\"red\" size=\"2\">Dostępna wersja :</font><br><b><font color=\"red\" "
          "size=\"12\">") +
      v.toHtmlEscaped() + QStringLiteral("</font></b></center>"));
  nwersjalabel->setCursor(Qt::PointingHandCursor);
  p_akt->show();
}

void TJXT_vardum::edit1Enter() {
  const QString kod = Edit1->text();
  if (FOkna.znajdz_towar) {
    const QChar grupa = FOkna.znajdz_towar(kod);
    if (!grupa.isNull()) otworzListe(grupa);
  }
  // The field is emptied whether or not a product was found.
  Edit1->clear();
}

bool TJXT_vardum::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit1) {
    // Each new focus starts an empty code.
    if (e->type() == QEvent::FocusIn) Edit1->clear();
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        chronione([&] { edit1Enter(); });
        return true;
      }
    }
    // Other keys go to Edit1 unchanged and are never redirected.
    return false;
  }
  if ((o == wersja || o == Image3) && e->type() == QEvent::MouseButtonDblClick) {
    if (o == wersja)
      chronione([&] { ustawienia(); });
    else
      chronione([&] {
        if (FOkna.serwis_zdalny) FOkna.serwis_zdalny();
      });
    // The double click is consumed.
    return true;
  }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Application level: Shift+F12 starts remote support unless the log-in
    // or a wait window is up.
    if (k->key() == Qt::Key_F12 && (k->modifiers() & Qt::ShiftModifier)) {
      // Blocked while any Tpassword dialog exists or a wait window is up. The key is consumed
      // either way.
      if (!Tpassword::otwarte() && !Tczekaj::biezacy()) {
        showNormal();
        raise();
        activateWindow();
        chronione([&] {
          if (FOkna.serwis_zdalny) FOkna.serwis_zdalny();
        });
      }
      return true;
    }
    // Window level: a scanner's characters land in Edit1 wherever the focus was.
    auto* w = qobject_cast<QWidget*>(o);
    // Redirects only keys for widgets of this window, with no modal dialog open, that
    // klawiszDlaKoduKreskowego accepts given whether Edit1 already has focus.
    if (w && w != Edit1 && w->window() == this && QApplication::activeModalWidget() == nullptr &&
        klawiszDlaKoduKreskowego(k->key(), QApplication::focusWidget() == Edit1)) {
      przekazDoPolaKodu(*k);
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void TJXT_vardum::keyPressEvent(QKeyEvent* e) {
  // A key that reaches the window itself is handed over, unless it is one coming back from Edit1.
  if (!FPrzekazywanieKlawisza && klawiszDlaKoduKreskowego(e->key(), false)) {
    przekazDoPolaKodu(*e);
    return;
  }
  QWidget::keyPressEvent(e);
}

void TJXT_vardum::przekazDoPolaKodu(const QKeyEvent& k) {
  if (FPrzekazywanieKlawisza) return;
  FPrzekazywanieKlawisza = true;
  // When focus moves to Edit1, its FocusIn empties it, so the first redirected key starts a new
  // code.
  Edit1->setFocus();
  // The copy carries only the key, modifiers and text. It is sent synchronously, so the flag is
  // reset only after Edit1 has handled it.
  QKeyEvent kopia(QEvent::KeyPress, k.key(), k.modifiers(), k.text());
  QCoreApplication::sendEvent(Edit1, &kopia);
  FPrzekazywanieKlawisza = false;
}

void TJXT_vardum::closeEvent(QCloseEvent* e) {
  // A close asked for from outside (Alt+F4, the window manager's close)
  // takes the exit button's road: the quit question and the open-tables
  // check. The program's own ends (no authorised log-in at start-up, the
  // updater, a lost connection) close it without asking.
  if (e->spontaneous() && !FZamykanieDozwolone) {
    bool zgoda = false;
    chronione([&] { zgoda = zgodaNaKoniec(); });
    if (!zgoda) {
      e->ignore();
      return;
    }
    // Later close events no longer ask.
    FZamykanieDozwolone = true;
  }
  // Only a closing the operator agreed to counts as a normal end.
  if (FZamykanieDozwolone) emit zamykanie();
  QWidget::closeEvent(e);
}

}  // namespace vardum::app
