/*
 * Uses flock on a lock file in two ways. lockFileHeld opens the file, tries a shared lock without
 * waiting and closes it again. SharedLockFile keeps a shared lock on an open descriptor until
 * release or destruction.
 */
#include "platform/lock_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vardum::platform {

bool lockFileHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  // Any open error other than a missing file, such as a permission error, counts as held.
  if (fd < 0) return errno != ENOENT;
  const bool refused = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);  // closing drops our shared lock again
  return refused;
}

SharedLockFile::~SharedLockFile() { release(); }

bool SharedLockFile::acquire(const std::string& path) {
  // Dropping any lock held before lets acquire be called again for another path.
  release();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void SharedLockFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace vardum::platform
