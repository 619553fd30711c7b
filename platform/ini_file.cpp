/*
 * Keeps an ini file as an ordered list of sections, each a list of lines in which key=value
 * entries sit beside comments and blank lines kept verbatim, so serialize writes back everything
 * that was not changed. parse builds that list from UTF-8 or converted Windows-1250 bytes. Lookups
 * go through find and rawValue, which match names case-insensitively and take the first match; the
 * typed read and write methods convert on top of rawValue and writeRaw.
 */
#include "platform/ini_file.h"

#include <charconv>
#include <climits>

#include "platform/atomic_file.h"
#include "platform/code_pages.h"

namespace vardum::platform {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimView(std::string_view s) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string singleLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// from_chars takes no plus sign, so one is dropped first: "  +42 " gives 42, while "12a" and an
// empty text give nullopt, and a value beyond long long fails with an error code and also gives
// nullopt.
std::optional<long long> parseInteger(std::string_view text) {
  text = trimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

IniFile IniFile::load(const std::string& path) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) return {};
  return parse(bytes);
}

IniFile IniFile::parse(std::string_view bytes) {
  // A UTF-8 byte order mark is dropped before the validity check.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string converted;
  if (!isValidUtf8(bytes)) {
    converted = windows1250ToUtf8(bytes);
    // bytes now views converted, which must outlive the parse loop below.
    bytes = converted;
  }

  IniFile ini;
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    auto eol = bytes.find('\n', pos);
    if (eol == std::string_view::npos) eol = bytes.size();
    std::string_view line = bytes.substr(pos, eol - pos);
    // When the last line has no line feed, pos goes past the end and the loop ends.
    pos = eol + 1;
    // CR LF, and CR CR LF of a file saved twice in text mode: every CR
    // before the line feed belongs to the line end.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view trimmed = trimView(line);
    // A header needs both brackets after trimming; "[Main]" names the section Main, and "[ A ]"
    // names it A.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      ini.sections_.push_back(
          Section{std::string(trimView(trimmed.substr(1, trimmed.size() - 2))), true, {}});
      // current points into sections_ and is reset after each push_back, which may move the
      // sections.
      current = &ini.sections_.back();
      continue;
    }
    if (current == nullptr) {
      // Lines before the first header land in a nameless section that find never matches.
      ini.sections_.push_back(Section{{}, false, {}});
      current = &ini.sections_.back();
    }
    const auto eq = trimmed.find('=');
    const bool comment = trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#';
    // Comments, lines without "=" and every line of the nameless section are kept whole as raw
    // text; only the first "=" splits, so "a = b = c" gives key a and value "b = c".
    if (comment || eq == std::string_view::npos || !current->header) {
      current->lines.push_back(Line{{}, std::string(line), false});
      continue;
    }
    current->lines.push_back(Line{std::string(trimView(trimmed.substr(0, eq))),
                                  std::string(trimView(trimmed.substr(eq + 1))), true});
  }
  return ini;
}

std::string IniFile::serialize() const {
  std::string out;
  for (const Section& section : sections_) {
    // Each line is ended with a single LF, so a file read with CR LF line ends is written back
    // with LF.
    if (section.header) out += "[" + section.name + "]\n";
    for (const Line& line : section.lines) {
      out += line.entry ? line.key + "=" + line.value : line.value;
      out += '\n';
    }
  }
  return out;
}

bool IniFile::save(const std::string& path, unsigned mode) const {
  return writeFileAtomically(path, serialize(), static_cast<mode_t>(mode));
}

IniFile::Section* IniFile::find(std::string_view section) {
  for (Section& s : sections_) {
    if (s.header && equalsIgnoreCase(s.name, section)) return &s;
  }
  return nullptr;
}

const IniFile::Section* IniFile::find(std::string_view section) const {
  for (const Section& s : sections_) {
    if (s.header && equalsIgnoreCase(s.name, section)) return &s;
  }
  return nullptr;
}

IniFile::Section& IniFile::obtain(std::string_view section) {
  if (Section* s = find(section)) return *s;
  sections_.push_back(Section{std::string(trimView(section)), true, {}});
  return sections_.back();
}

std::optional<std::string> IniFile::rawValue(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  if (s == nullptr) return std::nullopt;
  for (const Line& line : s->lines) {
    // With duplicate keys the first entry wins, both for reads here and for writeRaw.
    if (line.entry && equalsIgnoreCase(line.key, key)) return line.value;
  }
  return std::nullopt;
}

void IniFile::writeRaw(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = obtain(section);
  for (Line& line : s.lines) {
    if (line.entry && equalsIgnoreCase(line.key, key)) {
      line.value = singleLine(value);
      return;
    }
  }
  // New entries go after the last entry, before trailing blank lines.
  auto at = s.lines.end();
  while (at != s.lines.begin() && !std::prev(at)->entry && trimView(std::prev(at)->value).empty()) --at;
  s.lines.insert(at, Line{std::string(trimView(key)), singleLine(value), true});
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                const std::string& def) const {
  const auto raw = rawValue(section, key);
  if (!raw) return def;
  const std::string& v = *raw;
  // Only a matching pair counts: "'abc'" reads as abc, while "\"abc'" is returned unchanged.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

int IniFile::readInteger(std::string_view section, std::string_view key, int def) const {
  const auto raw = rawValue(section, key);
  if (!raw) return def;
  const auto value = parseInteger(*raw);
  // Values outside the int range give the default, not a cut value.
  if (!value || *value < INT_MIN || *value > INT_MAX) return def;
  return static_cast<int>(*value);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
  const auto raw = rawValue(section, key);
  if (!raw) return def;
  if (equalsIgnoreCase(*raw, "true")) return true;
  if (equalsIgnoreCase(*raw, "false")) return false;
  // Other numbers read as true unless zero; text such as "yes" gives the default.
  const auto value = parseInteger(*raw);
  return value ? *value != 0 : def;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  // Quotes are added when trimming would change the value or when it is already wrapped in a
  // matching pair: " x" is written as "\" x\"", and "'a'" as "\"'a'\"", so reading strips only the
  // outer pair.
  const bool needsQuotes =
      !value.empty() && (trimView(value).size() != value.size() ||
                         (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                          value.back() == value.front()));
  if (needsQuotes) {
    writeRaw(section, key, "\"" + std::string(value) + "\"");
  } else {
    writeRaw(section, key, value);
  }
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
  writeRaw(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeRaw(section, key, value ? "1" : "0");
}

bool IniFile::sectionExists(std::string_view section) const { return find(section) != nullptr; }

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  return rawValue(section, key).has_value();
}

std::vector<std::string> IniFile::sectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) {
    if (s.header) names.push_back(s.name);
  }
  return names;
}

std::vector<std::string> IniFile::valueNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = find(section)) {
    for (const Line& line : s->lines) {
      if (line.entry) names.push_back(line.key);
    }
  }
  return names;
}

void IniFile::deleteValue(std::string_view section, std::string_view key) {
  Section* s = find(section);
  if (s == nullptr) return;
  // All entries of the key are removed, not only the first.
  std::erase_if(s->lines, [&](const Line& line) { return line.entry && equalsIgnoreCase(line.key, key); });
}

void IniFile::eraseSection(std::string_view section) {
  // Every section of that name goes, duplicates included.
  std::erase_if(sections_, [&](const Section& s) { return s.header && equalsIgnoreCase(s.name, section); });
}

void IniFile::ensureSection(std::string_view section) { obtain(section); }

void IniFile::renameSection(std::string_view from, std::string_view to) {
  // A change of case only renames the first matching section in place.
  if (equalsIgnoreCase(from, to)) {
    if (Section* s = find(from)) s->name = std::string(to);
    return;
  }
  Section* source = find(from);
  if (source == nullptr) return;
  if (find(to) == nullptr) {
    source->name = std::string(to);
    return;
  }
  // Entries of the source overwrite same-named entries of the target; the target's other entries
  // stay, and the source's comments and blank lines are dropped.
  const std::vector<Line> lines = source->lines;
  for (const Line& line : lines) {
    if (line.entry) writeRaw(to, line.key, line.value);
  }
  eraseSection(from);
}

}  // namespace vardum::platform
