/*
 * Puts an environment into its day or night look. Start reads the saved weather and hands it to
 * Apply, which turns it into a mode, then copies that set's looks, switches the light groups and
 * sets the sky.
 */
#include "world/ModesData.h"

#include <string>

#include "core/DB.h"
#include "core/Toolbox.h"
#include "platform/log.h"

namespace kb {

KB_REFLECT(Texturesettings) {
    t.field("mat", &Texturesettings::mat);
}

KB_REFLECT(ModesData) {
    t.field("modes", &ModesData::modes)
        .field("daytexturesetting", &ModesData::daytexturesetting)
        .field("Nightexturesetting", &ModesData::Nightexturesetting)
        .field("Materials", &ModesData::Materials)
        .field("Daylights", &ModesData::Daylights)
        .field("NightLights", &ModesData::NightLights)
        .field("Dayskybox", &ModesData::Dayskybox)
        .field("NightSkybox", &ModesData::NightSkybox)
        .op("Apply", &ModesData::Apply);
}

void ModesData::Start() {
    // With no DB the weather stays 0, so the day set is applied.
    int weather = 0;
    if (DB* db = Toolbox::DB()) weather = db->Prefs().lastSelectedweather;
    Apply(weather);
}

void ModesData::Apply(int weather) {
    modes = weather == 0 ? Mode::Day : Mode::Night;
    const bool day = modes == Mode::Day;
    const std::vector<Texturesettings>& set = day ? daytexturesetting : Nightexturesetting;
    if (set.size() < Materials.size())
        Debug::Log("ModesData '" + gameObject()->name() + "': the " + (day ? "day" : "night") +
                   " set has " + std::to_string(set.size()) + " looks for " +
                   std::to_string(Materials.size()) + " materials");
    for (size_t i = 0; i < Materials.size() && i < set.size(); ++i) {
        Material* target = Materials[i].get();
        const Material* look = set[i].mat.get();
        // The look is copied into the material rather than put in its place, so whatever already
        // uses the material changes with it.
        if (target && look && target != look) target->CopyPropertiesFromMaterial(*look);
    }
    if (GameObject* g = Daylights.get()) g->SetActive(day);
    if (GameObject* g = NightLights.get()) g->SetActive(!day);
    // A set without a sky leaves the current skybox as it is.
    if (Material* sky = (day ? Dayskybox : NightSkybox).get()) RenderSettings::skybox = sky;
}

}  // namespace kb
