// The four banner formats: one waterfall each, described by a table of their
// names, lines and events, and run by the same load, show and event code.
#include <exception>

#include "ads/AdmobAdsManager.h"
#include "ads/AdmobGA_Helper.h"
#include "ads/Logging.h"

namespace kb {

using Tier = AdmobAdsManager::Tier;
using G = AdmobGAEvents;

namespace {
// Relies on the enum listing the high, medium and low event of each step next to each other in
// that order. LoadSmallBanner_H_Ecpm plus 2 has to be the low request event, so inserting an
// enumerator between them would report the wrong step.
G Plus(G base, int tier) {
    return static_cast<G>(static_cast<int>(base) + tier);
}
}  // namespace

// Everything in which the four formats differ. One constant table per format is built on first use
// and lives until the program ends, so handlers may keep a pointer to it. The table holds no state
// itself: it points to the class-wide flags and reaches the service's members through functions.
struct AdmobAdsManager::BannerFormat {
    AdFormat format;
    AdAnchor createdAt;
    bool needsInit;            // the load gate tests isAdmobInitialized
    bool hideBeforeShow;       // all but the small banner
    bool createdHidden;        // the medium banner stays hidden until shown
    // Neither failure status blocks another load, as LoadBanner refuses only on Loading.
    bool failSetsNotLoaded;    // the medium banner's failure status
    bool missingLoadsAtEvery;  // a show with no object requests one at every tier (else low only)
    // Reports the network's paid event as a click; when false, that event gets no handler.
    bool paidIsClick;
    // Indexed by Tier, so the order must be high, medium, low.
    bool* flags[3];
    // Fired when the high tier fails; toLow is fired when the medium tier fails.
    AdFallbackEvent* toMedium;
    AdFallbackEvent* toLow;
    const char* loadName;
    AdLoadingStatus* status;
    // A function rather than a pointer, because the small and medium flags are class-wide while
    // the adaptive and smart flags belong to the service object.
    bool& (*loadedFlag)(AdmobAdsManager&);
    bool* (*displayed)(AdmobAdsManager&);  // null: no displayed flag
    Ad& (*object)(AdmobAdsManager&, Tier);
    // The public load operation, called again by the fallback events and by a show that finds no
    // object.
    void (AdmobAdsManager::*load)();
    std::string requestLog[3], showLog[3], willLog[3], notLoadedLog[3], loadedLog[3], failLog[3],
        displayedLog[3], closedLog[3], clickLog, errorPrefix;
    G requestEvent, showEvent, loadedEvent, failEvent, displayedEvent, closedEvent, clickEvent;

    // The first set flag wins, and with none set the answer is low.
    Tier tier() const { return *flags[0] ? Tier::High : *flags[1] ? Tier::Medium : Tier::Low; }
    // Writes all three flags, so exactly one is true afterwards.
    void SetTier(Tier t) const {
        for (int i = 0; i < 3; ++i) *flags[i] = static_cast<int>(t) == i;
    }
    // The event that a failure on tier t will fire. Low has none, as there is no tier below it.
    AdFallbackEvent* Armed(Tier t) const {
        return t == Tier::High ? toMedium : t == Tier::Medium ? toLow : nullptr;
    }
};

namespace {
// "QX >> Admob:<code>:<step>_H_Ecpm" and its siblings.
void Tiered(std::string (&out)[3], const std::string& code, const std::string& step,
            const std::string& after = "_Ecpm") {
    static const char* const t[] = {"H", "M", "L"};
    // For code smallBanner and step Loaded, entry 0 becomes "QX >>
    // Admob:smallBanner:Loaded_H_Ecpm".
    for (int i = 0; i < 3; ++i) out[i] = "QX >> Admob:" + code + ":" + step + "_" + t[i] + after;
}
void Same(std::string (&out)[3], const std::string& line) {
    for (auto& s : out) s = line;
}
}  // namespace

// The small banner is the one format shown without hiding it first. Its table is filled once,
// inside the initialiser of a function-local static, and is constant from then on.
const AdmobAdsManager::BannerFormat& AdmobAdsManager::SmallFormat() {
    static const BannerFormat f = [] {
        // The values are positional and must follow the member order. The six booleans are
        // needsInit, hideBeforeShow, createdHidden, failSetsNotLoaded, missingLoadsAtEvery and
        // paidIsClick. The strings and events after the load pointer start empty or zero and are
        // assigned below.
        BannerFormat b{AdFormat::Banner,
                       AdAnchor::Top,
                       true,
                       false,
                       false,
                       false,
                       true,
                       false,
                       {&SmallBanner_High_Ecpm, &SmallBanner_Medium_Ecpm, &SmallBanner_LowEcpm},
                       &SmallBannerMediumECPM,
                       &SmallBannerLowEcpm,
                       "LoadSmallBanner",
                       &smallBannerStatus,
                       [](AdmobAdsManager&) -> bool& { return isSmallBannerLoaded; },
                       [](AdmobAdsManager& m) { return &m.IsSBannerBeingDisplayed; },
                       [](AdmobAdsManager& m, Tier t) -> Ad& {
                           return t == Tier::High     ? m.SmallBanner_High_ECPM
                                  : t == Tier::Medium ? m.SmallBanner_Medium_ECPM
                                                      : m.SmallBanner_Low_ECPM;
                       },
                       &AdmobAdsManager::LoadSmallBanner};
        const std::string c = "smallBanner";
        Tiered(b.requestLog, c, "LoadRequest");
        Tiered(b.showLog, c, "ShowCall");
        Tiered(b.willLog, c, "WillDisplay");
        b.notLoadedLog[0] = "SmallBanner_High_Ecpm NULL";
        b.notLoadedLog[1] = "SmallBanner_Medium_Ecpm NULL";
        b.notLoadedLog[2] = "SmallBanner_LowEcpm NULL";
        Tiered(b.loadedLog, c, "Loaded");
        // The suffix ends in a separator because the failure handler appends the error text
        // directly.
        Tiered(b.failLog, c, "NoInventory", "_Ecpm :: ");
        Tiered(b.displayedLog, c, "Displayed");
        Tiered(b.closedLog, c, "Closed");
        b.errorPrefix = "Small Banner Error: ";
        b.requestEvent = G::LoadSmallBanner_H_Ecpm;
        b.showEvent = G::ShowSmallBanner_H_Ecpm;
        b.loadedEvent = G::SmallBannerLoaded_H_Ecpm;
        b.failEvent = G::SmallBannerNoInventory_H_Ecpm;
        b.displayedEvent = G::SmallBannerDisplayed_H_Ecpm;
        b.closedEvent = G::SmallBannerClosed_H_Ecpm;
        b.clickEvent = G::SmallBannerClicked;
        return b;
    }();
    return f;
}

// The medium banner starts at the bottom left, is hidden as soon as it is requested, and goes back
// to NotLoaded when a load fails. It is also the one format with ad units of its own, chosen in
// LoadBanner.
const AdmobAdsManager::BannerFormat& AdmobAdsManager::MediumFormat() {
    static const BannerFormat f = [] {
        BannerFormat b{AdFormat::MediumBanner,
                       AdAnchor::BottomLeft,
                       true,
                       true,
                       true,
                       true,
                       true,
                       false,
                       {&MediumBanner_High_Ecpm, &MediumBanner_Medium_Ecpm, &MediumBanner_Low_Ecpm},
                       &MediumbannerMediumEcpm,
                       &MediumbannerLowEcpm,
                       "LoadMediumBanner",
                       &mediumBannerStatus,
                       [](AdmobAdsManager&) -> bool& { return isMediumBannerLoaded; },
                       [](AdmobAdsManager& m) { return &m.isMBannerBeingDisplayed; },
                       [](AdmobAdsManager& m, Tier t) -> Ad& {
                           return t == Tier::High     ? m.MediumBannerHighEcpm
                                  : t == Tier::Medium ? m.MediumBannerMediumEcpm
                                                      : m.MediumBannerLowEcpm;
                       },
                       &AdmobAdsManager::LoadMediumBanner};
        const std::string c = "mediumBanner";
        Tiered(b.requestLog, c, "LoadRequest");
        Tiered(b.showLog, c, "ShowCall");
        Tiered(b.willLog, c, "WillDisplay");
        b.notLoadedLog[0] = "QX >> Admob:MediumBanner_High_Ecpm:AdNotLoaded";
        b.notLoadedLog[1] = "QX >> Admob:MediumBanner_Medium_Ecpm:AdNotLoaded";
        b.notLoadedLog[2] = "QX >> Admob:MediumBanner_Low_Ecpm:AdNotLoaded";
        Tiered(b.loadedLog, c, "Loaded");
        Tiered(b.failLog, c, "NoInventory", "_Ecpm :: ");
        Tiered(b.displayedLog, c, "Displayed");
        // Closing logs the same line on every tier; the reported event still tells the tiers
        // apart.
        Same(b.closedLog, "QX >> Admob:mediumBanner:Closed");
        b.errorPrefix = "Medium Banner Error: ";
        b.requestEvent = G::LoadMediumBanner_H_Ecpm;
        b.showEvent = G::ShowMediumBanner_H_Ecpm;
        b.loadedEvent = G::MediumBannerLoaded_H_Ecpm;
        b.failEvent = G::MediumBannerNoInventory_H_Ecpm;
        b.displayedEvent = G::MediumBannerDisplayed_H_Ecpm;
        b.closedEvent = G::MediumBannerClosed_H_Ecpm;
        b.clickEvent = G::MediumBannerClicked;
        return b;
    }();
    return f;
}

// The adaptive banner can be requested before the network is initialised, since needsInit is
// false, but showing it still needs both init flags. It has no displayed flag, hence the null
// pointer in that place.
const AdmobAdsManager::BannerFormat& AdmobAdsManager::AdaptiveFormat() {
    static const BannerFormat f = [] {
        BannerFormat b{AdFormat::AdaptiveBanner,
                       AdAnchor::Top,
                       false,
                       true,
                       false,
                       false,
                       false,
                       true,
                       {&smallAdaptiveBanner_High_Ecpm, &SmallAdaptiveBanner_Medium_Ecpm,
                        &SmallAdaptiveBanner_Low_Ecpm},
                       &SmallAdaptivebannerMediumEcpm,
                       &SmallAdaptivebannerLowEcpm,
                       "LoadSmallAdaptiveBanner",
                       &smallAdaptiveBannerStatus,
                       [](AdmobAdsManager& m) -> bool& { return m.isSmallAdaptiveBannerLoaded; },
                       nullptr,
                       [](AdmobAdsManager& m, Tier t) -> Ad& {
                           return t == Tier::High     ? m.SmallAdaptiveBannerhighEcpm
                                  : t == Tier::Medium ? m.SmallAdaptiveBannerMediumEcpm
                                                      : m.SmallAdaptiveBannerLowEcpm;
                       },
                       &AdmobAdsManager::LoadSmallAdaptiveBanner};
        const std::string c = "smallAdaptiveBanner";
        Tiered(b.requestLog, c, "LoadRequest");
        Tiered(b.showLog, c, "ShowCall");
        Tiered(b.willLog, c, "WillDisplay");
        // Only the low line is filled: with missingLoadsAtEvery false, a show without an object
        // logs and loads on the low tier alone.
        b.notLoadedLog[2] = "QX >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm";
        Tiered(b.loadedLog, c, "Loaded");
        Tiered(b.failLog, c, "NoInventory", "_Ecpm :: ");
        Tiered(b.displayedLog, c, "Displayed");
        // An empty line makes the opening handler skip the log on medium, while the event is still
        // reported.
        b.displayedLog[1].clear();
        Same(b.closedLog, "QX >> Admob:smallAdaptiveBanner:Closed");
        b.clickLog = "QX >> Admob:smallAdaptiveBanner:Clicked";
        b.errorPrefix = "Small Adaptive Banner Error: ";
        b.requestEvent = G::LoadSmallAdaptiveBanner_H_Ecpm;
        b.showEvent = G::ShowSmallAdaptiveBanner_H_Ecpm;
        b.loadedEvent = G::SmallAdaptiveBannerLoaded_H_Ecpm;
        b.failEvent = G::SmallAdaptiveBannerNoInventory_H_Ecpm;
        b.displayedEvent = G::SmallAdaptiveBannerDisplayed_H_Ecpm;
        b.closedEvent = G::SmallAdaptiveBannerClosed_H_Ecpm;
        b.clickEvent = G::SmallAdaptiveBannerClicked;
        return b;
    }();
    return f;
}

// Same switches as the adaptive banner, with its own flags, events and objects. Several high-tier
// lines carry no tier suffix, so they are overwritten after Tiered has filled them.
const AdmobAdsManager::BannerFormat& AdmobAdsManager::SmartFormat() {
    static const BannerFormat f = [] {
        BannerFormat b{AdFormat::SmartBanner,
                       AdAnchor::Top,
                       false,
                       true,
                       false,
                       false,
                       false,
                       true,
                       {&SmallSmartBanner_High_Ecpm, &SmallSmartBanner_Medium_Ecpm,
                        &SmallSmartBanner_Low_Ecpm},
                       &SmallsmartBannermediumEcpm,
                       &SmallsmartBannerLowEcpm,
                       "LoadSmallSmartBanner",
                       &smallSmartBannerStatus,
                       [](AdmobAdsManager& m) -> bool& { return m.isSmallSmartBannerLoaded; },
                       nullptr,
                       [](AdmobAdsManager& m, Tier t) -> Ad& {
                           return t == Tier::High     ? m.SmallSmartBannerHighEcpm
                                  : t == Tier::Medium ? m.SmallSmartBannermediumEcpm
                                                      : m.SmallSmartBannerLowEcpm;
                       },
                       &AdmobAdsManager::LoadSmallSmartBanner};
        const std::string c = "smallSmartBanner";
        Tiered(b.requestLog, c, "LoadRequest");
        b.requestLog[0] = "QX >> Admob:smallSmartBanner:LoadRequest";
        Tiered(b.showLog, c, "ShowCall");
        Tiered(b.willLog, c, "WillDisplay");
        // As with the adaptive banner, the high and medium entries are not read.
        b.notLoadedLog[2] = "QX >> Admob:smallSmartBanner:AdNotLoaded";
        Tiered(b.loadedLog, c, "Loaded", "_Ecpm)");
        b.loadedLog[0] = "QX >> Admob:smallSmartBanner:Loaded";
        Tiered(b.failLog, c, "NoInventory", "_Ecpm :: ");
        Tiered(b.displayedLog, c, "Displayed");
        b.displayedLog[0] = "QX >> Admob:smallSmartBanner:Displayed";
        Same(b.closedLog, "QX >> Admob:smallSmartBanner:Closed");
        b.clickLog = "QX >> Admob:smallSmartBanner:Clicked";
        b.errorPrefix = "Small Smart Banner Error: ";
        b.requestEvent = G::LoadSmallSmartBanner_H_Ecpm;
        b.showEvent = G::ShowSmallSmartBanner_H_Ecpm;
        b.loadedEvent = G::SmallSmartBannerLoaded_H_Ecpm;
        b.failEvent = G::SmallSmartBannerNoInventory_H_Ecpm;
        b.displayedEvent = G::SmallSmartBannerDisplayed_H_Ecpm;
        b.closedEvent = G::SmallSmartBannerClosed_H_Ecpm;
        b.clickEvent = G::SmallSmartBannerClicked;
        return b;
    }();
    return f;
}

void AdmobAdsManager::LoadSmallBanner() {
    LoadBanner(SmallFormat());
}
void AdmobAdsManager::LoadMediumBanner() {
    LoadBanner(MediumFormat());
}
void AdmobAdsManager::LoadSmallAdaptiveBanner() {
    LoadBanner(AdaptiveFormat());
}
void AdmobAdsManager::LoadSmallSmartBanner() {
    LoadBanner(SmartFormat());
}

// Requests one banner on the format's current tier. Traced for the small banner: the high request
// arms toMedium with LoadSmallBanner; if high fails, the flags move to medium and the event calls
// LoadSmallBanner again, which now requests medium and arms toLow; a medium failure leads to low
// in the same way. Low arms nothing, so the chain ends there.
void AdmobAdsManager::LoadBanner(const BannerFormat& f) {
    // A format that is loaded or loading is refused, which keeps a good banner from being
    // destroyed below. It also makes repeated fallback entries harmless: once the first has a
    // request under way, the next is turned away.
    if ((f.needsInit && !isAdmobInitialized) || f.loadedFlag(*this) ||
        *f.status == AdLoadingStatus::Loading || adsStatus != AdType::Ads || !Online())
        return;
    Tier t = f.tier();
    int i = static_cast<int>(t);
    Logging::Log(f.requestLog[i]);
    Ref<AdmobAdsManager> self(this);
    // The fallback event is class-wide and may outlive this service, so the entry holds a weak
    // reference and does nothing once the service is gone.
    auto load = [self, op = f.load] {
        if (AdmobAdsManager* m = self.get()) (m->*op)();
    };
    // Armed before the request goes out, so that a failure finds the entry waiting.
    if (AdFallbackEvent* e = f.Armed(t)) e->Add(f.loadName, load);
    AdmobGA_Helper::GA_Log(Plus(f.requestEvent, i));
    const AdmobId& id = ADMOB_ID;
    // The small, adaptive and smart banners share the same three units. The reference points into
    // ADMOB_ID and copies nothing.
    const std::string& unit = f.format == AdFormat::MediumBanner
                                  ? (t == Tier::High     ? id.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM
                                     : t == Tier::Medium ? id.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM
                                                         : id.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM)
                              : t == Tier::High   ? id.ADMOB_BANNER_AD_ID_HIGH__ECPM
                              : t == Tier::Medium ? id.ADMOB_BANNER_AD_ID_MEDIUM__ECPM
                                                  : id.ADMOB_BANNER_AD_ID_LOW__ECPM;
    // A reference to the service's own member, so the assignment below replaces the object that
    // ShowBanner will use.
    Ad& slot = f.object(*this, t);
    // The old banner is taken down first; after the assignment this slot no longer leads to it.
    if (slot) slot->Destroy();
    slot = AdNetwork::Create(f.format, unit, f.createdAt);
    if (!slot) {
        Logging::Log(f.errorPrefix + "no ad object");
        // The status has not become Loading yet, so a later call may try again.
        return;
    }
    // Events go on before Load, or an early answer would have no handler.
    RegisterBanner(f, t, slot);
    // The answers are only queued for the game thread, so none can set the status before the next
    // statement marks it as Loading.
    slot->Load();
    *f.status = AdLoadingStatus::Loading;
    if (f.createdHidden) slot->Hide();
}

// Ties an ad object to the tier it was requested on. Each handler first compares that tier with
// the current one and drops the answer if they differ: once high has failed and the flags stand on
// medium, a late event from the high banner changes nothing.
void AdmobAdsManager::RegisterBanner(const BannerFormat& f, Tier t, const Ad& ad) {
    const BannerFormat* fp = &f;
    const int i = static_cast<int>(t);
    // Takes back the fallback entry that LoadBanner armed for this tier. When it is already gone,
    // or on low, this does nothing, so several handlers may call it.
    auto takeOut = [fp, t] {
        if (AdFallbackEvent* e = fp->Armed(t)) e->Remove(fp->loadName);
    };
    auto loaded = [fp, t, i, takeOut](AdmobAdsManager& m) {
        if (fp->tier() != t) return;
        *fp->status = AdLoadingStatus::Loaded;
        Logging::Log(fp->loadedLog[i]);
        AdmobGA_Helper::GA_Log(Plus(fp->loadedEvent, i));
        // The tier has delivered, so its entry must not remain for a later failure to fire.
        takeOut();
        fp->loadedFlag(m) = true;
    };
    auto failed = [fp, t, i](AdmobAdsManager& m, const std::string& error) {
        if (fp->tier() != t) return;
        *fp->status =
            fp->failSetsNotLoaded ? AdLoadingStatus::NotLoaded : AdLoadingStatus::NoInventory;
        Logging::Log(fp->failLog[i] + error);
        AdmobGA_Helper::GA_Log(Plus(fp->failEvent, i));
        // The flag, the status and the tier all have to change before Fire: the entry calls
        // LoadBanner at once, which refuses while the format counts as loaded or loading and picks
        // its unit from the current tier.
        fp->loadedFlag(m) = false;
        if (t == Tier::High) {
            fp->SetTier(Tier::Medium);
            fp->toMedium->Fire();
        } else if (t == Tier::Medium) {
            fp->SetTier(Tier::Low);
            fp->toLow->Fire();
        }  // a low failure leaves the flags on low for the run
    };
    auto opening = [fp, t, i, takeOut](AdmobAdsManager&) {
        if (fp->tier() != t) return;
        if (!fp->displayedLog[i].empty()) Logging::Log(fp->displayedLog[i]);
        AdmobGA_Helper::GA_Log(Plus(fp->displayedEvent, i));
        takeOut();
    };
    // Only reports the closing. The object and its loaded flag are kept, so the same banner can be
    // shown again without a new request.
    auto closed = [fp, t, i, takeOut](AdmobAdsManager&) {
        if (fp->tier() != t) return;
        Logging::Log(fp->closedLog[i]);
        AdmobGA_Helper::GA_Log(Plus(fp->closedEvent, i));
        takeOut();
    };
    // Stays empty unless the format counts paid events as clicks, and Handlers then leaves the
    // paid event unset.
    std::function<void(AdmobAdsManager&)> clicked;
    if (f.paidIsClick)
        clicked = [fp, t, takeOut](AdmobAdsManager&) {
            if (fp->tier() != t) return;
            Logging::Log(fp->clickLog);
            AdmobGA_Helper::GA_Log(fp->clickEvent);
            takeOut();
        };
    ad->SetEvents(Handlers(loaded, failed, opening, closed, {}, {}, clicked));
}

void AdmobAdsManager::ShowSmallBanner(BannerPosition p) {
    ShowBanner(SmallFormat(), p);
}
void AdmobAdsManager::ShowMediumBanner(BannerPosition p) {
    ShowBanner(MediumFormat(), p);
}
void AdmobAdsManager::ShowSmallAdaptiveBanner(BannerPosition p) {
    ShowBanner(AdaptiveFormat(), p);
}
void AdmobAdsManager::ShowSmallSmartBanner(BannerPosition p) {
    ShowBanner(SmartFormat(), p);
}

// Shows the current tier's banner if an object exists. Without one it asks for a load instead, on
// every tier for the small and medium banners and on low alone for the other two; this call does
// not wait for the answer. Exceptions are logged here and do not reach the caller.
void AdmobAdsManager::ShowBanner(const BannerFormat& f, BannerPosition position) {
    try {
        // Both flags are needed for every format, even those whose load does not test them.
        if (!isAdmobInitialized || !isAdmobBannerInitialized) return;
        Tier t = f.tier();
        int i = static_cast<int>(t);
        Logging::Log(f.showLog[i]);
        AdmobGA_Helper::GA_Log(Plus(f.showEvent, i));
        Ad& ad = f.object(*this, t);
        if (ad) {
            // Set as soon as there is an object, whether or not its load has been answered.
            if (f.displayed) *f.displayed(*this) = true;
            Logging::Log(f.willLog[i]);
            if (f.hideBeforeShow) ad->Hide();
            ad->Show();
            // The cast relies on BannerPosition and AdAnchor using the same numbers for the same
            // places.
            ad->SetPosition(static_cast<AdAnchor>(position));
        } else if (f.missingLoadsAtEvery || t == Tier::Low) {
            Logging::Log(f.notLoadedLog[i]);
            (this->*f.load)();
        }
    } catch (const std::exception& e) {
        Logging::Log(f.errorPrefix + e.what());
    } catch (...) {
        Logging::Log(f.errorPrefix + "unknown error");
    }
}

// Hides all three tiers, because the object of a tier that failed earlier stays in its slot when
// the waterfall moves down. The displayed flag only decides whether the line is logged; the hiding
// happens either way.
void AdmobAdsManager::HideSmallBannerEvent() {
    if (!isAdmobBannerInitialized) return;
    if (IsSBannerBeingDisplayed) Logging::Log("QX >> Admob:smallBanner:Hide");
    for (Ad* a : {&SmallBanner_High_ECPM, &SmallBanner_Medium_ECPM, &SmallBanner_Low_ECPM})
        if (*a) (*a)->Hide();
    IsSBannerBeingDisplayed = false;
}

// Hides every tier like the small banner, but logs on each call.
void AdmobAdsManager::HideMediumBannerEvent() {
    if (!isAdmobBannerInitialized) return;
    Logging::Log("QX >> Admob:mediumBanner:Hide");
    for (Ad* a : {&MediumBannerHighEcpm, &MediumBannerMediumEcpm, &MediumBannerLowEcpm})
        if (*a) (*a)->Hide();
    isMBannerBeingDisplayed = false;
}

void AdmobAdsManager::HideSmallAdaptiveBannerEvent() {
    if (!isAdmobBannerInitialized) return;
    for (Ad* a : {&SmallAdaptiveBannerhighEcpm, &SmallAdaptiveBannerMediumEcpm,
                  &SmallAdaptiveBannerLowEcpm})
        if (*a) {
            // Logged once per existing object, so up to three times in one call.
            Logging::Log("QX >> Admob:smallAdaptiveBanner:Hide");
            (*a)->Hide();
        }
}

// Unlike the other three, hides only the object of the current tier, and returns without a log
// line when that slot is empty.
void AdmobAdsManager::HideSmallSmartBannerEvent() {
    if (!isAdmobBannerInitialized) return;
    Ad& a = SmartFormat().object(*this, SmartFormat().tier());
    if (!a) return;
    Logging::Log("QX >> Admob:smallSmartBanner:Hide");
    a->Hide();
}

}  // namespace kb
