#pragma once

// The station's own pictures, drawn at run time: touch tiles for the action
// pictures, the dialog backgrounds and the two receipt pictures.

#include <QColor>
#include <QPixmap>
#include <QString>

namespace vardum::app {

enum class Obrazek {
  Tak,
  Nie,
  Ok,
  Anuluj,
  Paragon0,
  Paragon1,
  Stoliki,
  Karnety,
  Szuflada,
  Kaucje,
  Rozliczenie,
  Historia,
  Blokada,
  Wyjscie,
  Pytajnik,
  Klepsydra,
  Pomoc,
};

QPixmap obrazek(Obrazek rodzaj, QSize rozmiar);

// Rounded panel used as the background of the borderless dialogs.
QPixmap tloOkna(QSize rozmiar, QColor kolor);

}  // namespace vardum::app
