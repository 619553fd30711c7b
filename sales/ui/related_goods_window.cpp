/*
 * Implements two touch windows whose rows are HTML cells in a `QTableWidget` built by
 * `nowaSiatka`. `Tus_powiazane` reads a service's related goods on every show; a touch in column 0
 * calls `przelaczPowiazany` and re-reads the rows on a change. `Tus_pow_opcj` keeps each row's
 * chosen state as a `[@W:0|1]` marker in column 0's HTML and the option id as `[@ID:n]` in column
 * 1; `zatwierdz` reads both back. `OpcjePowiazanychOkno` runs the option window modally for the
 * basket entry.
 */
#include "sales/ui/related_goods_window.h"

#include <QHeaderView>
#include <QRegularExpression>

#include "sales/ui/sales_pictures.h"
#include "sales/ui/wyglad.h"
#include "util/formats.h"
#include "util/rounding.h"
#include "widgets/guarded.h"
#include "widgets/pictures.h"

namespace vardum::sales {

namespace {

QString liczba(long double v) { return q(util::FormatQuantity(v)); }

// Common grid setup for both windows; the delegate turns picture index i into
// `obrazekPowiazanych(i)`.
QTableWidget* nowaSiatka(QWidget* rodzic, QRect miejsce, const QStringList& tytuly) {
  auto* g = new QTableWidget(rodzic);
  g->setObjectName("siatka");
  g->setGeometry(miejsce);
  g->setColumnCount(tytuly.size());
  g->setHorizontalHeaderLabels(tytuly);
  g->verticalHeader()->hide();
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setItemDelegate(new DelegatHtml([](int i) { return obrazekPowiazanych(i); }, g));
  g->horizontalHeader()->setFont(czcionka(14));
  return g;
}

QToolButton* przyciskOk(QWidget* rodzic, QRect r) {
  auto* b = new QToolButton(rodzic);
  b->setObjectName("ok");
  b->setGeometry(r);
  b->setIcon(widgets::obrazek(widgets::Obrazek::Ok, r.size()));
  b->setIconSize(r.size());
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// --- Tus_powiazane ---------------------------------------------------------

Tus_powiazane::Tus_powiazane(KontekstSprzedazy& k, QWidget* rodzic)
    : OknoDotykowe(QSize(820, 600), QColor(225, 235, 250), rodzic), FK(k) {
  setObjectName("us_powiazane");
  naglowek = new QLabel(this);
  naglowek->setGeometry(20, 12, 420, 56);
  naglowek->setPixmap(
      obrazekPrzycisku(QString::fromUtf8("Towary powiązane"), QColor(40, 110, 180), naglowek->size()));
  nazwa = new QLabel(this);
  nazwa->setObjectName("nazwa");
  nazwa->setGeometry(450, 10, 350, 32);
  nazwa->setFont(czcionka(18));
  suma = new QLabel(this);
  suma->setObjectName("suma");
  suma->setGeometry(450, 42, 350, 28);
  suma->setFont(czcionka(16, false));
  siatka = nowaSiatka(this, QRect(20, 80, 780, 420), {"", "TOWAR", QString::fromUtf8("STAN / ILOŚĆ"), "JM"});
  siatka->setColumnWidth(0, 50);
  siatka->setColumnWidth(1, 430);
  siatka->setColumnWidth(2, 200);
  siatka->setColumnWidth(3, 80);
  // Only column 0, the picture column, switches a good.
  connect(siatka, &QTableWidget::cellClicked, this, [this](int r, int c) {
    if (c == 0) widgets::chronione([&] { przelacz(r); });
  });
  zamknij = przyciskOk(this, QRect(640, 512, 160, 74));
  connect(zamknij, &QToolButton::clicked, this, &QDialog::accept);
}

void Tus_powiazane::showEvent(QShowEvent* e) {
  OknoDotykowe::showEvent(e);
  // Re-read on every show, so the rows match the database when the window opens.
  widgets::chronione([&] { odswiez(); });
}

void Tus_powiazane::odswiez() {
  FTowary = czytajPowiazane(FK.dm, uslugi_powiazane_id);
  siatka->setRowCount(int(FTowary.size()));
  for (int r = 0; r < int(FTowary.size()); ++r) {
    const PowiazanyTowar& t = FTowary[r];
    // Red when stock does not exceed the per-service quantity by at least 0.00001. For example,
    // stock 2 and quantity 2 give 0, so red; stock 3 and quantity 2 give 1, so black.
    const bool brak = t.stan - t.ilosc < 0.00001L;
    const QString kolor = brak ? "red" : "black";
    siatka->setRowHeight(r, 52);
    // Picture 1 marks a switched-off good, picture 0 an active one.
    ustawHtml(siatka, r, 0, img(t.wylaczona ? 1 : 0));
    QString n = QStringLiteral("<font size=\"12\" color=\"%1\">%2</font> (%3)")
                    .arg(kolor, q(t.nazwa).toHtmlEscaped(), q(t.magazynNazwa).toHtmlEscaped());
    // Goods with an option group other than empty or "N" get picture 2 after the name.
    if (t.opcjeGrupa != "N" && !t.opcjeGrupa.empty()) n += " " + img(2);
    ustawHtml(siatka, r, 1, n);
    // How many services the stock covers, rounded with `R4`; for example, 10/4 gives 2.5. A zero
    // quantity shows 0 instead of dividing.
    const long double ile = t.ilosc != 0 ? util::R4(t.stan / t.ilosc) : 0;
    ustawHtml(siatka, r, 2,
              QStringLiteral("%1/<b><font color=\"%2\">%3</font></b><br>=%4")
                  .arg(liczba(t.stan), kolor, liczba(t.ilosc), liczba(ile)));
    ustawHtml(siatka, r, 3,
              QStringLiteral("<font color=\"%1\">%2</font>").arg(kolor, q(t.jm).toHtmlEscaped()));
  }
}

void Tus_powiazane::przelacz(int wiersz) {
  if (wiersz < 0 || wiersz >= int(FTowary.size())) return;
  // The time-out is held off for the whole switch call.
  TimeOut1->setEnabled(false);
  const bool zmiana = przelaczPowiazany(FK.dm, FK.stacja, FK.oper, FK.autoryzacja, uslugi_powiazane_id,
                                        nazwa->text().toStdString(), FTowary[wiersz]);
  TimeOut1->setEnabled(true);
  if (zmiana) {
    // `byly_zmiany` tells the product list to read its rows again after this window closes.
    byly_zmiany = true;
    odswiez();
  }
}

// --- Tus_pow_opcj ----------------------------------------------------------

Tus_pow_opcj::Tus_pow_opcj(KontekstSprzedazy& k, QWidget* rodzic)
    : OknoDotykowe(QSize(760, 580), QColor(225, 235, 250), rodzic), FK(k) {
  setObjectName("us_pow_opcj");
  naglowek = new QLabel(this);
  naglowek->setObjectName("naglowek");
  naglowek->setGeometry(20, 12, 420, 56);
  nazwa = new QLabel(this);
  nazwa->setObjectName("nazwa");
  nazwa->setGeometry(450, 12, 290, 56);
  nazwa->setFont(czcionka(18));
  nazwa->setWordWrap(true);
  siatka = nowaSiatka(this, QRect(20, 80, 720, 400), {"", "TOWAR", QString::fromUtf8("ILOŚĆ"), "JM"});
  siatka->setColumnWidth(0, 56);
  siatka->setColumnWidth(1, 440);
  siatka->setColumnWidth(2, 120);
  siatka->setColumnWidth(3, 80);
  connect(siatka, &QTableWidget::cellClicked, this, [this](int r, int c) {
    if (c == 0) przelacz(r);
  });
  ok = przyciskOk(this, QRect(580, 494, 160, 74));
  connect(ok, &QToolButton::clicked, this, [this] { zatwierdz(); });
}

void Tus_pow_opcj::wczytaj() {
  naglowek->setPixmap(obrazekPrzycisku(q(naglowekOpcji(grupa)), QColor(40, 110, 180), naglowek->size()));
  const std::vector<OpcjaPowiazana> opcje = czytajOpcje(FK.dm, id_uslugi, grupa);
  siatka->setRowCount(int(opcje.size()));
  for (int r = 0; r < int(opcje.size()); ++r) {
    const OpcjaPowiazana& o = opcje[r];
    siatka->setRowHeight(r, 52);
    // Every row starts unchosen: picture 1 with the `W:0` marker.
    ustawHtml(siatka, r, 0, img(1) + "<!--[@W:0]-->");
    ustawHtml(siatka, r, 1,
              QStringLiteral("<font size=\"12\">%1</font> (%2)<!--[@ID:%3]-->")
                  .arg(q(o.nazwa).toHtmlEscaped(), q(o.magazynNazwa).toHtmlEscaped())
                  .arg(o.id));
    ustawHtml(siatka, r, 2, liczba(o.ilosc));
    ustawHtml(siatka, r, 3, q(o.jm).toHtmlEscaped());
  }
}

// A row is chosen exactly when column 0 holds the `[@W:1]` marker.
bool Tus_pow_opcj::wybrany(int wiersz) const { return html(siatka, wiersz, 0).contains("[@W:1]"); }

void Tus_pow_opcj::przelacz(int wiersz) {
  if (wiersz < 0 || wiersz >= siatka->rowCount()) return;
  const bool teraz = !wybrany(wiersz);
  // The picture and marker change together, so the drawn state and `wybrany` always agree.
  ustawHtml(siatka, wiersz, 0, img(teraz ? 0 : 1) + (teraz ? "<!--[@W:1]-->" : "<!--[@W:0]-->"));
  siatka->viewport()->update();
}

void Tus_pow_opcj::zatwierdz() {
  // Captures the digits of the id marker; built once for all calls.
  static const QRegularExpression znacznik(QStringLiteral("\\[@ID:(\\d+)\\]"));
  // The list of ids is rebuilt on every OK, so an earlier rejected attempt leaves nothing behind.
  lista_id.clear();
  for (int r = 0; r < siatka->rowCount(); ++r) {
    if (!wybrany(r)) continue;
    const auto m = znacznik.match(html(siatka, r, 1));
    // Rows whose cell has no id marker are skipped.
    if (m.hasMatch()) lista_id.push_back(m.captured(1).toInt());
  }
  // A message from `sprawdzWyborOpcji` keeps the window open, with `lista_id` still holding the
  // rejected choice.
  if (auto blad = sprawdzWyborOpcji(grupa, lista_id)) {
    FK.dialogi.komunikat(q(*blad));
    return;
  }
  accept();
}

std::optional<std::vector<int>> OpcjePowiazanychOkno::wybierz(int id_uslugi, char grupa,
                                                              const std::string& nazwa) {
  Tus_pow_opcj okno(FK, FRodzic);
  okno.id_uslugi = id_uslugi;
  okno.grupa = grupa;
  okno.nazwa->setText(q(nazwa));
  okno.wczytaj();
  // Only OK answers; Escape and the time-out leave the window unanswered.
  if (okno.exec() != QDialog::Accepted) return std::nullopt;
  // An accepted window with no rows chosen returns an empty list, not nothing.
  return okno.lista_id;
}

}  // namespace vardum::sales
