// RFID card reader blocks: the collector cuts any byte stream into bounded
// blocks, and every block decodes to a card code.
#include "platform/card_reader.h"

#include <cstdlib>

using namespace vardum::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CardBlockCollector zbieracz;
  // A byte 0xFF stands for the reader falling quiet; the bytes between go
  // in as one received chunk.
  QByteArray kawalek;
  auto oddaj = [&](const std::optional<QByteArray>& blok) {
    if (!blok) return;
    if (blok->size() > CardBlockCollector::kMaxBlock) std::abort();
    decodeCardBlock(*blok);
  };
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0xFF) {
      // Everything the chunk completes comes out one block at a time.
      for (auto b = zbieracz.add(kawalek); b; b = zbieracz.add(QByteArray())) oddaj(b);
      kawalek.clear();
      oddaj(zbieracz.finish());
      continue;
    }
    kawalek.append(static_cast<char>(data[i]));
  }
  decodeCardBlock(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
