#pragma once

// Typed per-user settings store with the key tree of the back-office product
// ("Software\vardum\vardum.erp\"): sections are sub-keys below a root path,
// each holding typed values (string, integer, boolean).
//
// The store is one file per user in the XDG configuration folder
// (override with VARDUM_CONFIG_DIR). Every write replaces the file atomically
// (temporary file, fsync, rename), so a crash mid-write never loses settings.
// The file is created readable by its owner only: it may hold pairing keys.

#include <optional>
#include <string>
#include <vector>

namespace vardum::platform {

class SettingsStore {
 public:
  // The tree every station setting lives under.
  static constexpr const char* kStationRoot = "Software\\vardum\\vardum.erp\\";

  // `root` is a key path such as kStationRoot; sections are sub-keys of it.
  explicit SettingsStore(std::string root = kStationRoot);

  std::string readString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int readInteger(const std::string& section, const std::string& key, int def) const;
  bool readBool(const std::string& section, const std::string& key, bool def) const;

  void writeString(const std::string& section, const std::string& key, const std::string& value);
  void writeInteger(const std::string& section, const std::string& key, int value);
  void writeBool(const std::string& section, const std::string& key, bool value);

  bool valueExists(const std::string& section, const std::string& key) const;
  void deleteValue(const std::string& section, const std::string& key);
  // Removes the section with all its values and sub-sections.
  void eraseSection(const std::string& section);
  bool sectionExists(const std::string& section) const;
  std::vector<std::string> sectionNames() const;
  std::vector<std::string> valueNames(const std::string& section) const;

  // Moves a whole key (section with sub-keys) to another name in the same root.
  void moveSection(const std::string& from, const std::string& to);

  // Path of the backing file (for diagnostics and tests).
  static std::string storeFilePath();

 private:
  std::string root_;
};

// Read-only view of the machine-wide keys (update service registration).
// Backed by /etc/vardum/machine.ini, overridable with VARDUM_MACHINE_SETTINGS.
class MachineSettings {
 public:
  std::optional<std::string> readString(const std::string& keyPath, const std::string& name) const;
};

}  // namespace vardum::platform
