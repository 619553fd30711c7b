#pragma once

// One message to a local service over a Unix-domain stream socket: connect,
// write the message, close the sending side, read a short reply, close.
// Every step has a time-out, so a service that hangs cannot hold the caller.

#include <string>

namespace vardum::platform {

// Sends `message` to the socket at `path` and reads up to `maxReply` bytes of
// reply (discarded unless `reply` is given). Returns 0 or the errno of the
// step that failed (ETIMEDOUT when a time-out ran out).
int sendUnixMessage(const std::string& path, const std::string& message, int timeoutMs,
                    std::string* reply = nullptr, std::size_t maxReply = 4);

// Fire and forget: sends on a short-lived thread of its own that is counted as
// a background task; the caller never waits.
void postUnixMessage(const std::string& path, const std::string& message, int timeoutMs);

}  // namespace vardum::platform
