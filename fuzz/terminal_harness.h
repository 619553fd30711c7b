#pragma once

// Drives a payment terminal driver with terminal messages taken from a fuzz
// input. The first byte chooses a payment, a connection test or a pairing,
// the second how messages arrive:
//  - raw: each read takes the next length-prefixed chunk as it is;
//  - framed: chunks longer than one byte come wrapped in the protocol's
//    frame (`ramka`), optionally encrypted first with the stored pairing key
//    (`szyfruj`), so that the fuzzer reaches the dialogue behind the frame
//    check and the cipher.
// Messages for the cashier are dropped; no socket is opened.

#include "fuzz/fuzz_input.h"
#include "terminals/term_plat.h"

#include <functional>

namespace vardum::fuzz {

struct ProtokolTerminala {
  std::string nazwa;  // the configured protocol name ("POLCARD", "PAYTEL", ...)
  std::function<QByteArray(const QByteArray&)> ramka;
  std::function<QByteArray(const QByteArray&)> szyfruj;  // empty: no cipher
  std::string dane;                                      // the terminal data setting
  std::function<void(terminals::TUstawieniaPamiec&)> ustawienia;
};

// Runs one call of the configured protocol. `realizuj`, when given, replaces
// Tterm_plat::realizuj_platnosc (protocols whose connecting step the fuzzer
// cannot take part in).
void uruchomTerminal(const ProtokolTerminala& protokol, const std::uint8_t* data, std::size_t size,
                     const std::function<bool(terminals::Tterm_plat&, terminals::TTransportTerminala&,
                                              long double&)>& realizuj = {});

}  // namespace vardum::fuzz
