#pragma once

// Drives a fiscal printer driver with device answers taken from a fuzz
// input. The first byte chooses the operation, the second how answers
// arrive:
//  - raw: the rest of the input is the byte stream the printer sends, read
//    across every command (framing, checksums and all are the fuzzer's);
//  - framed: each command the driver sends is answered with the next
//    length-prefixed chunk, wrapped in the protocol's frame with a valid
//    checksum, so that the fuzzer reaches the answer checks behind the
//    checksum.
// Messages the driver shows are dropped; nothing touches a device.

#include "fiscal/fiscal_printer.h"
#include "fuzz/fuzz_input.h"

#include <functional>
#include <memory>

namespace vardum::fuzz {

struct RamkaProtokolu {
  QByteArray start;
  QByteArray stop;
  fiscal::TFuncCRC crc;  // empty: no checksum
};

// The operations a fuzz input chooses from (first byte modulo their
// number): status, identification, VAT rates, a receipt, the reports, the
// clock, the drawer and the confirmations.
std::size_t liczbaOperacji();
void wykonajOperacje(fiscal::TDrukarkaFiskalna& drukarka, std::size_t numer);

// Runs one operation of `drukarka` (a driver not connected) against the
// answers in `data`.
void uruchomDrukarke(std::unique_ptr<fiscal::TDrukarkaFiskalna> drukarka, const RamkaProtokolu& ramka,
                     const std::uint8_t* data, std::size_t size,
                     const std::function<void(fiscal::TDrukarkaFiskalna&, std::uint8_t tryb)>& ustaw = {});

}  // namespace vardum::fuzz

namespace vardum::fuzz {

// Cuts `bytes` into frames with `parser` (a framing::FrameParser) and checks
// each frame's body with `sprawdz`.
template <class Parser, class Sprawdz>
void przejdzRamki(Parser parser, const QByteArray& bytes, Sprawdz sprawdz) {
  for (char c : bytes)
    if (parser.feed(c) == Parser::Result::Frame) sprawdz(parser.body());
}

}  // namespace vardum::fuzz
