// The view component: which camera is the main one, draw order, and the view
// maths a renderer and the minimap rely on.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "platform/camera.h"

namespace {

class CameraTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    void SetUp() override { engine.ResetActiveScene("T"); }

    kb::Camera* MakeCamera(const char* name, const char* tag) {
        kb::GameObject* g = kb::GameObject::Create(name);
        g->setTag(tag);
        return g->AddComponent<kb::Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(kb::Camera::main(), nullptr);
    kb::Camera* other = MakeCamera("Minimap", "Untagged");
    kb::Camera* first = MakeCamera("Driving", "MainCamera");
    kb::Camera* second = MakeCamera("Flyby", "MainCamera");
    engine.Frame(0.02f);
    EXPECT_EQ(kb::Camera::main(), first);

    first->setEnabled(false);  // the cutscene switches the driving camera off
    EXPECT_EQ(kb::Camera::main(), second);
    second->gameObject()->SetActive(false);
    EXPECT_EQ(kb::Camera::main(), nullptr);
    first->setEnabled(true);
    EXPECT_EQ(kb::Camera::main(), first);

    kb::Object::Destroy(first->gameObject());  // gone from views at once, not at frame end
    EXPECT_EQ(kb::Camera::main(), nullptr);
    (void)other;
}

TEST_F(CameraTest, RenderOrderIsByDepthThenCreationAndHonoursTheRenderSwitch) {
    kb::Camera* a = MakeCamera("A", "MainCamera");
    kb::Camera* b = MakeCamera("B", "Untagged");
    kb::Camera* c = MakeCamera("C", "Untagged");
    a->depth = 1;
    b->depth = 0;
    c->depth = 1;
    EXPECT_EQ(kb::Camera::renderOrder(), (std::vector<kb::Camera*>{b, a, c}));
    a->enabledForRender = false;
    EXPECT_EQ(kb::Camera::renderOrder(), (std::vector<kb::Camera*>{b, c}));
    EXPECT_EQ(kb::Camera::main(), a);  // still the main camera for game logic
}

TEST_F(CameraTest, ViewportMathsAgreesWithTheMatricesTheRendererUses) {
    kb::Camera* cam = MakeCamera("Cam", "MainCamera");
    cam->transform()->setPosition({3, 2, -5});
    cam->transform()->setEulerAngles({10, 30, 0});
    const float aspect = 16.f / 9.f;
    const kb::Vec3 points[] = {{3, 2, 5}, {6, 1, 4}, {-2, 4, 10}, {5, 0, 0}};
    kb::Mat4 vp = cam->projectionMatrix(aspect) * cam->worldToCameraMatrix();
    for (kb::Vec3 p : points) {
        kb::Vec3 v = cam->WorldToViewportPoint(p, aspect);
        ASSERT_GT(v.z, 0);
        // Clip space by hand: w is the distance in front of the camera.
        const float* m = vp.m;
        float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        EXPECT_NEAR(v.x, 0.5f + 0.5f * cx / cw, 1e-4f);
        EXPECT_NEAR(v.y, 0.5f + 0.5f * cy / cw, 1e-4f);
        EXPECT_NEAR(v.z, cw, 1e-3f);

        // The ray through that viewport point passes through the point.
        kb::ViewRay ray = cam->ViewportPointToRay({v.x, v.y}, aspect);
        kb::Vec3 toP = p - ray.origin;
        kb::Vec3 off = toP - ray.direction * kb::Dot(toP, ray.direction);
        EXPECT_LT(off.length(), 1e-3f);
    }
    // The camera's right is the picture's right (the scene is left-handed).
    kb::Transform* t = cam->transform();
    EXPECT_GT(cam->WorldToViewportPoint(t->position() + t->forward() * 5 + t->right(), aspect).x,
              0.5f);
    EXPECT_GT(cam->WorldToViewportPoint(t->position() + t->forward() * 5 + t->up(), aspect).y,
              0.5f);
    // Behind the camera reads as negative depth.
    kb::Vec3 behind = cam->transform()->position() - cam->transform()->forward() * 4;
    EXPECT_LT(cam->WorldToViewportPoint(behind, aspect).z, 0);
}

TEST_F(CameraTest, LayerMaskSelectsLayers) {
    kb::Camera* cam = MakeCamera("Cam", "MainCamera");
    cam->cullingMask = (1 << 0) | (1 << 5);
    EXPECT_TRUE(cam->DrawsLayer(0));
    EXPECT_TRUE(cam->DrawsLayer(5));
    EXPECT_FALSE(cam->DrawsLayer(4));
    EXPECT_FALSE(cam->DrawsLayer(-1));
    EXPECT_FALSE(cam->DrawsLayer(40));
}

}  // namespace
