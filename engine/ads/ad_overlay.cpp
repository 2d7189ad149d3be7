/*
 * Draws the current network's state as test ads. A frame-end hook from Install makes the component
 * when there is none, and its first LateUpdate calls Build, which lays out a fixed pool of banners
 * and one full-screen card, all hidden. LateUpdate then takes one copy of the state per call and
 * shows, places and labels those elements from it. Presses go the other way: the Close button
 * calls OnPress_Close, which asks the network to end the ad, and CloseButtonAt tests a point
 * against that same button through the reference kept by Live.
 */
#include "engine/ads/ad_overlay.h"

#include <cmath>

#include "engine/ads/sim_ad_network.h"
#include "engine/core/engine.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(AdOverlay) {
    // The button made in Build finds this method by its name, so the two strings must stay the
    // same.
    t.op("OnPress_Close", &AdOverlay::OnPress_Close);
}

namespace {

// Size of the banner pool. Filled banners beyond the sixth are left undrawn.
constexpr int kMaxBanners = 6;
const Color kDim{0.02f, 0.03f, 0.05f, 0.94f};
const Color kCard{0.11f, 0.14f, 0.2f, 1};
const Color kPaper{0.97f, 0.96f, 0.9f, 1};
const Color kBadge{0.98f, 0.73f, 0.1f, 1};
const Color kInk{0.15f, 0.16f, 0.2f, 1};

RectTransform* Rect(GameObject* o) {
    return o->GetComponent<RectTransform>();
}

GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 pivot, Vec2 pos,
                    Vec2 size) {
    GameObject* o = UI::CreateElement(name, parent);
    RectTransform* r = Rect(o);
    // Both anchors sit on one point, so the element does not stretch with its parent and sizeDelta
    // is its size.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

Image* Fill(GameObject* o, Color c, bool takesTouches) {
    auto* img = o->AddComponent<Image>();
    img->color = c;
    // Only elements that should stop a touch pass true: the dimmer, the card, the close button and
    // the banners.
    img->raycastTarget = takesTouches;
    return img;
}

Text* Label(GameObject* o, const std::string& text, int size, Color c, Text::Alignment a) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->alignment = a;
    // Text lets touches through, so a press on the "X" lands on the button's own image beneath it.
    t->raycastTarget = false;
    return t;
}

// Anchor point and pivot of a banner anchor.
Vec2 AnchorPoint(AdAnchor a) {
    // Fractions of the canvas with y growing upwards, so Top is y = 1 and BottomRight is {1, 0}.
    // LateUpdate uses the point for both anchor and pivot.
    switch (a) {
        case AdAnchor::Top:
            return {0.5f, 1};
        case AdAnchor::Bottom:
            return {0.5f, 0};
        case AdAnchor::TopLeft:
            return {0, 1};
        case AdAnchor::TopRight:
            return {1, 1};
        case AdAnchor::BottomLeft:
            return {0, 0};
        case AdAnchor::BottomRight:
            return {1, 0};
        case AdAnchor::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 1};
}

// Canvas units on the 1920x1080 frame (about two units to a phone's point).
Vec2 BannerSize(AdFormat f) {
    // The widths of 1920 span the whole reference frame set in Build. The default serves the plain
    // banner.
    switch (f) {
        case AdFormat::MediumBanner:
            return {420, 350};
        case AdFormat::AdaptiveBanner:
            return {1920, 110};
        case AdFormat::SmartBanner:
            return {1920, 100};
        default:
            return {576, 90};
    }
}

const char* BannerCaption(AdFormat f) {
    switch (f) {
        case AdFormat::MediumBanner:
            return "300 x 250 medium rectangle";
        case AdFormat::AdaptiveBanner:
            return "adaptive banner";
        case AdFormat::SmartBanner:
            return "smart banner";
        default:
            return "320 x 50 banner";
    }
}

const char* FullScreenCaption(AdFormat f) {
    switch (f) {
        case AdFormat::VideoInterstitial:
            return "VIDEO INTERSTITIAL";
        case AdFormat::RewardedVideo:
            return "REWARDED VIDEO";
        case AdFormat::RewardedInterstitial:
            return "REWARDED INTERSTITIAL";
        case AdFormat::AppOpen:
            return "APP OPEN AD";
        default:
            return "INTERSTITIAL";
    }
}

// The overlay on show (there is one, surviving scene changes).
Ref<AdOverlay>& Live() {
    // Set by Build and read by the static CloseButtonAt, which has no component to start from. It
    // is empty until the first Build, so callers check it.
    static Ref<AdOverlay> live;
    return live;
}

// The last part of a unit's name, for the label ("high", "medium", "low").
std::string UnitTail(const std::string& unit) {
    // "game/rewarded/high" gives "high"; a unit without a slash is returned whole.
    auto slash = unit.rfind('/');
    return slash == std::string::npos ? unit : unit.substr(slash + 1);
}

}  // namespace

int AdOverlay::Install(Engine& engine) {
    // The reference is shared so that it outlives this call and stays the same one from frame to
    // frame, even if the hook is copied.
    auto overlay = std::make_shared<Ref<AdOverlay>>();
    return engine.AddFrameEndHook([overlay] {
        // Runs at each frame's end and does nothing while the overlay exists; if the object is
        // gone, a new one is made.
        if (overlay->get()) return;
        GameObject* root = GameObject::Create("AdOverlay");
        Object::DontDestroyOnLoad(root);
        *overlay = root->AddComponent<AdOverlay>();
    });
}

void AdOverlay::Build() {
    built_ = true;
    Live() = this;
    GameObject* root = gameObject();
    auto* rt = root->GetComponent<RectTransform>();
    if (!rt) rt = root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;

    for (int i = 0; i < kMaxBanners; ++i) banners_.push_back(MakeBanner(i));

    GameObject* dim = UI::CreateElement("FullScreenAd", root);
    Rect(dim)->SetAnchorsStretch();
    Fill(dim, kDim, true);  // takes every touch meant for the game
    GameObject* card = Element("Card", dim, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1280, 760});
    Fill(card, kCard, true);
    GameObject* badge = Element("Badge", card, {0, 1}, {0, 1}, {40, -40}, {110, 56});
    Fill(badge, kBadge, false);
    Label(Element("Text", badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {110, 56}), "AD", 34, kInk,
          Text::Alignment::MiddleCenter);
    kind_ = Label(Element("Kind", card, {0, 1}, {0, 1}, {170, -40}, {800, 56}), "", 34,
                  {0.75f, 0.8f, 0.9f, 1}, Text::Alignment::MiddleLeft);
    title_ = Label(Element("Title", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {1180, 200}),
                   "Test Ad", 110, Color::white(), Text::Alignment::MiddleCenter);
    Label(Element("Note", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {1180, 60}),
          "A simulated advertisement: nothing is fetched and nothing leaves this machine.", 28,
          {0.7f, 0.74f, 0.82f, 1}, Text::Alignment::MiddleCenter);
    countdown_ = Label(Element("Countdown", card, {0.5f, 0}, {0.5f, 0}, {0, 60}, {1180, 80}), "",
                       48, kBadge, Text::Alignment::MiddleCenter);
    GameObject* close = Element("Close", card, {1, 1}, {1, 1}, {-30, -30}, {96, 96});
    Fill(close, {0.85f, 0.87f, 0.92f, 1}, true);
    auto* button = close->AddComponent<Button>();
    // The target is the root because that object carries this component.
    button->onClick.AddPersistent(root, "OnPress_Close");
    Label(Element("Text", close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96}), "X", 52, kInk,
          Text::Alignment::MiddleCenter);
    // The key that presses it (the input guard's close buttons).
    Label(Element("Hint", card, {1, 1}, {0.5f, 1}, {-78, -136}, {200, 36}), "ENTER", 24,
          {0.7f, 0.74f, 0.82f, 1}, Text::Alignment::MiddleCenter);
    // card_ refers to the dimmer, not to the element named "Card": switching the dimmer off hides
    // everything under it at once.
    card_ = dim;
    closeButton_ = close;
    dim->SetActive(false);
}

GameObject* AdOverlay::MakeBanner(int index) {
    // Anchor, size and caption here are placeholders; LateUpdate sets them from the banner that
    // the slot gets.
    GameObject* b = Element("Banner" + std::to_string(index), gameObject(), {0.5f, 1}, {0.5f, 1},
                            {0, 0}, {640, 100});
    Fill(b, kPaper, true);
    GameObject* badge = Element("Badge", b, {0, 1}, {0, 1}, {8, -8}, {64, 36});
    Fill(badge, kBadge, false);
    Label(Element("Text", badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 36}), "AD", 24, kInk,
          Text::Alignment::MiddleCenter);
    GameObject* title = UI::CreateElement("Title", b);
    Rect(title)->SetAnchorsStretch();
    Rect(title)->anchorMin = {0, 0.32f};  // clear of the caption below
    Label(title, "Test Ad", 40, kInk, Text::Alignment::MiddleCenter);
    GameObject* caption = Element("Caption", b, {0.5f, 0}, {0.5f, 0}, {0, 6}, {600, 30});
    Label(caption, "", 22, {0.35f, 0.36f, 0.42f, 1}, Text::Alignment::MiddleCenter);
    b->SetActive(false);
    return b;
}

void AdOverlay::LateUpdate() {
    if (!built_) Build();
    SimAdNetwork* net = SimAdNetwork::current();
    // With no network the empty state hides all banners and the card.
    AdNetworkState s = net ? net->State() : AdNetworkState{};
    for (size_t i = 0; i < banners_.size(); ++i) {
        GameObject* b = banners_[i].get();
        if (!b) continue;
        // An empty banner view is there but shows nothing.
        const AdBannerView* v = nullptr;
        // Slot i takes the i-th filled banner, so unfilled ones leave no gap in the pool. With
        // views filled, empty, filled, slot 0 gets the first, slot 1 the third, and slot 2 finds
        // none and is hidden.
        size_t filled = 0;
        for (const AdBannerView& view : s.banners)
            if (view.filled && filled++ == i) {
                v = &view;
                break;
            }
        b->SetActive(v != nullptr);
        if (!v) continue;
        RectTransform* r = Rect(b);
        Vec2 p = AnchorPoint(v->anchor);
        r->anchorMin = r->anchorMax = p;
        // Pivot and anchor are the same point, so at position zero the banner sits flush inside
        // its edge or corner: a TopRight banner has its own top right corner on the canvas's.
        r->pivot = p;
        r->anchoredPosition = {0, 0};
        r->sizeDelta = BannerSize(v->format);
        bool tall = v->format == AdFormat::MediumBanner;
        if (Transform* t = b->transform()->Find("Title"))
            if (auto* text = t->gameObject()->GetComponent<Text>()) text->fontSize = tall ? 64 : 40;
        if (Transform* t = b->transform()->Find("Caption"))
            if (auto* text = t->gameObject()->GetComponent<Text>())
                text->text = std::string(BannerCaption(v->format)) + " - " + UnitTail(v->unit);
    }
    GameObject* card = card_.get();
    if (!card) return;
    // Set before the early return, so the card also goes away on the first update after the ad has
    // ended.
    card->SetActive(s.fullScreen.up);
    if (!s.fullScreen.up) return;
    if (Text* k = kind_.get())
        k->text = std::string(FullScreenCaption(s.fullScreen.format)) + "  -  " +
                  UnitTail(s.fullScreen.unit);
    double left = s.fullScreen.duration - s.fullScreen.shownFor;
    // Rounds up, so the count does not read 0 while time is left: with 6 s in all and 5.2 s shown,
    // 0.8 s gives "1 s". The clamp matters because an ad left open runs past its duration and
    // makes left negative.
    int secs = static_cast<int>(std::ceil(std::max(0.0, left)));
    if (Text* c = countdown_.get()) {
        // The text follows the clock only. The network raises the reward event when the ad ends,
        // not when this line changes.
        if (s.fullScreen.rewarded)
            c->text = left > 0 ? "Reward in " + std::to_string(secs) + " s"
                               : std::string("Reward earned - close the ad");
        else
            c->text = left > 0 ? "Ad ends in " + std::to_string(secs) + " s"
                               : std::string("Close the ad to continue");
    }
}

bool AdOverlay::CloseButtonAt(Vec2 screen) {
    AdOverlay* o = Live().get();
    GameObject* close = o ? o->closeButton_.get() : nullptr;
    if (!close || !close->activeInHierarchy()) return false;
    // The card may have been switched on or resized since the last layout, so positions are
    // brought up to date before the point is tested.
    UI::UpdateLayout();
    auto* r = close->GetComponent<RectTransform>();
    return r && r->ContainsScreenPoint(screen);
}

void AdOverlay::OnPress_Close() {
    // The ad is not gone on return: the network queues the end, and a later LateUpdate hides the
    // card.
    if (SimAdNetwork* net = SimAdNetwork::current()) net->PressClose();
}

}  // namespace kb
