#pragma once

// Paytel and Pekao speak one protocol; the two fuzz targets differ in the
// configured name and the stored key's name.

#include "fuzz/terminal_harness.h"
#include "terminals/ramki.h"
#include "terminals/szyfr.h"

namespace vardum::fuzz {

// The pairing key stored for terminal "TERM0001": messages the fuzzer marks
// as encrypted are encrypted with it.
inline const QByteArray& kluczParowania() {
  static const QByteArray k = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
  return k;
}

inline void uruchomPaytel(const std::string& nazwa, const std::string& przedrostek, const std::uint8_t* data,
                          std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  terminals::tnij_ramke(bytes);
  terminals::paytel_odszyfruj(kluczParowania(), bytes);
  const ProtokolTerminala protokol{
      nazwa, &terminals::ramka_stx,
      [](const QByteArray& b) { return terminals::paytel_zaszyfruj(kluczParowania(), b); }, "",
      [przedrostek](terminals::TUstawieniaPamiec& u) {
        u.zapiszTekst("TerminalePlatnicze", przedrostek + "TERM0001",
                      kluczParowania().toHex().toUpper().toStdString());
      }};
  uruchomTerminal(protokol, data, size);
}

}  // namespace vardum::fuzz
