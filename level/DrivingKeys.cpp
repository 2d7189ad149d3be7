/*
 * Polls the named input buttons on each Update and turns them into HUD calls: the six in kHeldKeys
 * become holds under kKeyHold, the rest single presses, a horn call or a toggle flip. The HUD is
 * looked up afresh each time, so no pointer to it is kept between frames. OnDisable drops all six
 * holds, because no later Update would see those keys come up.
 */
#include "level/DrivingKeys.h"

#include "core/Toolbox.h"
#include "level/HUDListner.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace kb {

KB_REFLECT(DrivingKeys) {
    t.field("hud", &DrivingKeys::hud).field("HornButton", &DrivingKeys::HornButton);
}

namespace {

struct HeldKey {
    const char* button;
    DriveControl control;
};
constexpr HeldKey kHeldKeys[] = {
    {"Gas", DriveControl::Gas},     {"Brake", DriveControl::Brake},
    {"Left", DriveControl::Left},   {"Right", DriveControl::Right},
    {"Boost", DriveControl::Boost}, {"Handbrake", DriveControl::Handbrake},
};

bool Shown(const Ref<GameObject>& g) {
    GameObject* o = g.get();
    return o && o->activeInHierarchy();
}

}  // namespace

HUDListner* DrivingKeys::Hud() const {
    if (HUDListner* h = hud.get()) return h;
    if (auto* h = GetComponent<HUDListner>()) return h;
    return Toolbox::HUDListner();
}

// Casts at the centre of the button's rectangle, then climbs from the object hit through its
// parents. A hit on a label inside the button therefore counts, while a panel lying over it does
// not.
bool DrivingKeys::TapReaches(GameObject* button) {
    if (!button || !button->activeInHierarchy()) return false;
    if (auto* s = button->GetComponent<Selectable>(); s && !s->IsInteractable()) return false;
    auto* rt = button->GetComponent<RectTransform>();
    if (!rt) return false;
    GameObject* hit = UI::Raycast(rt->screenRect().center());
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == button) return true;
    return false;
}

void DrivingKeys::Update() {
    HUDListner* h = Hud();
    if (!h) return;
    // A HUD with no playerControlsPanel set counts as driving.
    bool driving = !h->playerControlsPanel || Shown(h->playerControlsPanel);
    for (const HeldKey& k : kHeldKeys) {
        // Acts only on the frame the key goes down: a key already held when the controls appear
        // does nothing until it is pressed again.
        if (Input::GetButtonDown(k.button) && driving) h->HoldControl(k.control, kKeyHold, true);
        if (Input::GetButtonUp(k.button)) h->HoldControl(k.control, kKeyHold, false);
    }
    if (Input::GetButtonDown("Engine") && TapReaches(h->EngineButton.get())) h->OnPress_Engine();
    if (Input::GetButtonDown("Pause") && TapReaches(h->pauseBtn.get())) h->OnPress_Pause();
    if (Input::GetButtonDown("Horn") && (HornButton ? TapReaches(HornButton.get()) : driving))
        h->Horn();
    struct Switch {
        const char* button;
        Toggle* toggle;
    };
    for (Switch s : {Switch{"LeftIndicator", h->LeftIndicatorToggle.get()},
                     Switch{"RightIndicator", h->RightIndicatorToggle.get()}})
        if (s.toggle && Input::GetButtonDown(s.button) && TapReaches(s.toggle->gameObject()))
            s.toggle->SetIsOn(!s.toggle->isOn);
}

void DrivingKeys::OnDisable() {
    if (HUDListner* h = Hud())
        for (const HeldKey& k : kHeldKeys) h->HoldControl(k.control, kKeyHold, false);
}

}  // namespace kb
