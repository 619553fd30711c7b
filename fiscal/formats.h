#pragma once

// Text and number formats the drivers put into frames. Never through the
// process locale: every separator is given explicitly.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vardum::fiscal::format {

// A text field for a frame: Windows-1250 bytes, every byte below 0x20
// replaced by a space (a TAB, CR or LF inside a name would shift the fields
// of a fiscal receipt), cut to `maxBytes` bytes when that is not negative.
QByteArray pole(const QString& text, int maxBytes = -1);
// The first `n` characters of a text (for texts that are cut and then
// joined before they are encoded).
QString lewe(const QString& text, int n);

// Quantity in the pattern "0.####": at least one integer digit, at most four
// decimals, no trailing zeros, `separator` as the decimal separator.
QByteArray ilosc(long double value, char separator);
// Amount in grosze as "0.00" with ".": 1234 -> "12.34", -5 -> "-0.05".
QByteArray kwota(std::int64_t grosze);
// Amount in grosze as "0.00" with ".", 0.00 when negative.
QByteArray kwotaNieujemna(std::int64_t grosze);
// Integer as decimal text.
QByteArray liczba(std::int64_t value);
// A number as the station prints it in text: shortest form, "," separator.
QString liczbaTekst(long double value);
// Currency with 2 decimals in the station's Polish format: "1 234,50 zł".
QString waluta(long double value);

}  // namespace vardum::fiscal::format
