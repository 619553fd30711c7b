/*
 * Checks a program path before it is started. ownedSafely tests one file's owner and permission
 * bits. untrustedProgramReason applies those tests to the file, then walks every parent folder up
 * to the root and returns the first problem as text. startDetached converts the arguments and
 * hands them to QProcess.
 */
#include "platform/trusted_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>

namespace vardum::platform {
namespace {

bool ownerAccepted(uid_t owner, uid_t alsoOwner) { return owner == 0 || owner == alsoOwner; }

}  // namespace

bool ownedSafely(const std::string& path, uid_t alsoOwner, bool groupReadOnly) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!ownerAccepted(st.st_uid, alsoOwner)) return false;
  // Group or other write bits fail whoever owns the file; mode 0775 fails, 0755 passes.
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  if (groupReadOnly && (st.st_mode & S_IRWXO) != 0) return false;
  return true;
}

std::string untrustedProgramReason(const std::string& path, uid_t alsoOwner) {
  if (path.empty() || path.front() != '/') return "not an absolute path: " + path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "not installed: " + path;
  if (!S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) == 0) return "not an executable file: " + path;
  if (!ownedSafely(path, alsoOwner, false)) return "writable by others or not owned by root: " + path;
  // For /opt/x/run the walk checks /opt/x, then /opt, then the empty string, which stands for /,
  // and stops after /.
  std::string folder = path.substr(0, path.find_last_of('/'));
  while (true) {
    const std::string here = folder.empty() ? "/" : folder;
    struct stat f {};
    if (::stat(here.c_str(), &f) != 0 || !S_ISDIR(f.st_mode)) return "folder missing: " + here;
    // A root-owned sticky folder passes even when others can write to it, because others cannot
    // replace files there that they do not own.
    const bool sticky = (f.st_mode & S_ISVTX) != 0 && f.st_uid == 0;
    if (!ownerAccepted(f.st_uid, alsoOwner) || (!sticky && (f.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
      return "folder writable by others or not owned by root: " + here;
    }
    if (folder.empty()) break;
    folder = folder.substr(0, folder.find_last_of('/'));
  }
  return {};
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program), args);
}

}  // namespace vardum::platform
