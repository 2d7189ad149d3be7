/*
 * Switches a scene to the look of one weather: picks an entry, turns scene objects off and on to
 * suit it, then writes its sky, ambient light and fog to the shared render settings. Waking does
 * this once, with the weather ResolveWeather gives for -1.
 */
#include "world/WeatherLooks.h"

#include "world/WorldLook.h"

namespace kb {

KB_REFLECT(WeatherLook) {
    t.field("weather", &WeatherLook::weather)
        .field("skybox", &WeatherLook::skybox)
        .field("ambientLight", &WeatherLook::ambientLight)
        .field("fogColor", &WeatherLook::fogColor)
        .field("fogDensity", &WeatherLook::fogDensity)
        .field("objects", &WeatherLook::objects);
}

KB_REFLECT(WeatherLooks) {
    t.field("looks", &WeatherLooks::looks).op("Apply", &WeatherLooks::Apply);
}

void WeatherLooks::Awake() {
    Apply(static_cast<int>(ResolveWeather(-1)));
}

const WeatherLook* WeatherLooks::Apply(int weather) {
    if (looks.empty()) return nullptr;
    const WeatherLook* chosen = &looks.front();
    // The loop runs to the end, so of two entries for the same weather the later one wins.
    for (const WeatherLook& l : looks)
        if (l.weather == weather) chosen = &l;
    // The others' objects off first, so one shared by two entries stays on.
    for (const WeatherLook& l : looks)
        if (&l != chosen)
            for (const Ref<GameObject>& o : l.objects)
                if (GameObject* g = o.get()) g->SetActive(false);
    for (const Ref<GameObject>& o : chosen->objects)
        if (GameObject* g = o.get()) g->SetActive(true);
    // An entry without a skybox keeps the sky already set, while light and fog are still replaced.
    if (Material* sky = chosen->skybox.get()) RenderSettings::skybox = sky;
    RenderSettings::ambientLight = chosen->ambientLight;
    RenderSettings::fog = true;
    RenderSettings::fogColor = chosen->fogColor;
    RenderSettings::fogDensity = chosen->fogDensity;
    // Points into `looks`, so it holds only until that vector is changed.
    return chosen;
}

}  // namespace kb
