/*
 * Implements the per-user settings store over ini files. locate maps a root plus section to a file
 * in the settings folder and a section inside it. Reads load that file under a process-wide mutex.
 * Writes go through modify, which also takes an exclusive flock on ".lock" in the folder and
 * replaces the file as a whole. encodeValue quotes and escapes values on write and decodeValue
 * undoes it on read. moveSection, eraseSection and the section queries work on whole subtrees by
 * prefix matching with startsWithPath, while MachineSettings reads its own file without either
 * lock.
 */
#include "platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"

namespace vardum::platform {
namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr const char* kOtherKeysFile = "registry.ini";

// One mutex serialises every read and write in this process. Reads take only this mutex, not the
// folder lock, and see another process's write either whole or not at all, because each write
// replaces the file.
std::mutex& storeMutex() {
  static std::mutex mutex;
  return mutex;
}

// Only ASCII letters are lowered, so a product name maps to the same file name in any locale.
std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Both separators split the path, and empty parts are dropped: "\A\\B/" gives {"A", "B"}.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (const char c : path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// Joins the parts from index `from` with single backslashes and no outer separators, the form of
// ini section names. A `from` at or past the end gives an empty string.
std::string joinPath(const std::vector<std::string>& parts, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (!out.empty()) out += '\\';
    out += parts[i];
  }
  return out;
}

// Where a key path lives: the file and the ini section inside it. An empty
// section with `wholeFile` set means the product key itself.
struct Location {
  std::string file;     // file name inside the settings folder; empty above the product level
  std::string section;  // sub-key path below the file's product key
  bool wholeFile = false;
};

// With the station root and section "Program", the parts are {Software, vardum, vardum.erp,
// Program}, giving file "vardum.erp.ini" and section "Program". With an empty section there are
// three parts, giving section "" and wholeFile. Exactly "Software\vardum" gives an empty file
// name.
Location locate(const std::string& root, const std::string& section) {
  const auto parts = splitPath(root + "\\" + section);
  // The first two parts match ignoring case, and the product name is lowered, so "VARDUM.ERP" and
  // "vardum.erp" share one file.
  if (parts.size() >= 2 && equalsIgnoreCase(parts[0], "Software") && equalsIgnoreCase(parts[1], "vardum")) {
    if (parts.size() == 2) return Location{};
    return Location{lowerAscii(parts[2]) + ".ini", joinPath(parts, 3), parts.size() == 3};
  }
  // Other paths keep their full joined path as the section in registry.ini; an entirely empty path
  // stands for that whole file.
  return Location{kOtherKeysFile, joinPath(parts, 0), parts.empty()};
}

// True when `name` is `prefix` or lies below it, ignoring case: "a\B" is under "A", but "AB" is
// not. An empty prefix matches every name.
bool startsWithPath(const std::string& name, const std::string& prefix) {
  if (prefix.empty()) return true;
  if (name.size() < prefix.size()) return false;
  if (!equalsIgnoreCase(std::string_view(name).substr(0, prefix.size()), prefix)) return false;
  return name.size() == prefix.size() || name[prefix.size()] == '\\';
}

// Values are written as they are unless a blank at either end, a control
// character or a leading double quote would not survive the ini line; those
// are written in double quotes with backslash escapes.
std::string encodeValue(const std::string& value) {
  // An empty value stays plain and is written as nothing; otherwise the end blanks or a leading
  // quote force quoting.
  bool plain = value.empty() || (value.front() != ' ' && value.back() != ' ' && value.front() != '"' &&
                                 value.front() != '\t' && value.back() != '\t');
  for (const char c : value) {
    // A control byte or DEL anywhere forces quoting, wherever it stands.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) plain = false;
  }
  if (plain) return value;
  std::string out = "\"";
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control bytes become \x plus two upper-case hex digits, e.g. byte 0x1B becomes
        // "\x1B".
        if (u < 0x20 || u == 0x7F) {
          static const char* hex = "0123456789ABCDEF";
          out += "\\x";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodeValue(const std::string& raw) {
  // Only a value quoted at both ends is unescaped; anything else comes back exactly as stored,
  // which is how plain values are read.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return raw;
  std::string out;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    const char c = raw[i];
    // A backslash right before the closing quote has nothing to escape and is kept as a literal
    // character.
    if (c != '\\' || i + 1 >= raw.size() - 1) {
      out += c;
      continue;
    }
    const char e = raw[++i];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x':
        // \x needs two hex digits before the closing quote. Otherwise only the 'x' is kept and the
        // backslash dropped, so "\xZ1" reads as "xZ1".
        if (i + 2 < raw.size() - 1 && hexDigit(raw[i + 1]) >= 0 && hexDigit(raw[i + 2]) >= 0) {
          out += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
          i += 2;
        } else {
          out += e;
        }
        break;
      default:
        out += e;
    }
  }
  return out;
}

std::string envFolder(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Exclusive lock of the settings folder for one read-modify-write.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) {
    fd_ = ::open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
    if (fd_ >= 0) {
      // The lock request is retried while a signal interrupts the wait. The lock lasts until the
      // destructor closes the descriptor.
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// configFolder reads the environment on every call, so the path follows the variables as they are
// now.
std::string filePath(const Location& where) { return SettingsStore::configFolder() + where.file; }

IniFile loadFile(const Location& where) {
  // Keys above the product level have no file and read as an empty ini.
  if (where.file.empty()) return {};
  return IniFile::load(filePath(where));
}

bool fileExists(const std::string& path) {
  struct stat st {};
  // Only a regular file counts; a missing path or a directory gives false.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void saveFile(const std::string& file, const IniFile& ini) {
  const std::string folder = SettingsStore::configFolder();
  // makeFolders gets the folder without its trailing slash, and its errno goes into the message.
  if (!makeFolders(folder.substr(0, folder.size() - 1), kFolderMode)) {
    throw SettingsError("Nie można utworzyć folderu ustawień " + folder + ": " + std::strerror(errno));
  }
  const std::string path = folder + file;
  if (!writeFileAtomically(path, ini.serialize(), kFileMode)) {
    throw SettingsError("Nie można zapisać ustawień do pliku " + path + ": " + std::strerror(errno));
  }
}

// Runs one read-modify-write of the file of `where` under both locks.
template <typename Change>
void modify(const Location& where, Change change) {
  // Writes above the product level have no file to hold them and throw before any lock is taken.
  if (where.file.empty()) throw SettingsError("Nieprawidłowa ścieżka klucza ustawień");
  // The mutex comes before the folder lock here, as in eraseSection and moveSection, so threads of
  // this process queue on the mutex.
  std::lock_guard guard(storeMutex());
  const std::string folder = SettingsStore::configFolder();
  // The folder must exist before the lock file can be created in it; a failure surfaces when
  // saveFile retries and throws.
  makeFolders(folder.substr(0, folder.size() - 1), kFolderMode);
  FolderLock lock(folder);
  IniFile ini = loadFile(where);
  // The file is rewritten only when the change reports a difference, so deleting an absent value
  // leaves the file untouched.
  if (change(ini)) saveFile(where.file, ini);
}

}  // namespace

SettingsStore::SettingsStore(std::string root) : root_(std::move(root)) {}

std::string SettingsStore::configFolder() {
  std::string folder = envFolder("VARDUM_CONFIG_DIR");
  if (!folder.empty()) return withSlash(folder);
  folder = envFolder("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored and replaced by $HOME/.config, or by /tmp/.config when
  // HOME is unset or empty.
  if (folder.empty() || folder.front() != '/') {
    const std::string home = envFolder("HOME");
    folder = (home.empty() ? std::string("/tmp") : home) + "/.config";
  }
  return withSlash(folder) + "vardum/";
}

std::string SettingsStore::storeFilePath() { return filePath(locate(kStationRoot, {})); }

std::string SettingsStore::readString(const std::string& section, const std::string& key,
                                      const std::string& def) const {
  const Location where = locate(root_, section);
  std::lock_guard guard(storeMutex());
  // rawValue returns the stored text still encoded; an absent value yields def.
  const auto raw = loadFile(where).rawValue(where.section, key);
  return raw ? decodeValue(*raw) : def;
}

int SettingsStore::readInteger(const std::string& section, const std::string& key, int def) const {
  const Location where = locate(root_, section);
  std::lock_guard guard(storeMutex());
  const auto raw = loadFile(where).rawValue(where.section, key);
  if (!raw) return def;
  const auto value = parseInteger(decodeValue(*raw));
  // Numbers outside the int range return def instead of wrapping, e.g. "3000000000".
  return value && *value >= INT_MIN && *value <= INT_MAX ? static_cast<int>(*value) : def;
}

bool SettingsStore::readBool(const std::string& section, const std::string& key, bool def) const {
  const Location where = locate(root_, section);
  std::lock_guard guard(storeMutex());
  const auto raw = loadFile(where).rawValue(where.section, key);
  if (!raw) return def;
  const std::string text = decodeValue(*raw);
  // "True" and "false" match in any case, then any integer counts, non-zero meaning true: "2"
  // reads true, and "yes" gives def.
  if (equalsIgnoreCase(text, "true")) return true;
  if (equalsIgnoreCase(text, "false")) return false;
  const auto value = parseInteger(text);
  return value ? *value != 0 : def;
}

void SettingsStore::writeString(const std::string& section, const std::string& key,
                                const std::string& value) {
  const Location where = locate(root_, section);
  modify(where, [&](IniFile& ini) {
    ini.writeRaw(where.section, key, encodeValue(value));
    return true;
  });
}

void SettingsStore::writeValues(const std::vector<SettingsValue>& values) {
  if (values.empty()) return;
  std::vector<Location> places;
  places.reserve(values.size());
  for (const SettingsValue& v : values) {
    places.push_back(locate(root_, v.section));
    // Every value must map to the first value's file; this is checked before modify, so a mismatch
    // throws with nothing written.
    if (places.back().file != places.front().file)
      throw SettingsError("Wartości ustawień z różnych plików w jednym zapisie");
  }
  // All values go into one loaded ini and one save, so either all of them reach the file or none
  // do.
  modify(places.front(), [&](IniFile& ini) {
    for (std::size_t i = 0; i < values.size(); ++i)
      ini.writeRaw(places[i].section, values[i].key, encodeValue(values[i].value));
    return true;
  });
}

void SettingsStore::writeInteger(const std::string& section, const std::string& key, int value) {
  writeString(section, key, std::to_string(value));
}

void SettingsStore::writeBool(const std::string& section, const std::string& key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

bool SettingsStore::valueExists(const std::string& section, const std::string& key) const {
  const Location where = locate(root_, section);
  std::lock_guard guard(storeMutex());
  return loadFile(where).valueExists(where.section, key);
}

void SettingsStore::deleteValue(const std::string& section, const std::string& key) {
  const Location where = locate(root_, section);
  modify(where, [&](IniFile& ini) {
    if (!ini.valueExists(where.section, key)) return false;
    ini.deleteValue(where.section, key);
    return true;
  });
}

void SettingsStore::eraseSection(const std::string& section) {
  const Location where = locate(root_, section);
  // Sections above the product level are never erased.
  if (where.file.empty()) return;
  // The product key itself is its whole file, so that file is removed rather than emptied; a
  // missing file is not an error.
  if (where.wholeFile) {
    std::lock_guard guard(storeMutex());
    const std::string folder = configFolder();
    FolderLock lock(folder);
    const std::string path = filePath(where);
    if (fileExists(path) && ::unlink(path.c_str()) != 0) {
      throw SettingsError("Nie można usunąć pliku ustawień " + path + ": " + std::strerror(errno));
    }
    return;
  }
  modify(where, [&](IniFile& ini) {
    bool changed = false;
    // Every section at or below the path is removed, ignoring case: erasing "A" removes "A" and
    // "a\B" but keeps "AB".
    for (const std::string& name : ini.sectionNames()) {
      if (startsWithPath(name, where.section)) {
        ini.eraseSection(name);
        changed = true;
      }
    }
    return changed;
  });
}

bool SettingsStore::sectionExists(const std::string& section) const {
  const Location where = locate(root_, section);
  // Above the product level every key counts as present.
  if (where.file.empty()) return true;
  std::lock_guard guard(storeMutex());
  if (!fileExists(filePath(where))) return false;
  // A product key exists as soon as its file does, even an empty one.
  if (where.wholeFile) return true;
  const IniFile ini = loadFile(where);
  const auto names = ini.sectionNames();
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return startsWithPath(name, where.section); });
}

std::vector<std::string> SettingsStore::sectionNames() const {
  const Location where = locate(root_, {});
  std::vector<std::string> result;
  const auto add = [&](const std::string& name) {
    // Names differing only in case are listed once, under the first spelling met.
    if (name.empty()) return;
    for (const auto& known : result) {
      if (equalsIgnoreCase(known, name)) return;
    }
    result.push_back(name);
  };
  std::lock_guard guard(storeMutex());
  if (where.file.empty()) {
    // Above the product keys: the product files themselves.
    if (DIR* dir = ::opendir(configFolder().c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Hidden files and registry.ini are skipped; each other *.ini file is a product key, e.g.
        // "vardum.erp.ini" lists as "vardum.erp". Only this branch sorts its result.
        if (name.size() > 4 && name.front() != '.' && name.substr(name.size() - 4) == ".ini" &&
            name != kOtherKeysFile) {
          add(name.substr(0, name.size() - 4));
        }
      }
      ::closedir(dir);
    }
    std::sort(result.begin(), result.end());
    return result;
  }
  const IniFile ini = loadFile(where);
  for (const std::string& name : ini.sectionNames()) {
    // Only sections strictly below the path add a name, and only their first level: below "A",
    // section "A\B\C" adds "B".
    if (!startsWithPath(name, where.section) || name.size() == where.section.size()) continue;
    const std::string rest = where.section.empty() ? name : name.substr(where.section.size() + 1);
    add(rest.substr(0, rest.find('\\')));
  }
  return result;
}

std::vector<std::string> SettingsStore::valueNames(const std::string& section) const {
  const Location where = locate(root_, section);
  std::lock_guard guard(storeMutex());
  return loadFile(where).valueNames(where.section);
}

void SettingsStore::moveSection(const std::string& from, const std::string& to) {
  const Location source = locate(root_, from);
  const Location target = locate(root_, to);
  // Moves from or to keys above the product level do nothing.
  if (source.file.empty() || target.file.empty()) return;
  // A move onto the same key or into its own subtree is ignored, e.g. "A" to "A\B" in one file.
  if (source.file == target.file && startsWithPath(target.section, source.section)) return;

  std::lock_guard guard(storeMutex());
  const std::string folder = configFolder();
  makeFolders(folder.substr(0, folder.size() - 1), kFolderMode);
  FolderLock lock(folder);
  // A missing source file means there is nothing to move.
  if (!fileExists(filePath(source))) return;

  IniFile sourceIni = loadFile(source);
  std::vector<std::string> moved;
  for (const std::string& name : sourceIni.sectionNames()) {
    if (startsWithPath(name, source.section)) moved.push_back(name);
  }
  // The source prefix is swapped for the target: moving "A" to "X" turns "A\B" into "X\B". From an
  // empty source section, "B" becomes "X\B". A leading separator left by an empty target is
  // dropped.
  const auto newName = [&](const std::string& name) {
    std::string rest = name.substr(source.section.size());
    if (source.section.empty() && !rest.empty()) rest = "\\" + rest;
    std::string result = target.section + rest;
    if (!result.empty() && result.front() == '\\') result.erase(0, 1);
    return result;
  };

  if (source.file == target.file) {
    for (const std::string& name : moved) sourceIni.renameSection(name, newName(name));
    // When no sections matched, the target key is still created as an empty section.
    if (moved.empty()) sourceIni.ensureSection(target.section);
    saveFile(source.file, sourceIni);
    return;
  }

  IniFile targetIni = loadFile(target);
  if (!target.section.empty()) targetIni.ensureSection(target.section);
  for (const std::string& name : moved) {
    const std::string destination = newName(name);
    targetIni.ensureSection(destination);
    for (const std::string& key : sourceIni.valueNames(name)) {
      // Values are copied still encoded, so nothing is decoded and re-encoded; each key comes from
      // valueNames, so rawValue has a value.
      targetIni.writeRaw(destination, key, *sourceIni.rawValue(name, key));
    }
  }
  // The copy is written first: a crash in between leaves both, never neither.
  saveFile(target.file, targetIni);
  // When the whole product key moved, its file is deleted instead of being rewritten without
  // sections.
  if (source.wholeFile) {
    const std::string path = filePath(source);
    if (::unlink(path.c_str()) != 0) {
      throw SettingsError("Nie można usunąć pliku ustawień " + path + ": " + std::strerror(errno));
    }
    return;
  }
  for (const std::string& name : moved) sourceIni.eraseSection(name);
  saveFile(source.file, sourceIni);
}

std::optional<std::string> MachineSettings::readString(const std::string& keyPath,
                                                       const std::string& name) const {
  // The path is taken from the environment on every call, and an empty variable counts as unset.
  const char* overridePath = std::getenv("VARDUM_MACHINE_SETTINGS");
  const std::string path =
      overridePath != nullptr && *overridePath != '\0' ? overridePath : "/etc/vardum/machine.ini";
  const IniFile ini = IniFile::load(path);
  // The key path is normalised to the section form: "\A\B\" becomes "A\B".
  const std::string section = joinPath(splitPath(keyPath), 0);
  const std::string key = name.empty() ? "@" : name;
  if (!ini.valueExists(section, key)) return std::nullopt;
  return ini.readString(section, key, {});
}

}  // namespace vardum::platform
