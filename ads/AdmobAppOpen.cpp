// The app-open ad: one unit, no tiers, at most one per run, no older than
// four hours when shown. Its answers reach the game thread like every other.
#include "ads/AdmobAdsManager.h"
#include "ads/Logging.h"
#include "platform/main_thread.h"

namespace kb {

namespace {
constexpr double kMaxAgeHours = 4.0;
}

bool AdmobAdsManager::IsAdAvailable() const {
    // The limit itself counts as too old: 14399 seconds after loading the ad is available, at
    // 14400 it is not.
    return Appopenad && (AdNetwork::UtcNow() - loadTime) / 3600.0 < kMaxAgeHours;
}

void AdmobAdsManager::LoadAppOpenAd() {
    // A request still in flight does not stop a new one; the newer ad then takes its place in
    // appOpenLoading_.
    if (IsAdAvailable()) return;
    Logging::Log("Loading the app open ad.");
    Ad ad = AdNetwork::Create(AdFormat::AppOpen, ADMOB_ID.ADMOB_APP_OPENID);
    if (!ad) return;
    const AdObject* raw = ad.get();
    // Weak because this handler is stored in the ad's own events: a shared pointer there would
    // make the ad keep itself alive.
    std::weak_ptr<AdObject> weak = ad;
    auto loaded = [weak](AdmobAdsManager& m) {
        Ad a = weak.lock();
        // Ignores the answer of an ad that a later request has replaced.
        if (!a || m.appOpenLoading_ != a) return;
        m.Appopenad = a;
        m.appOpenLoading_.reset();
        Logging::Log("App open ad loaded");
        m.loadTime = AdNetwork::UtcNow();
    };
    auto failed = [](AdmobAdsManager&, const std::string& error) {
        Logging::Log("Failed to load the ad. (reason: " + error + ")");
    };
    auto presented = [](AdmobAdsManager& m) {
        Logging::Log("Displayed app open ad");
        m.isShowingAd = true;
    };
    auto dismissed = [raw](AdmobAdsManager& m) {
        Logging::Log("Closed app open ad");
        // The raw pointer is only compared, not followed, so closing an old ad leaves a newer one
        // in place.
        if (m.Appopenad.get() == raw) m.Appopenad.reset();
        m.isShowingAd = false;
    };
    auto failedToPresent = [raw](AdmobAdsManager& m, const std::string& error) {
        Logging::Log("Failed to present the ad (reason: " + error + ")");
        if (m.Appopenad.get() == raw) m.Appopenad.reset();
    };
    AdEvents e = Handlers(loaded, failed, presented, dismissed, failedToPresent);
    Ref<AdmobAdsManager> self(this);
    e.impression = [self] {
        MainThread::Post([self] {
            if (self.get()) Logging::Log("Recorded ad impression");
        });
    };
    e.paid = [self](const std::string& currency, int64_t value) {
        MainThread::Post([self, currency, value] {
            if (self.get())
                Logging::Log("Received paid event. (currency: " + currency +
                             ", value: " + std::to_string(value));
        });
    };
    ad->SetEvents(std::move(e));
    // Must precede Load: this member keeps the ad alive after the function returns, and the loaded
    // handler compares against it.
    appOpenLoading_ = ad;
    ad->Load();
}

void AdmobAdsManager::ShowAppOpenAd() {
    if (!IsAdAvailable() || isShowingAd) return;
    Logging::Log("Showing app open ad.");
    Appopenad->Show();
}

}  // namespace kb
