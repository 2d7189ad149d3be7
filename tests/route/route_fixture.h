// A level of the real content, headless, with the driving camera rig and the
// bus placed; helpers put the bus into a stage's trigger and step frames.
#pragma once

#include <functional>
#include <string>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "route/BusGadgets.h"
#include "route/PassengerCameraHandler.h"
#include "tests/level/level_fixture.h"

namespace kbtest {

class RouteTest : public LevelTest {
  protected:
    // Mode and level chosen, the scene built with the city, the rig given to
    // the controller, and the bus placed with the level around it.
    void Level(int mode, int level, int vehicle = 0) {
        Choose(mode, level, vehicle);
        BuildScene(true);
        if (kb::GameObject* t = kb::Resources::Load<kb::GameObject>("prefabs/level/camera_rig")) {
            rig = kb::Instantiate(t);
            rig->SetActive(false);
            gc->Vehiclecamera = rig;
        }
        ASSERT_TRUE(RunUntilPlaced()) << Log();
        for (int i = 0; i < 50 && !kb::GameObject::Find("Level"); ++i) Step();
        ASSERT_NE(kb::GameObject::Find("Level"), nullptr) << Log();
        bus = gc->SelectedVehiclePrefab.get();
        ASSERT_NE(bus, nullptr);
        gadgets = bus->GetComponent<kb::BusGadgets>();
        cam = bus->GetComponent<kb::PassengerCameraHandler>();
        ASSERT_NE(gadgets, nullptr);
        ASSERT_NE(cam, nullptr);
        hud->OnPress_Engine();  // the controls show only while the engine runs
        Step(10);               // the bus settles on its springs
    }
    // A route object ("Stop0") and its trigger point.
    static kb::GameObject* Object(const std::string& name) {
        kb::GameObject* route = kb::GameObject::Find("Level/Route");
        kb::Transform* t = route ? route->transform()->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static kb::GameObject* Point(const std::string& name) {
        kb::GameObject* o = Object(name);
        kb::Transform* t = o ? o->transform()->Find("Point") : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // Puts the bus, standing, on the lane with its front 1 m inside the
    // point's trigger (the stage is switched on as the route would).
    void IntoTrigger(kb::GameObject* point) {
        ASSERT_NE(point, nullptr);
        point->SetActive(true);
        auto* box = point->GetComponent<kb::BoxCollider>();
        ASSERT_NE(box, nullptr);
        float entry = box->center.z - box->size.z / 2;
        kb::Transform* pt = point->transform();
        kb::Vec3 at = pt->TransformPoint({0, 0, entry + 1 - kFront});
        bus->transform()->setPosition(at + kb::Vec3{0, 0.05f, 0});
        bus->transform()->setRotation(pt->rotation());
        if (auto* rb = bus->GetComponent<kb::Rigidbody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    }
    // Moves the bus well away (behind the stage, out of its trigger).
    void OutOfTrigger(kb::GameObject* point) {
        kb::Transform* pt = point->transform();
        bus->transform()->setPosition(pt->TransformPoint({0, 0.05f, -40}));
        bus->transform()->setRotation(pt->rotation());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine_->Frame(kDt);
            now += kDt;
        }
    }
    void StepFor(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }
    // Steps until `cond` holds (at most `limit` seconds); the time it took, or
    // -1 when it never held.
    float Until(const std::function<bool()>& cond, float limit) {
        float start = now;
        while (now - start < limit) {
            if (cond()) return now - start;
            Step();
        }
        return cond() ? now - start : -1;
    }
    static float State(kb::GameObject* passenger) {
        auto* a = passenger->GetComponentInChildren<kb::Animator>(true);
        return a ? a->GetFloat("passengerState") : -1;
    }
    bool Held() const { return !gc->hold.empty(); }

    static constexpr float kDt = 0.02f;
    static constexpr float kFront = 6.0f;  // the city bus's front, ahead of its origin
    float now = 0;
    kb::Ref<kb::GameObject> rig;
    kb::GameObject* bus = nullptr;
    kb::BusGadgets* gadgets = nullptr;
    kb::PassengerCameraHandler* cam = nullptr;
};

}  // namespace kbtest
