/*
 * Lets the operator pick a guest from a maximized list of checked-in guests or of walk-in
 * visitors, by touch, by typing into a search field or by reading the guest's card. Four panel
 * buttons switch the mode and the sort. Each switch recolours the panels and re-reads the list
 * through a read-only transaction, then runs the current search and refills the grid.
 * TListaKuracjuszy holds the rows and the current row; the grid only mirrors it, and FWypelnianie
 * keeps the grid's own cell changes from writing back. Focus stays in the search field, which
 * passes its navigation keys on to the grid.
 */
#include "guests/ui/wybor_kuracjusza.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "platform/settings_store.h"
#include "widgets/html_cells.h"
#include "widgets/word_button.h"
#include "widgets/work_area.h"

#include <algorithm>

namespace vardum::guests {

namespace {

// The window's background (16640730) and the active panel's yellow.
const QColor kTlo(218, 233, 253);
const QColor kAktywny(Qt::yellow);

// Panels never take focus, so clicking one leaves the keyboard in the search field.
QToolButton* panel(QWidget* rodzic, const char* nazwa, const QString& tekst) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName(nazwa);
  b->setText(tekst);
  b->setFocusPolicy(Qt::NoFocus);
  b->setMinimumSize(180, 60);
  QFont f = b->font();
  f.setPointSize(14);
  f.setBold(true);
  b->setFont(f);
  return b;
}

// The state is stored in the aktywny property as well as shown by the colour: yellow for the
// active choice, the window background otherwise.
void koloruj(QToolButton* b, bool aktywny) {
  b->setProperty("aktywny", aktywny);
  b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }")
                       .arg((aktywny ? kAktywny : kTlo).name()));
}

}  // namespace

// Picks one of six colours by idx: 66 gives red and 71 the last colour, and idx 68 gives index 2,
// which is gray. Values outside that range are clamped, so 10 draws red and 90 draws the last
// colour.
QPixmap obrazekListyOcen(int idx, int rozmiar) {
  static const QColor kolory[] = {Qt::red,           QColor(255, 140, 0), Qt::gray,
                                  QColor(0, 160, 0), QColor(0, 90, 200),  QColor(150, 0, 170)};
  QPixmap pm(rozmiar, rozmiar);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(kolory[std::clamp(idx - 66, 0, 5)]);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(3, 3, rozmiar - 6, rozmiar - 6));
  return pm;
}

Twybor_kuracjusza::Twybor_kuracjusza(db::TDM1& dm, session::Dialogs& dialogi, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog),
      FDm(dm),
      FDialogi(dialogi),
      FTr(dm.newTransaction(db::TxKind::ReadOnly)) {
  setObjectName("wybor_kuracjusza");
  setWindowTitle(QStringLiteral("Lista kuracjuszy ...."));
  setWindowState(Qt::WindowMaximized);
  widgets::naObszarRoboczy(this);
  // The selector names this dialog's object, so it matches the dialog itself and not its child
  // widgets.
  setStyleSheet(QStringLiteral("QDialog#wybor_kuracjusza { background: %1; }").arg(kTlo.name()));

  DBAdvGrid1 = new QTableWidget(0, 3, this);
  DBAdvGrid1->setObjectName("DBAdvGrid1");
  DBAdvGrid1->setHorizontalHeaderLabels(
      {QStringLiteral("POKÓJ"), QStringLiteral("NAZWISKO IMIE"), QStringLiteral("POBYT")});
  DBAdvGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBAdvGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBAdvGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBAdvGrid1->verticalHeader()->hide();
  DBAdvGrid1->verticalHeader()->setDefaultSectionSize(38);
  DBAdvGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  DBAdvGrid1->setColumnWidth(0, 120);
  DBAdvGrid1->setColumnWidth(2, 260);
  // Pictures inside the HTML cells come from obrazekListyOcen.
  DBAdvGrid1->setItemDelegate(
      new widgets::DelegatHtml([](int i) { return obrazekListyOcen(i); }, DBAdvGrid1));
  // Ignored while FWypelnianie is set, so refilling or clearing the grid cannot change the list's
  // current row.
  connect(DBAdvGrid1, &QTableWidget::currentCellChanged, this, [this](int wiersz) {
    if (!FWypelnianie) FLista.ustawBiezacy(wiersz);
  });
  // After a touch the focus goes back to the search field, so typing keeps searching.
  connect(DBAdvGrid1, &QTableWidget::cellClicked, this, [this] { Edit1->setFocus(); });

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  QFont f = Edit1->font();
  f.setPointSize(18);
  Edit1->setFont(f);
  Label1->setFont(f);
  Label1->setBuddy(Edit1);
  Edit1->installEventFilter(this);
  connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
    // The field upper-cases what is typed.
    const int kursor = Edit1->cursorPosition();
    Edit1->setText(t.toUpper());
    Edit1->setCursorPosition(kursor);
  });
  // Every change of the text, whether typed, upper-cased or cleared, runs the search again.
  connect(Edit1, &QLineEdit::textChanged, this, [this] { szukaj(); });

  Panel1 = panel(this, "Panel1", QStringLiteral("ZAMELDOWANI"));
  Panel2 = panel(this, "Panel2", QStringLiteral("DOCHODZĄCY"));
  nz = panel(this, "nz", QStringLiteral("NAZWISKO"));
  pk = panel(this, "pk", QStringLiteral("POKÓJ"));
  connect(Panel1, &QToolButton::clicked, this, &Twybor_kuracjusza::zameldowani);
  connect(Panel2, &QToolButton::clicked, this, &Twybor_kuracjusza::dochodzacy);
  connect(nz, &QToolButton::clicked, this, [this] { sortuj(Sortowanie::Nazwisko); });
  connect(pk, &QToolButton::clicked, this, [this] { sortuj(Sortowanie::Pokoj); });

  bitbtn1 = widgets::przyciskSlowny(this, "bitbtn1", QStringLiteral("OK"), QColor(40, 150, 60),
                                    QRect(0, 0, 180, 90));
  Image1 = widgets::przyciskSlowny(this, "Image1", QStringLiteral("Anuluj"), QColor(190, 50, 50),
                                   QRect(0, 0, 180, 90));
  connect(bitbtn1, &QToolButton::clicked, this, &Twybor_kuracjusza::ok);
  connect(Image1, &QToolButton::clicked, this, &QDialog::reject);

  auto* uklad = new QGridLayout(this);
  auto* gora = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2), static_cast<QWidget*>(nz),
                     static_cast<QWidget*>(pk)})
    gora->addWidget(w);
  gora->addStretch();
  // The search has a row of its own: beside the four panels it pushed the
  // window past the screen's width.
  auto* szukanie = new QHBoxLayout;
  szukanie->addWidget(Label1);
  szukanie->addWidget(Edit1, 1);
  uklad->addLayout(gora, 0, 0, 1, 2);
  uklad->addLayout(szukanie, 1, 0, 1, 2);
  uklad->addWidget(DBAdvGrid1, 2, 0, 2, 1);
  uklad->addWidget(bitbtn1, 2, 1, Qt::AlignTop);
  uklad->addWidget(Image1, 3, 1, Qt::AlignBottom);

  TimeOut1 = new widgets::TTimeOut(this);

  const platform::SettingsStore ust;
  // Sorts by name unless the settings say otherwise; the destructor saves the choice.
  FSort = ust.readBool("ListaKuracjuszy", "SortowaniePoNazwisku", true) ? Sortowanie::Nazwisko
                                                                        : Sortowanie::Pokoj;
  // When set, OK only shows a message, and the guest can be chosen only by card.
  FTylkoKarta = ust.readBool("Sprzedaz", "PotwierdzajKoszykCzytnikiem", false);
  oznaczPanele();
  connect(&FCzytnik, &platform::CardReader::cardRead, this, &Twybor_kuracjusza::kartaCzytnika);
}

Twybor_kuracjusza::~Twybor_kuracjusza() {
  // The sort is written on every close, accepted or not.
  platform::SettingsStore().writeBool("ListaKuracjuszy", "SortowaniePoNazwisku",
                                      FSort == Sortowanie::Nazwisko);
  try {
    if (FTr.active()) FTr.commit();
  } catch (...) {
    // The list only read; nothing to keep.
  }
}

void Twybor_kuracjusza::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  odswiez();
  Edit1->setFocus();
  // A reader that cannot be opened is ignored: the list works by touch.
  const platform::SettingsStore ust;
  const QString port =
      QString::fromStdString(ust.readString("Program", "PortSzeregowyCzytnikaRFID", "")).trimmed();
  if (!port.isEmpty() && !FCzytnik.isOpen())
    FCzytnik.open(port, ust.readInteger("Program", "PredkoscPortuCzytnikaRFID", 9600));
  TimeOut1->setEnabled(true);
}

void Twybor_kuracjusza::oznaczPanele() {
  koloruj(Panel1, FTryb == TrybListy::Zameldowani);
  koloruj(Panel2, FTryb == TrybListy::Dochodzacy);
  koloruj(nz, FSort == Sortowanie::Nazwisko);
  koloruj(pk, FSort == Sortowanie::Pokoj);
  // Sorting applies only to checked-in guests. For walk-ins the sort panels are hidden and the
  // search is by name, because poPokoju() is then false.
  nz->setVisible(FTryb == TrybListy::Zameldowani);
  pk->setVisible(FTryb == TrybListy::Zameldowani);
  Label1->setText(poPokoju() ? QStringLiteral("&Szukaj pokój:") : QStringLiteral("&Szukaj nazwisko:"));
}

void Twybor_kuracjusza::odswiez() {
  {
    session::Czekanie czekaj(FDialogi, 1);
    if (!FTr.active()) FTr.start();
    FLista.ustaw(czytajKuracjuszy(FTr, FTryb, FSort));
    // The search runs on the fresh list before the grid is filled; wypelnij then selects the row
    // the search left current.
    szukaj();
    wypelnij();
  }
  Edit1->setFocus();
}

void Twybor_kuracjusza::zameldowani() {
  // Choosing the mode that is already active does not re-read the list; focus returns in either
  // case.
  if (FTryb != TrybListy::Zameldowani) {
    FTryb = TrybListy::Zameldowani;
    oznaczPanele();
    odswiez();
  }
  Edit1->setFocus();
}

void Twybor_kuracjusza::dochodzacy() {
  if (FTryb != TrybListy::Dochodzacy) {
    FTryb = TrybListy::Dochodzacy;
    oznaczPanele();
    odswiez();
  }
  Edit1->setFocus();
}

void Twybor_kuracjusza::sortuj(Sortowanie s) {
  if (FSort != s) {
    FSort = s;
    oznaczPanele();
    odswiez();
  }
  Edit1->setFocus();
}

void Twybor_kuracjusza::szukaj() {
  // The grid moves only when FLista.szukaj returns true; otherwise the current row stays.
  if (FLista.szukaj(Edit1->text(), poPokoju())) pokazBiezacy();
}

void Twybor_kuracjusza::wypelnij() {
  FWypelnianie = true;
  const auto& w = FLista.wiersze();
  DBAdvGrid1->clearContents();
  DBAdvGrid1->setRowCount(static_cast<int>(w.size()));
  for (int r = 0; r < static_cast<int>(w.size()); ++r) {
    widgets::ustawHtml(DBAdvGrid1, r, 0, komorkaPokoj(w[r]));
    widgets::ustawHtml(DBAdvGrid1, r, 1, komorkaNazwisko(w[r]));
    widgets::ustawHtml(DBAdvGrid1, r, 2, komorkaPobyt(w[r]));
  }
  FWypelnianie = false;
  pokazBiezacy();
}

void Twybor_kuracjusza::pokazBiezacy() {
  // Nothing is selected when the list has no current row (below 0) or the row lies past the grid.
  if (FLista.biezacy() < 0 || FLista.biezacy() >= DBAdvGrid1->rowCount()) return;
  FWypelnianie = true;
  DBAdvGrid1->setCurrentCell(FLista.biezacy(), 0);
  // Scrolling brings a search or card match into view in a long list.
  DBAdvGrid1->scrollToItem(DBAdvGrid1->item(FLista.biezacy(), 0));
  FWypelnianie = false;
}

void Twybor_kuracjusza::kartaCzytnika(const QString& kod) {
  // An unknown card (negative row) only shows a message, and the dialog stays open.
  const int wiersz = FLista.wierszKarty(kod.trimmed());
  if (wiersz < 0) {
    FDialogi.komunikat(QString::fromUtf8(kNieRozpoznanoKarty));
    return;
  }
  FLista.ustawBiezacy(wiersz);
  pokazBiezacy();
  // A recognised card selects its row and accepts at once, even when FTylkoKarta makes OK refuse.
  accept();
}

void Twybor_kuracjusza::ok() {
  if (FTylkoKarta) {
    FDialogi.komunikat(QString::fromUtf8(kPotwierdzKarta));
    return;
  }
  // OK on an empty list closes the dialog as cancelled, so wybrany() gives no id.
  if (FLista.pusta())
    reject();
  else
    accept();
}

bool Twybor_kuracjusza::eventFilter(QObject* o, QEvent* e) {
  // Only key presses on the search field are filtered. Returning true consumes the key, so the
  // field never sees it.
  if (o == Edit1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_End:
      case Qt::Key_Home:
      case Qt::Key_Up:
      case Qt::Key_Down: {
        // A new event with the same key and modifiers is sent, because the original is being
        // delivered to Edit1. The grid then moves its current row as if it had focus.
        QKeyEvent kopia(QEvent::KeyPress, k->key(), k->modifiers());
        QCoreApplication::sendEvent(DBAdvGrid1, &kopia);
        return true;
      }
      case Qt::Key_Delete:
        // Delete clears the whole search, which then runs again on an empty text.
        Edit1->clear();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace vardum::guests
