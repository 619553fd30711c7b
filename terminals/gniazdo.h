#pragma once

// What the TCP and UDP transports share: addresses, socket error texts and
// the way they call the shared device wait.

#include "terminals/transport.h"

#include <netinet/in.h>

#include <functional>
#include <string>

namespace vardum::terminals::gniazdo {

// Milliseconds between two pumps of the event queue while waiting.
constexpr int kKrokMs = 50;

std::string tekst_bledu(int err);
// An IPv4 address (a name is looked up); empty: any address. Throws
// TBladTerminala for an unknown name.
sockaddr_in adres(const std::string& host, uint16_t port);
int do_konca_ms(TZegar::time_point deadline);
// The shared wait for a terminal conversation: user input let through.
bool czekaj(const void* rozmowa, int ms, const std::function<void(int)>& na_urzadzenie,
            const std::function<bool()>& gotowe);

}  // namespace vardum::terminals::gniazdo
