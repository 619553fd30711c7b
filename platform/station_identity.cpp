/*
 * Derives a station identifier from a network adapter's hardware address, falling back to a stored
 * or a new random value. listNetworkAdapters reads each entry of a folder laid out like sysfs and
 * marks it physical, wireless and permanent. chooseAdapterAddress orders the adapters and returns
 * the first acceptable address as upper-case hex joined by hyphens. stationIdentity tries that
 * address first, then Program/ID_STACJI in the settings store, and writes a new random identifier
 * only when both are empty.
 */
#include "platform/station_identity.h"

#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace vardum::platform {
namespace {

namespace fs = std::filesystem;

// Input made only of blanks gives an empty string; otherwise spaces, tabs and line ends are cut
// from both ends.
std::string trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  const auto end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

// A missing or unreadable file gives an empty string, because getline then leaves the line empty.
std::string readLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return trim(line);
}

bool hasPrefix(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// Permanent address from the driver, for a software-changed address.
std::string permanentAddressOf(const std::string& name) {
  // A name of IFNAMSIZ characters or more could not be copied with its terminator into ifr_name,
  // so it yields no address.
  if (name.size() >= IFNAMSIZ) return {};
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  // struct ethtool_perm_addr followed by room for the address bytes.
  alignas(ethtool_perm_addr) unsigned char buffer[sizeof(ethtool_perm_addr) + 32] = {};
  auto* request = reinterpret_cast<ethtool_perm_addr*>(buffer);
  request->cmd = ETHTOOL_GPERMADDR;
  // size tells the driver how many address bytes fit after the header; the driver sets the real
  // length, and only a 6-byte address is accepted.
  request->size = 32;
  ifreq ifr{};
  std::strncpy(ifr.ifr_name, name.c_str(), IFNAMSIZ - 1);
  ifr.ifr_data = reinterpret_cast<char*>(buffer);
  std::string result;
  if (::ioctl(fd, SIOCETHTOOL, &ifr) == 0 && request->size == 6) {
    const unsigned char* a = buffer + sizeof(ethtool_perm_addr);
    char text[18];
    // 18 bytes hold six two-digit groups, five colons and the terminator.
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    result = text;
  }
  ::close(fd);
  return result;
}

// Six bytes of "aa:bb:cc:dd:ee:ff"; false when it is not such an address.
bool parseAddress(const std::string& text, unsigned char (&bytes)[6]) {
  // Group i starts at 3*i and its colon sits at 3*i-1; in "00:1a:2B:3c:4d:5e" the group "1a" gives
  // 1*16+10 = 26, and both letter cases are accepted.
  if (text.size() != 17) return false;
  for (int i = 0; i < 6; ++i) {
    if (i > 0 && text[i * 3 - 1] != ':') return false;
    unsigned value = 0;
    for (int j = 0; j < 2; ++j) {
      const char c = text[i * 3 + j];
      const int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    bytes[i] = static_cast<unsigned char>(value);
  }
  return true;
}

std::string randomIdentifier() {
  std::random_device device;
  std::mt19937 generator(device());
  // The values 0..19 map to the letters A..T; the seed comes from random_device, so each call
  // draws a new identifier.
  std::uniform_int_distribution<int> letter(0, 19);
  std::string id;
  for (int i = 0; i < 17; ++i) id += static_cast<char>('A' + letter(generator));
  return id;
}

}  // namespace

std::vector<NetworkAdapter> listNetworkAdapters(const std::string& sysClassNet) {
  std::vector<NetworkAdapter> adapters;
  std::error_code ec;
  // The driver is queried only for the real system folder, so adapters listed in any other folder
  // keep the address read from their files.
  const bool realSystem = fs::path(sysClassNet) == fs::path(kSysClassNet);
  // Stops at the first error kept in ec; the adapters listed so far are returned.
  for (fs::directory_iterator it(sysClassNet, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path dir = it->path();
    NetworkAdapter adapter;
    adapter.name = dir.filename().string();
    adapter.address = readLine(dir / "address");
    const bool virtualName = adapter.name == "lo" || hasPrefix(adapter.name, "docker") ||
                             hasPrefix(adapter.name, "veth") || hasPrefix(adapter.name, "br-") ||
                             hasPrefix(adapter.name, "virbr") || hasPrefix(adapter.name, "tun") ||
                             hasPrefix(adapter.name, "tap") || hasPrefix(adapter.name, "vnet");
    // Type 1 is the kernel's Ethernet type (ARPHRD_ETHER); a folder with no type file is also
    // taken as Ethernet.
    const bool ethernetType = readLine(dir / "type") == "1" || !fs::exists(dir / "type", ec);
    adapter.physical = !virtualName && ethernetType && fs::exists(dir / "device", ec) &&
                       !fs::exists(dir / "bridge", ec) && !fs::exists(dir / "tun_flags", ec);
    adapter.wireless = fs::exists(dir / "wireless", ec) || fs::exists(dir / "phy80211", ec);
    const std::string assignType = readLine(dir / "addr_assign_type");
    // addr_assign_type 0 is the kernel's permanent address; a missing file also counts as
    // permanent, any other value as random or set by software.
    adapter.permanentAddress = assignType.empty() || assignType == "0";
    if (!adapter.permanentAddress && realSystem) {
      const std::string permanent = permanentAddressOf(adapter.name);
      if (!permanent.empty()) {
        adapter.address = permanent;
        adapter.permanentAddress = true;
      }
    }
    adapters.push_back(adapter);
  }
  return adapters;
}

std::string chooseAdapterAddress(const std::vector<NetworkAdapter>& adapters) {
  std::vector<const NetworkAdapter*> order;
  for (const auto& adapter : adapters) order.push_back(&adapter);
  // Sorting pointers leaves the input untouched and makes the result independent of the order in
  // which the folder was read.
  std::sort(order.begin(), order.end(), [](const NetworkAdapter* a, const NetworkAdapter* b) {
    if (a->wireless != b->wireless) return !a->wireless;
    return a->name < b->name;
  });
  for (const NetworkAdapter* adapter : order) {
    if (!adapter->physical || !adapter->permanentAddress) continue;
    unsigned char bytes[6];
    if (!parseAddress(adapter->address, bytes)) continue;
    // Bit 0x01 of the first byte marks multicast and bit 0x02 local administration; a first byte
    // of 0x02 is skipped, 0x00 passes.
    if ((bytes[0] & 0x03) != 0) continue;  // locally administered or multicast
    if (std::all_of(std::begin(bytes), std::end(bytes), [](unsigned char b) { return b == 0; })) continue;
    char text[18];
    // "00:1a:2b:3c:4d:5e" is written as "00-1A-2B-3C-4D-5E".
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
  }
  return {};
}

std::string stationIdentity(SettingsStore& store, const std::string& sysClassNet) {
  // Trimming keeps a stored value made only of blanks from counting as an identifier.
  std::string id = trim(chooseAdapterAddress(listNetworkAdapters(sysClassNet)));
  if (!id.empty()) return id;
  id = trim(store.readString("Program", "ID_STACJI", ""));
  if (!id.empty()) return id;
  id = randomIdentifier();
  // Stored so that later starts read the same random value instead of drawing a new one.
  store.writeString("Program", "ID_STACJI", id);
  return id;
}

}  // namespace vardum::platform
