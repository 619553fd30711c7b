/*
 * Implements atomic whole-file replacement, whole-file reading and creation of a folder chain on
 * POSIX calls. writeFileAtomically writes and syncs the temporary file, renames it over the
 * target, then syncs the parent folder. On any failure up to the rename, the temporary file is
 * removed and errno holds the cause.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace vardum::platform {
namespace {

// write may store fewer bytes than asked, so the loop continues from where it stopped. An
// interrupted call is retried; any other error fails.
bool writeAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// For example, "/var/x" gives "/var", "/x" gives "/", and "x" gives ".".
std::string parentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view data, mode_t mode,
                         const std::string& tempPath) {
  const std::string temp = tempPath.empty() ? path + ".tmp" : tempPath;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The umask may have taken bits away, and an old temporary file keeps its
  // old mode: set the wanted mode explicitly.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  // errno is saved before close, so the close call cannot overwrite the error of fchmod, write or
  // fsync.
  const int savedErrno = errno;
  if (::close(fd) != 0 && ok) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    errno = savedErrno;
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(temp.c_str());
    errno = renameErrno;
    return false;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(parentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool readWholeFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // On a read error, out keeps the bytes read before it.
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool makeFolders(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  struct stat st {};
  // An existing path succeeds only if it is a directory; an existing file gives false.
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Each pass creates the next prefix up to a slash, and searching from pos + 1 skips a leading
    // slash. For "/a/b" the prefixes are "/a" and then "/a/b"; folders that already exist pass
    // through EEXIST.
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vardum::platform
