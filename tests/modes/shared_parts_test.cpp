// What both side modes run from one place: the panel animators of either mode
// (one behaviour under two names), the select helpers, the wheels' steering
// and its angles, effects copied from their templates, the load buttons' way
// out, and the zigzag's two endings.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "modes/chase/QRVAnimateUI.h"
#include "modes/chase/QRVSelectButton.h"
#include "modes/shared/ModeHelpers.h"
#include "modes/shared/Wheels.h"
#include "modes/zigzag/WENAnimateUI.h"
#include "modes/zigzag/WENGameController.h"
#include "modes/zigzag/WENSelectButton.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "tests/modes/mode_fixture.h"

namespace {

using kb::modes::UnscaledClipPlayer;

// Adds a clip made in code to the mode fixture, so the animator tests do not depend on the modes'
// own clips.
class SharedPartsTest : public kbtest::ModeTest {
  protected:
    // A clip that moves the animated object along x from 0 to 0.5 in 0.5 s.
    static std::unique_ptr<kb::AnimationClip> Slide() {
        // The two keys make x equal to the seconds played, so a position can be read as a time.
        // The caller owns the clip and the animators get a bare pointer, so it has to outlive
        // their use of it.
        auto c = std::make_unique<kb::AnimationClip>();
        c->clipName = "Slide";
        kb::ClipCurve cur;
        cur.property = "localPosition.x";
        cur.keys = {{0, {0}}, {0.5f, {0.5f}}};
        c->curves.push_back(cur);
        return c;
    }
};

// Pairs a type's name, used in failure messages, with a function that adds that type and returns
// it as the shared base. One test body can then run on both animators.
struct AnimatorCase {
    const char* type;
    UnscaledClipPlayer* (*add)(kb::GameObject*);
};

// The lambdas capture nothing and so convert to the plain function pointer of the table. Their
// return type is spelled out because AddComponent returns the derived type.
const AnimatorCase kAnimators[] = {
    {"QRVAnimateUI",
     [](kb::GameObject* g) -> UnscaledClipPlayer* {
         return g->AddComponent<kb::Tramond::QRVAnimateUI>();
     }},
    {"WENAnimateUI",
     [](kb::GameObject* g) -> UnscaledClipPlayer* {
         return g->AddComponent<kb::Zigzag::WENAnimateUI>();
     }},
};

TEST_F(SharedPartsTest, EitherPanelAnimatorSlidesInByRealTimeWhilePausedAndStopsAtTheEnd) {
    auto clip = Slide();
    for (const AnimatorCase& c : kAnimators) {
        engine_->ResetActiveScene("T");
        // With the time scale at 0 only unscaled time advances, so any movement below comes from
        // real time.
        kb::Time::setTimeScale(0);
        auto* panel = kb::GameObject::Create("Panel");
        // Kept inactive until the clip is set, because showing the panel is what starts the
        // animation.
        panel->SetActive(false);
        UnscaledClipPlayer* a = c.add(panel);
        a->introAnimation = clip.get();
        // A place the clip never reaches: finding the panel at 0 right after it is shown proves
        // that the first key was applied without waiting for a frame.
        panel->transform()->setLocalPosition({3, 0, 0});
        panel->SetActive(true);  // shown: starts from the clip's first frame
        EXPECT_TRUE(a->isAnimating) << c.type;
        EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 0) << c.type;
        // Six frames of 1/30 s are 0.2 s, which on this clip is also x = 0.2.
        for (int i = 0; i < 6; ++i) Frame();
        EXPECT_NEAR(panel->transform()->localPosition().x, 0.2f, 1e-4f) << c.type;
        // 26 frames in all are about 0.87 s, well past the clip's 0.5 s. Position and time must
        // stay at the end and not run on.
        for (int i = 0; i < 20; ++i) Frame();
        EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 0.5f) << c.type;
        EXPECT_FLOAT_EQ(a->animationTime, 0.5f) << c.type;
        EXPECT_FALSE(a->isAnimating) << c.type;
        // Started again by name, as a button or an animation event starts it.
        ASSERT_TRUE(kb::CallOperation(*a, "StartAnimation", kb::Value{})) << c.type;
        EXPECT_TRUE(a->isAnimating) << c.type;
        EXPECT_FLOAT_EQ(panel->transform()->localPosition().x, 0) << c.type;
    }
}

TEST_F(SharedPartsTest, APanelAnimatorWhoseTargetGoesStopsAndSamplesNothing) {
    auto clip = Slide();
    for (const AnimatorCase& c : kAnimators) {
        engine_->ResetActiveScene("T");
        auto* holder = kb::GameObject::Create("Holder");
        auto* target = kb::GameObject::Create("Target");
        UnscaledClipPlayer* a = c.add(holder);
        // The holder is active from the start, so the animation is begun by hand once its clip and
        // target are set.
        a->playOnEnabled = false;
        a->introAnimation = clip.get();
        a->animationObject = target;
        a->StartAnimation();
        Frame();
        kb::Object::Destroy(target);
        // Two frames, so that it does not matter whether the target goes before or after the
        // animator's update within the first.
        Frame();
        Frame();
        EXPECT_FALSE(a->isAnimating) << c.type;
        // An animator that fell back to its own object when the target went would have moved the
        // holder away from 0.
        EXPECT_FLOAT_EQ(holder->transform()->localPosition().x, 0) << c.type;
    }
}

TEST_F(SharedPartsTest, ScenesNameTheModesAnimatorsAndSelectHelpersNeverTheSharedBase) {
    struct Case {
        const char* type;
        const char* base;
        std::vector<std::string> fields;
    };
    // The names are compared as a list, so their order counts too. Renaming, adding or reordering
    // a field of the shared clip player needs the same change here.
    const std::vector<std::string> clipFields = {"introAnimation", "animationObject",
                                                 "animationTime", "isAnimating", "playOnEnabled"};
    for (const Case& c : {Case{"QRVAnimateUI", "UnscaledClipPlayer", clipFields},
                          Case{"WENAnimateUI", "UnscaledClipPlayer", clipFields},
                          Case{"QRVSelectButton", "SelectOnEnable", {"selectedButton"}},
                          Case{"WENSelectButton", "SelectOnEnable", {"selectedButton"}}}) {
        const kb::TypeInfo* t = kb::TypeRegistry::Find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_TRUE(static_cast<bool>(t->create)) << c.type;
        std::vector<std::string> names;
        // AllFields also returns what a type inherits, which is how fields declared in the shared
        // base appear under both modes' names.
        for (const kb::FieldInfo* f : t->AllFields()) names.push_back(f->name);
        EXPECT_EQ(names, c.fields) << c.type;
        const kb::TypeInfo* base = kb::TypeRegistry::Find(c.base);
        ASSERT_NE(base, nullptr) << c.base;
        // The base is registered for its fields but has no create function, so it cannot be made
        // from its name.
        EXPECT_FALSE(static_cast<bool>(base->create)) << c.base << " can be placed in a scene";
    }
}

TEST_F(SharedPartsTest, EitherSelectHelperSelectsItsButtonEachTimeItsScreenShows) {
    using Add = kb::modes::SelectOnEnable* (*)(kb::GameObject*);
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the braced list needs one common type.
    for (Add add : {+[](kb::GameObject* g) -> kb::modes::SelectOnEnable* {
                        return g->AddComponent<kb::Tramond::QRVSelectButton>();
                    },
                    +[](kb::GameObject* g) -> kb::modes::SelectOnEnable* {
                        return g->AddComponent<kb::Zigzag::WENSelectButton>();
                    }}) {
        engine_->ResetActiveScene("T");
        kb::GameObject::Create("Events")->AddComponent<kb::EventSystem>();
        auto* button = kb::GameObject::Create("Resume");
        auto* other = kb::GameObject::Create("Other");
        auto* screen = kb::GameObject::Create("Screen");
        // Hidden until its button is set, since the selection is made as the screen is shown.
        screen->SetActive(false);
        add(screen)->selectedButton = button;
        Frame();
        kb::EventSystem* es = kb::EventSystem::current();
        ASSERT_NE(es, nullptr);
        screen->SetActive(true);
        EXPECT_EQ(es->currentSelectedGameObject(), button);
        // Moving the selection elsewhere first makes the second showing count. Otherwise a helper
        // that selects only once would pass as well.
        es->SetSelectedGameObject(other);
        screen->SetActive(false);
        screen->SetActive(true);
        EXPECT_EQ(es->currentSelectedGameObject(), button);
    }
}

// A plain TEST, because the angle functions need no engine or scene.
TEST(ModeAngles, DifferencesAreTakenTheShortWayRound) {
    struct Case {
        float from, to, delta;
    };
    // The difference is brought to the half turn nearest to zero: 350 to 10 is -340, plus 360
    // gives 20. Exactly half a turn stays positive, as 0 to 540 shows with 180.
    for (Case c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{-170, 170, -20}, Case{170, -170, 20},
                   Case{0, 540, 180}, Case{0, -190, 170}, Case{90, 90, 0}})
        EXPECT_NEAR(kb::modes::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << "->" << c.to;
    // The result is not wrapped: 350 plus half of 20 is 360, not 0. The fraction is held to 0..1,
    // so 2 gives 370 like 1 does, and -1 stays at 350.
    EXPECT_NEAR(kb::modes::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(kb::modes::LerpAngle(350, 10, 2), 370, 1e-4f) << "a fraction past 1 overshoots";
    EXPECT_NEAR(kb::modes::LerpAngle(350, 10, -1), 350, 1e-4f);
}

// Yaw in 0..360, for comparing angles read back from a rotation.
float Yaw360(float y) {
    // fmod keeps the sign of its input, so -60 stays -60 and needs the added turn to become 300.
    float w = std::fmod(y, 360.f);
    return w < 0 ? w + 360 : w;
}

TEST_F(SharedPartsTest, SteeredWheelsTurnTheirYawInTheAxesAskedAndKeepTheirSpin) {
    struct Case {
        kb::modes::WheelAxes axes;
        float t;
        float localYaw;  // of each steered wheel afterwards (the car faces 90)
    };
    // The car faces 90 and the wheels steer to 30. In local axes that is a yaw of 30 on the car.
    // In world axes it is 30 - 90 = -60, read as 300. Half way, the local yaw is 15, while the
    // world yaw goes from 90 to 60, which is -30 on the car, or 330.
    for (Case c :
         {Case{kb::modes::WheelAxes::Local, 1, 30}, Case{kb::modes::WheelAxes::World, 1, 300},
          Case{kb::modes::WheelAxes::Local, 0.5f, 15},
          Case{kb::modes::WheelAxes::World, 0.5f, 330}}) {
        engine_->ResetActiveScene("T");
        auto* car = kb::GameObject::Create("Car");
        car->transform()->setEulerAngles({0, 90, 0});
        std::vector<kb::Ref<kb::Transform>> wheels;
        for (int i = 0; i < 3; ++i) {
            auto* w = kb::GameObject::Create("Wheel" + std::to_string(i));
            w->transform()->SetParent(car->transform(), false);
            w->transform()->setLocalEulerAngles({40, 0, 0});  // spun about its axle
            wheels.push_back(w->transform());
        }
        wheels.insert(wheels.begin() + 1, kb::Ref<kb::Transform>());  // a slot left empty
        // The count of 3 covers slots and not wheels: the empty slot 1 uses up one of them, so
        // slots 0 and 2 are steered and slot 3 is not.
        kb::modes::SteerWheels(wheels, 3, 30, c.t, c.axes);
        for (size_t i : {size_t{0}, size_t{2}}) {
            kb::Vec3 e = wheels[i]->localEulerAngles();
            EXPECT_NEAR(Yaw360(e.y), c.localYaw, 1e-2f) << i << " t " << c.t;
            EXPECT_NEAR(e.x, 40, 1e-2f) << "spin lost, wheel " << i;
        }
        EXPECT_NEAR(Yaw360(wheels[3]->localEulerAngles().y), 0, 1e-2f)
            << "an unsteered wheel turned";
        // With a fraction of 1 each wheel reaches the full angle whatever its yaw was, so the last
        // wheel must now match the first even in the half-way cases.
        kb::modes::SteerWheels(wheels, 99, 30, 1, c.axes);  // more than there are: all of them
        EXPECT_NEAR(Yaw360(wheels[3]->localEulerAngles().y),
                    Yaw360(wheels[0]->localEulerAngles().y), 1e-2f);
    }
}

TEST_F(SharedPartsTest, AnEffectIsACopyOfItsInactiveTemplateSwitchedOnWhereItIsAsked) {
    engine_->ResetActiveScene("T");
    auto* tmpl = kb::GameObject::Create("Bang");
    tmpl->transform()->setPosition({1, 2, 3});
    // Copies of an inactive template must be switched on by ShowCopy itself, without touching the
    // template.
    tmpl->SetActive(false);
    // Without a place of its own the copy appears where the template stands. The second form takes
    // position and rotation from the caller.
    kb::GameObject* here = kb::modes::ShowCopy(tmpl);
    kb::GameObject* there = kb::modes::ShowCopy(tmpl, {5, 0, 5}, kb::Quat::Euler(0, 90, 0));
    ASSERT_TRUE(here && there);
    EXPECT_NE(here, tmpl);
    EXPECT_TRUE(here->activeSelf() && there->activeSelf());
    EXPECT_FALSE(tmpl->activeSelf()) << "the template itself was switched on";
    EXPECT_EQ(here->transform()->position(), (kb::Vec3{1, 2, 3}));
    EXPECT_EQ(there->transform()->position(), (kb::Vec3{5, 0, 5}));
    EXPECT_NEAR(Yaw360(there->transform()->eulerAngles().y), 90, 1e-2f);
    // Both forms give null for a missing template, so an effect left unset simply shows nothing.
    EXPECT_EQ(kb::modes::ShowCopy(nullptr), nullptr);
    EXPECT_EQ(kb::modes::ShowCopy(nullptr, {}, kb::Quat::identity()), nullptr);
}

TEST_F(SharedPartsTest, ALoadButtonsWayOutLoadsReloadsOrRefusesAMissingScene) {
    // The sink has to exist before the calls whose messages it is to catch.
    kb::MemoryLogSink log;
    // A scene that cannot be loaded is refused with false, and the message starts with the name
    // the caller passed last.
    EXPECT_FALSE(kb::modes::Leave(kb::modes::Exit::Scene, "Nowhere", "", "Chase"));
    EXPECT_TRUE(log.Contains("Chase: no scene \"Nowhere\" to load"));
    EXPECT_FALSE(kb::modes::Leave(kb::modes::Exit::Scene, "", "", "Zigzag"));
    EXPECT_TRUE(log.Contains("Zigzag: no scene \"\" to load"));
    EXPECT_TRUE(kb::modes::Leave(kb::modes::Exit::Link, "", "", "Zigzag"));  // no link: nothing
    // A load takes effect at the end of a frame, so only after one is it certain that none of the
    // calls above asked for a scene.
    Frame();
    EXPECT_EQ(SceneName(), "Menu");

    ASSERT_TRUE(kb::modes::Leave(kb::modes::Exit::Scene, "ZIGZAG", "", "Zigzag"));
    Frame();
    EXPECT_EQ(SceneName(), "ZIGZAG");
    // The scene's name is the same before and after a reload. This Ref goes false only when the
    // objects of the first load are destroyed, which is what proves the reload.
    kb::Ref<kb::GameObject> before = kb::GameObject::FindWithTag("GameController");
    ASSERT_TRUE(before);
    ASSERT_TRUE(kb::modes::Leave(kb::modes::Exit::Reload, "", "", "Zigzag"));
    Frame();
    EXPECT_EQ(SceneName(), "ZIGZAG");
    EXPECT_FALSE(before) << "the scene was not loaded again";
}

TEST_F(SharedPartsTest, EitherZigzagEndingShowsItsPanelWithTheScoresAndPaysOnce) {
    for (bool won : {false, true}) {
        // Settings outlive a scene load, so both are set again for each ending. Otherwise the
        // second pass would start with the first one's 260.
        kb::Settings::SetInt("Money", 10);
        kb::Settings::SetInt("ZIGZAG_HighScore", 0);
        Load("ZIGZAG");
        auto* gc = kb::FindObjectOfType<kb::Zigzag::WENGameController>();
        ASSERT_NE(gc, nullptr);
        // Cleared before the frame in which the scene's objects start, so that no dropped item can
        // add to the 250.
        gc->itemDrops.clear();
        Frame();
        // Held as a Ref because the ending destroys this canvas, and the check below needs to see
        // that it is gone.
        kb::Ref<kb::GameObject> game = gc->gameCanvas;
        ASSERT_TRUE(game);
        gc->ChangeScore(250);
        if (won)
            gc->Victory();
        else
            gc->GameOver(0);
        Frame();
        Frame();
        EXPECT_TRUE(gc->isGameOver) << won;
        EXPECT_FALSE(game) << "the game's screen stayed, won " << won;
        kb::GameObject* shown = won ? gc->victoryCanvas.get() : gc->gameOverCanvas.get();
        kb::GameObject* hidden = won ? gc->gameOverCanvas.get() : gc->victoryCanvas.get();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->activeSelf()) << won;
        // The panel of the other ending is checked only if the scene has one.
        if (hidden) {
            EXPECT_FALSE(hidden->activeSelf()) << won;
        }
        kb::Transform* score = shown->transform()->Find("Base/TextScore");
        kb::Transform* best = shown->transform()->Find("Base/TextHighScore");
        ASSERT_TRUE(score && best) << won;
        EXPECT_EQ(score->gameObject()->GetComponent<kb::Text>()->text, "SCORE 250");
        EXPECT_EQ(best->gameObject()->GetComponent<kb::Text>()->text, "HIGH SCORE 250");
        // The 10 stored plus the score of 250.
        EXPECT_EQ(kb::Settings::GetInt("Money"), 260) << won;
        // The other ending after this one changes nothing.
        if (won)
            gc->GameOver(0);
        else
            gc->Victory();
        // Half a second gives a second payment time to arrive, should the other ending have
        // started one.
        Run(0.5f);
        EXPECT_EQ(kb::Settings::GetInt("Money"), 260) << "paid twice, won " << won;
        // Back to the marker scene, so the next pass begins the zigzag from outside it.
        Load("Menu");
    }
}

}  // namespace
