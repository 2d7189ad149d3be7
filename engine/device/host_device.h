// The facts of the machine we run on (Linux): memory from sysinfo or
// /proc/meminfo, processors from sysconf, sysfs or /proc/cpuinfo, the model
// from DMI or the processor's name, reachability from the local network
// interfaces. Nothing is sent over the network to find out.
//
// The parsers are separate functions over text so they can be checked on fixed
// inputs; the provider only gathers the texts.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace kb {

struct CpuInfo {
    int count = -1;     // "processor" entries
    int mhz = -1;       // highest "cpu MHz", rounded
    std::string model;  // first "model name" (or "Hardware"/"Processor" on ARM)
};
CpuInfo ParseCpuInfo(const std::string& procCpuinfo);

// "MemTotal:" of /proc/meminfo in MB; -1 when absent or malformed.
int ParseMemTotalMb(const std::string& procMeminfo);

// A model text from DMI vendor and product names, skipping the placeholders
// firmware leaves in them; else the processor model; else a generic name.
// Never the host name: that is the owner's, not the device's.
std::string ChooseDeviceModel(const std::string& dmiVendor, const std::string& dmiProduct,
                              const std::string& cpuModel);

struct NetInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    std::string address;  // numeric IPv4 or IPv6 text; empty when the entry has none
};
// Reachable via the local area network when a non-loopback interface is up and
// running with a routable address (not loopback, link-local or unspecified);
// via the carrier when only mobile-modem interfaces qualify.
NetworkReachability ReachabilityFromInterfaces(const std::vector<NetInterface>& interfaces);
// The machine's interfaces, one entry per address (getifaddrs).
std::vector<NetInterface> ListNetInterfaces();

class HostDeviceProvider : public DeviceProvider {
  public:
    HostDeviceProvider();
    ~HostDeviceProvider() override;

    std::string appIdentifier = "com.kerbside.game";
    std::string appVersion = "0.1.0";

    int systemMemorySize() override { return memoryMb_; }
    int graphicsMemorySize() override { return -1; }
    int processorCount() override { return cpuCount_; }
    int processorFrequency() override { return cpuMhz_; }
    DeviceType deviceType() override { return DeviceType::Desktop; }
    std::string deviceModel() override { return model_; }
    NetworkReachability internetReachability() override;
    std::string identifier() override { return appIdentifier; }
    std::string version() override { return appVersion; }
    // Starts xdg-open with the link as its one argument (no shell).
    bool OpenURL(const std::string& url) override;
    // Without a display there is no screen to keep awake; the wish is kept.
    void SetNeverSleep(bool on) override { neverSleep_ = on; }

  protected:
    std::string cpuModel_;

  private:
    void ReapChildren();
    int memoryMb_ = -1;
    int cpuCount_ = 1;
    int cpuMhz_ = -1;
    std::string model_;
    bool neverSleep_ = false;
    std::vector<int> children_;
};

}  // namespace kb
