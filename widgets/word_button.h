#pragma once

// The station's touch tiles: a picture button with a word on it.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QToolButton>

namespace vardum::widgets {

QPixmap obrazekPrzycisku(const QString& slowo, QColor kolor, QSize rozmiar);
QToolButton* przyciskSlowny(QWidget* rodzic, const char* nazwa, const QString& slowo, QColor kolor,
                            QRect miejsce);

}  // namespace vardum::widgets
