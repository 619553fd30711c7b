#include "reports/ui/podglad.h"

#include "reports/render.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vardum::reports {

TPodglad::TPodglad(ModelWydruku model, QWidget* rodzic) : QDialog(rodzic), FModel(std::move(model)) {
  setWindowTitle(FModel.tytul.isEmpty() ? QStringLiteral("Podgląd wydruku") : FModel.tytul);
  auto* uklad = new QVBoxLayout(this);
  auto* przyciski = new QHBoxLayout;
  auto* poprzednia = new QPushButton(QStringLiteral("<"), this);
  auto* nastepna = new QPushButton(QStringLiteral(">"), this);
  FNumer = new QLabel(this);
  FDrukuj = new QPushButton(QStringLiteral("Drukuj"), this);
  FDrukuj->setObjectName(QStringLiteral("Drukuj"));
  FDrukarka = new QLabel(this);
  FDrukarka->setObjectName(QStringLiteral("drukarka"));
  auto* pdf = new QPushButton(QStringLiteral("Zapisz PDF"), this);
  auto* zamknij = new QPushButton(QStringLiteral("Zamknij"), this);
  for (QWidget* w :
       {static_cast<QWidget*>(poprzednia), static_cast<QWidget*>(FNumer), static_cast<QWidget*>(nastepna),
        static_cast<QWidget*>(FDrukuj), static_cast<QWidget*>(pdf), static_cast<QWidget*>(zamknij)})
    przyciski->addWidget(w);
  uklad->addLayout(przyciski);
  // The printer on a line of its own: the buttons keep within an 800 px screen.
  FDrukarka->setWordWrap(true);
  uklad->addWidget(FDrukarka);
  auto* przewijanie = new QScrollArea(this);
  FObraz = new QLabel;
  przewijanie->setWidget(FObraz);
  przewijanie->setWidgetResizable(false);
  uklad->addWidget(przewijanie, 1);

  connect(poprzednia, &QPushButton::clicked, this, [this] { pokazStrone(FStrona - 1); });
  connect(nastepna, &QPushButton::clicked, this, [this] { pokazStrone(FStrona + 1); });
  connect(FDrukuj, &QPushButton::clicked, this, [this] {
    if (drukuj) drukuj();
  });
  connect(pdf, &QPushButton::clicked, this, [this] {
    const QString plik =
        QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz PDF"), {}, QStringLiteral("PDF (*.pdf)"));
    if (!plik.isEmpty()) zapiszPdf(plik);
  });
  connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
  resize(900, 1000);
  pokazStrone(0);
}

// The caller sets `drukuj` after the window is made: the button follows it
// when shown. Without a printer the button stays in its place, disabled, and
// the label says so (a hidden button left the operator looking for it).
void TPodglad::pokazDrukowanie() {
  const bool moze = static_cast<bool>(drukuj);
  FDrukuj->setEnabled(moze);
  if (moze)
    FDrukarka->setText(QStringLiteral("Drukarka: ") +
                       (opisDrukarki.isEmpty() ? QString::fromUtf8(kDrukarkaDomyslna) : opisDrukarki));
  else
    FDrukarka->setText(QString::fromUtf8(kBrakDrukarkiPodgladu));
  FDrukarka->setStyleSheet(moze ? QString() : QStringLiteral("color: #b00000; font-weight: bold"));
}

// An A4 page wants 900 x 1000 px, which the station's 1024 x 768 screen does
// not have: the window keeps within the screen and scrolls.
void TPodglad::showEvent(QShowEvent* e) {
  pokazDrukowanie();
  if (const QScreen* s = screen()) {
    const QRect ekran = s->availableGeometry();
    const QSize ramka = frameGeometry().size() - size();  // the title bar, when there is one
    resize(std::min(width(), ekran.width() - ramka.width()),
           std::min(height(), ekran.height() - ramka.height()));
    move(ekran.left() + (ekran.width() - frameGeometry().width()) / 2,
         ekran.top() + (ekran.height() - frameGeometry().height()) / 2);
  }
  QDialog::showEvent(e);
}

void TPodglad::pokazStrone(int i) {
  pokazDrukowanie();
  const int n = static_cast<int>(FModel.strony.size());
  FStrona = std::clamp(i, 0, std::max(0, n - 1));
  FNumer->setText(QStringLiteral("%1 / %2").arg(n ? FStrona + 1 : 0).arg(n));
  if (n == 0) {
    FObraz->clear();
    return;
  }
  FObraz->setPixmap(QPixmap::fromImage(doObrazu(FModel.strony[FStrona], 100)));
  FObraz->adjustSize();
}

bool TPodglad::zapiszPdf(const QString& plik) {
  QFile f(plik);
  if (!f.open(QIODevice::WriteOnly) || f.write(doPdf(FModel)) < 0) return false;
  f.close();
  if (zapisanoPdf) zapisanoPdf(plik);
  return true;
}

void pokazPodglad(const PodgladRaportu& p, session::Dialogs& dialogi, QWidget* rodzic) {
  TPodglad okno(p.model, rodzic);
  okno.opisDrukarki = QString::fromStdString(p.drukarka).trimmed();
  if (p.drukuj)
    okno.drukuj = [&p, &dialogi] {
      const WynikRaportu w = p.drukuj();
      if (!w.ok) dialogi.komunikat(QString::fromStdString(w.komunikat));
    };
  if (p.zapisanoPdf) okno.zapisanoPdf = [&p](const QString& plik) { p.zapisanoPdf(plik.toStdString()); };
  okno.exec();
}

}  // namespace vardum::reports
