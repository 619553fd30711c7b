#pragma once

// Typed per-user settings store with the key tree of the back-office product
// ("Software\vardum\vardum.erp\"): sections are sub-keys below a root path,
// each holding typed values (string, integer, boolean).
//
// The store is one file per user in the XDG configuration folder
// ($XDG_CONFIG_HOME/vardum/, default ~/.config/vardum/; override the folder
// with VARDUM_CONFIG_DIR). Each product key "Software\vardum\<product>\" is
// one file "<product>.ini" (lower case), so the station's tree is
// "vardum.erp.ini"; its ini sections are the sub-key paths below the product
// key ("vardum.jxt", "Program", "A\B"). Key paths outside "Software\vardum\"
// go to "registry.ini" under their full path. Key and value names ignore ASCII
// case, as in the registry.
//
// Every write replaces the file atomically (temporary file, fsync, rename), so
// a crash mid-write never loses settings; writers of several processes are
// serialised with a lock file. The file is created readable by its owner only:
// it may hold pairing keys. Integers are stored as decimal text, booleans as
// "1"/"0" ("True"/"False" are read too).

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vardum::platform {

// Thrown by the write operations when the settings file cannot be written.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value of a write of several values at once (SettingsStore::writeValues).
struct SettingsValue {
  std::string section;
  std::string key;
  std::string value;  // as writeString takes it (integers decimal, booleans "1"/"0")
};

class SettingsStore {
 public:
  // The tree every station setting lives under.
  static constexpr const char* kStationRoot = "Software\\vardum\\vardum.erp\\";

  // `root` is a key path such as kStationRoot; sections are sub-keys of it.
  explicit SettingsStore(std::string root = kStationRoot);

  std::string readString(const std::string& section, const std::string& key, const std::string& def) const;
  int readInteger(const std::string& section, const std::string& key, int def) const;
  bool readBool(const std::string& section, const std::string& key, bool def) const;

  void writeString(const std::string& section, const std::string& key, const std::string& value);
  void writeInteger(const std::string& section, const std::string& key, int value);
  void writeBool(const std::string& section, const std::string& key, bool value);
  // Writes all values in one replacement of the settings file: after a
  // failure (thrown as SettingsError) none of them is written. All sections
  // must lie below one product key (one file); values of another file throw
  // before anything is written.
  void writeValues(const std::vector<SettingsValue>& values);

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
  // Folder of the settings files, with a trailing separator.
  static std::string configFolder();
  // The root this store was opened at.
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// Read-only view of the machine-wide keys (update service registration).
// Backed by /etc/vardum/machine.ini, overridable with VARDUM_MACHINE_SETTINGS.
// Each key path is an ini section without the leading and trailing
// separators ("Software\Kelvarro\ZVK"); the default value (empty name) is "@".
class MachineSettings {
 public:
  std::optional<std::string> readString(const std::string& keyPath, const std::string& name) const;
};

}  // namespace vardum::platform
