#pragma once

// Elzab STX protocol framing as pure functions. A frame is STX, payload,
// four upper-case hex digits of CRC-16/ARC of the payload, ETX (see
// framing.h for the checksum and the byte parser). The payload is the
// command number in decimal, FS, a three-letter mnemonic and its fields,
// each field introduced by GS and a letter, sub-fields separated by RS.
// An answer repeats the number: STX, number, FS, status code, optional
// fields, checksum, ETX.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace vardum::fiscal::framing::elzabstx {

inline constexpr char FS = 0x1C;
inline constexpr char GS = 0x1D;
inline constexpr char RS = 0x1E;

// number + FS + command
QByteArray polecenie(std::int32_t numer, const QByteArray& rozkaz);

// The answer holds STX immediately followed by `numer`, and FS.
bool odpowiedzPoprawna(const QByteArray& odp, std::int32_t numer);

// The status code: the text after the first FS up to the next GS (or, when
// there is none, up to the last five characters: checksum and ETX). No
// number reads as 0 (success).
std::int32_t kodStatusu(const QByteArray& odp);

// The printer's text of an error from the answer to "YER": the answer must
// hold numer + FS + GS + "T" + code; the text begins after the first GS "U"
// following GS "T" and ends before the last five characters.
std::optional<QByteArray> tekstBledu(const QByteArray& odp, std::int32_t numer, std::int32_t kod);

// A status word of the answer to "YSR": the 8 hexadecimal characters after
// `marker` (for example "SA2" RS "B").
struct SlowoStatusu {
  enum class Wynik { Ok, BrakMarkera, NieHex };
  Wynik wynik = Wynik::BrakMarkera;
  std::uint32_t wartosc = 0;
};
SlowoStatusu slowoStatusu(const QByteArray& odp, const QByteArray& marker);

// Markers of the two status words.
QByteArray markerSA2();
QByteArray markerSA4();

// An answer frame as a printer sends it (used by the virtual printer).
QByteArray ramkaOdpowiedzi(const QByteArray& payload);

}  // namespace vardum::fiscal::framing::elzabstx
