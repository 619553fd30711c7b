// vardum-jxt-icons CATEGORY_FILE PROGRAM_FOLDER
// Draws the pictures of the shipped category file into the program folder:
// IKONKI/<n>.png for every enabled category (a coloured tile with the
// initials of its name) and STOLIKI/<n>.png for every named table (a table
// seen from above with its chairs). Existing pictures are left as they are.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

#include "platform/ini_file.h"
#include "sales/tables.h"
#include "session/station_settings.h"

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

// A round table seen from above with four chairs, on a transparent ground.
QImage obrazekStolika() {
  constexpr int kBok = 100;
  QImage img(kBok, kBok, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor krzeslo(120, 144, 156), blat(176, 120, 72);
  p.setPen(QPen(krzeslo.darker(140), 2));
  p.setBrush(krzeslo);
  // Drawn in the upper part: the table's name label lies over the lower one.
  for (const QRectF& r :
       {QRectF(40, 2, 20, 12), QRectF(40, 62, 20, 12), QRectF(18, 28, 12, 20), QRectF(70, 28, 12, 20)})
    p.drawRoundedRect(r, 4, 4);
  QRadialGradient g(QPointF(44, 32), 30);
  g.setColorAt(0, blat.lighter(130));
  g.setColorAt(1, blat);
  p.setPen(QPen(blat.darker(150), 2));
  p.setBrush(g);
  p.drawEllipse(QRectF(29, 17, 42, 42));
  return img;
}

bool zapisz(const QImage& img, const QString& plik) {
  if (img.save(plik, "PNG")) return true;
  std::fprintf(stderr, "vardum-jxt-icons: cannot write %s\n", plik.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: vardum-jxt-icons CATEGORY_FILE PROGRAM_FOLDER\n");
    return 2;
  }
  const std::string plikKategorii = argv[1];
  const QString program = QString::fromLocal8Bit(argv[2]);
  const QString ikonki = program + "/IKONKI", stoliki = program + "/STOLIKI";
  if (!QDir().mkpath(ikonki) || !QDir().mkpath(stoliki)) {
    std::fprintf(stderr, "vardum-jxt-icons: cannot create the picture folders in %s\n", argv[2]);
    return 1;
  }
  int kategorie = 0, stolikow = 0;
  const vardum::session::Categories lista = vardum::session::readCategories(plikKategorii);
  for (int n = 1; n <= int(lista.size()); ++n) {
    const auto& k = lista[n - 1];
    const QString plik = ikonki + "/" + QString::number(n) + ".png";
    if (!k.enabled() || k.nazwa.empty() || QFileInfo::exists(plik)) continue;
    if (!zapisz(obrazek(n, QString::fromStdString(k.nazwa)), plik)) return 1;
    ++kategorie;
  }
  // Every table of every room.
  const auto uklad = vardum::platform::IniFile::load(plikKategorii);
  const QImage stolik = obrazekStolika();
  for (int n = 1; n <= vardum::sales::kSal * vardum::sales::kStolikowNaSali; ++n) {
    const QString plik = stoliki + "/" + QString::number(n) + ".png";
    if (vardum::sales::nazwaStolika(uklad, n).empty() || QFileInfo::exists(plik)) continue;
    if (!zapisz(stolik, plik)) return 1;
    ++stolikow;
  }
  std::printf("%d category and %d table pictures drawn in %s\n", kategorie, stolikow, argv[2]);
  return 0;
}
