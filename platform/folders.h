#pragma once

// The program folder, the per-user data folder and their preparation at
// start-up. Folder paths always end with "/".

#include <string>

namespace vardum::platform {

// Folder of the running executable (IKONKI/, STOLIKI/, "CoNowego.txt",
// "vardum.jxt.ini", the shipped "vardum.jxtSK.ini").
std::string programFolder();

// The user's application-data base: $XDG_DATA_HOME, default ~/.local/share/.
std::string applicationDataHome();

// $VARDUM_DATA_DIR when set, else applicationDataHome() + "Kelvarro/vardum.jxt/".
std::string dataFolder();

// Data folder of the program's former name (applicationDataHome() +
// "Kelvarro/VelamorJXT/"); empty when VARDUM_DATA_DIR overrides the data folder.
std::string oldDataFolder();

// Folder copy: creates `to` with parents, then copies the tree of `from`
// into it. Existing files are never overwritten; hidden entries (names
// starting with ".") and special files are skipped; stops early when the
// program is closing. Any error ends the copy silently. Returns true when the
// whole tree was walked.
bool copyFolder(const std::string& from, const std::string& to);

// Start-up preparation of the data folder, in this order: moves over the old
// data folder (when the data folder does not exist yet) renaming its
// "VelamorJXTSK.ini" to "vardum.jxtSK.ini"; creates the data folder; copies
// "vardum.jxtSK.ini" from the program folder when the data folder has none;
// copies IKONKI/, STOLIKI/ and the sounds gpzd/ without overwriting. Errors
// are ignored.
void prepareDataFolder(const std::string& programDir, const std::string& dataDir,
                       const std::string& oldDataDir);

// Moves the settings of the program's former name under the current key
// ("Velamor\VelamorJXT" to "vardum.erp\vardum.jxt", both below
// "Software\vardum") when the new key is missing. Errors are ignored.
void migrateOldSettingsKeys();

}  // namespace vardum::platform
