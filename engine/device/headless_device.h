// A device with fixed facts, for headless runs and tests: nothing is read from
// the machine, no link is opened (links are recorded), so a headless run gives
// the same facts and the same log on every machine.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"

namespace kb {

struct DeviceFacts {
    int systemMemorySize = 4096;    // MB
    int graphicsMemorySize = 1024;  // MB
    int processorCount = 4;
    int processorFrequency = 2400;  // MHz
    DeviceType deviceType = DeviceType::Desktop;
    std::string deviceModel = "Headless";
    std::string graphicsDeviceName;  // none: a headless run draws nothing
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string identifier = "com.kerbside.game";
    std::string version = "0.1.0";
};

// Facts from a JSON object, for scripts and the headless runner's options:
//   {"systemMemorySize": 1200, "deviceType": "Handheld",
//    "internetReachability": "NotReachable", ...}
// Members left out keep their values; an unknown member, a wrong type or an
// unknown enumeration name is an error naming it, and leaves `facts` as it was.
bool ParseDeviceFacts(const std::string& text, DeviceFacts& facts, std::string& err);

class HeadlessDeviceProvider : public DeviceProvider {
  public:
    HeadlessDeviceProvider() = default;
    explicit HeadlessDeviceProvider(DeviceFacts f) : facts(std::move(f)) {}

    DeviceFacts facts;
    // Links handed over by Device::OpenURL, in order.
    std::vector<std::string> openedUrls;
    bool openSucceeds = true;
    bool neverSleep = false;

    int systemMemorySize() override { return facts.systemMemorySize; }
    int graphicsMemorySize() override { return facts.graphicsMemorySize; }
    int processorCount() override { return facts.processorCount; }
    int processorFrequency() override { return facts.processorFrequency; }
    DeviceType deviceType() override { return facts.deviceType; }
    std::string deviceModel() override { return facts.deviceModel; }
    std::string graphicsDeviceName() override { return facts.graphicsDeviceName; }
    NetworkReachability internetReachability() override { return facts.internetReachability; }
    std::string identifier() override { return facts.identifier; }
    std::string version() override { return facts.version; }
    bool OpenURL(const std::string& url) override {
        openedUrls.push_back(url);
        return openSucceeds;
    }
    void SetNeverSleep(bool on) override { neverSleep = on; }
};

}  // namespace kb
