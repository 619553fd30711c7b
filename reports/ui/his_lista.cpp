/*
 * Shows a sales history dialog. On each show it reads the period's per-operator totals and its
 * receipts in one transaction, then fills two tabbed grids. While any receipt is unfiscalized, a
 * red label blinks above them. A click in a receipt's INFO cell decodes the comment stored in that
 * cell into nothing, a message, or a payment change window; a committed change reloads both grids.
 * The open tab is read from the settings store on show and written back in `done`, and most typed
 * keys are rerouted into a hidden line edit.
 */
#include "reports/ui/his_lista.h"

#include "reports/ui/podglad.h"

#include "platform/settings_store.h"
#include "reports/daily.h"
#include "reports/format.h"
#include "terminals/ui/plat_zm.h"
#include "util/wydruk.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vardum::reports {
namespace {

// Settings section and key under which the last open tab index is kept between showings.
constexpr const char* kSekcja = "vardum.jxt";
constexpr const char* kKluczZakladki = "HistoriaZakladka";
// Horizontal step between INFO icons: the cell image is 36 * 2 + 32 = 104 px wide, so the three 32
// px icons start at x 0, 36 and 72.
constexpr int kIndentIkony = 36;

// The window's image list: 0 cash, 1 card, 2 cancelled, 3 invoice, 6 cash
// and card.
QPixmap ikona(int indeks) {
  // Each icon is a 32 x 32 transparent pixmap. Indices with no case, such as 4 or 5, come back
  // blank rather than failing.
  QPixmap p(32, 32);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  auto znak = [&](const QColor& tlo, const QString& t, const QRectF& r) {
    g.setBrush(tlo);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(r, 4, 4);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    // The letter is 60% of the badge height: 28 * 0.6 = 16.8, so 16 px on a full badge; 18 * 0.6 =
    // 10.8, so 10 px on the small ones.
    f.setPixelSize(int(r.height() * 0.6));
    g.setFont(f);
    g.drawText(r, Qt::AlignCenter, t);
  };
  switch (indeks) {
    case 0:
      znak(QColor(46, 139, 87), "G", QRectF(2, 2, 28, 28));
      break;
    case 1:
      znak(QColor(58, 110, 165), "K", QRectF(2, 2, 28, 28));
      break;
    case 2:
      znak(QColor(192, 57, 43), "X", QRectF(2, 2, 28, 28));
      break;
    case 3:
      znak(QColor(142, 68, 173), "F", QRectF(2, 2, 28, 28));
      break;
    case 6:
      // The two 18 px badges overlap by 4 px (0..18 and 14..32), with cash at the top left and
      // card at the bottom right.
      znak(QColor(46, 139, 87), "G", QRectF(0, 0, 18, 18));
      znak(QColor(58, 110, 165), "K", QRectF(14, 14, 18, 18));
      break;
    default:
      break;
  }
  return p;
}

// The INFO cell's icons: the payment forms, then at fixed indents the
// cancelled and the invoiced marks.
QPixmap ikonyInfo(const ParagonHistorii& p) {
  QPixmap obraz(kIndentIkony * 2 + 32, 32);
  obraz.fill(Qt::transparent);
  QPainter g(&obraz);
  // The payment icon is always drawn. The other marks keep fixed slots, so an invoiced receipt
  // that is not cancelled leaves an empty gap at x 36.
  g.drawPixmap(0, 0, ikona(ikonaPlatnosci(p)));
  if (p.anulowany) g.drawPixmap(kIndentIkony, 0, ikona(2));
  if (p.faktura) g.drawPixmap(kIndentIkony * 2, 0, ikona(3));
  return obraz;
}

// Items are enabled and selectable but never editable. The horizontal alignment is combined with
// vertical centring.
QTableWidgetItem* komorka(const QString& t, Qt::Alignment a, const QColor& kolor = Qt::black,
                          int punkty = 14) {
  auto* i = new QTableWidgetItem(t);
  i->setTextAlignment(a | Qt::AlignVCenter);
  i->setForeground(kolor);
  QFont f = i->font();
  f.setPointSize(punkty);
  i->setFont(f);
  i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return i;
}

QTableWidget* siatka(QWidget* rodzic, const char* nazwa, const QStringList& tytuly) {
  // The grid starts with no rows; the fill methods size it with setRowCount on each refresh.
  auto* t = new QTableWidget(0, int(tytuly.size()), rodzic);
  t->setObjectName(nazwa);
  t->setHorizontalHeaderLabels(tytuly);
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(40);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

QPushButton* przycisk(QWidget* rodzic, const char* nazwa, const QString& tekst) {
  auto* b = new QPushButton(tekst, rodzic);
  b->setObjectName(nazwa);
  b->setMinimumSize(90, 60);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// The page-down, page-up and exit pictures of a tab (and the print one on
// the receipts tab).
QWidget* pasekPrzyciskow(This_lista* okno, QTableWidget* siatka, const char* prefiks, bool zDrukiem) {
  auto* pasek = new QWidget(okno);
  auto* l = new QHBoxLayout(pasek);
  // Paging focuses the grid and sends it a synthetic key press, so the table's own PageUp/PageDown
  // handling scrolls and moves the current row. The buttons take no focus, so focus stays on the
  // grid.
  auto klawisz = [siatka](int k) {
    siatka->setFocus();
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(siatka, &e);
  };
  // The prefix keeps each tab's button object names distinct. The print button needs none, as only
  // the receipts tab gets it.
  auto* dol = przycisk(pasek, (std::string(prefiks) + "_pgdn").c_str(), QString::fromUtf8("▼"));
  auto* gora = przycisk(pasek, (std::string(prefiks) + "_pgup").c_str(), QString::fromUtf8("▲"));
  QObject::connect(dol, &QPushButton::clicked, pasek, [klawisz] { klawisz(Qt::Key_PageDown); });
  QObject::connect(gora, &QPushButton::clicked, pasek, [klawisz] { klawisz(Qt::Key_PageUp); });
  l->addWidget(gora);
  l->addWidget(dol);
  if (zDrukiem) {
    auto* d = przycisk(pasek, "drukuj", QStringLiteral("DRUKUJ"));
    QObject::connect(d, &QPushButton::clicked, okno, [okno] { okno->drukuj(); });
    l->addWidget(d);
  }
  l->addStretch();
  auto* wyjscie = przycisk(pasek, (std::string(prefiks) + "_wyjscie").c_str(), QString::fromUtf8("WYJŚCIE"));
  // reject goes through the `done` override below, so leaving by this button also saves the tab
  // and stops the blinking.
  QObject::connect(wyjscie, &QPushButton::clicked, okno, &QDialog::reject);
  l->addWidget(wyjscie);
  return pasek;
}

}  // namespace

This_lista::This_lista(db::TDM1& dm, const db::StationContext& stacja, session::Dialogs& dialogi,
                       platform::Drukowanie* druk, UstawieniaHistorii u, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint),
      FDm(dm),
      FStacja(stacja),
      FDialogi(dialogi),
      FDruk(druk),
      FUst(std::move(u)) {
  setObjectName("This_lista");
  // Default preview handler; callers may replace this member after construction.
  pokazPodglad = [this](const PodgladRaportu& p) { reports::pokazPodglad(p, FDialogi, this); };
  auto* uklad = new QVBoxLayout(this);
  // Keys typed anywhere in the window land here (a scanner, a stray key).
  ukryte = new QLineEdit(this);
  ukryte->setObjectName("ukryte");
  // A negative y puts the field outside the dialog's visible area while it can still take focus
  // and receive keys.
  ukryte->setGeometry(0, -40, 10, 20);

  niezafiskalizowane = new QLabel(kNiezafiskalizowane, this);
  niezafiskalizowane->setObjectName("niezafiskalizowane");
  niezafiskalizowane->setAlignment(Qt::AlignCenter);
  niezafiskalizowane->setStyleSheet(QStringLiteral("color: red; font: bold 18pt;"));
  niezafiskalizowane->hide();
  // Each 500 ms tick flips the dynamic property "jasny" and swaps the text between red and a pale
  // pink, making the label blink.
  connect(&FMiganie, &QTimer::timeout, this, [this] {
    const bool jasny = niezafiskalizowane->property("jasny").toBool();
    niezafiskalizowane->setProperty("jasny", !jasny);
    niezafiskalizowane->setStyleSheet(
        QStringLiteral("color: %1; font: bold 18pt;").arg(jasny ? "red" : "#ffb0b0"));
  });
  FMiganie.setInterval(500);

  pc_historia = new QTabWidget(this);
  pc_historia->setObjectName("pc_historia");
  sprzedaz_lista = siatka(this, "sprzedaz_lista",
                          {QStringLiteral("NUMER"), QStringLiteral("POZYCJE"), QString::fromUtf8("WARTOŚĆ"),
                           QStringLiteral("INFO")});
  sprzedaz_lista->setColumnWidth(0, 160);
  sprzedaz_lista->setColumnWidth(1, 420);
  sprzedaz_lista->setColumnWidth(2, 150);
  // The icon size equals the width of the image built by ikonyInfo, so the three icons are not
  // scaled down.
  sprzedaz_lista->setIconSize(QSize(kIndentIkony * 2 + 32, 32));
  statystyka_lista =
      siatka(this, "statystyka_lista",
             {QStringLiteral("PRACOWNIK"), QString::fromUtf8("GOTÓWKA"), QStringLiteral("KARTA")});
  statystyka_lista->setColumnWidth(0, 400);
  statystyka_lista->setColumnWidth(1, 200);

  auto strona = [&](QTableWidget* s, const char* prefiks, bool zDrukiem) {
    auto* w = new QWidget(pc_historia);
    auto* l = new QVBoxLayout(w);
    l->addWidget(s);
    l->addWidget(pasekPrzyciskow(this, s, prefiks, zDrukiem));
    return w;
  };
  pc_historia->addTab(strona(sprzedaz_lista, "sprzedaz", true), QString::fromUtf8("Sprzedaż"));
  pc_historia->addTab(strona(statystyka_lista, "statystyka", false), QStringLiteral("Statystyka"));
  // Moving focus to the newly shown grid lets paging keys act on it at once.
  connect(pc_historia, &QTabWidget::currentChanged, this,
          [this](int i) { (i == 0 ? sprzedaz_lista : statystyka_lista)->setFocus(); });
  connect(sprzedaz_lista, &QTableWidget::cellClicked, this, [this](int r, int c) {
    // Only clicks in the INFO column (index 3) act; other cells just select the row.
    if (c == kKolumnaInfo) klikInfo(r);
  });
  uklad->addWidget(niezafiskalizowane);
  uklad->addWidget(pc_historia);

  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setTimeOutFlash(5);
  // Kept disabled until the dialog is shown; showEvent enables it.
  TimeOut1->setEnabled(false);

  // Default payment change: a modal payment change window preset with the receipt and its card and
  // cash amounts. It returns true only when the window was accepted.
  zmianaPlatnosci = [this](int id, long double karta, long double gotowka) {
    terminals::Tplat_zm okno(FDm, FDialogi, FUst.idOperatora, this);
    okno.id_paragonu = id;
    okno.platnosc_karta() = karta;
    okno.platnosc_gotowka() = gotowka;
    return okno.exec() == QDialog::Accepted;
  };
}

This_lista::~This_lista() = default;

// Nothing is reloaded here; the new station and settings take effect when showEvent calls odswiez
// on the next showing.
void This_lista::ustaw(const db::StationContext& stacja, UstawieniaHistorii u) {
  FStacja = stacja;
  FUst = std::move(u);
}

void This_lista::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  TimeOut1->setEnabled(true);
  // The dialog is frameless and fills the primary screen's available area.
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  platform::SettingsStore ustawienia;
  // The stored tab is clamped to 0..1, so a stored 5 opens the statistics tab and a negative value
  // opens the receipts tab.
  pc_historia->setCurrentIndex(std::clamp(ustawienia.readInteger(kSekcja, kKluczZakladki, 0), 0, 1));
  odswiez();
}

void This_lista::done(int r) {
  platform::SettingsStore ustawienia;
  // Saved before the base class closes the dialog, so the next show reopens this tab.
  ustawienia.writeInteger(kSekcja, kKluczZakladki, pc_historia->currentIndex());
  // Stopping the blink timer keeps it from running while the dialog is hidden.
  FMiganie.stop();
  QDialog::done(r);
}

void This_lista::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  // These keys keep the dialog's default handling, so Escape still rejects and Enter and Space
  // still reach the default button.
  if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space ||
      k == Qt::Key_Escape) {
    QDialog::keyPressEvent(e);
    return;
  }
  if (!ukryte->hasFocus()) {
    // The hidden field is cleared only when it first takes focus, so each burst of keys starts
    // from an empty text.
    ukryte->clear();
    ukryte->setFocus();
  }
  QApplication::sendEvent(ukryte, e);
}

void This_lista::odswiez() {
  const OkresHistorii o = okresHistorii(FUst.dzien, FUst.firma, FUst.seria);
  // Both reads share one transaction, so the totals and the receipt list reflect the same data. It
  // is committed before any widget is filled.
  db::Transaction tr = FDm.newTransaction(db::TxKind::Concurrency);
  const auto statystyka = czytajStatystykeHistorii(tr, o);
  const auto paragony = czytajParagonyHistorii(tr, o);
  tr.commit();
  wypelnijStatystyke(statystyka);
  wypelnijParagony(paragony);
  const bool ostrzezenie = saNiezafiskalizowane(paragony);
  niezafiskalizowane->setVisible(ostrzezenie);
  // The timer runs only while the warning is visible, and a refresh with nothing unfiscalized
  // stops it.
  if (ostrzezenie)
    FMiganie.start();
  else
    FMiganie.stop();
}

void This_lista::wypelnijParagony(const std::vector<ParagonHistorii>& p) {
  // Setting the row count to zero first discards all old items, so no stale cell survives into the
  // new list.
  sprzedaz_lista->setRowCount(0);
  sprzedaz_lista->setRowCount(int(p.size()));
  for (int r = 0; r < int(p.size()); ++r) {
    const ParagonHistorii& x = p[r];
    sprzedaz_lista->setItem(r, 0, komorka(x.nr_caly, Qt::AlignHCenter, QColor(128, 0, 0)));
    sprzedaz_lista->setItem(r, 1, komorka(x.pozycje, Qt::AlignLeft));
    sprzedaz_lista->setItem(r, 2, komorka(kwotaWaluty(x.brutto), Qt::AlignRight, QColor(0, 128, 128)));
    auto* info = komorka(QString(), Qt::AlignLeft);
    info->setIcon(QIcon(ikonyInfo(x)));
    // UserRole holds the comment decoded by klikInfo; UserRole + 1 holds the payment icon index.
    info->setData(Qt::UserRole, komentarzInfo(x));
    info->setData(Qt::UserRole + 1, ikonaPlatnosci(x));
    sprzedaz_lista->setItem(r, kKolumnaInfo, info);
  }
}

void This_lista::wypelnijStatystyke(const std::vector<StatystykaOperatora>& s) {
  statystyka_lista->setRowCount(0);
  statystyka_lista->setRowCount(int(s.size()));
  const QColor tloRazem(0xD7, 0xD7, 0xD7);  // BGR 14145495
  for (int r = 0; r < int(s.size()); ++r) {
    const StatystykaOperatora& x = s[r];
    QTableWidgetItem* c[] = {
        komorka(x.pracownik, x.razem ? Qt::AlignRight : Qt::AlignLeft),
        komorka(kwotaWaluty(x.gotowka), Qt::AlignRight, QColor(0, 128, 128)),
        komorka(kwotaWaluty(x.karta), Qt::AlignRight, QColor(128, 0, 128)),
    };
    for (int k = 0; k < 3; ++k) {
      // Total rows get a grey background on all three cells and a right-aligned name.
      if (x.razem) c[k]->setBackground(tloRazem);
      statystyka_lista->setItem(r, k, c[k]);
    }
  }
}

void This_lista::klikInfo(int wiersz) {
  QTableWidgetItem* info = sprzedaz_lista->item(wiersz, kKolumnaInfo);
  // item returns null for a row outside the grid, and the click is then ignored.
  if (info == nullptr) return;
  const KlikniecieInfo k = klikniecieInfo(info->data(Qt::UserRole).toString());
  switch (k.akcja) {
    case KlikniecieInfo::Akcja::Nic:
      return;
    case KlikniecieInfo::Akcja::Komunikat:
      FDialogi.komunikat(k.komunikat);
      return;
    case KlikniecieInfo::Akcja::ZmianaPlatnosci:
      // The main window's station lock is stopped for the whole history
      // window (and set back to the station setting after it).
      if (zmianaPlatnosci && zmianaPlatnosci(k.id_paragonu, k.karta, k.gotowka)) odswiez();
      return;
  }
}

void This_lista::drukuj() {
  util::TWydruk td;
  td.handle_db = &FDm.connection();
  td.handle_aplication = this;
  td.drukarka = FUst.drukarka;
  td.podglad = FUst.podglad;
  td.kopi = FUst.kopie;
  td.podpis_wydruku = FUst.podpisWydruku;
  // dt1 and dt2 are both midnight of the chosen day.
  td.dt1 = QDateTime(FUst.dzien, QTime(0, 0));
  td.dt2 = td.dt1;
  td.tlo = FUst.operatorNazwisko.toStdString();
  td.pytanie = FUst.seria;
  td.tytul = tytulRaportuHistorii(FDm, FUst.seria, FUst.dzien).toStdString();
  CelRaportu cel;
  cel.drukowanie = FDruk;
  cel.podglad = pokazPodglad;
  WynikRaportu w;
  {
    // The wait indicator lives only for the scope of the report call, so it is gone before any
    // error message appears.
    session::Czekanie c(FDialogi, 6);
    w = drukujRaportDzienny(FDm, FStacja, td, cel);
  }
  // A failed report is told to the operator with the report's own message.
  if (!w.ok) FDialogi.komunikat(QString::fromStdString(w.komunikat));
}

}  // namespace vardum::reports
