/*
 * Shows the pool entries in a maximized frameless dialog, where the operator picks one by touch or
 * by holding a key's token to the card reader. Each show re-reads the entries through a read-only
 * transaction that the destructor commits, fills the three-column HTML grid from TListaBasenow and
 * selects the list's current row. Grid clicks and reader codes both move that current entry, and
 * FWypelnianie stops the grid's own changes from writing back into the list. OK accepts only a
 * non-empty list; wybrany() then gives the chosen id.
 */
#include "guests/ui/wybor_basen.h"

#include <QGridLayout>
#include <QHeaderView>

#include "platform/settings_store.h"
#include "util/formats.h"
#include "widgets/html_cells.h"
#include "widgets/word_button.h"
#include "widgets/work_area.h"

namespace vardum::guests {

Twybor_basen::Twybor_basen(db::TDM1& dm, session::Dialogs& dialogi, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog),
      FDm(dm),
      FDialogi(dialogi),
      FTr(dm.newTransaction(db::TxKind::ReadOnly)) {
  setObjectName("wybor_basen");
  setWindowTitle(QStringLiteral("Lista kuracjuszy ...."));
  setWindowState(Qt::WindowMaximized);
  widgets::naObszarRoboczy(this);

  DBAdvGrid1 = new QTableWidget(0, 3, this);
  DBAdvGrid1->setObjectName("DBAdvGrid1");
  DBAdvGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBAdvGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBAdvGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBAdvGrid1->verticalHeader()->hide();
  DBAdvGrid1->verticalHeader()->setDefaultSectionSize(38);
  DBAdvGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  DBAdvGrid1->setColumnWidth(0, 160);
  DBAdvGrid1->setColumnWidth(2, 200);
  // The header captions are HTML ("<p align="center">NUMER</p>"); the
  // header shows their text centred.
  DBAdvGrid1->setHorizontalHeaderLabels(
      {QStringLiteral("NUMER"), QStringLiteral("START"), QStringLiteral("KOSZYK")});
  // The delegate draws the cells' HTML. This grid has no pictures, so every index yields an empty
  // pixmap.
  DBAdvGrid1->setItemDelegate(new widgets::DelegatHtml([](int) { return QPixmap(); }, DBAdvGrid1));
  // The first argument is the new current row. It is ignored while FWypelnianie is set, because
  // clearing and refilling the grid also moves the current cell and would otherwise overwrite the
  // list's current entry.
  connect(DBAdvGrid1, &QTableWidget::currentCellChanged, this, [this](int wiersz) {
    if (!FWypelnianie) FLista.ustawBiezacy(wiersz);
  });

  bitbtn1 = widgets::przyciskSlowny(this, "bitbtn1", QStringLiteral("OK"), QColor(40, 150, 60),
                                    QRect(0, 0, 180, 90));
  Image1 = widgets::przyciskSlowny(this, "Image1", QStringLiteral("Anuluj"), QColor(190, 50, 50),
                                   QRect(0, 0, 180, 90));
  connect(bitbtn1, &QToolButton::clicked, this, &Twybor_basen::ok);
  connect(Image1, &QToolButton::clicked, this, &QDialog::reject);

  auto* uklad = new QGridLayout(this);
  uklad->addWidget(DBAdvGrid1, 0, 0, 2, 1);
  uklad->addWidget(bitbtn1, 0, 1, Qt::AlignTop);
  uklad->addWidget(Image1, 1, 1, Qt::AlignBottom);

  TimeOut1 = new widgets::TTimeOut(this);
  // The reader is only connected here; showEvent opens its port.
  connect(&FCzytnik, &platform::CardReader::cardRead, this, &Twybor_basen::kartaCzytnika);
}

Twybor_basen::~Twybor_basen() {
  // A destructor must not let an exception out, so a failed commit is swallowed.
  try {
    if (FTr.active()) FTr.commit();
  } catch (...) {
    // The list only read; nothing to keep.
  }
}

void Twybor_basen::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The list is re-read on every show. The reader port comes from the settings and is opened only
  // once: a blank name leaves it closed, and a missing speed gives 9600.
  odswiez();
  const platform::SettingsStore ust;
  const QString port =
      QString::fromStdString(ust.readString("Program", "PortSzeregowyCzytnikaRFID", "")).trimmed();
  if (!port.isEmpty() && !FCzytnik.isOpen())
    FCzytnik.open(port, ust.readInteger("Program", "PredkoscPortuCzytnikaRFID", 9600));
  TimeOut1->setEnabled(true);
}

void Twybor_basen::odswiez() {
  session::Czekanie czekaj(FDialogi, 1);
  if (!FTr.active()) FTr.start();
  FLista.ustaw(czytajBaseny(FTr));
  FWypelnianie = true;
  const auto& w = FLista.wiersze();
  DBAdvGrid1->clearContents();
  DBAdvGrid1->setRowCount(static_cast<int>(w.size()));
  for (int r = 0; r < static_cast<int>(w.size()); ++r) {
    widgets::ustawHtml(
        DBAdvGrid1, r, 0,
        QStringLiteral("<p align=\"center\">") + w[r].klucz.toHtmlEscaped() + QStringLiteral("</p>"));
    widgets::ustawHtml(DBAdvGrid1, r, 1, komorkaStartu(w[r].start));
    widgets::ustawHtml(DBAdvGrid1, r, 2,
                       QStringLiteral("<p align=\"right\">") +
                           QString::fromStdString(util::FormatMoney(w[r].koszyk)) + QStringLiteral("</p>"));
  }
  FWypelnianie = false;
  pokazBiezacy();
}

void Twybor_basen::pokazBiezacy() {
  // Nothing is selected when the list has no current entry (below 0) or when that entry lies past
  // the filled rows.
  if (FLista.biezacy() < 0 || FLista.biezacy() >= DBAdvGrid1->rowCount()) return;
  FWypelnianie = true;
  DBAdvGrid1->setCurrentCell(FLista.biezacy(), 0);
  FWypelnianie = false;
}

void Twybor_basen::kartaCzytnika(const QString& kod) {
  // wybierzKlucz returns a message when the token's key cannot be chosen; the message is shown and
  // the selection stays. A recognised token only moves the selection, and the dialog stays open
  // for OK.
  const std::optional<std::string> komunikat = FLista.wybierzKlucz(kluczZetonu(FDm, kod.trimmed()));
  if (komunikat) {
    FDialogi.komunikat(QString::fromStdString(*komunikat));
    return;
  }
  pokazBiezacy();
}

void Twybor_basen::ok() {
  // OK on an empty list closes the dialog as cancelled, so callers get no id.
  if (FLista.pusta())
    reject();
  else
    accept();
}

}  // namespace vardum::guests
