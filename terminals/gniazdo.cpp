/*
 * Helpers shared by the socket transports: a socket error text built from an errno value, building
 * an IPv4 address, the milliseconds left before a deadline, and a call to the shared device wait
 * with a fixed pump step.
 */
#include "terminals/gniazdo.h"

#include "platform/device_wait.h"
#include "terminals/blad.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <cstring>

namespace vardum::terminals::gniazdo {

std::string tekst_bledu(int err) { return std::string("Błąd gniazda: ") + std::strerror(err); }

sockaddr_in adres(const std::string& host, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  // An empty host gives INADDR_ANY. A dotted address is parsed directly, and anything else is
  // looked up by name, taking the first IPv4 result.
  if (host.empty()) {
    a.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || res == nullptr)
      throw TBladTerminala("Nieznany adres: " + host);
    a.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
    // The lookup result is freed only after its address has been copied.
    freeaddrinfo(res);
  }
  return a;
}

int do_konca_ms(TZegar::time_point deadline) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TZegar::now()).count();
  // A deadline that has already passed gives 0, never a negative value.
  return ms < 0 ? 0 : static_cast<int>(ms);
}

bool czekaj(const void* rozmowa, int ms, const std::function<void(int)>& na_urzadzenie,
            const std::function<bool()>& gotowe) {
  platform::DeviceWait jak;
  jak.conversation = rozmowa;
  jak.input = platform::UserInput::Passed;
  jak.stepMs = kKrokMs;
  jak.waitForDevice = na_urzadzenie;
  // A negative wait is clamped to 0 before the unsigned conversion, which would otherwise turn it
  // into a very long wait.
  return platform::waitForDevice(jak, static_cast<std::uint32_t>(ms < 0 ? 0 : ms), gotowe);
}

}  // namespace vardum::terminals::gniazdo
