#include "util/forced_series.h"

#include "platform/settings_store.h"
#include "util/text.h"

namespace vardum::util {

std::string WymusPrefix(const platform::SettingsStore& store) {
  return store.readString("EdycjaFaktury", "WymusPrefix", "");
}

std::string WymuszonaSeria(std::string_view wymusPrefix) {
  const std::string t = Trim(wymusPrefix);
  std::size_t znaki = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // A byte that does not continue a UTF-8 sequence starts a character.
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && znaki++ == 2) return t.substr(0, i);
  }
  return t;
}

}  // namespace vardum::util
