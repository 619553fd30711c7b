#pragma once

// Programs the station starts on behalf of an administrator (the updater,
// the remote-support tool) are taken only from places that no other user can
// change: an absolute path to a regular executable file whose file and every
// folder above it belong to root (or to `alsoOwner`, for test folders) and
// cannot be written by group or others (a sticky folder owned by root, such
// as /tmp, is accepted as a parent). They are started with an argument list,
// never through a shell.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vardum::platform {

// Empty when `path` may be started; otherwise why not (for the log).
std::string untrustedProgramReason(const std::string& path, uid_t alsoOwner = 0);

// True when a file or folder belongs to root (or `alsoOwner`) and cannot be
// written by others than its owner; `groupReadOnly` also refuses any access
// by others (for files holding secrets).
bool ownedSafely(const std::string& path, uid_t alsoOwner, bool groupReadOnly);

// Starts the program detached with these arguments (no shell). False when the
// system refused.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace vardum::platform
