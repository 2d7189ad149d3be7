// The day or night set of an environment, applied once when it starts: the
// saved weather (day, or any other) picks the set; the switched shared
// materials take over the set's looks, one light group goes on and the other
// off, and the scene's sky becomes the set's sky.
//
// What must stay true:
// - Day is weather 0 only; night, autumn and snow all take the night set (a
//   scene of those weathers gives its night set its own look).
// - A set shorter than `Materials` switches what it has and says which entries
//   it lacks; a missing material or light group is skipped, never a crash.
// - The switched materials are shared assets: the scene change after this one
//   puts them back as their files have them (see the render model).
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace kb {

struct Texturesettings {
    KB_RECORD(Texturesettings)
    Ref<Material> mat;
};

class ModesData : public Component {
    KB_TYPE(ModesData, kb::Component)
  public:
    enum class Mode { Day = 0, Night = 1 };

    Mode modes = Mode::Day;
    std::vector<Texturesettings> daytexturesetting;
    std::vector<Texturesettings> Nightexturesetting;
    std::vector<Ref<Material>> Materials;
    Ref<GameObject> Daylights;
    Ref<GameObject> NightLights;
    Ref<Material> Dayskybox;
    Ref<Material> NightSkybox;

    void Start() override;
    // Applies the set of a saved weather value (0 day; anything else night).
    void Apply(int weather);
};

}  // namespace kb
