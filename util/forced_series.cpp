#include "util/forced_series.h"

#include "platform/settings_store.h"

namespace vardum::util {

std::string WymusPrefix(const platform::SettingsStore& store) {
  return store.readString("EdycjaFaktury", "WymusPrefix", "");
}

}  // namespace vardum::util
