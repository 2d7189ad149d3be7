/*
 * Drives a bus's lamp groups by switching whole objects on and off. Waking finds the four groups
 * and fits them with point lights and blinking. After that Update polls the brake and reverse
 * lamps, while the indicators change only when Left or Right is called. A group that is not found
 * is skipped throughout.
 */
#include "route/IndicatorsLights.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "world/LampBlink.h"

namespace kb {

KB_REFLECT(IndicatorsLights) {
    t.field("Leftindicators", &IndicatorsLights::Leftindicators)
        .field("Rightindicators", &IndicatorsLights::Rightindicators)
        .field("BrakeLight", &IndicatorsLights::BrakeLight)
        .field("ReverseLight", &IndicatorsLights::ReverseLight)
        .op("Left", &IndicatorsLights::Left)
        .op("Right", &IndicatorsLights::Right);
}

namespace {

// Acts only on a change, so polling each frame does not call SetActive on a lamp that is already
// right. An empty reference is ignored.
void Switch(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
}

// The group's lamp: colour, reach (m) and strength.
struct Lamp {
    const char* group;
    Color color;
    float range, intensity;
    bool blinks;
};
// Awake pairs these rows with its own field list by index: brake, reverse, left, right. Reordering
// one list without the other gives groups the wrong colour and blinking.
constexpr Lamp kLamps[] = {{"BrakeLight", {1, 0.1f, 0.06f, 1}, 7, 2.2f, false},
                           {"ReverseLight", {1, 0.97f, 0.9f, 1}, 9, 1.8f, false},
                           {"LeftIndicators", {1, 0.55f, 0.08f, 1}, 4.5f, 1.6f, true},
                           {"RightIndicators", {1, 0.55f, 0.08f, 1}, 4.5f, 1.6f, true}};

}  // namespace

void IndicatorsLights::Awake() {
    Ref<GameObject>* fields[] = {&BrakeLight, &ReverseLight, &Leftindicators, &Rightindicators};
    for (size_t i = 0; i < 4; ++i) {
        const Lamp& lamp = kLamps[i];
        if (!*fields[i])
            if (Transform* t = transform()->Find(std::string("Lights/") + lamp.group))
                *fields[i] = t->gameObject();
        GameObject* g = fields[i]->get();
        if (!g) continue;
        if (lamp.blinks && !g->GetComponent<LampBlink>()) g->AddComponent<LampBlink>();
        Transform* at = g->transform()->Find("Light");
        // A Light that is already there keeps its own settings.
        if (!at || at->gameObject()->GetComponent<Light>()) continue;
        auto* l = at->gameObject()->AddComponent<Light>();
        l->type = LightType::Point;
        l->color = lamp.color;
        l->range = lamp.range;
        l->intensity = lamp.intensity;
        l->shadows = false;
    }
}

void IndicatorsLights::Left(bool v) {
    Switch(Leftindicators, v);
    Switch(Rightindicators, false);
}

void IndicatorsLights::Right(bool v) {
    Switch(Leftindicators, false);
    Switch(Rightindicators, v);
}

void IndicatorsLights::Update() {
    GameplayController* gc = Toolbox::GameplayController();
    if (!Toolbox::HUDListner() || !gc) return;
    Switch(BrakeLight, HUDListner::Brake > 0);
    VehicleController* v = gc->selectedvehicleController.get();
    // With no vehicle selected in the level, the controller on the bus itself is read; with
    // neither, the reverse lamp goes dark.
    if (!v) v = GetComponent<VehicleController>();
    Switch(ReverseLight, v && v->direction < 0);
}

}  // namespace kb
