#pragma once

// Named locks between processes as lock files in one folder. The process
// that owns a lock keeps an exclusive flock on its file; others ask whether
// the lock is held without waiting. A "running" mark is a shared flock held
// for the life of the process: any number of processes may hold it, and the
// owner of the folder sees it taken when its own exclusive lock is refused.

#include <string>

namespace vardum::platform {

// True when another process holds a lock on the file: opening it fails with
// any error other than "no such file", or a non-blocking shared lock is
// refused. A missing file is a lock nobody holds.
bool lockFileHeld(const std::string& path);

// A shared lock on a file, held while the object lives.
class SharedLockFile {
 public:
  SharedLockFile() = default;
  ~SharedLockFile();
  SharedLockFile(const SharedLockFile&) = delete;
  SharedLockFile& operator=(const SharedLockFile&) = delete;

  // Opens the file (creating it when the folder lets us, mode 0644) and takes
  // a shared lock without waiting. False when it cannot be opened or an
  // exclusive lock is held on it.
  bool acquire(const std::string& path);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace vardum::platform
