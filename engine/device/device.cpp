// Device statics over the installed provider, the link check every provider
// relies on, and the low-memory listeners.
#include "platform/device.h"

#include <cctype>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/device/headless_device.h"
#include "platform/log.h"

namespace kb {

namespace {

struct DeviceState {
    HeadlessDeviceProvider fallback;
    DeviceProvider* provider = nullptr;
    bool neverSleep = false;
    int nextListenerId = 1;
    std::vector<std::pair<int, std::function<void()>>> lowMemory;
};

DeviceState& S() {
    static DeviceState s;
    return s;
}

DeviceProvider& P() {
    auto& s = S();
    return s.provider ? *s.provider : s.fallback;
}

bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

}  // namespace

bool IsOpenableUrl(const std::string& url, std::string* why) {
    // Links come from configuration, but configuration is text on disk: a
    // script or local-file link handed to a browser would run or read
    // whatever it names, so only plain web links pass.
    if (url.empty()) return Fail(why, "empty link");
    if (url.size() > 2048) return Fail(why, "link longer than 2048 characters");
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return Fail(why, "link holds whitespace or a control character");
    size_t colon = url.find(':');
    if (colon == std::string::npos) return Fail(why, "link has no scheme");
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https")
        return Fail(why, "only http and https links are opened");
    if (url.compare(colon, 3, "://") != 0) return Fail(why, "link is not absolute (no //)");
    size_t hostStart = colon + 3;
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(
        hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    size_t at = authority.rfind('@');
    std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':') return Fail(why, "link has no host");
    return true;
}

int Device::systemMemorySize() {
    return P().systemMemorySize();
}
int Device::graphicsMemorySize() {
    return P().graphicsMemorySize();
}
std::string Device::graphicsDeviceName() {
    return P().graphicsDeviceName();
}
bool Device::softwareGraphics() {
    const std::string n = graphicsDeviceName();
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (n.find(soft) != std::string::npos) return true;
    return false;
}
int Device::processorCount() {
    return P().processorCount();
}
int Device::processorFrequency() {
    return P().processorFrequency();
}
DeviceType Device::deviceType() {
    return P().deviceType();
}
std::string Device::deviceModel() {
    return P().deviceModel();
}
NetworkReachability Device::internetReachability() {
    return P().internetReachability();
}
std::string Device::identifier() {
    return P().identifier();
}
std::string Device::version() {
    return P().version();
}

bool Device::OpenURL(const std::string& url) {
    std::string why;
    if (!IsOpenableUrl(url, &why)) {
        // The link itself is not echoed whole: it may be long or hold
        // characters that would break the one-line log.
        Debug::Log("OpenURL refused: " + why);
        return false;
    }
    if (!P().OpenURL(url)) {
        Debug::Log("OpenURL failed: " + url);
        return false;
    }
    return true;
}

void Device::SetNeverSleep(bool on) {
    S().neverSleep = on;
    P().SetNeverSleep(on);
}

bool Device::neverSleep() {
    return S().neverSleep;
}

void Device::Quit() {
    if (Engine* e = Engine::current()) e->RequestQuit();
}

int Device::AddLowMemoryListener(std::function<void()> fn) {
    int id = S().nextListenerId++;
    S().lowMemory.emplace_back(id, std::move(fn));
    return id;
}

void Device::RemoveLowMemoryListener(int id) {
    auto& l = S().lowMemory;
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->first == id) {
            l.erase(it);
            return;
        }
}

void Device::NotifyLowMemory() {
    // A listener may add or remove listeners (or quit); call over a copy and
    // skip the ones removed meanwhile.
    auto copy = S().lowMemory;
    for (auto& [id, fn] : copy) {
        bool live = false;
        for (auto& [lid, lfn] : S().lowMemory) live = live || lid == id;
        if (live && fn) fn();
    }
}

void Device::SetProvider(DeviceProvider* provider) {
    S().provider = provider;
    // A new provider learns the current wish at once.
    P().SetNeverSleep(S().neverSleep);
}

DeviceProvider* Device::provider() {
    return &P();
}

}  // namespace kb
