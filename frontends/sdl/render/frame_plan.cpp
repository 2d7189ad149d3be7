/*
 * Turns the scene into lists a renderer can draw from. Gather collects enabled components and
 * splits the meshes into loose items and merged static batches; Visible, ViewLamps and
 * ShadowCasters read those lists, so it has to run before them. Their entries hold pointers into
 * the gathered data and should not be kept past the next Gather or Clear. Lamps are chosen in two
 * steps, first a list per view and then a few per drawn box. The sun's shadow gets its own box,
 * and a schedule that decides when to redraw it.
 */
#include "frontends/sdl/render/frame_plan.h"

#include <algorithm>
#include <cmath>

#include "frontends/sdl/render/line_strips.h"
#include "frontends/sdl/render/surface_programs.h"
#include "platform/camera.h"
#include "platform/render.h"

namespace kb {

namespace {

// Past these sizes on screen (radius, pixels) the coarser outlines of curved
// primitives would show.
constexpr float kFinePixels = 48, kCoarsePixels = 14;

// Size on screen of a radius at a distance. A 60 degree view 1080 pixels high has a scale of about
// 935, so radius 1 at distance 20 covers about 47 pixels. A fovY of 0 marks an orthographic view,
// where distance does not matter. The floor of 0.01 avoids dividing by zero at the camera.
float PixelsAcross(const ViewSetup& v, float radius, float distance) {
    // proj[1][1] is 1 / tan(half the view angle) for a perspective view and
    // 1 / half-height for an orthographic one.
    float scale = v.proj.m[5] * static_cast<float>(v.height) * 0.5f;
    return radius * scale / (v.fovY > 0 ? std::max(distance, 0.01f) : 1.f);
}

}  // namespace

// ---- the scene -----------------------------------------------------------------

FramePlan::Kind FramePlan::KindOf(const Component* c) {
    auto classify = [](const Component* x) {
        if (dynamic_cast<const MeshRenderer*>(x)) return Kind::Mesh;
        if (dynamic_cast<const Light*>(x)) return Kind::Lamp;
        if (dynamic_cast<const ParticleEmitter*>(x)) return Kind::Weather;
        if (IsLineStrip(x)) return Kind::Line;
        return Kind::None;
    };
    // Every component of the scene passes here each frame: its registered
    // type decides, found once per type (a handful of them) rather than by
    // a chain of casts per component.
    const TypeInfo* t = c->typeInfo();
    // Without a registered type there is no key to remember the answer by, so the casts run each
    // time.
    if (!t) return classify(c);
    for (const auto& [type, kind] : kinds_)
        if (type == t) return kind;
    Kind k = classify(c);
    // Kind::None is remembered too, which spares the components that draw nothing, too, from
    // repeated casts.
    kinds_.push_back({t, k});
    return k;
}

void FramePlan::Gather(MeshLibrary& meshes) {
    items_.clear();
    statics_.clear();
    lights_.clear();
    emitters_.clear();
    lines_.clear();
    renderers_.clear();
    FindAllComponents(
        [&](Component* c) {
            if (!c->enabled()) return false;
            switch (KindOf(c)) {
                case Kind::Mesh:
                    // A renderer without a mesh filter has no shape to draw and is left out.
                    if (auto* f = c->GetComponent<MeshFilter>())
                        renderers_.push_back({static_cast<MeshRenderer*>(c), f});
                    break;
                case Kind::Lamp:
                    lights_.push_back(static_cast<Light*>(c));
                    break;
                case Kind::Weather:
                    if (auto* p = static_cast<ParticleEmitter*>(c); p->isPlaying())
                        emitters_.push_back(p);
                    break;
                case Kind::Line:
                    lines_.push_back(c);
                    break;
                case Kind::None:
                    break;
            }
            return false;
        },
        false);
    for (auto [r, f] : renderers_) {
        bool transparent = IsTransparent(r->sharedMaterial());
        // Blended surfaces are sorted one by one, so they are never merged.
        if (r->isStatic && !transparent) {
            statics_.push_back({r, f});
            continue;
        }
        Transform* t = r->transform();
        Vec3 scale = t->lossyScale();
        const MeshEntry& m = meshes.Get(f->mesh, f->roundness, scale);
        if (m.model.parts.empty()) continue;
        DrawItem it{r, &m, t->localToWorld(), {}, 0, {}, r->gameObject()->layer, transparent};
        rmath::WorldBox(it.world, m.center, m.halfSize, it.center, it.halfSize);
        // The largest axis scale keeps the sphere around the whole mesh when the scale is uneven:
        // {1, -3, 2} triples the radius. The absolute value covers mirrored objects.
        float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        it.radius = m.radius * s;
        items_.push_back(it);
    }
    // The sun: the one named in RenderSettings, else the brightest directional light.
    const Light* sun = RenderSettings::sun.get();
    // A disabled sun counts as not named, so the search below can replace it. On equal intensity
    // the first light found stays.
    if (sun && !sun->isActiveAndEnabled()) sun = nullptr;
    if (!sun)
        for (const Light* l : lights_)
            if (l->type == LightType::Directional && (!sun || l->intensity > sun->intensity))
                sun = l;
    if (sun) {
        // Points toward the sun, against the direction its light travels.
        sunDir_ = -(sun->transform()->forward().normalized());
        sunColor_ = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                     sun->color.b * sun->intensity, 1};
        sunShadows_ = sun->shadows && QualitySettings::current().shadows;
    } else {
        // No sun: black adds no light, yet the direction stays a proper unit vector for whoever
        // uses it.
        sunDir_ = Vec3{0.3f, 0.8f, -0.5f}.normalized();
        sunColor_ = {0, 0, 0, 1};
        sunShadows_ = false;
    }

    planLamps_.clear();
    // The same filter as in ViewLamps, so batches are planned around the lamps that can be picked
    // later.
    for (const Light* l : lights_)
        if (l->type != LightType::Directional && l->intensity > 0 && l->range > 0)
            planLamps_.push_back({l->transform()->position(), l->range});
    // The quality setting may ask for more lamps than LampSlots has room for.
    int perDraw = std::min(QualitySettings::current().pixelLightCount, LampSlots::kMax);
    batches_.Update(statics_, planLamps_, perDraw, meshes);
}

void FramePlan::Clear() {
    items_.clear();
    statics_.clear();
    batches_.Clear();
    lights_.clear();
    emitters_.clear();
    lines_.clear();
}

// ---- views ---------------------------------------------------------------------

std::vector<ViewSetup> FramePlan::CameraViews(int rw, int rh) {
    std::vector<ViewSetup> views;
    const float drawDistance = QualitySettings::current().drawDistance;
    for (Camera* cam : Camera::renderOrder()) {
        ViewSetup v;
        Transform* t = cam->transform();
        v.position = t->position();
        v.forward = t->forward();
        v.view = cam->worldToCameraMatrix();
        Rect r = cam->rect;
        float x0 = Clamp01(r.x), y0 = Clamp01(r.y);
        float x1 = Clamp01(r.x + r.width), y1 = Clamp01(r.y + r.height);
        v.x = static_cast<int>(std::lround(x0 * static_cast<float>(rw)));
        v.y = static_cast<int>(std::lround(y0 * static_cast<float>(rh)));
        // Width comes from the two rounded edges, not from a rounded width, so neighbouring views
        // meet exactly. Split in half, 1001 pixels give 0 to 501 and 501 to 1001, with no gap or
        // overlap.
        v.width = static_cast<int>(std::lround(x1 * static_cast<float>(rw))) - v.x;
        v.height = static_cast<int>(std::lround(y1 * static_cast<float>(rh))) - v.y;
        // An empty view is dropped before the aspect ratio divides by its height.
        if (v.width <= 0 || v.height <= 0) continue;
        float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
        float nearP = std::max(cam->nearClipPlane, 0.01f);
        if (cam->orthographic) {
            v.proj = cam->projectionMatrix(aspect);
            // 0 tells PixelsAcross that the view is orthographic.
            v.fovY = 0;
            v.farPlane = cam->farClipPlane;
        } else {
            // Never draw past the quality level's distance.
            v.farPlane = std::max(nearP * 2, std::min(cam->farClipPlane, drawDistance));
            v.fovY = Clamp(cam->fieldOfView, 1.f, 179.f);
            v.proj = Mat4::Perspective(v.fovY, aspect, nearP, v.farPlane);
        }
        v.clearColor = cam->clearColor;
        v.cullingMask = cam->cullingMask;
        views.push_back(v);
    }
    if (views.empty()) {
        // No camera: an overview of the origin, so content still shows.
        ViewSetup v;
        v.position = {0, 7, -16};
        Quat rot = Quat::LookRotation(Vec3{0, 1, 0} - v.position);
        v.forward = rot * Vec3::forward();
        v.view = rmath::ViewFromPose(v.position, rot);
        v.width = rw;
        v.height = rh;
        v.fovY = 60;
        v.farPlane = std::min(1000.f, drawDistance);
        v.proj = Mat4::Perspective(60, static_cast<float>(rw) / static_cast<float>(rh), 0.3f,
                                   v.farPlane);
        views.push_back(v);
    }
    return views;
}

// Fills out with either the opaque or the blended entries of one view, so a view with both needs
// two calls. Batches appear only in the opaque list, because Gather keeps blended surfaces out of
// them.
void FramePlan::Visible(const ViewSetup& v, bool transparent, std::vector<DrawEntry>& out) const {
    out.clear();
    rmath::Plane planes[6];
    // Planes taken from the combined matrix are in world space, so world spheres and boxes can be
    // tested without transforming them.
    rmath::FrustumPlanes(v.proj * v.view, planes);
    const float drawDistance = std::min(v.farPlane, QualitySettings::current().drawDistance);
    auto seen = [&](int layer) {
        // A layer outside 0..31 has no bit in the mask and counts as visible; testing that first
        // also keeps the shift in range.
        return layer < 0 || layer >= 32 || ((v.cullingMask >> layer) & 1);
    };
    for (const DrawItem& it : items_) {
        if (it.transparent != transparent || !seen(it.layer)) continue;
        float dist = Distance(it.center, v.position);
        if (dist - it.radius > drawDistance) continue;
        if (!rmath::SphereVisible(planes, it.center, it.radius)) continue;
        out.push_back({dist, &it, nullptr});
    }
    if (!transparent)
        for (const auto& b : batches_.batches()) {
            if (!seen(b->layer)) continue;
            // Zero when the camera is inside the box, so a batch around the viewer is not dropped
            // for having a distant middle.
            float nearest =
                Distance(rmath::NearestInBox(b->center, b->halfSize, v.position), v.position);
            if (nearest > drawDistance) continue;
            if (!rmath::BoxVisible(planes, b->center, b->halfSize)) continue;
            // Ordered by the middle of the box, as an item is: by its nearest
            // point, every large box round the camera (the ground, a cell's
            // unlit walls) would come first and be drawn over, shaded for
            // nothing, by everything nearer in it.
            DrawEntry e{Distance(b->center, v.position), nullptr, b.get()};
            // Measured at the nearest point of the box, where curves would look largest, so no
            // part is judged smaller than it may appear.
            if (b->curvedRadius > 0)
                e.coarse = PixelsAcross(v, b->curvedRadius, nearest) <= kCoarsePixels;
            out.push_back(e);
        }
    // Blended surfaces go far to near, as each must mix with what is already behind it. Opaque
    // ones go near to far, so the depth test can reject hidden pixels before they are shaded.
    if (transparent)
        std::sort(out.begin(), out.end(),
                  [](const DrawEntry& a, const DrawEntry& b) { return a.distance > b.distance; });
    else
        std::sort(out.begin(), out.end(),
                  [](const DrawEntry& a, const DrawEntry& b) { return a.distance < b.distance; });
}

const MeshEntry* FramePlan::DetailInView(const DrawItem& it, const ViewSetup& v, float distance) {
    const MeshEntry* const* d = it.model->detail;
    // When the coarsest level is the model itself, there is nothing simpler to switch to.
    if (d[meshes::kDetailLevels - 1] == it.model) return it.model;
    float px = PixelsAcross(v, it.radius, distance);
    // With a scale of 935, a radius of 1 gives about 94 pixels at distance 10 and takes level 0,
    // 47 at distance 20 takes level 1, and 9 at distance 100 takes level 2.
    if (px > kFinePixels) return d[0];
    if (px > kCoarsePixels) return d[1];
    return d[2];
}

// ---- lamps ---------------------------------------------------------------------

void FramePlan::ViewLamps(const ViewSetup& v, std::vector<ViewLamp>& out) const {
    out.clear();
    float far = std::min(v.farPlane, QualitySettings::current().drawDistance);
    for (const Light* li : lights_) {
        if (li->type == LightType::Directional || li->intensity <= 0 || li->range <= 0) continue;
        Vec3 p = li->transform()->position();
        // Drops a lamp when even the near edge of its reach lies past the draw distance. There is
        // no frustum test, since a lamp behind the camera can light what is in front of it.
        if (Distance(p, v.position) - li->range > far) continue;
        ViewLamp l;
        l.pos[0] = p.x;
        l.pos[1] = p.y;
        l.pos[2] = p.z;
        // One over the squared range, so squared distance times this reaches 1 exactly at the
        // range: 0.01 for a range of 10.
        l.pos[3] = 1.f / (li->range * li->range);
        l.range = li->range;
        l.col[0] = li->color.r * li->intensity;
        l.col[1] = li->color.g * li->intensity;
        l.col[2] = li->color.b * li->intensity;
        Vec3 f = li->transform()->forward().normalized();
        l.dir[0] = f.x;
        l.dir[1] = f.y;
        l.dir[2] = f.z;
        // Cosine of half the cone angle, 0.866 for a 60 degree spot. Other lamps get -2, below any
        // cosine, which PickLamps recognises by testing against -1.5.
        l.dir[3] = li->type == LightType::Spot
                       ? std::cos(Clamp(li->spotAngle, 1.f, 179.f) * 0.5f * kDeg2Rad)
                       : -2.f;
        out.push_back(l);
    }
}

void FramePlan::PickLamps(const std::vector<ViewLamp>& lamps, Vec3 center, Vec3 half, Vec3 eye,
                          LampSlots& out, const std::vector<StaticBatch::Box>* parts) {
    out.chosen = out.slots = 0;
    int maxLights = std::min(QualitySettings::current().pixelLightCount, LampSlots::kMax);
    if (lamps.empty() || maxLights <= 0) return;
    // The lamps that reach the box, most important first: the brightest at
    // the point of it nearest the camera (for a long road, the road under the
    // camera), as the lamp's own fall-off and cone give it there. A lamp that
    // reaches the box but not that point comes after, nearest first.
    Vec3 focus = rmath::NearestInBox(center, half, eye);
    // Scratch storage reused between calls to save allocations; its contents mean nothing once the
    // call returns.
    std::vector<LampChoice>& cands = choices_;
    cands.clear();
    for (size_t i = 0; i < lamps.size(); ++i) {
        const ViewLamp& l = lamps[i];
        Vec3 p{l.pos[0], l.pos[1], l.pos[2]};
        Vec3 off = p - center;
        // How far the lamp lies outside the box on each axis, 0 where it is within. With a half
        // size of 5 and an offset of 8 the gap is 3. Comparing squares avoids a root per lamp.
        Vec3 gap{std::max(std::fabs(off.x) - half.x, 0.f), std::max(std::fabs(off.y) - half.y, 0.f),
                 std::max(std::fabs(off.z) - half.z, 0.f)};
        float gap2 = gap.sqrLength();
        if (gap2 > l.range * l.range) continue;
        // A merged batch can have large empty stretches in its box, so the lamp must also reach at
        // least one of the parts, or it would use up a slot for nothing.
        if (parts && !std::any_of(parts->begin(), parts->end(), [&](const StaticBatch::Box& b) {
                return (rmath::NearestInBox(b.center, b.half, p) - p).sqrLength() <=
                       l.range * l.range;
            }))
            continue;
        Vec3 d = focus - p;
        float dist2 = d.sqrLength();
        // Falls from 1 at the lamp to 0 at its range and is squared below: at half the range x is
        // 0.75, which leaves about 0.56 of the brightness.
        float x = Clamp01(1 - dist2 * l.pos[3]);
        float cone = 1;
        // Skipped for lamps without a cone, and at nearly zero distance, where the direction would
        // come from dividing by zero.
        if (l.dir[3] > -1.5f && dist2 > 1e-8f) {
            float c = Dot(d, Vec3{l.dir[0], l.dir[1], l.dir[2]}) / std::sqrt(dist2);
            // The cone's edge fades over 0.08 of cosine. A 60 degree spot is dark at 0.866 and
            // reaches full strength at 0.946.
            cone = Clamp01((c - l.dir[3]) / 0.08f);
        }
        float bright = (l.col[0] * 0.3f + l.col[1] * 0.6f + l.col[2] * 0.1f) * x * x * cone;
        // Higher is better: brightness at the focus, then closeness to the box.
        cands.push_back({static_cast<int>(i), bright - std::sqrt(gap2) * 1e-4f});
    }
    int n = std::min(static_cast<int>(cands.size()), maxLights);
    // Only the first n need to be in order.
    std::partial_sort(cands.begin(), cands.begin() + n, cands.end(),
                      [](const LampChoice& a, const LampChoice& b) { return a.score > b.score; });
    out.chosen = n;
    // The slot count may exceed the lamps chosen, and the loop below fills the remainder with
    // harmless values.
    out.slots = n > 0 ? surface::LightSlots(n) : 0;
    for (int i = 0; i < out.slots; ++i) {
        float* pos = &out.pos[i * 4];
        float* col = &out.col[i * 4];
        float* dir = &out.dir[i * 4];
        if (i < n) {
            const ViewLamp& l = lamps[static_cast<size_t>(cands[static_cast<size_t>(i)].index)];
            std::copy(l.pos, l.pos + 4, pos);
            std::copy(l.col, l.col + 3, col);
            col[3] = 0;
            std::copy(l.dir, l.dir + 4, dir);
        } else {
            // Unused slots: black, far away, with a range that divides safely.
            pos[0] = pos[2] = 0;
            pos[1] = -1e6f;
            pos[3] = 1;
            col[0] = col[1] = col[2] = col[3] = 0;
            dir[0] = dir[1] = dir[2] = 0;
            dir[3] = -2;
        }
    }
}

// ---- the sun's shadow ----------------------------------------------------------

ShadowArea FramePlan::ShadowAreaFor(const ViewSetup& v, Vec3 sunDir, float shadowDistance,
                                    int mapSize) {
    // An overhead box around the part of the view nearest the camera, snapped
    // to whole shadow texels so the edges do not crawl as the camera moves.
    ShadowArea a;
    // Half the shadow distance, centred that far ahead, so along the view direction the box runs
    // from the camera to the full distance.
    a.radius = shadowDistance * 0.5f;
    a.focus = v.position + v.forward * a.radius;
    // With the sun almost straight overhead the usual up vector would be parallel to the view
    // direction, and LookAt could not build its axes.
    Vec3 up = std::fabs(sunDir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    // Looks from the world origin, not from the camera, so the texel grid used for snapping stays
    // put while the camera moves.
    Mat4 lightView = Mat4::LookAt({0, 0, 0}, -sunDir, up);
    Vec3 ls = lightView.MultiplyPoint(a.focus);
    // A shadow distance of 100 on a 2048 map gives texels of about 0.049 units.
    float texel = 2 * a.radius / static_cast<float>(std::max(mapSize, 1));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    // Reaches 100 units beyond the radius on both sides, so things outside the box along the sun's
    // direction can still cast into it. A radius of 50 gives a depth of 300.
    float depthRange = a.radius * 2 + 200;
    Mat4 proj = Mat4::Ortho(ls.x - a.radius, ls.x + a.radius, ls.y - a.radius, ls.y + a.radius,
                            -ls.z - depthRange * 0.5f, -ls.z + depthRange * 0.5f);
    a.lightViewProj = proj * lightView;
    Mat4 bias;
    // Maps clip space -1..1 to the 0..1 of a texture lookup: -1 becomes 0 and 1 becomes 1.
    bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
    a.lookup = bias * a.lightViewProj;
    return a;
}

// A signature of what casts shadows, mixed from the batch revision and the casting items in order.
// It changes when a caster comes or goes, but not when one merely moves; the redraw that Due
// forces after one skipped frame picks that up.
size_t FramePlan::ShadowCasters() const {
    size_t casters = batches_.revision();
    for (const DrawItem& it : items_)
        if (it.renderer->castShadows)
            casters = casters * 1000003u + reinterpret_cast<uintptr_t>(it.renderer);
    return casters;
}

bool ShadowSchedule::Due(bool everyOtherFrame, size_t casterSignature, Vec3 sunDir,
                         const ShadowArea& a) {
    // At most one frame in a row is skipped. With a radius of 50, a focus more than 12.5 units
    // from the last drawn one forces a redraw, so the camera does not outrun the old map.
    bool redraw = !everyOtherFrame || !valid || skipped >= 1 || casterSignature != casters ||
                  Distance(sunDir, sun) > 1e-5f || Distance(a.focus, focus) > a.radius * 0.25f;
    if (!redraw) {
        ++skipped;
        return false;
    }
    // Stored only when a redraw is due, so small changes add up against the last drawn map rather
    // than the last call.
    skipped = 0;
    valid = true;
    casters = casterSignature;
    sun = sunDir;
    focus = a.focus;
    return true;
}

}  // namespace kb
