#pragma once

// Station identity: the permanent hardware address of the first physical
// network adapter as "00-00-00-00-00-00" (upper case); without one the
// identifier stored in `Program`/`ID_STACJI`; without that 17 random letters
// "A".."T", stored there. It is written as `KOMPUTER` into basket rows, so it
// must stay the same from boot to boot.

#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace vardum::platform {

constexpr const char* kSysClassNet = "/sys/class/net/";

struct NetworkAdapter {
  std::string name;
  std::string address;    // "aa:bb:cc:dd:ee:ff" as the kernel shows it
  bool physical = false;  // backed by a device (not a bridge, veth, tunnel...)
  bool wireless = false;
  bool permanentAddress = true;  // false when the address is random or set by software
};

// Adapters as listed in a folder laid out like /sys/class/net.
std::vector<NetworkAdapter> listNetworkAdapters(const std::string& sysClassNet = kSysClassNet);

// Address of the first suitable adapter, wired before wireless, each by
// name; empty when there is none. Skipped: loopback, virtual devices
// (bridges, docker, veth, tun/tap), addresses that are not permanent or are
// locally administered, and the all-zero address.
std::string chooseAdapterAddress(const std::vector<NetworkAdapter>& adapters);

// The station identifier by the rule above.
std::string stationIdentity(SettingsStore& store, const std::string& sysClassNet = kSysClassNet);

}  // namespace vardum::platform
