#pragma once

// A connection to the print scheduler named by CUPS_SERVER (read again for
// every connection, so that a change of the variable is seen) or the
// system's one. Closed when destroyed.

#include <cups/cups.h>

namespace vardum::platform {

class PolaczenieCups {
 public:
  PolaczenieCups();
  ~PolaczenieCups();
  PolaczenieCups(const PolaczenieCups&) = delete;
  PolaczenieCups& operator=(const PolaczenieCups&) = delete;
  explicit operator bool() const { return FHttp != nullptr; }
  http_t* get() const { return FHttp; }

 private:
  http_t* FHttp = nullptr;
};

}  // namespace vardum::platform
