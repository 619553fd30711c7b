// Ini files: any bytes parse, and what the parser makes of them writes out
// as text that reads back to the same file.
#include "platform/ini_file.h"

#include <cstdlib>
#include <string>

using namespace vardum::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const IniFile ini = IniFile::parse(bytes);
  const std::string tekst = ini.serialize();
  if (IniFile::parse(tekst).serialize() != tekst) std::abort();
  for (const std::string& sekcja : ini.sectionNames()) {
    for (const std::string& klucz : ini.valueNames(sekcja)) {
      ini.readString(sekcja, klucz, "");
      ini.readInteger(sekcja, klucz, 0);
      ini.readBool(sekcja, klucz, false);
    }
  }
  parseInteger(bytes);
  return 0;
}
