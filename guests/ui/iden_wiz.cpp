/*
 * Builds the frameless identification dialog: a title, a name in red, a room line, the photograph
 * and two buttons wired to accept and reject. The photograph starts as the placeholder.
 * ustawKuracjusza reads the guest in a read-only transaction and hands the result to pokaz, which
 * replaces the labels and the picture. pokaz also records whether a real photograph was shown.
 */
#include "guests/ui/iden_wiz.h"

#include <QGridLayout>
#include <QPainter>

#include "widgets/word_button.h"

namespace vardum::guests {

namespace {
// One size is used for the label, the placeholder and the scaling of real photographs.
const QSize kRozmiarZdjecia(320, 400);
}

QPixmap zdjecieZastepcze(QSize rozmiar) {
  QPixmap pm(rozmiar);
  pm.fill(QColor(230, 230, 230));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(170, 170, 170));
  const qreal w = rozmiar.width(), h = rozmiar.height();
  // Proportions scale with the size: at 320×400 the head circle sits at (96, 48) with a diameter
  // of 128.
  p.drawEllipse(QRectF(w * 0.3, h * 0.12, w * 0.4, w * 0.4));
  // The shoulders: at 320×400 the rectangle starts at (48, 220) and is 224×180, with corners of
  // radius 64.
  p.drawRoundedRect(QRectF(w * 0.15, h * 0.55, w * 0.7, h * 0.45), w * 0.2, w * 0.2);
  return pm;
}

Tiden_wiz::Tiden_wiz(db::TDM1& dm, QWidget* rodzic)
    : QDialog(rodzic, Qt::FramelessWindowHint | Qt::Dialog), FDm(dm) {
  setObjectName("iden_wiz");
  // The object name limits the white background and border to the dialog itself, so its children
  // are not affected.
  setStyleSheet(QStringLiteral("QDialog#iden_wiz { background: white; border: 2px solid gray; }"));
  auto* naglowek = new QLabel(QStringLiteral("IDENTYFIKACJA WIZUALNA"), this);
  QFont f = naglowek->font();
  f.setPointSize(20);
  f.setBold(true);
  naglowek->setFont(f);
  naglowek->setAlignment(Qt::AlignCenter);

  nz = new QLabel(this);
  nz->setObjectName("nz");
  nz->setFont(f);
  nz->setStyleSheet(QStringLiteral("color: red;"));
  nz->setAlignment(Qt::AlignCenter);
  // Plain text, so a name holding "<" is shown as typed and not read as markup.
  nz->setTextFormat(Qt::PlainText);
  pok = new QLabel(this);
  pok->setObjectName("pok");
  // The title's font is reused, so the room line stays bold at 16 points.
  f.setPointSize(16);
  pok->setFont(f);
  pok->setAlignment(Qt::AlignCenter);
  pok->setTextFormat(Qt::PlainText);
  Image3 = new QLabel(this);
  Image3->setObjectName("Image3");
  Image3->setFixedSize(kRozmiarZdjecia);
  Image3->setAlignment(Qt::AlignCenter);
  // The placeholder stays until pokaz replaces it.
  Image3->setPixmap(zdjecieZastepcze(kRozmiarZdjecia));

  Image1 = widgets::przyciskSlowny(this, "Image1", QStringLiteral("OK"), QColor(40, 150, 60),
                                   QRect(0, 0, 180, 90));
  Image2 = widgets::przyciskSlowny(this, "Image2", QStringLiteral("Anuluj"), QColor(190, 50, 50),
                                   QRect(0, 0, 180, 90));
  connect(Image1, &QToolButton::clicked, this, &QDialog::accept);
  connect(Image2, &QToolButton::clicked, this, &QDialog::reject);

  auto* uklad = new QGridLayout(this);
  uklad->addWidget(naglowek, 0, 0, 1, 2);
  uklad->addWidget(nz, 1, 0, 1, 2);
  uklad->addWidget(pok, 2, 0, 1, 2);
  uklad->addWidget(Image3, 3, 0, 1, 2, Qt::AlignCenter);
  // Cancel sits on the left and OK on the right of the bottom row.
  uklad->addWidget(Image2, 4, 0, Qt::AlignLeft);
  uklad->addWidget(Image1, 4, 1, Qt::AlignRight);

  TimeOut1 = new widgets::TTimeOut(this);
  TimeOut1->setEnabled(true);
}

void Tiden_wiz::ustawKuracjusza(int id) {
  // The transaction only lives for the read; pokaz needs just the copied data.
  db::Transaction tr = FDm.newTransaction(db::TxKind::ReadOnly);
  pokaz(czytajIdentyfikacje(tr, id));
}

bool Tiden_wiz::pokaz(const DaneIdentyfikacji& d) {
  nz->setText(d.nazwisko);
  pok->setText(d.pokoj);
  QPixmap zdjecie;
  // Decoding is only tried for non-empty bytes; a failed decode leaves FZdjecie false and shows
  // the placeholder.
  FZdjecie = !d.zdjecie.isEmpty() && zdjecie.loadFromData(d.zdjecie, "JPG");
  // KeepAspectRatio fits the photograph inside 320×400 without distorting it.
  Image3->setPixmap(FZdjecie ? zdjecie.scaled(kRozmiarZdjecia, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : zdjecieZastepcze(kRozmiarZdjecia));
  return FZdjecie;
}

}  // namespace vardum::guests
