#pragma once

// The serial port lists of the settings window. Ports are named the way the
// station reads them (platform/serial_port_name.h): "COMn" for the built-in
// port /dev/ttyS(n-1), any other port by its device path. USB adapters come
// first under their stable names in /dev/serial/by-id, which stay the same
// whichever socket the adapter is plugged into; a device that has such a name
// is not listed a second time under its kernel name.

#include <string>
#include <vector>

namespace vardum::settings {

// One port of the system: the name to store and the device it stands for.
struct PortSystemu {
  std::string nazwa;
  std::string urzadzenie;  // the kernel device path ("/dev/ttyUSB0"); empty when unknown
};

// The system's ports: the by-id names, then the built-in ports as "COMn",
// then any other port by its path.
std::vector<std::string> portySystemu();
// The same list from given parts (tests): `poId` are by-id links with their
// targets, `urzadzenia` the kernel device paths of the serial ports.
std::vector<std::string> ulozPorty(const std::vector<PortSystemu>& poId,
                                   const std::vector<std::string>& urzadzenia);

enum class KolorPozycji { Zwykla, Obca, Siec };

struct PozycjaPortu {
  std::string nazwa;
  KolorPozycji kolor = KolorPozycji::Zwykla;
};

inline constexpr const char* kEthernet = "ETHERNET";

// The fiscal printer's interface list: the ports (black), then a stored value
// that is neither among them nor "ETHERNET" (red, kept as it is, also when
// empty), then "ETHERNET" (blue).
std::vector<PozycjaPortu> listaInterfejsow(const std::vector<std::string>& porty,
                                           const std::string& zapisany);
// The card reader's port list: an empty entry, the ports, then a stored value
// the list lacks (red).
std::vector<PozycjaPortu> listaPortowCzytnika(const std::vector<std::string>& porty,
                                              const std::string& zapisany);

}  // namespace vardum::settings
