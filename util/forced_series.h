#pragma once

// The document series forced on this station (`EdycjaFaktury`/`WymusPrefix`).
// Read in one place so that every reader sees the same key and default.

#include <string>

namespace vardum::platform {
class SettingsStore;
}

namespace vardum::util {

// The stored value as it is (not trimmed, not cut); empty when not forced.
std::string WymusPrefix(const platform::SettingsStore& store);

}  // namespace vardum::util
