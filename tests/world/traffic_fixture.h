// An engine over the real content with the traffic system's pieces made in
// code: a main camera, a manager with the game's car and pedestrian
// templates, waypoints, the spawner zone and a stand-in for the bus.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "world/Pedestrian.h"
#include "world/PedestrianSpawner.h"
#include "world/PedestrianSystemManager.h"
#include "world/TrafficLayers.h"
#include "world/TrafficVehicle.h"
#include "world/TrafficWaypoint.h"
#include "world/Waypoint.h"
#include "world_fixture.h"

namespace kbtest {

namespace ps = kb::PedestrianSystem;

// Base for the traffic tests: the constructor makes the camera and the manager on the engine's
// empty scene, and the helpers add waypoints, a zone and a bus, after which Step runs the frames
// in which they meet.
class TrafficTest : public RealContentTest {
  protected:
    TrafficTest() {
        auto* cam = kb::GameObject::Create("Camera");
        cam->setTag("MainCamera");
        cam->AddComponent<kb::Camera>();
        camera = cam->transform();
        auto* m = kb::GameObject::Create("PedestrianSystem");
        manager = m->AddComponent<ps::PedestrianSystemManager>();
        // One template in each list makes the pick certain; a test that is about the pick puts in
        // its own list.
        manager->pedestrians = {kb::Resources::Load<kb::GameObject>("prefabs/traffic/pedestrian0")};
        manager->Traffic = {kb::Resources::Load<kb::GameObject>("prefabs/traffic/car0")};
        ps::SetUpTrafficLayers();
        log.reset(new Capture);
        kb::Debug::AddSink(log.get());
    }
    // Taken out here because the members go after this body has run; the log would otherwise keep
    // a pointer to a deleted sink.
    ~TrafficTest() override { kb::Debug::RemoveSink(log.get()); }

    struct Capture : kb::LogSink {
        std::vector<std::string> lines;
        void Write(const std::string& line) override { lines.push_back(line); }
    };

    template <class W>
    W* MakeWaypoint(kb::Vec3 at, const std::string& tag, W* next = nullptr) {
        auto* g = kb::GameObject::Create(tag);
        g->setTag(tag);
        g->layer = ps::kTriggerLayer;
        g->transform()->setPosition(at);
        auto* c = g->AddComponent<kb::SphereCollider>();
        c->isTrigger = true;
        c->radius = tag == "Waypoint" ? 0.5f : 2.2f;
        auto* w = g->AddComponent<W>();
        w->manager = manager;
        // The next point has to exist already, so a chain is made from its end back to its start.
        w->nextWaypoint = next;
        return w;
    }
    // The zone round the camera, `radius` across, as the camera rig carries it.
    ps::PedestrianSpawner* MakeSpawner(float radius) {
        auto* g = kb::GameObject::Create("TrafficZone");
        g->layer = ps::kZoneLayer;
        g->transform()->SetParent(camera, false);
        auto* rb = g->AddComponent<kb::Rigidbody>();
        // The waypoints made above carry no body, so the zone brings the one that the pair has.
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* c = g->AddComponent<kb::SphereCollider>();
        c->isTrigger = true;
        c->radius = radius;
        auto* s = g->AddComponent<ps::PedestrianSpawner>();
        s->pediSystemManager = manager;
        return s;
    }
    // A box body tagged "Player", moved by hand like a kinematic bus.
    kb::GameObject* MakeBus(kb::Vec3 at) {
        auto* g = kb::GameObject::Create("Bus");
        g->setTag("Player");
        g->transform()->setPosition(at);
        auto* rb = g->AddComponent<kb::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* c = g->AddComponent<kb::BoxCollider>();
        // Half the height of 3, so the box stands on the object's origin, from y 0 to 3, and
        // reaches 6 m either way along z.
        c->center = {0, 1.5f, 0};
        c->size = {2.5f, 3, 12};
        return g;
    }
    void Step(int frames = 1) {
        // Fifty frames make one second of game time.
        for (int i = 0; i < frames; ++i) engine.Frame(0.02f);
    }
    int Logged(const std::string& text) const {
        int n = 0;
        // Adds one for each line that holds the text, however often it occurs in that line.
        for (const auto& l : log->lines) n += l.find(text) != std::string::npos;
        return n;
    }

    kb::Transform* camera = nullptr;
    ps::PedestrianSystemManager* manager = nullptr;
    std::unique_ptr<Capture> log;
};

}  // namespace kbtest
