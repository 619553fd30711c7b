/*
 * Finds the program and per-user data folders and prepares the data folder at start-up.
 * prepareDataFolder carries over the old data folder only while the new one is missing, then fills
 * in the shipped ini and the IKONKI/, STOLIKI/ and gpzd/ trees through copyFolder, whose recursive
 * copyTree never replaces an existing target. migrateOldSettingsKeys does the same carry-over for
 * the settings store.
 */
#include "platform/folders.h"

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/background_tasks.h"
#include "platform/settings_store.h"

namespace vardum::platform {
namespace {

namespace fs = std::filesystem;

std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Walks one level; false ends the whole copy.
bool copyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return false;
  fs::directory_iterator it(from, ec);
  if (ec) return false;
  // The loop stops on the first error from the iterator, a status query or a copy, and also as
  // soon as shouldStop() reports that the program is closing.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    if (shouldStop()) return false;
    const fs::path source = it->path();
    const std::string name = source.filename().string();
    if (name.empty() || name.front() == '.') continue;
    // status() follows symbolic links, so a link to a folder is descended like a folder.
    const fs::file_status status = it->status(ec);
    if (ec) return false;
    const fs::path target = to / source.filename();
    if (fs::is_directory(status)) {
      if (!copyTree(source, target)) return false;
    } else if (fs::is_regular_file(status)) {
      // symlink_status treats even a dangling link at the target as existing, so the target is
      // left alone.
      if (fs::exists(fs::symlink_status(target, ec))) continue;  // never overwrite
      fs::copy_file(source, target, fs::copy_options::skip_existing, ec);
      if (ec) return false;
    }
  }
  return !ec;
}

}  // namespace

std::string programFolder() {
  if (QCoreApplication::instance() != nullptr) {
    return withSlash(QCoreApplication::applicationDirPath().toStdString());
  }
  std::error_code ec;
  // Without a Qt application the executable's own path is read from /proc; if that fails, the
  // current folder is used.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return withSlash(fs::current_path(ec).string());
  return withSlash(exe.parent_path().string());
}

std::string applicationDataHome() {
  std::string base = env("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, and without HOME the base falls back to /tmp.
  if (base.empty() || base.front() != '/') {
    const std::string home = env("HOME");
    base = (home.empty() ? std::string("/tmp") : home) + "/.local/share";
  }
  return withSlash(base);
}

std::string dataFolder() {
  const std::string overridden = env("VARDUM_DATA_DIR");
  if (!overridden.empty()) return withSlash(overridden);
  return applicationDataHome() + "Kelvarro/vardum.jxt/";
}

std::string oldDataFolder() {
  // An empty result tells prepareDataFolder to skip the migration.
  if (!env("VARDUM_DATA_DIR").empty()) return {};
  return applicationDataHome() + "Kelvarro/VelamorJXT/";
}

bool copyFolder(const std::string& from, const std::string& to) {
  try {
    return copyTree(fs::path(from), fs::path(to));
  } catch (const std::exception&) {
    return false;
  }
}

void prepareDataFolder(const std::string& programDir, const std::string& dataDir,
                       const std::string& oldDataDir) {
  if (dataDir.empty()) return;
  std::error_code ec;
  const fs::path data(dataDir);
  // Migration runs only while the new data folder is missing, so it does not repeat once that
  // folder exists.
  if (!oldDataDir.empty() && !fs::exists(data, ec) && fs::is_directory(fs::path(oldDataDir), ec)) {
    copyFolder(oldDataDir, dataDir);
    const fs::path oldIni = data / "VelamorJXTSK.ini";
    const fs::path newIni = data / "vardum.jxtSK.ini";
    // An existing ini under the new name is never replaced by the renamed one.
    if (fs::exists(oldIni, ec) && !fs::exists(newIni, ec)) fs::rename(oldIni, newIni, ec);
  }
  fs::create_directories(data, ec);
  const fs::path shippedIni = fs::path(programDir) / "vardum.jxtSK.ini";
  if (!fs::exists(data / "vardum.jxtSK.ini", ec) && fs::is_regular_file(shippedIni, ec)) {
    fs::copy_file(shippedIni, data / "vardum.jxtSK.ini", fs::copy_options::skip_existing, ec);
  }
  // programDir and dataDir are joined by plain concatenation, so both need their trailing slash.
  copyFolder(programDir + "IKONKI/", dataDir + "IKONKI/");
  copyFolder(programDir + "STOLIKI/", dataDir + "STOLIKI/");
  copyFolder(programDir + "gpzd/", dataDir + "gpzd/");
}

void migrateOldSettingsKeys() {
  try {
    SettingsStore vendor("Software\\VARDUM\\");
    // Nothing happens when the new key already exists or there is no old key to move.
    if (vendor.sectionExists("vardum.erp\\vardum.jxt") || !vendor.sectionExists("Velamor\\VelamorJXT"))
      return;
    // When the new parent key exists only the program's subkey moves; otherwise the whole vendor
    // subtree is renamed first and its subkey second.
    if (vendor.sectionExists("vardum.erp")) {
      vendor.moveSection("Velamor\\VelamorJXT", "vardum.erp\\vardum.jxt");
    } else {
      vendor.moveSection("Velamor", "vardum.erp");
      vendor.moveSection("vardum.erp\\VelamorJXT", "vardum.erp\\vardum.jxt");
    }
  } catch (const std::exception&) {
    // A failed migration leaves the old keys; the station starts with defaults.
  }
}

}  // namespace vardum::platform
