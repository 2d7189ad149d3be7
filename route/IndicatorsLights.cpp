#include "route/IndicatorsLights.h"

#include "core/Toolbox.h"
#include "level/GameplayController.h"
#include "level/HUDListner.h"
#include "platform/vehicle.h"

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

void Switch(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get(); o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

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
    if (!v) v = GetComponent<VehicleController>();
    Switch(ReverseLight, v && v->direction < 0);
}

}  // namespace kb
