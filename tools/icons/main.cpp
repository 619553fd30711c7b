// vardum-jxt-icons CATEGORY_FILE FOLDER
// Draws a picture for every enabled category of the category file into
// FOLDER/<n>.png: a coloured tile with the initials of the category's name.
// Existing pictures are left as they are.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

#include "app/station_config.h"

namespace {

// The size the home screen gives a picture (a 100 × 100 button less its caption).
constexpr int kSzerokosc = 92;
constexpr int kWysokosc = 78;

// First letters of the first two words, or the first two letters of one word.
QString inicjaly(const QString& nazwa) {
  const QStringList slowa = nazwa.split(QChar(' '), Qt::SkipEmptyParts);
  if (slowa.isEmpty()) return {};
  if (slowa.size() == 1) return slowa[0].left(2);
  return QString(slowa[0][0].toUpper()) + slowa[1][0].toUpper();
}

QImage obrazek(int numer, const QString& nazwa) {
  static const QColor kolory[] = {{196, 98, 45}, {46, 125, 50}, {21, 101, 192}, {173, 20, 87},
                                  {0, 131, 143}, {239, 108, 0}, {94, 53, 177},  {130, 119, 23},
                                  {198, 40, 40}, {55, 71, 79},  {0, 105, 92},   {109, 76, 65}};
  const QColor kolor = kolory[(numer - 1) % (sizeof kolory / sizeof kolory[0])];
  QImage img(kSzerokosc, kWysokosc, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, kWysokosc);
  g.setColorAt(0, kolor.lighter(135));
  g.setColorAt(1, kolor);
  // The tile keeps clear of the caption under the picture.
  const QRectF miejsce(12, 0, kSzerokosc - 24, kWysokosc - 14);
  QPainterPath kafelek;
  kafelek.addRoundedRect(miejsce, 14, 14);
  p.fillPath(kafelek, g);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(28);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(miejsce, Qt::AlignCenter, inicjaly(nazwa));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: vardum-jxt-icons CATEGORY_FILE FOLDER\n");
    return 2;
  }
  const vardum::app::Categories kategorie = vardum::app::readCategories(argv[1]);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "vardum-jxt-icons: cannot create %s\n", argv[2]);
    return 1;
  }
  int narysowane = 0;
  for (int n = 1; n <= int(kategorie.size()); ++n) {
    const auto& k = kategorie[n - 1];
    const QString plik = folder + "/" + QString::number(n) + ".png";
    if (!k.enabled() || k.nazwa.empty() || QFileInfo::exists(plik)) continue;
    if (!obrazek(n, QString::fromStdString(k.nazwa)).save(plik, "PNG")) {
      std::fprintf(stderr, "vardum-jxt-icons: cannot write %s\n", plik.toLocal8Bit().constData());
      return 1;
    }
    ++narysowane;
  }
  std::printf("%d category pictures drawn in %s\n", narysowane, argv[2]);
  return 0;
}
