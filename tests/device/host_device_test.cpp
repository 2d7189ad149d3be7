// The host facts parsers on fixed texts, and the host provider's sanity on
// this machine (facts present and in range; not their values).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/device/host_device.h"

namespace kb {
namespace {

// Tests the pure functions behind the host provider on fixed input: processor text, memory text,
// firmware names and interface lists. Since they take their input as arguments, the results do not
// depend on the machine running the test. A number that cannot be read comes back as -1. The final
// test queries the real provider and checks ranges and form, because the actual values differ
// between machines.
TEST(CpuInfoParse, CountsProcessorsAndTakesTheHighestClock) {
    const std::string x86 =
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5 CPU @ "
        "2.40GHz\n"
        "cpu MHz\t\t: 1199.998\n\nprocessor\t: 1\nmodel name\t: Intel(R) Core(TM) i5 CPU @ "
        "2.40GHz\n"
        "cpu MHz\t\t: 3400.499\n\nprocessor\t: 2\ncpu MHz\t\t: 800.000\n";
    CpuInfo c = ParseCpuInfo(x86);
    // Three "processor" lines give 3. The clocks are 1199.998, 3400.499 and 800.000, so the
    // highest one gives 3400 and not the first or the last.
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.mhz, 3400);
    EXPECT_EQ(c.model, "Intel(R) Core(TM) i5 CPU @ 2.40GHz");

    // ARM: no clock, the chip named by "Hardware" or a non-numeric "Processor".
    const std::string arm =
        "Processor\t: AArch64 Processor rev 4 (aarch64)\nprocessor\t: 0\nBogoMIPS\t: 38.40\n"
        "processor\t: 1\nHardware\t: Qualcomm SDM845\n";
    c = ParseCpuInfo(arm);
    // "Processor" with a chip name after it is not a processor entry; counting it would give 3. It
    // serves as the model name and here comes before "Hardware".
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.mhz, -1);
    EXPECT_EQ(c.model, "AArch64 Processor rev 4 (aarch64)");

    c = ParseCpuInfo("garbage\n:::\ncpu MHz : nan\ncpu MHz : -5\n");
    // With no usable entry the count is -1, not 0, and neither "nan" nor "-5" is taken as a clock.
    EXPECT_EQ(c.count, -1);
    EXPECT_EQ(c.mhz, -1);
    EXPECT_EQ(c.model, "");
}

TEST(MemInfoParse, ReadsMemTotalInMegabytes) {
    // 16314560 kB divided by 1024 is 15932.19, and the fraction is dropped. The next text, 1228800
    // kB, gives exactly 1200 and shows that MemTotal need not be the first line.
    EXPECT_EQ(ParseMemTotalMb("MemTotal:       16314560 kB\nMemFree:  1 kB\n"), 15932);
    EXPECT_EQ(ParseMemTotalMb("MemFree: 10 kB\nMemTotal: 1228800 kB\n"), 1200);
    EXPECT_EQ(ParseMemTotalMb("MemFree: 10 kB\n"), -1);
    EXPECT_EQ(ParseMemTotalMb("MemTotal: lots\n"), -1);
    EXPECT_EQ(ParseMemTotalMb("MemTotal: 1024 MB\n"), -1);  // unexpected unit: not guessed
    EXPECT_EQ(ParseMemTotalMb(""), -1);
}

TEST(DeviceModelChoice, SkipsFirmwarePlaceholdersAndNeverInventsAHostName) {
    // Vendor and product are joined with a space after their line ends are trimmed.
    EXPECT_EQ(ChooseDeviceModel("LENOVO\n", "20XW0055GE\n", "cpu"), "LENOVO 20XW0055GE");
    // The product already begins with the vendor, which must not appear twice.
    EXPECT_EQ(ChooseDeviceModel("Dell Inc.", "Dell Inc. XPS 13", "cpu"), "Dell Inc. XPS 13");
    // Both firmware names are placeholders, so the processor name is used, trimmed of its outer
    // spaces.
    EXPECT_EQ(
        ChooseDeviceModel("To be filled by O.E.M.", "To be filled by O.E.M.", " AMD Ryzen 5 "),
        "AMD Ryzen 5");
    // No name is left at all, so a fixed text is returned; the result is never empty here.
    EXPECT_EQ(ChooseDeviceModel("System manufacturer", "System Product Name", ""), "Linux PC");
    EXPECT_EQ(ChooseDeviceModel("", "QEMU Standard PC", ""), "QEMU Standard PC");
}

struct NetCase {
    const char* what;
    // Going by the rows below, an entry holds the name, up, carrier present, loopback and one
    // address. An interface with two addresses appears as two entries.
    std::vector<NetInterface> list;
    NetworkReachability expected;
};

// Prints the short label when a case fails, in place of a byte dump of the structure.
void PrintTo(const NetCase& c, std::ostream* os) {
    *os << c.what;
}

class Reachability : public ::testing::TestWithParam<NetCase> {};

TEST_P(Reachability, FromInterfaceList) {
    EXPECT_EQ(ReachabilityFromInterfaces(GetParam().list), GetParam().expected) << GetParam().what;
}

using NR = NetworkReachability;
INSTANTIATE_TEST_SUITE_P(
    Lists, Reachability,
    ::testing::Values(
        NetCase{"nothing", {}, NR::NotReachable},
        NetCase{"loopback only",
                {{"lo", true, true, true, "127.0.0.1"}, {"lo", true, true, true, "::1"}},
                NR::NotReachable},
        NetCase{
            "wired with address",
            {{"lo", true, true, true, "127.0.0.1"}, {"eth0", true, true, false, "192.168.1.20"}},
            NR::ReachableViaLocalAreaNetwork},
        NetCase{
            "interface down", {{"eth0", false, false, false, "192.168.1.20"}}, NR::NotReachable},
        NetCase{"up but no carrier", {{"eth0", true, false, false, "10.0.0.2"}}, NR::NotReachable},
        NetCase{"up without address", {{"wlan0", true, true, false, ""}}, NR::NotReachable},
        NetCase{
            "link-local only",
            {{"eth0", true, true, false, "169.254.10.3"}, {"eth0", true, true, false, "fe80::1"}},
            NR::NotReachable},
        NetCase{"global IPv6",
                {{"wlan0", true, true, false, "2001:db8::5"}},
                NR::ReachableViaLocalAreaNetwork},
        NetCase{"modem only",
                {{"wwan0", true, true, false, "100.64.3.9"}},
                NR::ReachableViaCarrierDataNetwork},
        NetCase{"modem and wifi: local network wins",
                {{"rmnet0", true, true, false, "100.64.3.9"},
                 {"wlan0", true, true, false, "192.168.0.4"}},
                NR::ReachableViaLocalAreaNetwork},
        NetCase{"unparsable address", {{"eth0", true, true, false, "not-an-ip"}}, NR::NotReachable},
        NetCase{"loopback flag on odd name",
                {{"eth9", true, true, true, "10.1.1.1"}},
                NR::NotReachable}));

TEST(HostDevice, ReportsPlausibleFactsForThisMachine) {
    HostDeviceProvider host;
    // Also fails for -1, so the memory size must really have been read on this machine.
    EXPECT_GT(host.systemMemorySize(), 64);
    EXPECT_GE(host.processorCount(), 1);
    // Some processors list no clock, as in the ARM text above, so -1 is a valid answer here.
    EXPECT_TRUE(host.processorFrequency() == -1 || host.processorFrequency() > 100);
    EXPECT_EQ(host.graphicsMemorySize(), -1);  // no graphics context here
    EXPECT_EQ(host.deviceType(), DeviceType::Desktop);
    EXPECT_FALSE(host.deviceModel().empty());
    // Firmware files end in a line break, which must not get into the model name.
    EXPECT_EQ(host.deviceModel().find('\n'), std::string::npos);
    // Whatever the answer, asking must not fail or send anything.
    (void)host.internetReachability();
}

}  // namespace
}  // namespace kb
