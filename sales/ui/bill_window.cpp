/*
 * Runs the bill window: a full-screen grid of the rows held by the TRachunek FRach, a totals panel
 * and a column of operation buttons. pokaz calls przygotuj, which sets button visibility from
 * settings and the station, loads the bill for a table and fills the grid, and then runs exec;
 * done closes the bill and saves two visibility settings. Row operations go through operacja,
 * which disables the buttons, runs the action guarded and refills the grid, while payment-type
 * buttons are passed by name to the context's operations in operacjaPozniejsza. Grid row 0 is a
 * header, so grid row r shows bill row r - 1.
 */
#include "sales/ui/bill_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>

#include "platform/settings_store.h"
#include "sales/basket_entry.h"
#include "sales/ui/bill_row_dialogs.h"
#include "sales/ui/issue_document_window.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/tables_window.h"
#include "sales/ui/wyglad.h"
#include "util/formats.h"
#include "util/text.h"
#include "widgets/barcode_key.h"
#include "widgets/guarded.h"

namespace vardum::sales {

namespace {

// Grid columns, as headed in wypelnij: mark, name, deposit, notes, course, quantity, split,
// discount, value, sub-bill.
constexpr int kKolumn = 10;
// Settings section for the remembered edit and delete visibility and the last NIP.
constexpr const char* kSekcjaRachunku = "RachunekKlienta";

}  // namespace

Trachunek_szcz::Trachunek_szcz(KontekstSprzedazy& k, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog), FK(k), FRach(k.dm, k.stacja) {
  setObjectName("rachunek_szcz");
  setWindowTitle(QString::fromUtf8("Rachunek"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(235, 240, 248));
  setPalette(pal);
  resize(1024, 768);

  Image1 = new QToolButton(this);
  Image1->setObjectName("Image1");
  Image1->setText(QString::fromUtf8("\u2B05"));
  Image1->setFont(czcionka(34));
  Image1->setFocusPolicy(Qt::NoFocus);
  Image1->setStyleSheet(
      "QToolButton { color: white; background: #2868a8; border: 2px solid #184878; border-radius: 10px; }");
  // The back arrow rejects, which runs done. Escape is swallowed in keyPressEvent, so the bill
  // closes through this button or after a settlement.
  connect(Image1, &QToolButton::clicked, this, [this] { widgets::chronione([&] { reject(); }); });

  Label4 = new QLabel(this);
  Label4->setObjectName("Label4");
  Label4->setFont(czcionka(30));
  Label4->setStyleSheet("color: red;");

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setStyleSheet("#Panel1 { background: white; border: 2px solid #a0b0c8; border-radius: 8px; }");
  Label3 = new QLabel(QString::fromUtf8("DO ZAPŁATY"), Panel1);
  Label3->setFont(czcionka(16));
  Label2 = new QLabel(Panel1);
  Label2->setObjectName("Label2");
  Label2->setFont(czcionka(38));
  Label2->setStyleSheet("color: red;");
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label6 = new QLabel(Panel1);
  Label6->setObjectName("Label6");
  Label6->setFont(czcionka(20));
  Label6->setStyleSheet("color: blue;");
  Label6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Label5 = new QLabel(QString::fromUtf8("Kelner który dodał pozycję:"), this);
  Label5->setFont(czcionka(14, false));
  DBText1 = new QLabel(this);
  DBText1->setObjectName("DBText1");
  DBText1->setFont(czcionka(16));
  nipLabel = new QLabel(QString::fromUtf8("000-000-00-00"), this);
  nipLabel->setObjectName("nipLabel");
  nipLabel->setFont(czcionka(16));
  nipLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Shows the NIP remembered from the last bill; poRozliczeniu clears it.
  nipLabel->setText(q(platform::SettingsStore().readString(kSekcjaRachunku, "OstatniNIP", "000-000-00-00")));

  // Scanner input lands here, above the visible area.
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  // Placed above the window so it is never seen yet can hold focus. The event filter clears it on
  // focus-in, so each scan starts empty.
  Edit1->setGeometry(0, -100, 200, 30);
  Edit1->installEventFilter(this);
  // Enter ends a scan: the code is processed guarded and the field is emptied for the next one.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] {
    const QString kod = Edit1->text();
    widgets::chronione([&] { skanuj(kod); });
    Edit1->clear();
  });

  rachunek_wykaz = new QTableWidget(this);
  rachunek_wykaz->setObjectName("rachunek_wykaz");
  rachunek_wykaz->setColumnCount(kKolumn);
  rachunek_wykaz->horizontalHeader()->hide();
  rachunek_wykaz->verticalHeader()->hide();
  rachunek_wykaz->setSelectionBehavior(QAbstractItemView::SelectRows);
  rachunek_wykaz->setSelectionMode(QAbstractItemView::SingleSelection);
  rachunek_wykaz->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rachunek_wykaz->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  rachunek_wykaz->setItemDelegate(new DelegatHtml([](int i) { return obrazekRachunku(i); }, rachunek_wykaz));
  rachunek_wykaz->setStyleSheet(
      "QTableWidget { background: white; gridline-color: #c8d0dc; }"
      "QTableWidget::item:selected { background: #cfe3ff; color: black; }");
  rachunek_wykaz->installEventFilter(this);
  rachunek_wykaz->viewport()->installEventFilter(this);
  connect(rachunek_wykaz, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
    // Ignored while wypelnij rebuilds the grid. Landing on header row 0, or on no row, moves the
    // cursor back to the current bill row plus one, with signals blocked so the move does not
    // re-enter this handler; an empty bill leaves it there.
    if (FWypelnianie) return;
    if (r < 1) {
      if (!FRach.pusty()) {
        const QSignalBlocker b(rachunek_wykaz);
        rachunek_wykaz->setCurrentCell(std::max(FRach.biezacy(), 0) + 1, std::max(c, 0));
      }
      return;
    }
    widgets::chronione([&] {
      FRach.ustawBiezacy(r - 1);
      poPrzewinieciu();
    });
  });
  connect(rachunek_wykaz, &QTableWidget::cellClicked, this,
          [this](int r, int c) { widgets::chronione([&] { klik(r, c); }); });
  connect(rachunek_wykaz, &QTableWidget::cellDoubleClicked, this,
          [this](int r, int c) { widgets::chronione([&] { podwojnyKlik(r, c); }); });

  // The order of the table below is the order of FPrzyciski, which rozmiesc lays out two per row:
  // the fifth entry, przenies, takes the left cell of the third row.
  struct Opis {
    QToolButton** pole;
    const char* nazwa;
    const char* slowo;
    QColor kolor;
  };
  const QColor czerwony(190, 60, 50), niebieski(40, 110, 180), zielony(46, 140, 70), fiolet(120, 80, 170),
      pomarancz(210, 120, 20), szary(90, 110, 130);
  const Opis opisy[] = {
      {&usun_pozycje, "usun_pozycje", "Usuń", czerwony},
      {&edytuj_pozycje, "edytuj_pozycje", "Edytuj", niebieski},
      {&rabatuj, "rabatuj", "Rabatuj", pomarancz},
      {&kaucja_pozycji, "kaucja_pozycji", "Kaucja", szary},
      {&przenies, "przenies", "Przenieś na stolik", niebieski},
      {&rs, "rs", "Room Service", fiolet},
      {&zm_kucnia, "zm_kucnia", "Zamówienie", pomarancz},
      {&nip, "nip", "NIP", szary},
      {&gotowka, "gotowka", "Gotówka", zielony},
      {&karta, "karta", "Karta", zielony},
      {&karnet, "karnet", "Karnet", zielony},
      {&pokoj, "pokoj", "Pokój", fiolet},
      {&wz, "wz", "WZ", szary},
      {&dw, "dw", "Dokument Wydania", szary},
      {&basen, "basen", "Basen", niebieski},
  };
  for (const Opis& o : opisy) {
    *o.pole = przyciskSlowny(this, o.nazwa, QString::fromUtf8(o.slowo), o.kolor, QRect(0, 0, 140, 66));
    FPrzyciski.push_back(*o.pole);
  }

  connect(usun_pozycje, &QToolButton::clicked, this, [this] {
    // Delete asks for a reason, then reloads the bill and the receipt list; operacja refills the
    // grid afterwards.
    operacja([&] {
      if (FRach.pusty()) return;
      OknoPrzyczyny przyczyna(this);
      operacje().usun(przyczyna);
      FRach.odswiez();
      FK.odswiezParagon();
    });
  });
  connect(edytuj_pozycje, &QToolButton::clicked, this, [this] {
    operacja([&] {
      if (FRach.pusty()) return;
      OknoIlosci ilosc(FK.dialogi, this);
      OknoPrzyczyny przyczyna(this);
      operacje().edytuj(ilosc, przyczyna, false);
    });
  });
  connect(rabatuj, &QToolButton::clicked, this, [this] {
    operacja([&] {
      if (FRach.pusty()) return;
      OknoCeny cena(this);
      operacje().rabatuj(cena);
    });
  });
  connect(rs, &QToolButton::clicked, this, [this] { operacja([&] { operacje().roomService(); }); });
  connect(przenies, &QToolButton::clicked, this, [this] {
    operacja([&] {
      if (FRach.pusty()) return;
      WyborStolikaOkno wybor(FK, this);
      operacje().przenies(wybor);
      FRach.odswiez();
      FK.odswiezParagon();
    });
  });
  connect(zm_kucnia, &QToolButton::clicked, this, [this] {
    operacja([&] {
      if (FRach.pusty()) return;
      OknoZamowieniaKuchnia okno(this);
      FRach.zamowienie(okno, FK.druk, FK.dialogi, Label4->text().toStdString(), util::CzytajMargines());
    });
  });
  for (auto [b, n] :
       {std::pair{kaucja_pozycji, "kaucja_pozycji"}, std::pair{nip, "nip"}, std::pair{gotowka, "gotowka"},
        std::pair{karta, "karta"}, std::pair{karnet, "karnet"}, std::pair{pokoj, "pokoj"},
        std::pair{wz, "wz"}, std::pair{dw, "dw"}, std::pair{basen, "basen"}}) {
    // These buttons are handled by name in FK.operacje, with the name copied into each lambda.
    connect(b, &QToolButton::clicked, this, [this, n = std::string(n)] { operacjaPozniejsza(n); });
  }

  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setTimeOutFlash(5);
  TimeOut1->setEnabled(false);
  rozmiesc();
}

Trachunek_szcz::~Trachunek_szcz() = default;

// A fresh TOperacjePozycji is built on each call, bound to this bill and to the context's
// operator, dialogs and authorisation.
TOperacjePozycji Trachunek_szcz::operacje() {
  return TOperacjePozycji(FRach, FK.oper, FK.dialogi, FK.autoryzacja);
}

void Trachunek_szcz::przygotuj(const QString& naglowek, int stolik, bool zTabel) {
  Label4->setText(naglowek);
  FZTabel = zTabel;
  // The payment buttons show unless the bill was opened from the tables window while the receipt
  // list is hidden.
  const bool lista = !zTabel || FK.listaParagonowWidoczna();
  for (QToolButton* b : {gotowka, karnet, karta, pokoj, wz, dw}) b->setVisible(lista);

  // Show.
  TimeOut1->setEnabled(true);
  const bool aktywny = karnetAktywny(FK.dm);
  platform::SettingsStore ust;
  UstawieniaRachunku u;
  // Edit and delete default to shown and are remembered by done; moving to the pool defaults to
  // off.
  u.edycjaPozycji = ust.readBool(kSekcjaRachunku, "EdycjaPozycji", true);
  u.usunieciePozycji = ust.readBool(kSekcjaRachunku, "UsunieciePozycji", true);
  u.przenoszenieNaBasen = ust.readBool("vardum.jxt", "PrzenoszenieNaBasen", false);
  u.listaParagonowWidoczna = lista;
  const WidocznoscPrzyciskow w = widocznosc(u, FK.stacja, aktywny);
  karnet->setVisible(w.karnet && lista);
  // Disabled here, but ustaw_przyciski(true) at the end of wypelnij enables it again when the bill
  // has rows.
  karnet->setEnabled(false);
  rs->setVisible(w.rs);
  edytuj_pozycje->setVisible(w.edytuj_pozycje);
  usun_pozycje->setVisible(w.usun_pozycje);
  basen->setVisible(w.basen);
  wz->setVisible(w.wz && lista);
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  // The bill must be loaded for the table before wypelnij reads its rows.
  FRach.pokaz(stolik);
  wypelnij();
  rachunek_wykaz->setFocus();
}

int Trachunek_szcz::pokaz(const QString& naglowek, int stolik, bool zTabel) {
  przygotuj(naglowek, stolik, zTabel);
  return exec();
}

void Trachunek_szcz::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  rachunek_wykaz->setFocus();
}

void Trachunek_szcz::done(int r) {
  TimeOut1->setEnabled(false);
  // Closing the bill is guarded, so a failure there still lets the settings be saved and the
  // window close. isHidden reads each button's own hidden flag, set in przygotuj.
  widgets::chronione([&] { FRach.zamknij(); });
  platform::SettingsStore ust;
  ust.writeBool(kSekcjaRachunku, "EdycjaPozycji", !edytuj_pozycje->isHidden());
  ust.writeBool(kSekcjaRachunku, "UsunieciePozycji", !usun_pozycje->isHidden());
  QDialog::done(r);
}

void Trachunek_szcz::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  rozmiesc();
}

void Trachunek_szcz::rozmiesc() {
  const int w = width(), h = height();
  // At 800 pixels wide or less the right panel is 236 wide, otherwise 262. At 1024 × 768 the grid
  // is 754 wide, the panel starts at x 762, and the buttons are 125 × 72 in eight rows.
  const bool kompakt = w <= 800;
  const int prawy = kompakt ? 236 : 262;
  const int siatkaW = w - prawy - 8;
  Image1->setGeometry(4, 4, 64, 48);
  Label4->setGeometry(76, 4, kompakt ? 520 : siatkaW - 76, 48);
  rachunek_wykaz->setGeometry(4, 56, siatkaW, h - 56 - 40);
  Label5->setGeometry(8, h - 36, 240, 32);
  DBText1->setGeometry(250, h - 36, siatkaW - 420, 32);
  nipLabel->setGeometry(siatkaW - 170, h - 36, 170, 32);
  const int x = w - prawy;
  Panel1->setGeometry(x, 4, prawy - 4, 118);
  Label3->setGeometry(8, 2, prawy - 20, 24);
  Label2->setGeometry(8, 26, prawy - 20, 52);
  Label6->setGeometry(8, 80, prawy - 20, 32);
  const int bw = (prawy - 12) / 2;
  const int bh = std::max(40, (h - 130 - 8) / 8 - 6);
  for (std::size_t i = 0; i < FPrzyciski.size(); ++i) {
    QToolButton* b = FPrzyciski[i];
    const QRect r(x + int(i % 2) * (bw + 4), 130 + int(i / 2) * (bh + 6), bw, bh);
    // Icons are redrawn only when a button's rectangle changes, using the button's slowo and kolor
    // properties.
    if (b->geometry() != r) {
      b->setGeometry(r);
      b->setIcon(
          obrazekPrzycisku(b->property("slowo").toString(), b->property("kolor").value<QColor>(), r.size()));
      b->setIconSize(r.size());
    }
  }
  // Column widths: the name takes what the others leave.
  const int stale[kKolumn] = {40, 0, FRach.szerokoscKolumnyKaucji(), 36, 40, 80, 38, 96, 100, 38};
  int suma = 0;
  for (int c = 0; c < kKolumn; ++c) {
    if (c == 1) continue;
    rachunek_wykaz->setColumnWidth(c, stale[c]);
    suma += stale[c];
  }
  // At 1024 wide with a zero deposit width, the fixed columns take 468, leaving the name 754 - 468
  // - 4 = 282; the name never goes below 120.
  rachunek_wykaz->setColumnWidth(1, std::max(120, siatkaW - suma - 4));
}

void Trachunek_szcz::wypelnij() {
  // FWypelnianie makes the cell-change handler and poPrzewinieciu do nothing while the rows are
  // rebuilt.
  FWypelnianie = true;
  const auto& wiersze = FRach.wiersze();
  QTableWidget* g = rachunek_wykaz;
  g->clearContents();
  g->setRowCount(int(wiersze.size()) + 1);
  g->setRowHeight(0, 45);
  ustawHtml(g, 0, 1, "NAZWA");
  ustawHtml(g, 0, 2, "KAUCJA");
  ustawHtml(g, 0, 3, "UW");
  ustawHtml(g, 0, 4, "<font color=\"maroon\">KnK</font>");
  ustawHtml(g, 0, 5, QString::fromUtf8("ILOŚĆ"));
  ustawHtml(g, 0, 6, "");
  ustawHtml(g, 0, 7, "RABAT");
  ustawHtml(g, 0, 8, "<font color=\"maroon\">WART</font>/CENA");
  ustawHtml(g, 0, 9, "R");
  for (int c = 0; c < kKolumn; ++c) {
    // Creates empty items for header cells not set above, such as column 0, so the colouring below
    // has an item. Header cells are enabled but cannot be selected.
    g->item(0, c) ? void() : ustawHtml(g, 0, c, "");
    g->item(0, c)->setBackground(QColor(214, 224, 238));
    g->item(0, c)->setFlags(Qt::ItemIsEnabled);
  }
  const bool szeroki = szerokiEkran();
  for (int i = 0; i < int(wiersze.size()); ++i) {
    const WierszKoszyka& w = wiersze[i];
    const int r = i + 1;
    g->setRowHeight(r, 55);
    ustawHtml(g, r, 0, q(komorkaZaznaczenia(FRach.zaznaczony(i))));
    ustawHtml(g, r, 1, q(komorkaNazwy(w, szeroki)));
    ustawHtml(g, r, 2, q(komorkaKaucji(w)));
    ustawHtml(g, r, 3, img(obrazekUwag(w)));
    ustawHtml(g, r, 4, img(obrazekKolejnosci(FRach.kolejnosc(i))));
    ustawHtml(g, r, 5, q(komorkaIlosci(w)));
    ustawHtml(g, r, 6, img(obrazekPodzialu(w)));
    ustawHtml(g, r, 7, q(komorkaRabatu(w)));
    ustawHtml(g, r, 8, q(komorkaWartosci(w)));
    ustawHtml(g, r, 9, img(obrazekPodrachunku(w)));
    g->item(r, 5)->setData(Qt::TextAlignmentRole, int(Qt::AlignRight | Qt::AlignVCenter));
  }
  g->setColumnWidth(2, FRach.szerokoscKolumnyKaucji());
  if (!wiersze.empty()) {
    // Restores the current row; a current index of -1 selects the first bill row.
    const int r = std::max(FRach.biezacy(), 0) + 1;
    g->setCurrentCell(r, 1);
    g->scrollToItem(g->item(r, 1));
  }
  FWypelnianie = false;
  // With the flag cleared, these steps redo the layout, totals, header title and button states for
  // the new rows.
  rozmiesc();
  ustawRabatuj();
  odswiez_sumy();
  poPrzewinieciu();
  ustaw_przyciski(true);
}

void Trachunek_szcz::poPrzewinieciu() {
  if (FWypelnianie) return;
  // The header of column 0 shows FRach's title; zaznaczonych reads the marked count back from it.
  ustawHtml(rachunek_wykaz, 0, 0, q(FRach.tytulKolumny0()));
  ustawRabatuj();
  odswiez_sumy();
  kaucja_pozycji->setVisible(FRach.kaucjaWidoczna());
  const WierszKoszyka* w = FRach.biezacyWiersz();
  // Shows the waiter who added the current row, or nothing when there is no current row.
  DBText1->setText(w ? q(w->operator_) : QString());
  rachunek_wykaz->viewport()->update();
}

void Trachunek_szcz::ustawRabatuj() { rabatuj->setVisible(FRach.rabatujWidoczny()); }

void Trachunek_szcz::odswiez_sumy() {
  const TRachunek::Sumy s = FRach.odswiez_sumy();
  Label2->setText(q(s.label2));
  Label6->setText(q(s.label6));
  Label6->setVisible(s.label6Widoczny);
}

void Trachunek_szcz::odswiez() {
  FRach.odswiez();
  wypelnij();
}

int Trachunek_szcz::zaznaczonych() const { return liczbaZTytulu(html(rachunek_wykaz, 0, 0).toStdString()); }

void Trachunek_szcz::ustaw_przyciski(bool wlacz) {
  // Enabled only when there are rows. The deposit, NIP, room service and kitchen order buttons are
  // left as they are.
  const bool on = wlacz && !FRach.pusty();
  for (QToolButton* b :
       {edytuj_pozycje, usun_pozycje, rabatuj, gotowka, karnet, karta, pokoj, wz, dw, basen, przenies})
    b->setEnabled(on);
}

void Trachunek_szcz::operacja(const std::function<void()>& dzialanie) {
  // The two guarded steps are separate, so the grid is refilled even when the action fails. The
  // buttons stay disabled for the whole action, including any dialog it opens.
  ustaw_przyciski(false);
  widgets::chronione(dzialanie);
  widgets::chronione([&] { odswiez(); });
  ustaw_przyciski(true);
  rachunek_wykaz->setFocus();
}

void Trachunek_szcz::operacjaPozniejsza(const std::string& przycisk) {
  bool zmiana = false;
  ustaw_przyciski(false);
  // wykonaj answers whether the bill changed; only then are the grid and receipt list refreshed
  // and the window possibly closed.
  widgets::chronione([&] { zmiana = FK.operacje.wykonaj(przycisk, *this); });
  if (zmiana) {
    widgets::chronione([&] { odswiez(); });
    FK.odswiezParagon();
    poRozliczeniu();
  }
  ustaw_przyciski(true);
}

void Trachunek_szcz::poRozliczeniu() {
  // Closes with accept only when the bill has become empty and the window is showing, and forgets
  // the stored NIP.
  if (!FRach.pusty() || !isVisible()) return;
  nipLabel->clear();
  platform::SettingsStore().writeString(kSekcjaRachunku, "OstatniNIP", "");
  accept();
}

void Trachunek_szcz::przelacz(int idx) {
  FRach.przelaczZaznaczenie(idx);
  odswiez();
}

void Trachunek_szcz::klik(int wiersz, int kolumna) {
  // Header clicks: column 0 inverts all marks, and column 4 refreshes and then prints the course
  // order.
  if (wiersz == 0) {
    if (kolumna == 0 && !FRach.pusty()) {
      FRach.odwrocWszystkie();
      wypelnij();
    } else if (kolumna == 4 && !FRach.pusty()) {
      odswiez();
      FRach.bonKolejnosci(FK.druk, FK.dialogi, Label4->text().toStdString());
    }
    return;
  }
  const int idx = wiersz - 1;
  if (idx >= int(FRach.wiersze().size())) return;
  // Any bill-row click makes that row current before the column picks the action.
  FRach.ustawBiezacy(idx);
  switch (kolumna) {
    case 0:
      przelacz(idx);
      break;
    case 2:
      operacjaPozniejsza("kaucja_pozycji");
      break;
    case 3:
      operacja([&] {
        OknoIlosci ilosc(FK.dialogi, this);
        OknoPrzyczyny przyczyna(this);
        operacje().edytuj(ilosc, przyczyna, true);
      });
      break;
    case 4: {
      // Cycles the course and redraws only that cell, without a full refill.
      const int kurs = FRach.nastepnaKolejnosc(idx);
      ustawHtml(rachunek_wykaz, wiersz, 4, img(obrazekKolejnosci(kurs)));
      rachunek_wykaz->viewport()->update();
      break;
    }
    case 6:
      // Splitting is offered only for a quantity above 1.
      if (FRach.wiersze()[idx].ilosc > 1) {
        operacja([&] {
          OknoPodzialu okno(FK.dialogi, this);
          operacje().podziel(idx, okno);
        });
      }
      break;
    case 9:
      FRach.nastepnyPodrachunek(idx);
      odswiez();
      break;
    default:
      break;
  }
}

void Trachunek_szcz::podwojnyKlik(int wiersz, int kolumna) {
  // A double click toggles the mark on any bill-row column except 4, where a single click already
  // cycles the course.
  if (wiersz < 1 || kolumna == 4 || wiersz - 1 >= int(FRach.wiersze().size())) return;
  przelacz(wiersz - 1);
}

void Trachunek_szcz::prawyKlik(int wiersz, int kolumna) {
  // A right click acts only on column 9 of a bill row.
  if (wiersz < 1 || kolumna != 9 || wiersz - 1 >= int(FRach.wiersze().size())) return;
  FRach.podrachunekJeden(wiersz - 1);
  odswiez();
}

void Trachunek_szcz::skanuj(const QString& kod) {
  if (kod.isEmpty()) return;
  OknoCeny cena(this);
  OpcjePowiazanychOkno opcje(FK, this);
  TWpisKoszyka wpis(FK.dm, FK.stacja, FK.oper, FK.dialogi, &cena, opcje);
  ZnalezionyTowar t;
  if (!wpis.znajdz_towar(kod.toStdString(), t)) return;
  DaneZmiany d;
  d.nazwa = t.nazwa;
  // The quantity dialog starts at 1 with the product's price to two places; the price can be
  // edited only when mod_cen is 'T'.
  d.staraIlosc = d.nowaIlosc = "1";
  d.staraCena = d.nowaCena = util::FormatNumber(t.cena, 2);
  d.cenaWidoczna = t.mod_cen == 'T';
  OknoIlosci okno(FK.dialogi, this);
  if (!okno.pokaz(d)) return;
  const auto ilosc = util::ParseNumber(d.nowaIlosc);
  // A quantity that does not parse or is not whole ends the scan with nothing added: 2.5 differs
  // from its truncation 2.
  if (!ilosc || *ilosc != static_cast<long double>(static_cast<long long>(*ilosc))) return;
  const auto cenaNowa = util::ParseNumber(d.nowaCena);
  // An unparsable price is passed as -1.0.
  wpis.dodaj_do_rachunku(FRach.stolik(), t.id, std::string(1, t.typ), static_cast<double>(*ilosc),
                         cenaNowa ? static_cast<double>(*cenaNowa) : -1.0, false,
                         QString::fromStdString(d.opis).trimmed().toStdString());
  FRach.odswiez();
  // The last row becomes current before the grid is refilled.
  if (!FRach.pusty()) FRach.ustawBiezacy(int(FRach.wiersze().size()) - 1);
  wypelnij();
}

void Trachunek_szcz::keyPressEvent(QKeyEvent* e) {
  // A barcode key pressed while the hidden field lacks focus moves focus there and resends a copy
  // of the key, so the scan's first character is not lost.
  if (!Edit1->hasFocus() && widgets::klawiszDlaKoduKreskowego(e->key(), false) && !e->text().isEmpty()) {
    Edit1->setFocus();
    QKeyEvent kopia(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
    QCoreApplication::sendEvent(Edit1, &kopia);
    return;
  }
  if (e->key() == Qt::Key_Escape) return;  // the back arrow closes the bill
  QDialog::keyPressEvent(e);
}

bool Trachunek_szcz::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit1 && e->type() == QEvent::FocusIn) {
    Edit1->clear();
  } else if (o == rachunek_wykaz && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Printable barcode keys typed on the grid go to keyPressEvent for the scanner field instead
    // of being handled by the grid.
    if (widgets::klawiszDlaKoduKreskowego(k->key(), false) && !k->text().isEmpty() &&
        k->text().at(0).isPrint()) {
      keyPressEvent(k);
      return true;
    }
  } else if (o == rachunek_wykaz->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(e);
    // Right presses are consumed even when they miss a cell, so they never change the selection.
    if (m->button() == Qt::RightButton) {
      const QModelIndex i = rachunek_wykaz->indexAt(m->position().toPoint());
      if (i.isValid()) widgets::chronione([&] { prawyKlik(i.row(), i.column()); });
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace vardum::sales
