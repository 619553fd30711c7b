/*
 * Implements the product list dialog `Tlista` over a `ModelListy` grid bound to `FLista`.
 * `wczytaj` reads the group and `wypelnij` resets the model and selects the current row. The
 * keypad and scanner act on `FLista`, and `poZmianieIlosci` then refreshes the label and the row.
 * The four send buttons pass a `Wysylka` lambda to `wyslijProdukty`, which keeps only the unsent
 * products after a partial send. `FWypelnianie` stops the grid's current-row signal from writing
 * back into `FLista` while the code itself moves the selection.
 */
#include "sales/ui/product_list_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

#include "platform/settings_store.h"
#include "sales/ui/bill_row_dialogs.h"
#include "sales/ui/related_goods_window.h"
#include "sales/ui/sales_pictures.h"
#include "sales/ui/tables_window.h"
#include "sales/ui/wyglad.h"
#include "util/formats.h"
#include "widgets/barcode_key.h"
#include "widgets/guarded.h"
#include "widgets/pictures.h"

namespace vardum::sales {

Tlista::Tlista(KontekstSprzedazy& k, Tr_edycja* stoliki, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog), FK(k), FStoliki(stoliki) {
  setObjectName("lista");
  setWindowTitle(QString::fromUtf8("Lista"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(235, 240, 248));
  setPalette(pal);
  resize(1024, 768);

  FModel = new ModelListy(FLista, this);
  siatka = new QTableView(this);
  siatka->setObjectName("siatka");
  siatka->setModel(FModel);
  siatka->horizontalHeader()->setFont(czcionka(16));
  siatka->verticalHeader()->hide();
  // One fixed height for every row: the grid never measures its rows.
  siatka->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  siatka->verticalHeader()->setDefaultSectionSize(64);
  siatka->setEditTriggers(QAbstractItemView::NoEditTriggers);
  siatka->setSelectionBehavior(QAbstractItemView::SelectRows);
  siatka->setSelectionMode(QAbstractItemView::SingleSelection);
  siatka->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The delegate's picture lambda returns an empty pixmap, so list cells carry HTML only.
  siatka->setItemDelegate(new DelegatHtml([](int) { return QPixmap(); }, siatka));
  siatka->setStyleSheet(
      "QTableView { background: white; } QTableView::item:selected { background: #cfe3ff; }");
  connect(siatka->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& biezacy, const QModelIndex&) {
            // Only a user's move reaches `ustawWiersz`. During a model reset or a programmatic
            // `setCurrentIndex` the flag is set, so `FLista`'s current row is not overwritten.
            if (!FWypelnianie && biezacy.isValid()) ustawWiersz(biezacy.row());
          });

  Label1 = new QLabel(QString::fromUtf8("ILOŚĆ: "), this);
  Label1->setObjectName("Label1");
  Label1->setFont(czcionka(26));
  Label1->setStyleSheet("background: white; border: 1px solid #8090a0;");

  kod = new QLineEdit(this);
  kod->setObjectName("kod");
  // The edit sits above the top edge. It can still take focus and scanner input that
  // `keyPressEvent` redirects to it, but it is never seen.
  kod->setGeometry(0, -100, 200, 30);
  connect(kod, &QLineEdit::returnPressed, this, [this] {
    const QString t = kod->text();
    // Cleared before the search so that the next scan starts from an empty field.
    kod->clear();
    widgets::chronione([&] { szukaj(t); });
  });

  // Keys in screen order, row by row. `rozmiesc` places key n at column n%3 and row n/3, so "<" is
  // bottom right.
  const char* klawisze[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0", "<"};
  for (int n = 0; n < 12; ++n) {
    const QString kl = QString::fromLatin1(klawisze[n]);
    auto* b = przyciskSlowny(this, ("klawisz_" + std::to_string(n)).c_str(),
                             kl == "<" ? QString::fromUtf8("\u2190") : kl, QColor(80, 100, 130),
                             QRect(0, 0, 70, 60));
    // The lambda passes the label text, so the arrow button still sends "<" to `klawisz`.
    connect(b, &QToolButton::clicked, this, [this, kl] { klawisz(kl); });
    FKlawisze.push_back(b);
  }
  strona_gora = przyciskSlowny(this, "strona_gora", QString::fromUtf8("\u25B2"), QColor(90, 110, 140),
                               QRect(0, 0, 100, 60));
  strona_dol = przyciskSlowny(this, "strona_dol", QString::fromUtf8("\u25BC"), QColor(90, 110, 140),
                              QRect(0, 0, 100, 60));
  // Page buttons use the scrollbar's page step, and the grid scrolls per pixel.
  connect(strona_gora, &QToolButton::clicked, this,
          [this] { siatka->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); });
  connect(strona_dol, &QToolButton::clicked, this,
          [this] { siatka->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); });
  tow_pow = przyciskSlowny(this, "tow_pow", QString::fromUtf8("Towary powiązane"), QColor(120, 80, 170),
                           QRect(0, 0, 220, 60));
  connect(tow_pow, &QToolButton::clicked, this, [this] { widgets::chronione([&] { towaryPowiazane(); }); });

  const QColor zielony(46, 140, 70), niebieski(40, 110, 180);
  do_paragonu = przyciskSlowny(this, "do_paragonu", QString::fromUtf8("Dodaj na paragon"), zielony,
                               QRect(0, 0, 180, 100));
  wystaw =
      przyciskSlowny(this, "wystaw", QString::fromUtf8("Wystaw paragon"), zielony, QRect(0, 0, 180, 100));
  dodaj_rachunek =
      przyciskSlowny(this, "dodaj_rachunek", QString::fromUtf8("Stolik"), niebieski, QRect(0, 0, 180, 100));
  basen =
      przyciskSlowny(this, "basen", QString::fromUtf8("Basen"), QColor(20, 140, 150), QRect(0, 0, 180, 100));
  zamknij = new QToolButton(this);
  zamknij->setObjectName("zamknij");
  zamknij->setAutoRaise(true);
  zamknij->setFocusPolicy(Qt::NoFocus);
  connect(zamknij, &QToolButton::clicked, this, &QDialog::reject);
  connect(do_paragonu, &QToolButton::clicked, this, [this] { widgets::chronione([&] { doParagonu(); }); });
  connect(wystaw, &QToolButton::clicked, this, [this] { widgets::chronione([&] { wystawParagon(); }); });
  connect(dodaj_rachunek, &QToolButton::clicked, this, [this] { widgets::chronione([&] { doStolika(); }); });
  connect(basen, &QToolButton::clicked, this, [this] { widgets::chronione([&] { doBasenu(); }); });

  // Off until the dialog is shown. `showEvent` turns it on, and it is switched off around each
  // modal child window.
  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setEnabled(false);
  rozmiesc();
}

void Tlista::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  rozmiesc();
}

// Lays out everything from the current size, using a 250 px right column, or 236 px at widths up
// to 800. For example, at 1024×768: x = 774 and the grid is 8,8,758,640; keys are 78 px wide, so
// key 4 starts at x+82, y 142; bottom buttons are 758/4−6 = 183 px wide.
void Tlista::rozmiesc() {
  const int w = width(), h = height();
  const int prawy = w <= 800 ? 236 : 250;
  const int x = w - prawy;
  const int dolny = 112;
  siatka->setGeometry(8, 8, x - 16, h - dolny - 16);
  // The 230 px is the two 115 px columns; the name column takes the rest, clamped to 200…528.
  const int reszta = siatka->viewport()->width() - 230;
  siatka->setColumnWidth(0, std::max(200, std::min(528, reszta)));
  siatka->setColumnWidth(1, 115);
  siatka->setColumnWidth(2, 115);
  Label1->setGeometry(x, 8, prawy - 8, 56);
  const int kw = (prawy - 16) / 3;
  for (int n = 0; n < 12; ++n) {
    const QRect r(x + (n % 3) * (kw + 4), 72 + (n / 3) * 70, kw, 64);
    FKlawisze[n]->setGeometry(r);
    FKlawisze[n]->setIconSize(r.size());
  }
  strona_gora->setGeometry(x, 356, (prawy - 12) / 2, 60);
  strona_dol->setGeometry(x + (prawy - 12) / 2 + 4, 356, (prawy - 12) / 2, 60);
  tow_pow->setGeometry(x, 424, prawy - 8, 60);
  // Button pictures are drawn at the button's size, so they are rebuilt after every resize from
  // the word and colour stored on the button.
  for (QToolButton* b : {strona_gora, strona_dol, tow_pow})
    b->setIcon(
        obrazekPrzycisku(b->property("slowo").toString(), b->property("kolor").value<QColor>(), b->size()));
  for (QToolButton* b : {strona_gora, strona_dol, tow_pow}) b->setIconSize(b->size());
  const int bw = (x - 16) / 4 - 6;
  int bx = 8;
  for (QToolButton* b : {do_paragonu, wystaw, dodaj_rachunek, basen}) {
    b->setGeometry(bx, h - dolny, bw, dolny - 8);
    b->setIcon(
        obrazekPrzycisku(b->property("slowo").toString(), b->property("kolor").value<QColor>(), b->size()));
    b->setIconSize(b->size());
    bx += bw + 8;
  }
  zamknij->setGeometry(x, h - dolny, prawy - 8, dolny - 8);
  zamknij->setIcon(widgets::obrazek(widgets::Obrazek::Anuluj, zamknij->size()));
  zamknij->setIconSize(zamknij->size());
}

void Tlista::pokazParagon(bool widoczne) {
  do_paragonu->setVisible(widoczne);
  wystaw->setVisible(widoczne);
}

void Tlista::wczytaj() {
  // The pool button's visibility is read from the settings on every load.
  basen->setVisible(platform::SettingsStore().readBool("vardum.jxt", "PrzenoszenieNaBasen", false));
  FLista.ustaw(czytajListe(FK.dm, FK.stacja, lista_id_grupa));
  wypelnij();
  // A code scanned before the list was read waits in the hidden edit and is looked up once the
  // rows exist.
  const QString k = kod->text();
  kod->clear();
  if (!k.isEmpty()) szukaj(k);
}

void Tlista::wypelnij() {
  FWypelnianie = true;
  const auto& p = FLista.pozycje();
  // The flag covers the reset: the row change it causes must not move `FLista`'s current row.
  FModel->przeladuj();
  FWypelnianie = false;
  const bool sa = !p.empty();
  // With no rows the send buttons are disabled and the related-goods button is hidden.
  for (QToolButton* b : {do_paragonu, wystaw, dodaj_rachunek, basen}) b->setEnabled(sa);
  if (sa) {
    // A list with no current row (negative) starts at row 0.
    const int idx = std::max(FLista.biezacy(), 0);
    ustawWiersz(idx);
  } else {
    tow_pow->hide();
  }
}

void Tlista::wiersz(int r) { FModel->wierszZmieniony(r); }

void Tlista::ustawWiersz(int idx) {
  if (idx < 0 || idx >= int(FLista.pozycje().size())) return;
  FLista.ustawBiezacy(idx);
  const QModelIndex i = FModel->index(idx, 0);
  if (siatka->currentIndex().row() != idx) {
    // `exchange` restores whatever the flag was before, so a call nested inside a fill leaves it
    // set.
    const bool byl = std::exchange(FWypelnianie, true);
    siatka->setCurrentIndex(i);
    FWypelnianie = byl;
  }
  siatka->scrollTo(i);
  Label1->setText(QString::fromUtf8("ILOŚĆ: ") + q(FLista.label1()));
  // Related goods exist only for positions whose `co` is "P".
  tow_pow->setVisible(FLista.pozycje()[idx].co == "P");
}

void Tlista::poZmianieIlosci() {
  Label1->setText(QString::fromUtf8("ILOŚĆ: ") + q(FLista.label1()));
  if (FLista.biezacy() >= 0) wiersz(FLista.biezacy());
  siatka->viewport()->update();
}

void Tlista::klawisz(const QString& k) {
  // Keys do nothing until a row is current, since quantities belong to the current row.
  if (FLista.biezacy() < 0) return;
  if (k == "<") {
    FLista.cofnij();
  } else {
    // Only the first character is passed, as Latin-1; the keys are single ASCII characters.
    FLista.klawisz(k.at(0).toLatin1());
  }
  poZmianieIlosci();
}

void Tlista::szukaj(const QString& k) {
  if (k.isEmpty()) return;
  // The grid moves only when `znajdz` reports a match, and the match becomes `FLista`'s current
  // row.
  if (FLista.znajdz(k.toStdString())) ustawWiersz(FLista.biezacy());
}

void Tlista::showEvent(QShowEvent* e) {
  // Fills the primary screen's available area on each show.
  if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
  QDialog::showEvent(e);
  TimeOut1->setEnabled(true);
  siatka->setFocus();
}

void Tlista::keyPressEvent(QKeyEvent* e) {
  // A printable key that the barcode check accepts, arriving while the hidden edit lacks focus,
  // moves the focus there. A copy of the event is sent so that the first character is not lost;
  // later keys go straight to the edit until Enter starts `szukaj`.
  if (!kod->hasFocus() && widgets::klawiszDlaKoduKreskowego(e->key(), false) && !e->text().isEmpty() &&
      e->text().at(0).isPrint()) {
    kod->setFocus();
    QKeyEvent kopia(QEvent::KeyPress, e->key(), e->modifiers(), e->text());
    QCoreApplication::sendEvent(kod, &kopia);
    return;
  }
  QDialog::keyPressEvent(e);
}

bool Tlista::wyslijProdukty(const Wysylka& wysylka) {
  // The price window, option window and basket entry exist only for this one send.
  OknoCeny cena(this);
  OpcjePowiazanychOkno opcje(FK, this);
  TWpisKoszyka wpis(FK.dm, FK.stacja, FK.oper, FK.dialogi, &cena, opcje);
  // The same snapshot goes to the sender and to `poPrzerwanejWysylce`, so the list can tell which
  // products were already added.
  const std::vector<DoWyslania> produkty = FLista.doWyslania();
  const WynikWysylki w = wysylka(wpis, produkty);
  if (w.wynik.ok) return true;
  // The products added before the stop are in the basket: only the others
  // stay chosen.
  const std::optional<std::string> komunikat = FLista.poPrzerwanejWysylce(produkty, w);
  // The reset runs before the selection is restored, because the rows may have changed.
  FModel->przeladuj();
  if (FLista.biezacy() >= 0) ustawWiersz(FLista.biezacy());
  poZmianieIlosci();
  if (komunikat) FK.dialogi.komunikat(q(*komunikat));
  return false;
}

void Tlista::doParagonu() {
  if (FLista.pozycje().empty()) return;
  const bool ok = wyslijProdukty([this](TWpisKoszyka& wpis, const std::vector<DoWyslania>& p) {
    return wyslijNaParagon(FK.dm, FK.stacja, FK.oper, FK.dialogi, wpis, p);
  });
  // The receipt picture is refreshed even after a partial send, since some products may already be
  // on it.
  FK.odswiezParagon();
  if (ok) accept();
}

void Tlista::wystawParagon() {
  if (FLista.pozycje().empty()) return;
  const bool ok = wyslijProdukty([this](TWpisKoszyka& wpis, const std::vector<DoWyslania>& p) {
    return wyslijNaParagon(FK.dm, FK.stacja, FK.oper, FK.dialogi, wpis, p);
  });
  // The receipt's bill is opened by the caller, under its own lock.
  if (ok) done(kWynikParagon);
}

void Tlista::wyslijNaStolik(int stolik) {
  const bool ok = wyslijProdukty(
      [stolik](TWpisKoszyka& wpis, const std::vector<DoWyslania>& p) { return wyslij(wpis, stolik, p); });
  if (ok) accept();
}

void Tlista::doStolika() {
  if (FLista.pozycje().empty() || FStoliki == nullptr) return;
  // The table window is shared with the main window, so its state is set again before each use.
  FStoliki->kliknij(2);
  FStoliki->stoliki().bez_unikatu_przy_wyborze = false;
  // The list's time-out is held off while the table window is modal.
  TimeOut1->setEnabled(false);
  const int r = FStoliki->exec();
  TimeOut1->setEnabled(true);
  if (r != QDialog::Accepted) return;
  wyslijNaStolik(FStoliki->wybr_stolik());
}

void Tlista::doBasenu() {
  if (FLista.pozycje().empty()) return;
  // The chosen pool id serves as the table number in `wyslijNaStolik`; nothing is sent when no
  // pool is chosen.
  const std::optional<int> pula = FK.operacje.wybierzBasen(FK, this);
  if (!pula) return;
  wyslijNaStolik(*pula);
}

void Tlista::towaryPowiazane() {
  const int idx = FLista.biezacy();
  if (idx < 0 || FLista.pozycje()[idx].co != "P") return;
  // A copy, because re-reading the list below replaces the positions a reference would point into.
  const PozycjaListy p = FLista.pozycje()[idx];
  Tus_powiazane okno(FK, this);
  okno.uslugi_powiazane_id = p.id;
  okno.nazwa->setText(q(p.nazwa));
  okno.suma->setText(q(util::FormatMoney(p.cena)) + QString::fromUtf8(" zł"));
  TimeOut1->setEnabled(false);
  okno.exec();
  TimeOut1->setEnabled(true);
  if (okno.byly_zmiany) {
    // After changes, the list is read again and the same id and `co` are made current; if several
    // rows match, the last one wins.
    FLista.ustaw(czytajListe(FK.dm, FK.stacja, lista_id_grupa));
    for (int r = 0; r < int(FLista.pozycje().size()); ++r)
      if (FLista.pozycje()[r].id == p.id && FLista.pozycje()[r].co == p.co) FLista.ustawBiezacy(r);
    wypelnij();
  }
}

}  // namespace vardum::sales
