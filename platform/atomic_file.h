#pragma once

// Whole-file replacement that a crash can never leave half written: the data
// go to a temporary file beside the target, are flushed to disk, and the
// temporary file is renamed over the target.

#include <sys/types.h>
#include <string>
#include <string_view>

namespace vardum::platform {

// Writes `data` to `path` atomically with the given permission bits. The
// temporary file is `path` + ".tmp" unless `tempPath` is given. Returns false
// (and sets errno) on failure; the old file is then left as it was.
bool writeFileAtomically(const std::string& path, std::string_view data, mode_t mode = 0644,
                         const std::string& tempPath = {});

// Reads a whole file. Returns false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

// Creates a folder with all missing parents. Returns true when it exists.
bool makeFolders(const std::string& path, mode_t mode = 0755);

}  // namespace vardum::platform
