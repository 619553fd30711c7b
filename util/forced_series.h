#pragma once

// The document series forced on this station (`EdycjaFaktury`/`WymusPrefix`).
// Read in one place so that every reader sees the same key and default, and
// cut in one place so that every document gets the same series.

#include <string>
#include <string_view>

namespace vardum::platform {
class SettingsStore;
}

namespace vardum::util {

// The stored value as it is (not trimmed, not cut); empty when not forced.
// The receipt register is this value trimmed.
std::string WymusPrefix(const platform::SettingsStore& store);

// The series a stored value forces on basket rows, issue notes and reports:
// its first 2 characters after trimming; empty when not forced.
std::string WymuszonaSeria(std::string_view wymusPrefix);

}  // namespace vardum::util
