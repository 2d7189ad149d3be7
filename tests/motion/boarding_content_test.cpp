// A boarding passenger built wholly from content: a prefab with a path, a
// follower bound to "sitstate" and an animator whose controller is a data file.
// Walking sets the animator's state, the arrival seats it, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/engine.h"
#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/path_follower.h"
#include "platform/reflect.h"

namespace {

// Writes a small content folder to a temporary directory, starts an engine on it and drives one
// passenger through standing, walking and sitting. Control passes by name: the test sends "walk",
// which switches the follower on and lowers the animator's parameter, and on arrival the follower
// calls "sitstate", which raises the parameter and fixes the final pose. The folder has to be
// written before the engine starts.
class Rider : public kb::Component {
    KB_TYPE(Rider, kb::Component)
  public:
    int seated = 0;
    void walk() {
        GetComponent<kb::SplineFollower>()->setEnabled(true);
        GetComponent<kb::Animator>()->SetFloat("passengerState", 0.5f);
    }
    void sitstate() {
        ++seated;
        auto* f = GetComponent<kb::SplineFollower>();
        GetComponent<kb::Animator>()->SetFloat("passengerState", 1);
        kb::PathWaypoint last = f->path->GetWaypoint(f->path->waypointCount() - 1);
        transform()->setPosition(last.position);
        // PathDirection leaves the rider facing along the path, so the last waypoint's own
        // rotation is applied here.
        transform()->setRotation(last.rotation);
    }
};
// SendMessage("walk") and the prefab's arriveOperation look these strings up, so renaming one
// means changing its users too.
KB_REFLECT(Rider) {
    t.op("walk", &Rider::walk).op("sitstate", &Rider::sitstate);
}

class BoardingContentTest : public ::testing::Test {
  protected:
    BoardingContentTest()
        : dir_(std::filesystem::temp_directory_path() /
               ("kb-motion-" + std::to_string(std::random_device{}()))),
          engine_(MakeConfig()) {
        engine_.ResetActiveScene("T");
    }
    ~BoardingContentTest() override {
        // The error_code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    kb::EngineConfig MakeConfig() {
        std::filesystem::create_directories(dir_ / "anim");
        std::filesystem::create_directories(dir_ / "prefabs");
        // passengerState starts at 1, which is not below 0.75, so Stand holds; 0.5 leads to Walk,
        // and 1 then leads on to Sit. With a default under 0.75 the passenger would start walking
        // unasked. The temporary stream closes at the end of the statement, so the file is
        // complete before the engine starts.
        std::ofstream(dir_ / "anim/passenger.json")
            << R"({"type": "AnimatorController", "defaultState": "Stand",
          "parameters": [{"name": "passengerState", "type": "Float", "defaultValue": 1}],
          "states": [{"name": "Stand"}, {"name": "Walk"}, {"name": "Sit"}],
          "transitions": [
            {"from": "Stand", "to": "Walk", "conditions": [{"parameter": "passengerState", "mode": "Less", "threshold": 0.75}]},
            {"from": "Walk", "to": "Sit", "conditions": [{"parameter": "passengerState", "mode": "Greater", "threshold": 0.75}]}]})";
        std::ofstream(dir_ / "prefabs/stop.json")
            << R"({"object": {"id": "root", "name": "Stop", "children": [
          {"id": "path", "name": "Pickpath", "position": [5, 0, 0], "components": [{"type": "SplinePath"}],
           "children": [{"name": "a"}, {"name": "b", "position": [0, 0, 1]},
                        {"name": "c", "position": [0, 0, 2], "rotation": [0, 180, 0]}]},
          {"id": "pas", "name": "Passenger", "tag": "Passenger", "components": [
            {"type": "Rider"},
            {"type": "Animator", "controller": {"asset": "anim/passenger"}},
            {"type": "SplineFollower", "enabled": false, "path": {"ref": "path"}, "speed": 1,
             "orientation": "PathDirection", "arriveOperation": "sitstate"}]}]}})";
        return kb::EngineConfig{dir_.string(), 1};
    }
    // Must stay declared before engine_: members are built in declaration order, and MakeConfig
    // uses dir_ while engine_ is being initialised.
    std::filesystem::path dir_;
    kb::Engine engine_;
};

TEST_F(BoardingContentTest, PassengerWalksItsPathAndSitsOnceFromContent) {
    auto* tmpl = kb::Resources::Load<kb::GameObject>("prefabs/stop");
    ASSERT_NE(tmpl, nullptr);
    kb::GameObject* stop = kb::Instantiate(tmpl);
    kb::GameObject* pas = stop->transform()->Find("Passenger")->gameObject();
    auto* rider = pas->GetComponent<Rider>();
    auto* anim = pas->GetComponent<kb::Animator>();
    auto* follower = pas->GetComponent<kb::SplineFollower>();
    ASSERT_TRUE(rider && anim && follower);
    // The prefab's "ref" has to resolve to the path inside this instance, not to the template's.
    EXPECT_EQ(follower->path.get(),
              stop->transform()->Find("Pickpath")->gameObject()->GetComponent<kb::SplinePath>());

    for (int i = 0; i < 3; ++i) engine_.Frame(0.1f);
    EXPECT_EQ(anim->currentStateName(), "Stand");
    EXPECT_EQ(pas->transform()->position(),
              kb::Vec3{});  // the follower is off: it stands where placed

    pas->SendMessage("walk");
    EXPECT_EQ(pas->transform()->position(), (kb::Vec3{5, 0, 0}));  // on the path's start
    engine_.Frame(0.1f);
    EXPECT_EQ(anim->currentStateName(), "Walk");
    // The path is 2 units long at 1 unit per second, about 20 frames; the remaining ones would
    // expose a second arrival.
    for (int i = 0; i < 30; ++i) engine_.Frame(0.1f);
    EXPECT_EQ(rider->seated, 1);
    EXPECT_EQ(anim->currentStateName(), "Sit");
    EXPECT_EQ(pas->transform()->position(), (kb::Vec3{5, 0, 2}));
    EXPECT_NEAR(kb::Angle(pas->transform()->rotation(), kb::Quat::Euler(0, 180, 0)), 0.f, 1e-3f);
}

}  // namespace
