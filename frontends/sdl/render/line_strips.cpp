/*
 * Turns one line component into coloured triangles on the CPU. AppendLineStrip takes its world
 * points, finds a sideways direction at each, places a left and a right point there, and joins
 * neighbouring pairs into quads. It only appends to `out`, so several strips can share one buffer.
 */
#include "frontends/sdl/render/line_strips.h"

#include "platform/line_renderer.h"
#include "platform/render.h"

namespace kb {

bool IsLineStrip(const Component* c) {
    return dynamic_cast<const LineRenderer*>(c) != nullptr;
}

// Leaves `out` untouched for a null pointer, another kind of component, or fewer than two points.
void AppendLineStrip(const Component* c, Vec3 cameraPos, std::vector<float>& out) {
    const auto* line = dynamic_cast<const LineRenderer*>(c);
    if (!line) return;
    std::vector<Vec3> p = line->WorldPositions();
    // Closing the loop repeats the first point, so the closing segment also counts towards the
    // length.
    if (line->loop && p.size() > 2) p.push_back(p.front());
    if (p.size() < 2) return;
    // The material's main colour tints the strip's own colours.
    Color tint = Color::white();
    if (!line->material.empty())
        if (const Material* m = Materials::Find(line->material)) tint = m->mainColor();
    // Length along the strip, for the width and colour gradients.
    std::vector<float> along(p.size(), 0.f);
    for (size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + Distance(p[i], p[i - 1]);
    // When all points coincide the length is 0; dividing by 1 instead keeps t at 0.
    float total = along.back() > 0 ? along.back() : 1.f;
    std::vector<Vec3> left(p.size()), right(p.size());
    std::vector<Color> col(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        Vec3 prev = i > 0 ? p[i - 1] : p[i];
        Vec3 next = i + 1 < p.size() ? p[i + 1] : p[i];
        Vec3 tangent = (next - prev).normalized();
        // A flat strip is widened level across the ground; one facing the
        // view, across the line of sight.
        Vec3 toCam = line->flat ? Vec3::up() : (cameraPos - p[i]).normalized();
        Vec3 side = Cross(tangent, toCam).normalized();
        // A segment seen end-on has no sideways direction from the cross product, so world up
        // stands in for the view.
        if (side.sqrLength() == 0) side = Cross(tangent, Vec3::up()).normalized();
        float t = along[i] / total;
        float half = line->WidthAt(t) * 0.5f;
        left[i] = p[i] - side * half;
        right[i] = p[i] + side * half;
        Color k = Lerp(line->startColor, line->endColor, t);
        col[i] = {k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a};
    }
    auto vert = [&](Vec3 v, Color k) {
        out.insert(out.end(), {v.x, v.y, v.z, k.r, k.g, k.b, k.a});
    };
    // Six vertices of 7 floats, 42 in all, per segment.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        vert(left[i], col[i]);
        vert(right[i], col[i]);
        vert(right[i + 1], col[i + 1]);
        vert(left[i], col[i]);
        vert(right[i + 1], col[i + 1]);
        vert(left[i + 1], col[i + 1]);
    }
}

}  // namespace kb
