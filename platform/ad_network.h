// The mobile advertising network as the ad service sees it: start-up with an
// ordered map of mediation adapters, and ad objects (interstitial, video
// interstitial, rewarded video, rewarded interstitial, four banner kinds and
// the app-open ad) with load, show, hide, move and destroy and their events.
//
// This build carries a simulated network (engine/ads): nothing leaves the
// machine. It answers on threads of its own, as a real one would.
//
// What must stay true:
// - Every event and the start-up answer are raised on a network thread, never
//   on the thread that asked; a receiver that touches game state hands its
//   work to the main-thread queue (platform/main_thread.h).
// - Handlers are set once per ad object, before its first load; an object
//   that is destroyed raises nothing more.
// - An ad object is a shared handle: the network keeps nothing alive for the
//   game, and a handle outliving the network answers "not loaded".
// - UtcNow is the network's own clock (the game's clock from a fixed start,
//   settable for tests), so age rules such as the app-open ad's are
//   deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kb {

// Screen anchors of banners; the same values as the ad service's BannerPosition.
enum class AdAnchor : int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

enum class AdFormat : int32_t {
    Interstitial,
    VideoInterstitial,
    RewardedVideo,
    RewardedInterstitial,
    Banner,          // the standard small banner
    MediumBanner,    // the medium rectangle
    AdaptiveBanner,  // anchored adaptive, full screen width
    SmartBanner,
    AppOpen
};

// "interstitial", "video", "rewarded", "rewarded_interstitial", "banner",
// "medium_banner", "adaptive_banner", "smart_banner", "app_open".
const char* AdFormatName(AdFormat f);
bool AdFormatFromName(const std::string& name, AdFormat& out);
bool IsFullScreen(AdFormat f);

struct AdapterStatus {
    bool ready = false;
    std::string description;
};
// Adapter class name and its state, in the network's order.
using AdapterStatusMap = std::vector<std::pair<std::string, AdapterStatus>>;

// What an ad object raises. Each runs on a network thread; any may be empty.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> opening;  // full-screen content presented; a banner opened
    std::function<void(const std::string& error)> failedToShow;
    std::function<void()> earnedReward;
    std::function<void()> closed;  // full-screen content dismissed; back from a banner
    std::function<void(const std::string& currency, int64_t valueMicros)> paid;
    std::function<void()> impression;
};

class AdObject {
  public:
    virtual ~AdObject() = default;
    virtual AdFormat format() const = 0;
    virtual const std::string& unit() const = 0;
    // The events of this object; the first call wins, later ones are ignored
    // (so each event reaches its handler exactly once).
    virtual void SetEvents(AdEvents events) = 0;
    virtual bool hasEvents() const = 0;
    // Asks for an ad; the answer (loaded or failedToLoad) comes later.
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    // Full-screen: presents the loaded ad (opening ... closed), or raises
    // failedToShow. Banner: makes the view visible.
    virtual void Show() = 0;
    // Banners only.
    virtual void Hide() = 0;
    virtual void SetPosition(AdAnchor anchor) = 0;
    // Takes the object off the screen for good.
    virtual void Destroy() = 0;
};

class AdNetwork {
  public:
    // Starts the network; `done` runs once on a network thread with every
    // adapter's state. Without a network nothing ever answers.
    static void Initialize(std::function<void(const AdapterStatusMap&)> done);
    // A new ad object for `unit` (a banner is created at `anchor`); null
    // without a network.
    static std::shared_ptr<AdObject> Create(AdFormat format, const std::string& unit,
                                            AdAnchor anchor = AdAnchor::Top);
    // Seconds since 1970 (UTC) on the network's clock.
    static double UtcNow();
};

}  // namespace kb
