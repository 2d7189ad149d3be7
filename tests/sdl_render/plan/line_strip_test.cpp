// Line strips as the renderer lays them out, without a window: a strip that
// faces the view turns with the camera, a flat one lies in the plane of its
// points (the guide on the road) wherever the camera is, its width across.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontends/sdl/render/line_strips.h"
#include "platform/line_renderer.h"

namespace {

using kb::Vec3;

struct CameraCase {
    const char* name;
    Vec3 camera;
};

// Vertex k of the triangles: 7 floats each (position, then colour).
Vec3 At(const std::vector<float>& v, size_t k) {
    return {v[k * 7], v[k * 7 + 1], v[k * 7 + 2]};
}

TEST(LineStrip, AFlatStripLiesInThePlaneOfItsPointsFromEveryCameraAndAFacingOneDoesNot) {
    kb::Engine engine;
    engine.ResetActiveScene("Strips");
    auto* g = kb::GameObject::Create("Guide");
    auto* line = g->AddComponent<kb::LineRenderer>();
    // An L along the road at a height of 0.1 m: 10 m north, then 10 m east.
    line->SetPositions({{0, 0.1f, 0}, {0, 0.1f, 10}, {10, 0.1f, 10}});
    line->startWidth = line->endWidth = 2;
    const std::vector<CameraCase> cameras = {
        {"behind and above", {0, 6, -12}},
        {"low at the side", {-15, 1, 5}},
        {"straight down", {0.01f, 40, 5}},
    };
    for (bool flat : {true, false}) {
        line->flat = flat;
        for (const CameraCase& c : cameras) {
            SCOPED_TRACE(std::string(flat ? "flat, " : "facing, ") + c.name);
            std::vector<float> v;
            kb::AppendLineStrip(line, c.camera, v);
            ASSERT_EQ(v.size(), 2u * 6 * 7) << "two quads of two triangles";
            float lowest = 1e9f, highest = -1e9f;
            for (size_t k = 0; k < v.size() / 7; ++k) {
                lowest = std::min(lowest, At(v, k).y);
                highest = std::max(highest, At(v, k).y);
            }
            // The first quad's near edge: across the strip at its first point.
            const float across = kb::Distance(At(v, 0), At(v, 1));
            if (flat) {
                EXPECT_NEAR(lowest, 0.1f, 1e-4f);
                EXPECT_NEAR(highest, 0.1f, 1e-4f);
                EXPECT_NEAR(across, 2, 1e-3f) << "the whole width on the road";
            } else if (c.camera.y > 5 && c.camera.y < 10) {
                // Seen from above and behind, a facing strip stands up off the road.
                EXPECT_GT(highest - lowest, 0.5f);
            }
        }
    }
}

}  // namespace
