/*
 * Sends one request over a Unix stream socket with send and receive time-outs and can return a
 * short reply. postUnixMessage runs the same call on a detached thread, bracketed by
 * enterBackgroundTask and leaveBackgroundTask.
 */
#include "platform/unix_message.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/background_tasks.h"

namespace vardum::platform {
namespace {

// A socket time-out shows up as EAGAIN or EWOULDBLOCK and is reported as ETIMEDOUT.
int lastError() { return (errno == EAGAIN || errno == EWOULDBLOCK) ? ETIMEDOUT : errno; }

}  // namespace

int sendUnixMessage(const std::string& path, const std::string& message, int timeoutMs, std::string* reply,
                    std::size_t maxReply) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path needs room for the terminating zero, so a path that fills it completely is refused.
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return ENAMETOOLONG;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  // 2500 ms becomes 2 s and 500000 µs.
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);

  int result = 0;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    result = lastError();
  } else {
    std::size_t sent = 0;
    while (sent < message.size()) {
      // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE.
      const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        result = lastError();
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
    if (result == 0) {
      ::shutdown(fd, SHUT_WR);
      char buffer[64];
      std::string got;
      while (got.size() < maxReply) {
        // Each read asks only for what is still allowed, so with maxReply 4 at most 4 bytes are
        // kept; the peer closing ends the loop early.
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, maxReply - got.size()), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          result = lastError();
          break;
        }
        if (n == 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
      }
      // After a read error the bytes received so far are still handed back, together with the
      // error.
      if (reply != nullptr) *reply = got;
    }
  }
  ::close(fd);
  return result;
}

void postUnixMessage(const std::string& path, const std::string& message, int timeoutMs) {
  enterBackgroundTask();
  // path and message are captured by value, so the thread does not depend on the caller's strings.
  std::thread([path, message, timeoutMs] {
    sendUnixMessage(path, message, timeoutMs);
    leaveBackgroundTask();
  }).detach();
}

}  // namespace vardum::platform
