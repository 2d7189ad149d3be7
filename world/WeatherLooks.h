// The look of a scene that is played in every weather (the off-road world):
// one entry per weather with its sky, ambient light, fog and the objects that
// belong to it (its sun, its lamps, its snowfall). When the scene wakes, the
// entry of the level's weather is applied and the others' objects go off.
//
// What must stay true:
// - The weather is the one the world is built in (the level's), so the sky
//   and the ground always agree.
// - With no entry for the weather the first entry is used; with none at all
//   nothing changes.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"

namespace kb {

struct WeatherLook {
    KB_RECORD(WeatherLook)
    int weather = 0;  // 0 day, 1 night, 2 autumn, 3 snow
    Ref<Material> skybox;
    Color ambientLight{0.45f, 0.48f, 0.55f, 1};
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.005f;
    std::vector<Ref<GameObject>> objects;
};

class WeatherLooks : public Component {
    KB_TYPE(WeatherLooks, kb::Component)
  public:
    std::vector<WeatherLook> looks;

    void Awake() override;
    // Applies the entry of `weather`; returns the entry used (null: none).
    const WeatherLook* Apply(int weather);
};

}  // namespace kb
