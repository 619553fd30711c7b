/*
 * Tests how a station gets its identity. listNetworkAdapters reads a folder laid out like
 * /sys/class/net, and chooseAdapterAddress picks a physical adapter with a usable address,
 * preferring wired ones. stationIdentity prefers that address to the stored ID_STACJI value.
 * Without an adapter it uses the trimmed stored text, or else makes a random identifier and saves
 * it. FakeSysNet writes each adapter as a folder of attribute files, so results never depend on
 * the machine running the tests.
 */
#include "platform/station_identity.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "tests/platform/temp_config.h"

namespace vardum::platform {
namespace {

namespace fs = std::filesystem;

// A folder laid out like /sys/class/net.
class FakeSysNet {
 public:
  // The defaults describe a physical wired adapter with a permanent address: a device link, no
  // bridge or wireless folder, and assign type 0.
  struct Options {
    bool device = true;
    bool bridge = false;
    bool wireless = false;
    const char* assignType = "0";
  };
  void add(const std::string& name, const std::string& address, Options options) {
    const fs::path dir = fs::path(path()) / name;
    fs::create_directories(dir);
    std::ofstream(dir / "address") << address << "\n";
    // Every adapter gets type 1, so none is skipped for its link type.
    std::ofstream(dir / "type") << "1\n";
    std::ofstream(dir / "addr_assign_type") << options.assignType << "\n";
    if (options.device) fs::create_directories(dir / "device");
    if (options.bridge) fs::create_directories(dir / "bridge");
    if (options.wireless) fs::create_directories(dir / "wireless");
  }
  std::string path() const { return dir_.path().toStdString() + "/"; }

 private:
  QTemporaryDir dir_;
};

TEST(StationIdentityTest, PicksFirstPhysicalWiredAdapter) {
  FakeSysNet sys;
  sys.add("lo", "00:00:00:00:00:00", {.device = false});
  sys.add("docker0", "02:42:ac:11:00:02", {.device = false, .bridge = true});
  sys.add("br0", "52:54:00:12:34:56", {.device = false, .bridge = true});
  sys.add("veth1a2b", "8a:11:22:33:44:55", {.device = false});
  sys.add("enp0s31f6", "00:00:00:00:00:00", {});              // all zero: not an identity
  sys.add("eno1", "4a:aa:bb:cc:dd:ee", {.assignType = "3"});  // set by software
  sys.add("enp2s0", "3c:97:0e:ab:cd:ef", {});
  sys.add("enp3s0", "3c:97:0e:00:00:01", {});
  sys.add("wlp4s0", "00:21:6a:01:02:03", {.wireless = true});
  // Of the two usable wired adapters the first wins over the second and over the wireless one. The
  // address comes back upper case with hyphens: 3c:97:0e:ab:cd:ef becomes 3C-97-0E-AB-CD-EF.
  EXPECT_EQ(chooseAdapterAddress(listNetworkAdapters(sys.path())), "3C-97-0E-AB-CD-EF");
}

struct SkipCase {
  const char* address;
  FakeSysNet::Options options;
};

// Names a case by its address and assign type in the test output.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.address << " " << c.options.assignType; }

class SkippedAdapterTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkippedAdapterTest, IsNoIdentity) {
  FakeSysNet sys;
  sys.add("eth0", GetParam().address, GetParam().options);
  // An empty string means the single adapter did not qualify.
  EXPECT_EQ(chooseAdapterAddress(listNetworkAdapters(sys.path())), "");
}

INSTANTIATE_TEST_SUITE_P(Table, SkippedAdapterTest,
                         ::testing::Values(SkipCase{"00:00:00:00:00:00", {}},  // all zero
                                           SkipCase{"02:11:22:33:44:55", {}},  // locally administered
                                           SkipCase{"00:11:22:33:44:55", {.device = false}},    // virtual
                                           SkipCase{"00:11:22:33:44:55", {.bridge = true}},     // bridge
                                           SkipCase{"00:11:22:33:44:55", {.assignType = "1"}},  // random
                                           SkipCase{"garbage", {}}));

TEST(StationIdentityTest, WirelessOnlyStationUsesIt) {
  FakeSysNet sys;
  sys.add("wlan0", "00:21:6a:01:02:03", {.wireless = true});
  // A wireless adapter is used when no wired one qualifies.
  EXPECT_EQ(chooseAdapterAddress(listNetworkAdapters(sys.path())), "00-21-6A-01-02-03");
}

TEST(StationIdentityTest, AdapterWinsOverStoredIdentifier) {
  testing::TempConfigDir config;
  SettingsStore store;
  store.writeString("Program", "ID_STACJI", "ZAPISANY");
  FakeSysNet sys;
  sys.add("eth0", "00:11:22:33:44:55", {});
  // The adapter address wins, and the stored value is left as it was, not overwritten.
  EXPECT_EQ(stationIdentity(store, sys.path()), "00-11-22-33-44-55");
  EXPECT_EQ(store.readString("Program", "ID_STACJI", ""), "ZAPISANY");
}

TEST(StationIdentityTest, StoredIdentifierIsTrimmed) {
  testing::TempConfigDir config;
  SettingsStore store;
  store.writeString("Program", "ID_STACJI", "  KASA-1  ");
  FakeSysNet sys;
  // With no adapters at all the stored text is used, with the blanks around it removed.
  EXPECT_EQ(stationIdentity(store, sys.path()), "KASA-1");
}

TEST(StationIdentityTest, RandomIdentifierIsStoredAndKept) {
  FakeSysNet sys;
  // Only the loopback adapter, which never qualifies, so a random identifier has to be made.
  sys.add("lo", "00:00:00:00:00:00", {.device = false});
  std::string first;
  std::string second;
  {
    testing::TempConfigDir config;
    SettingsStore store;
    first = stationIdentity(store, sys.path());
    // The random identifier has 17 letters from A to T, the length of an address written as six
    // pairs and five hyphens.
    ASSERT_EQ(first.size(), 17u);
    for (const char c : first) EXPECT_TRUE(c >= 'A' && c <= 'T') << first;
    EXPECT_EQ(store.readString("Program", "ID_STACJI", ""), first);
    // A new store reading the same file gets the saved value back instead of drawing again.
    SettingsStore afterRestart;
    EXPECT_EQ(stationIdentity(afterRestart, sys.path()), first);
  }
  {
    testing::TempConfigDir otherComputer;
    SettingsStore store;
    second = stationIdentity(store, sys.path());
  }
  // A separate config folder draws again and gets a different value.
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace vardum::platform
