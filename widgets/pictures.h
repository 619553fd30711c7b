#pragma once

// The station's own pictures, drawn at run time: touch tiles for the action
// pictures, the dialog backgrounds and the two receipt pictures.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace vardum::widgets {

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
  Informacja,
  Klepsydra,
  Pomoc,
};

QPixmap obrazek(Obrazek rodzaj, QSize rozmiar);

// Rounded panel used as the background of the borderless dialogs.
QPixmap tloOkna(QSize rozmiar, QColor kolor);

// Cuts `okno` to the rounded shape of `tloOkna`, now and whenever it is
// resized. A window shape works on every X server; a translucent window
// without a compositing manager blacks out the windows below it.
void zaokraglijOkno(QWidget* okno);

}  // namespace vardum::widgets
