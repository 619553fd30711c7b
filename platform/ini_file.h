#pragma once

// Ini files of the station: "vardum.jxt.ini" in the program folder and
// "vardum.jxtSK.ini" in the data folder, and the backing of the settings store.
//
// Sections and keys are matched without regard to ASCII case and keep the
// order (and the comments) of the file. Files are read as UTF-8; a file that
// is not valid UTF-8 is taken as Windows-1250 (older stations wrote that).
// Files are always written as UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardum::platform {

class IniFile {
 public:
  IniFile() = default;

  // Reads a file; a missing or unreadable file gives an empty ini.
  static IniFile load(const std::string& path);
  // Parses the bytes of an ini file (UTF-8 or Windows-1250).
  static IniFile parse(std::string_view bytes);
  // The file's text in UTF-8.
  std::string serialize() const;
  // Writes the file atomically (temporary file, then rename). False on error.
  bool save(const std::string& path, unsigned mode = 0644) const;

  // Value as it stands after "=", without surrounding blanks; nullopt when missing.
  std::optional<std::string> rawValue(std::string_view section, std::string_view key) const;
  // Writes the value as it is (no quoting); line breaks become blanks.
  void writeRaw(std::string_view section, std::string_view key, std::string_view value);

  // Reads the way Windows ini files do: a value wrapped in a pair of double
  // or single quotes loses them. A missing value gives the default.
  std::string readString(std::string_view section, std::string_view key, const std::string& def) const;
  int readInteger(std::string_view section, std::string_view key, int def) const;
  bool readBool(std::string_view section, std::string_view key, bool def) const;
  // Values with leading or trailing blanks are quoted so that they read back.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, int value);
  void writeBool(std::string_view section, std::string_view key, bool value);

  bool sectionExists(std::string_view section) const;
  bool valueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> sectionNames() const;
  std::vector<std::string> valueNames(std::string_view section) const;
  void deleteValue(std::string_view section, std::string_view key);
  void eraseSection(std::string_view section);
  // Adds an empty section when it is missing.
  void ensureSection(std::string_view section);
  // Renames a section; its values merge into an existing section of the new name.
  void renameSection(std::string_view from, std::string_view to);

  bool empty() const { return sections_.empty(); }

 private:
  struct Line {
    std::string key;    // empty for comments and blank lines
    std::string value;  // value of an entry, or the whole raw line
    bool entry = false;
  };
  struct Section {
    std::string name;
    bool header = true;  // false for lines before the first header
    std::vector<Line> lines;
  };

  Section* find(std::string_view section);
  const Section* find(std::string_view section) const;
  Section& obtain(std::string_view section);

  std::vector<Section> sections_;
};

// Case-insensitive comparison of ASCII letters (other bytes compare exactly).
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Parses an optionally signed decimal integer with surrounding blanks; nullopt otherwise.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace vardum::platform
