/*
 * Draws and runs the table-selection dialog: five room buttons and, for the current room, 49 table
 * cells in a 7 × 7 grid. Each cell is a button with a picture, a name label and a waiters label
 * laid over it. The data comes from the TStoliki member: sala switches its room and repaints, and
 * showEvent re-reads the layout file and redraws. dotknij either chooses a table or opens its bill
 * under a lock, re-reading occupancy once the bill returns. WyborStolikaOkno builds a short-lived
 * dialog in choose mode to get one table number.
 */
#include "sales/ui/tables_window.h"

#include <QApplication>
#include <QScreen>

#include "sales/ui/bill_window.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "widgets/guarded.h"
#include "widgets/pictures.h"

namespace vardum::sales {

namespace {

// Style of a free table button; kStylZajety marks an occupied one.
const char* const kStylWolny =
    "QToolButton { background: transparent; border: 1px solid #b8c4d4; border-radius: 6px; }";
const char* const kStylZajety =
    "QToolButton { background: rgba(255, 190, 40, 150); border: 2px solid #c07000; border-radius: 6px; }";

}  // namespace

Tr_edycja::Tr_edycja(KontekstSprzedazy& k, Trachunek_szcz* rachunek, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog),
      FK(k),
      FRachunek(rachunek),
      FStoliki(k.dm, k.stacja, k.folderDanych) {
  setObjectName("r_edycja");
  setWindowTitle(QString::fromUtf8("Stoliki"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(235, 240, 248));
  setPalette(pal);
  resize(1024, 768);

  // Position p (0 … 48) maps to row p / 7 + 1 and column p % 7 + 1; p = 10 gives row 2, column 4,
  // so the names i24, k24 and l24 but Label11.
  for (int p = 0; p < kStolikowNaSali; ++p) {
    const int r = p / 7 + 1, c = p % 7 + 1;
    const QString rc = QString::number(r) + QString::number(c);
    i[p] = new QLabel(this);
    i[p]->setObjectName("i" + rc);
    i[p]->setScaledContents(true);
    // The picture, name and waiters labels pass mouse events through to the button beneath, so
    // touching anywhere in the cell clicks the table.
    i[p]->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label[p] = new QLabel(this);
    Label[p]->setObjectName("Label" + QString::number(p + 1));
    Label[p]->setAlignment(Qt::AlignCenter);
    Label[p]->setFont(czcionka(11));
    Label[p]->setAttribute(Qt::WA_TransparentForMouseEvents);
    this->k[p] = new QLabel(this);
    this->k[p]->setObjectName("k" + rc);
    this->k[p]->setAlignment(Qt::AlignCenter);
    this->k[p]->setFont(czcionka(11));
    this->k[p]->setStyleSheet("color: maroon;");
    this->k[p]->setAttribute(Qt::WA_TransparentForMouseEvents);
    l[p] = new QToolButton(this);
    l[p]->setObjectName("l" + rc);
    // The tag holds the 1-based position; the click handler itself uses the captured p.
    l[p]->setProperty("tag", p + 1);
    l[p]->setFocusPolicy(Qt::NoFocus);
    l[p]->setStyleSheet(kStylWolny);
    // The handler runs inside widgets::chronione and passes the 1-based position that dotknij
    // expects.
    connect(l[p], &QToolButton::clicked, this, [this, p] { widgets::chronione([&] { dotknij(p + 1); }); });
  }
  for (int s = 0; s < kSal; ++s) {
    sale[s] = new QToolButton(this);
    sale[s]->setObjectName("sala" + QString::number(s + 1));
    sale[s]->setText(QString::number(s + 1));
    // Room buttons are tagged 0-based, matching sala.
    sale[s]->setProperty("tag", s);
    sale[s]->setFont(czcionka(30));
    sale[s]->setFocusPolicy(Qt::NoFocus);
    connect(sale[s], &QToolButton::clicked, this, [this, s] { widgets::chronione([&] { sala(s); }); });
  }
  Image1 = new QToolButton(this);
  Image1->setObjectName("Image1");
  Image1->setFocusPolicy(Qt::NoFocus);
  Image1->setAutoRaise(true);
  connect(Image1, &QToolButton::clicked, this, &QDialog::reject);
  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setEnabled(false);

  // An initial layout with 100-pixel cells; showEvent lays out again at the real size.
  rozmiesc(100);
  // Create: room 1.
  sala(0);
}

void Tr_edycja::rozmiesc(int s) {
  for (int p = 0; p < kStolikowNaSali; ++p) {
    const int r = p / 7 + 1, c = p % 7 + 1;
    // Each cell is s × s with an 8-pixel margin; with s = 100 the cell at row 2, column 3 starts
    // at x 208, y 108, its name label at y 187 and its waiters label at y 200, just below the
    // cell.
    const QRect przycisk((c - 1) * s + 8, (r - 1) * s + 8, s, s);
    l[p]->setGeometry(przycisk);
    i[p]->setGeometry(przycisk.adjusted(3, 3, -3, -3));
    Label[p]->setGeometry((c - 1) * s + 9, r * s - 13, s - 5, 16);
    k[p]->setGeometry((c - 1) * s + 9, r * s, s - 5, 16);
  }
  // Room buttons start 16 px right of the grid (x 724 for s = 100). They are at least 100 px wide
  // and at most 90 px high each, sharing the height above the 150 px kept for the exit button.
  const int x = 7 * s + 24;
  const int szer = std::max(100, width() - x - 12);
  const int wys = std::min(90, (height() - 150) / kSal - 8);
  for (int n = 0; n < kSal; ++n) sale[n]->setGeometry(x, 8 + n * (wys + 8), szer, wys);
  Image1->setGeometry(x, height() - 110, szer, 100);
  Image1->setIcon(widgets::obrazek(widgets::Obrazek::Wyjscie, Image1->size()));
  Image1->setIconSize(Image1->size());
}

void Tr_edycja::sala(int indeks) {
  // Nothing changes when TStoliki refuses the room; otherwise the chosen room button turns yellow
  // and the others sky blue.
  if (!FStoliki.wybierzSale(indeks)) return;
  for (int s = 0; s < kSal; ++s) {
    sale[s]->setStyleSheet(s == indeks ? "QToolButton { background: yellow; border: 2px solid #a08000; }"
                                       : "QToolButton { background: skyblue; border: 2px solid #4080a0; }");
  }
  pokazSale();
  // While hidden, only the stored occupancy is drawn; re-reading it waits until the dialog is
  // visible.
  if (isVisible()) {
    odswiezOblozenie();
    update();
  }
}

void Tr_edycja::pokazSale() {
  const auto& st = FStoliki.stoliki();
  for (int p = 0; p < kStolikowNaSali; ++p) {
    const StolikSali& t = st[p];
    // An inactive table gets a disabled button and a hidden name. A picture is loaded only for an
    // active table with a file name, and a failed load hides the picture label.
    l[p]->setEnabled(t.aktywny());
    Label[p]->setText(QString::fromStdString(t.nazwa).trimmed());
    Label[p]->setVisible(t.aktywny());
    QPixmap obraz;
    if (!t.obrazek.empty() && t.aktywny()) obraz.load(QString::fromStdString(t.obrazek), "PNG");
    i[p]->setPixmap(obraz);
    i[p]->setVisible(!obraz.isNull());
  }
  pokazOblozenie();
}

void Tr_edycja::odswiezOblozenie() {
  FStoliki.odswiezOblozenie();
  pokazOblozenie();
}

void Tr_edycja::pokazOblozenie() {
  const auto& st = FStoliki.stoliki();
  for (int p = 0; p < kStolikowNaSali; ++p) {
    l[p]->setStyleSheet(st[p].zajety ? kStylZajety : kStylWolny);
    l[p]->setProperty("zajety", st[p].zajety);
    k[p]->setText(QString::fromStdString(st[p].kelnerzy));
    // The waiters' initials show only on an occupied table whose entry asks for them.
    k[p]->setVisible(st[p].zajety && st[p].pokazKelnerow);
  }
}

void Tr_edycja::showEvent(QShowEvent* e) {
  // The dialog fills the primary screen's available area before laying out; a width of exactly 800
  // gets 75-pixel cells.
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  QDialog::showEvent(e);
  rozmiesc(width() == 800 ? 75 : 100);
  // TimeOut1 is switched on only once the dialog is shown.
  TimeOut1->setEnabled(true);
  // The names as the layout file has them now (one window serves the whole
  // run; the settings window may have renamed tables since the last show),
  // then the occupancy.
  widgets::chronione([&] {
    FStoliki.wczytajSale();
    pokazSale();
  });
}

void Tr_edycja::dotknij(int pozycja) {
  // Positions outside 1 … 49 and disabled buttons are ignored.
  if (pozycja < 1 || pozycja > kStolikowNaSali || !l[pozycja - 1]->isEnabled()) return;
  // Choose mode: a successful choice closes the dialog as Accepted, while a failed one leaves it
  // open.
  if (FStoliki.trybWyboru()) {
    if (FStoliki.wybierz(pozycja, FK.oper, FK.dialogi)) accept();
    return;
  }
  // Open mode: otworz returns a lock holder, and an empty one means the table could not be taken,
  // so nothing happens.
  auto blokada = FStoliki.otworz(pozycja, FK.oper, FK.dialogi);
  if (!blokada) return;
  if (FRachunek != nullptr) {
    const int stolik = numerStolika(pozycja, FStoliki.sala_przes);
    const QString nazwa = QString::fromStdString(FStoliki.stoliki()[pozycja - 1].nazwa).trimmed();
    // TimeOut1 is off while the bill window is shown and back on after it returns.
    TimeOut1->setEnabled(false);
    FRachunek->pokaz(nazwa, stolik, true);
    TimeOut1->setEnabled(true);
  }
  FK.dialogi.czekaj_off();
  // The lock is released only after the bill returns and the wait window closes; occupancy is
  // re-read after that.
  blokada.reset();
  odswiezOblozenie();
}

std::optional<int> WyborStolikaOkno::wybierz() {
  // A fresh dialog with no bill window, in choose mode with bez_unikatu_przy_wyborze set; nothing
  // is returned unless it is accepted.
  Tr_edycja okno(FK, nullptr, FRodzic);
  okno.kliknij(2);
  okno.stoliki().bez_unikatu_przy_wyborze = true;
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  return okno.wybr_stolik();
}

}  // namespace vardum::sales
