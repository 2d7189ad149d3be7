// Device facts and services as game logic sees them: memory and processor
// facts, device type and model, network reachability, the application's
// identifier and version, the graphics device's name, opening an external
// link, keeping the screen awake, the low-memory notice and quitting.
//
// The facts come from a DeviceProvider that the front end installs (the
// desktop one reads the machine; the headless runner and tests install one
// with fixed facts). With none installed, a fixed headless provider answers,
// so headless runs give the same facts on every machine.
//
// What must stay true:
// - OpenURL hands a provider only absolute http and https links; anything else
//   is refused with a log line and never reaches a browser or a shell.
// - Unknown sizes are reported as -1, never as a made-up number.
// - Low-memory listeners run on the game thread, in the order they were added.
#pragma once

#include <functional>
#include <string>

namespace kb {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

enum class DeviceType { Unknown, Handheld, Console, Desktop };

// Where the facts come from. Sizes in MB, frequency in MHz; -1 when unknown.
class DeviceProvider {
  public:
    virtual ~DeviceProvider() = default;
    virtual int systemMemorySize() = 0;
    virtual int graphicsMemorySize() = 0;
    virtual int processorCount() = 0;
    virtual int processorFrequency() = 0;
    virtual DeviceType deviceType() = 0;
    virtual std::string deviceModel() = 0;
    // The graphics device's own name (the driver's renderer string); empty
    // when there is none or it is not known yet.
    virtual std::string graphicsDeviceName() { return {}; }
    virtual NetworkReachability internetReachability() = 0;
    virtual std::string identifier() = 0;
    virtual std::string version() = 0;
    // Only ever called with a link that passed IsOpenableUrl. True when handed
    // to the system's browser.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void SetNeverSleep(bool neverSleep) = 0;
};

class Device {
  public:
    static int systemMemorySize();    // MB
    static int graphicsMemorySize();  // MB, -1 when the driver does not say
    static int processorCount();
    static int processorFrequency();  // MHz
    static DeviceType deviceType();
    static std::string deviceModel();
    static std::string graphicsDeviceName();  // empty when unknown
    // True when the graphics device is a rasteriser running on the processor,
    // told by its name; such a device draws like the weakest phone.
    static bool softwareGraphics();
    static NetworkReachability internetReachability();
    static std::string identifier();  // the application's identifier
    static std::string version();     // the application's version

    // Opens an http or https link in the system's browser. Other links are
    // refused with a log line. False when refused or when opening failed.
    static bool OpenURL(const std::string& url);
    // Keeps the screen from dimming or sleeping while true.
    static void SetNeverSleep(bool neverSleep);
    static bool neverSleep();
    // Asks the running engine to quit at the end of the frame.
    static void Quit();

    // Low-memory notice. Listeners are called by NotifyLowMemory, which the
    // front end raises when the system warns (tests raise it directly).
    static int AddLowMemoryListener(std::function<void()> fn);
    static void RemoveLowMemoryListener(int id);
    static void NotifyLowMemory();

    // Installs the provider (not owned); null restores the fixed headless one.
    static void SetProvider(DeviceProvider* provider);
    static DeviceProvider* provider();
};

// True for an absolute http or https link with a host and no whitespace or
// control characters; otherwise false with `why` saying what is wrong.
bool IsOpenableUrl(const std::string& url, std::string* why = nullptr);

}  // namespace kb
