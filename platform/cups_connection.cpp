#include "platform/cups_connection.h"

namespace vardum::platform {

PolaczenieCups::PolaczenieCups() {
  cupsSetServer(nullptr);  // take CUPS_SERVER as it is now
  FHttp = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
}

PolaczenieCups::~PolaczenieCups() {
  if (FHttp) httpClose(FHttp);
}

}  // namespace vardum::platform
