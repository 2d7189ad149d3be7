/*
 * Draws a random local rotation and scale for its own transform once, in Start, then one colour
 * for the renderers found through its hierarchy. Each Vec2 is a range, passed to the draw as x to
 * y.
 */
#include "modes/zigzag/WENRandomizeTransform.h"

#include "platform/random.h"
#include "platform/render.h"

namespace kb::Zigzag {

KB_REFLECT(WENRandomizeTransform) {
    using R = WENRandomizeTransform;
    t.field("rotationRangeX", &R::rotationRangeX)
        .field("rotationRangeY", &R::rotationRangeY)
        .field("rotationRangeZ", &R::rotationRangeZ)
        .field("scaleRangeX", &R::scaleRangeX)
        .field("scaleRangeY", &R::scaleRangeY)
        .field("scaleRangeZ", &R::scaleRangeZ)
        .field("uniformScale", &R::uniformScale)
        .field("colorList", &R::colorList);
}

namespace {
float Draw(Vec2 r) {
    return Random::Range(r.x, r.y);
}
}  // namespace

void WENRandomizeTransform::Start() {
    Transform* t = transform();
    t->setLocalEulerAngles({Draw(rotationRangeX), Draw(rotationRangeY), Draw(rotationRangeZ)});
    if (uniformScale) {
        // The copy overwrites the fields themselves, so Y and Z ranges set in content no longer
        // count.
        scaleRangeY = scaleRangeX;
        scaleRangeZ = scaleRangeX;
    }
    // Each axis is still drawn on its own, from the one range.
    t->setLocalScale({Draw(scaleRangeX), Draw(scaleRangeY), Draw(scaleRangeZ)});
    // An empty list leaves the materials' colours as they are.
    if (colorList.empty()) return;
    Color c = colorList[static_cast<size_t>(Random::Range(0, static_cast<int>(colorList.size())))];
    // The colour is drawn before the loop so that all parts match.
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true))
        if (Material* m = r->material()) m->setMainColor(c);
}

}  // namespace kb::Zigzag
