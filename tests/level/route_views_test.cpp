// The bus's lamps, the scene's camera distance, the fly-by and the cutscene,
// on a placed bus of the real content: what each switches on and off, that
// each plays once, and that the bus, the camera and the controls come back.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"
#include "route/CameraConfigure.h"
#include "route/CinematicCamera.h"
#include "route/CutsceneTrigger.h"
#include "route/IndicatorsLights.h"
#include "world/LampBlink.h"
#include "world/RouteCinematics.h"

namespace {

using kbtest::LevelTest;

// Puts a placed bus with its lamps, the HUD and a camera rig at each test's disposal. The tests
// move the bus by hand and count frames, then read the result from the shared controller: its
// hold, its rigidbody and the rig it was given.
class RouteViewsTest : public LevelTest {
  protected:
    // The rig is handed to the controller before the first frame runs, so it is already there when
    // the bus is placed. A failed ASSERT in SetUp keeps the test body from running, so the bodies
    // may use rig, bus and lights without checking them.
    void SetUp() override {
        Choose(0, 0);
        BuildScene();
        auto* rigTmpl = kb::Resources::Load<kb::GameObject>("prefabs/level/camera_rig");
        ASSERT_NE(rigTmpl, nullptr);
        rig = kb::Instantiate(rigTmpl);
        gc->Vehiclecamera = rig;
        ASSERT_TRUE(RunUntilPlaced()) << Log();
        bus = gc->SelectedVehiclePrefab.get();
        lights = bus->GetComponent<kb::IndicatorsLights>();
        ASSERT_NE(lights, nullptr) << "every bus carries its lamps";
    }
    // Brake is static and outlives the engine, so a value left by one test would light the brake
    // lamps in the next.
    void TearDown() override { kb::HUDListner::Brake = 0; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(0.02f);
    }
    // A trigger 4 m across the road 30 m ahead of the bus, on the lane.
    kb::GameObject* TriggerAhead(const std::string& name) {
        // The trigger copies the bus's rotation, so its x axis lies across the road and its z axis
        // along the heading. At 30 m ahead it does not touch the bus until DriveInto moves it
        // there.
        auto* g = kb::GameObject::Create(name);
        kb::Transform* b = bus->transform();
        g->transform()->setPosition(b->position() + b->forward() * 30);
        g->transform()->setRotation(b->rotation());
        auto* c = g->AddComponent<kb::BoxCollider>();
        c->isTrigger = true;
        // A centre at 2 with a height of 4 makes the box stand from 0 to 4 above the trigger's
        // origin, which is the point DriveInto puts the bus on.
        c->center = {0, 2, 0};
        c->size = {8, 4, 3};
        return g;
    }
    // Moves the body straight to the trigger with no driving in between; the two frames give the
    // physics step time to report the contact.
    void DriveInto(kb::GameObject* trigger) {
        kb::Rigidbody* rb = gc->selectedvehiclerigidbody.get();
        rb->setPosition(trigger->transform()->position());
        Frames(2);
    }
    // An empty reference counts as off, so a missing lamp would pass an "is off" check. Tests that
    // begin with such checks assert first that the lamps exist.
    static bool On(const kb::Ref<kb::GameObject>& g) { return g && g->activeSelf(); }

    kb::GameObject* rig = nullptr;
    kb::GameObject* bus = nullptr;
    kb::IndicatorsLights* lights = nullptr;
};

// The brake lamp is driven by the HUD's brake value and the reverse lamp by the controller's
// direction. A part press of 0.4 is enough to light the brake, and each change has to show after a
// single frame or Update.
TEST_F(RouteViewsTest, BrakeAndReverseLightsFollowTheInputsFrameByFrame) {
    ASSERT_TRUE(lights->BrakeLight && lights->ReverseLight);
    Frames(1);
    EXPECT_FALSE(On(lights->BrakeLight));
    EXPECT_FALSE(On(lights->ReverseLight));
    kb::HUDListner::Brake = 0.4f;
    Frames(1);
    EXPECT_TRUE(On(lights->BrakeLight));
    auto lamps = lights->BrakeLight->GetComponentsInChildren<kb::Light>(true);
    ASSERT_FALSE(lamps.empty()) << "a brake light lights the road";
    EXPECT_EQ(lamps[0]->type, kb::LightType::Point);
    kb::HUDListner::Brake = 0;
    Frames(1);
    EXPECT_FALSE(On(lights->BrakeLight)) << "out on the next frame";
    kb::VehicleController* v = gc->selectedvehicleController.get();
    ASSERT_NE(v, nullptr);
    v->direction = -1;
    lights->Update();  // the controller may set its own direction in its step
    EXPECT_TRUE(On(lights->ReverseLight));
    v->direction = 1;
    lights->Update();
    EXPECT_FALSE(On(lights->ReverseLight));
}

TEST_F(RouteViewsTest, TheIndicatorSwitchesLightOneSideAtATimeAndItBlinks) {
    ASSERT_TRUE(hud);
    // No frame runs between the switch and the checks: the HUD call itself must change the lamps.
    // Switching on the right side has to put out the left without a separate call.
    hud->left_Indicatior(true);
    EXPECT_TRUE(On(lights->Leftindicators));
    EXPECT_FALSE(On(lights->Rightindicators));
    hud->right_Indicatior(true);
    EXPECT_FALSE(On(lights->Leftindicators));
    EXPECT_TRUE(On(lights->Rightindicators));
    auto* blink = lights->Rightindicators->GetComponent<kb::LampBlink>();
    ASSERT_NE(blink, nullptr);
    ASSERT_GT(lights->Rightindicators->transform()->childCount(), 0);
    kb::GameObject* lamp = lights->Rightindicators->transform()->GetChild(0)->gameObject();
    // The side's parent object stays active while its child lamps go on and off, so the first
    // child is watched. Over 50 frames, one second, each frame sets one of the two flags: the
    // conditional picks which variable is assigned. Both must end up true.
    bool seenOn = false, seenOff = false;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        (lamp->activeSelf() ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn && seenOff) << "it blinks";
    hud->right_Indicatior(false);
    EXPECT_FALSE(On(lights->Leftindicators) || On(lights->Rightindicators));
}

TEST_F(RouteViewsTest, CameraConfigureSetsTheDrivingCamerasDistanceAndHeight) {
    // The component is added after the bus is placed, and one frame must be enough for its two
    // values to reach the rig's follow camera.
    auto* cc = kb::GameObject::Create("CameraConfigure")->AddComponent<kb::CameraConfigure>();
    cc->distance = 21;
    cc->height = 7;
    Frames(1);
    auto* follow = rig->GetComponent<kb::FollowCamera>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->distance, 21);
    EXPECT_EQ(follow->height, 7);
}

TEST_F(RouteViewsTest, TheFlyByHoldsTheBusForThreeSecondsOnceAndGivesEverythingBack) {
    kb::GameObject* trigger = TriggerAhead("Flyby");
    auto* fly = trigger->AddComponent<kb::CinematicCamera>();
    auto* cam = kb::GameObject::Create("FlybyCamera");
    cam->AddComponent<kb::Camera>();
    cam->setTag("MainCamera");
    // Kept inactive until the fly-by starts, so that it cannot be taken for the main camera while
    // the bus is still being driven.
    cam->SetActive(false);
    fly->cinematiccamera = cam;
    kb::Rigidbody* rb = gc->selectedvehiclerigidbody.get();
    DriveInto(trigger);
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_FALSE(rig->activeSelf());
    EXPECT_EQ(kb::Camera::main(), cam->GetComponent<kb::Camera>());
    EXPECT_EQ(rb->drag, 10);
    EXPECT_EQ(rb->constraints, kb::RigidbodyConstraints::FreezeAll);
    EXPECT_TRUE(gc->hold.controlsHidden());
    EXPECT_TRUE(Shown(hud->CinematicEffect));
    EXPECT_FALSE(Shown(hud->PlayerHudCanvas)) << "no gauge or buttons inside the letter-box";
    // With the two frames of DriveInto this is at most 2.84 s into the hold, and the 15 frames
    // that follow bring it to about 3.14 s, so the two checks stand on either side of three
    // seconds.
    Frames(140);  // 2.8 s
    EXPECT_TRUE(cam->activeSelf());
    Frames(15);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_FLOAT_EQ(rb->drag, 0.01f);
    EXPECT_EQ(rb->constraints, kb::RigidbodyConstraints::None);
    EXPECT_FALSE(gc->hold.controlsHidden()) << gc->hold.Describe();
    EXPECT_FALSE(Shown(hud->CinematicEffect));
    EXPECT_TRUE(Shown(hud->PlayerHudCanvas));
    // Out and in again: it played once.
    rb->setPosition(trigger->transform()->position() + kb::Vec3{0, 0, 60});
    // These frames let the exit be noticed, so the next DriveInto is a real second entry and not a
    // continued stay inside.
    Frames(2);
    DriveInto(trigger);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(rig->activeSelf());
}

// The cutscene that ends goes first because both passes share one bus: the endless one leaves it
// held, and a pass after it could not start from a free bus.
TEST_F(RouteViewsTest, ACutsceneHoldsTheBusUntilItsAnimationEndsAndAnEndlessOneKeepsItHeld) {
    for (bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "a cutscene that ends" : "one that never ends");
        kb::GameObject* trigger = TriggerAhead("Cutscene");
        auto* cut = trigger->AddComponent<kb::CutsceneTrigger>();
        auto* obj = kb::GameObject::Create("CutsceneObject");
        // Inactive before its components are added, so that nothing on it starts until the trigger
        // switches the object on.
        obj->SetActive(false);
        obj->transform()->SetParent(trigger->transform(), false);
        auto* view = kb::GameObject::Create("Camera");
        view->transform()->SetParent(obj->transform(), false);
        view->setTag("MainCamera");
        view->AddComponent<kb::Camera>();
        // The animation is the only difference between the passes. Without one the cutscene has no
        // end to reach, so the bus stays held.
        if (ends) {
            auto* anim = obj->AddComponent<kb::Animation>();
            anim->clip = kb::Resources::Load<kb::AnimationClip>(kb::route_scenes::kSweepClip);
            ASSERT_TRUE(anim->clip);
        }
        obj->AddComponent<kb::Cutscenehandler>();
        cut->Cutsceneobj = obj;
        auto* drivingView = rig->GetComponentInChildren<kb::Camera>(true);
        ASSERT_NE(drivingView, nullptr);
        kb::Rigidbody* rb = gc->selectedvehiclerigidbody.get();
        DriveInto(trigger);
        EXPECT_TRUE(cut->cutscenestart);
        EXPECT_TRUE(obj->activeSelf());
        // The cutscene holds the bus by making its body kinematic and switches off only the camera
        // component, whereas the fly-by uses drag and constraints and deactivates the whole rig.
        EXPECT_TRUE(rb->isKinematic);
        EXPECT_FALSE(drivingView->enabled());
        EXPECT_TRUE(gc->hold.controlsHidden());
        EXPECT_FALSE(Shown(hud->PlayerHudCanvas)) << "no gauge over the cutscene's camera";
        // 300 frames of 0.02 s are 6 s, enough for the clip to finish in the first pass and a fair
        // wait to show that the second does not let go.
        Frames(50 * 6);
        if (ends) {
            EXPECT_TRUE(log.Contains("endcutscene"));
            EXPECT_FALSE(obj->activeSelf());
            EXPECT_FALSE(rb->isKinematic);
            EXPECT_TRUE(drivingView->enabled());
            EXPECT_FALSE(gc->hold.controlsHidden()) << gc->hold.Describe();
            EXPECT_TRUE(Shown(hud->PlayerHudCanvas));
            // Leaving and entering again plays nothing more.
            rb->setPosition(trigger->transform()->position() + kb::Vec3{0, 0, 60});
            Frames(2);
            DriveInto(trigger);
            EXPECT_FALSE(obj->activeSelf());
            EXPECT_FALSE(rb->isKinematic);
        } else {
            EXPECT_TRUE(obj->activeSelf());
            EXPECT_TRUE(rb->isKinematic) << "held until an end that never comes";
            EXPECT_TRUE(gc->hold.controlsHidden());
            EXPECT_FALSE(Shown(hud->PlayerHudCanvas));
        }
        // The next pass sets up its own trigger ahead of wherever the bus then stands, so this one
        // is removed first and a frame is run before the new one is made.
        kb::Object::Destroy(trigger);
        Frames(1);
    }
}

}  // namespace
