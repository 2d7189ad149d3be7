// Shared set-up for the physics tests: an engine stepping one fixed step of
// 0.02 s per frame, object builders and a component that records every contact
// and trigger callback it hears.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/physics.h"

namespace kbtest {

constexpr float kDt = 0.02f;

// Records "<Kind>:<other's tag>" for each callback, e.g. "TriggerEnter:Player".
class Recorder : public kb::Component {
  public:
    std::vector<std::string> log;
    std::vector<kb::Collision> collisions;
    void OnTriggerEnter(kb::Collider& o) override { log.push_back("TriggerEnter:" + o.tag()); }
    void OnTriggerStay(kb::Collider& o) override { log.push_back("TriggerStay:" + o.tag()); }
    void OnTriggerExit(kb::Collider& o) override { log.push_back("TriggerExit:" + o.tag()); }
    void OnCollisionEnter(const kb::Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const kb::Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const kb::Collision& c) override { Note("CollisionExit", c); }
    int Count(const std::string& entry) const {
        int n = 0;
        for (auto& s : log) n += s == entry;
        return n;
    }
    void Note(const std::string& what, const kb::Collision& c) {
        log.push_back(what + ":" + (c.gameObject ? c.gameObject->tag() : std::string("?")));
        collisions.push_back(c);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    kb::Engine engine;
    void SetUp() override {
        engine.ResetActiveScene("T");
        engine.clock().fixedDeltaTime = kDt;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }

    static kb::GameObject* Make(const std::string& name, kb::Vec3 pos,
                                const std::string& tag = "Untagged") {
        kb::GameObject* g = kb::GameObject::Create(name);
        g->setTag(tag);
        g->transform()->setPosition(pos);
        return g;
    }
    static kb::BoxCollider* Box(kb::GameObject* g, kb::Vec3 size, bool trigger = false) {
        auto* b = g->AddComponent<kb::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    static kb::Rigidbody* Body(kb::GameObject* g, float mass = 1, bool kinematic = false) {
        auto* rb = g->AddComponent<kb::Rigidbody>();
        rb->mass = mass;
        rb->isKinematic = kinematic;
        return rb;
    }
    // A wide static floor whose top lies at y = 0.
    static kb::GameObject* Ground() {
        kb::GameObject* g = Make("Ground", {0, -0.5f, 0});
        Box(g, {400, 1, 4000});
        return g;
    }
};

}  // namespace kbtest
