// Keyboard and gamepad navigation between controls, and the events of sliders
// and toggles.
#include "ui_fixture.h"

namespace {

using kb::Vec2;
using uitest::UITest;

// Navigation is judged through two results: which object the event system holds as selected, and
// which name a submit writes to the shared target. The positions matter, because the expected
// moves follow from the distances between these four buttons.
class NavigationTest : public UITest {
  protected:
    // Three buttons in a row, and one below the middle one:
    //     [A]  [B]  [C]
    //          [D]
    void SetUp() override {
        UITest::SetUp();
        a = MakeButton("A", nullptr, {-400, 100});
        b = MakeButton("B", nullptr, {0, 100});
        c = MakeButton("C", nullptr, {400, 100});
        d = MakeButton("D", nullptr, {30, -400});
        // MakeButton's own calls are dropped so that a press does exactly one thing: SetText with
        // the button's name. target->lastText then tells which button was pressed.
        for (kb::Button* x : {a, b, c, d}) {
            x->onClick.calls.clear();
            x->onClick.AddPersistent(target->gameObject(), "SetText", x->gameObject()->name());
        }
    }
    // One frame with the button down and one with it up, so that two presses in a row count as two
    // moves and not as one held key.
    void Press(const std::string& button) {
        SetButton(button, true);
        Frame();
        SetButton(button, false);
        Frame();
    }
    kb::GameObject* selected() { return system->currentSelectedGameObject(); }
    kb::Button *a, *b, *c, *d;
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestControlInThatDirectionAndSubmitPresses) {
    system->firstSelected = b->gameObject();
    Press("UIRight");  // nothing selected yet: the first move picks the start
    EXPECT_EQ(selected(), b->gameObject());
    struct Step {
        const char* key;
        kb::Button** expect;
    };
    // The second UIRight has nothing further right and stays on C. D is the only control below A.
    // Going up from D at x = 30, B is 30 to the side, against 370 for C and 430 for A.
    for (Step s : {Step{"UIRight", &c}, Step{"UIRight", &c}, Step{"UILeft", &b}, Step{"UILeft", &a},
                   Step{"UIDown", &d}, Step{"UIUp", &b}}) {
        Press(s.key);
        EXPECT_EQ(selected(), (*s.expect)->gameObject()) << s.key;
    }
    Press("UISubmit");
    EXPECT_EQ(target->lastText, "B");
    EXPECT_EQ(b->state(), kb::Selectable::State::Selected);
    Press("Left");  // steering the bus does not move the selection
    EXPECT_EQ(selected(), b->gameObject());
}

TEST_F(NavigationTest, NonInteractableAndHiddenControlsAreSkipped) {
    system->SetSelectedGameObject(a->gameObject());
    b->interactable = false;
    Press("UIRight");
    EXPECT_EQ(selected(), c->gameObject());
    c->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(selected(), nullptr);  // a hidden control loses the selection
    // With B not interactable and C hidden, D is the only candidate left. It lies 430 right of A
    // and 500 below, which still counts as right.
    system->SetSelectedGameObject(a->gameObject());
    Press("UIRight");
    EXPECT_EQ(selected(), d->gameObject());
    b->interactable = true;
    system->SetSelectedGameObject(d->gameObject());
    b->interactable = false;
    Press("UISubmit");
    EXPECT_EQ(target->lastText, "D");
    d->interactable = false;
    Press("UISubmit");
    // Still the one call from the press on D while it was interactable; the second submit added
    // none.
    EXPECT_EQ(target->count("SetText"), 1);
}

TEST_F(NavigationTest, HeldArrowRepeatsOnUnscaledTimeAfterTheDelay) {
    // Scaled time stands still from here on, so a repeat can only come from unscaled time.
    kb::Time::setTimeScale(0);
    system->SetSelectedGameObject(a->gameObject());
    system->repeatDelay = 0.5f;
    system->repeatRate = 5;
    SetButton("UIRight", true);
    Frame();
    EXPECT_EQ(selected(), b->gameObject());
    engine.RunFor(0.4f, 1.f / 60);
    EXPECT_EQ(selected(), b->gameObject());  // still inside the delay
    // About 0.75 s held in all, past the 0.5 s delay. C is the end of the row, so the exact number
    // of repeats does not matter.
    engine.RunFor(0.35f, 1.f / 60);
    EXPECT_EQ(selected(), c->gameObject());
}

TEST_F(NavigationTest, TouchSelectsTheControlItPresses) {
    Tap(Px({400, 100}));
    EXPECT_EQ(selected(), c->gameObject());
    Tap(Px({-800, -400}));  // empty screen
    EXPECT_EQ(selected(), nullptr);
}

class SliderTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        // A 400-wide track from x = -200 to 200, with a fill and a handle.
        kb::GameObject* s = Element("Volume", nullptr, {0, 0}, {400, 40});
        s->AddComponent<kb::Image>();
        slider = s->AddComponent<kb::Slider>();
        // Stretched anchors with zero size give the area the track's own rectangle, so the fill's
        // anchors are fractions of the track.
        kb::GameObject* area = Element("Fill Area", s, {0, 0}, {0, 0});
        area->GetComponent<kb::RectTransform>()->SetAnchorsStretch();
        fill = Element("Fill", area, {0, 0}, {0, 0})->GetComponent<kb::RectTransform>();
        fill->SetAnchorsStretch();
        slider->fillRect = fill;
        kb::PersistentCall c;
        c.target = target->gameObject();
        c.operation = "SetFloat";
        // Dynamic passes on the event's own value, which is how lastFloat comes to match the
        // slider.
        c.dynamic = true;
        slider->onValueChanged.calls.push_back(c);
        Frame();
    }
    kb::Slider* slider = nullptr;
    kb::RectTransform* fill = nullptr;
};

TEST_F(SliderTest, DraggingSetsTheValueAndMovesTheFill) {
    // 100 units from the left end of a 400-wide track: 100 / 400 = 0.25.
    Down(0, Px({-100, 0}));
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    EXPECT_FLOAT_EQ(target->lastFloat, 0.25f);
    Move(0, Px({100, 5}));
    Move(0, Px({900, 5}));  // past the end: held at the maximum
    Up(0, Px({900, 5}));
    EXPECT_FLOAT_EQ(slider->value, 1.f);
    EXPECT_FLOAT_EQ(target->lastFloat, 1.f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.f);
    // The release comes at the same point as the last move, so the value does not change and no
    // fourth call is made.
    EXPECT_EQ(target->count("SetFloat"), 3);  // 0.25, 0.75, 1

    slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.5f);
    // Half of the track ends at canvas x = 0, the middle of a 1920-wide screen.
    EXPECT_NEAR(fill->screenRect().xMax(), 960, 1e-3);
}

TEST_F(SliderTest, WholeNumbersRangeAndDirectWritesAreAnnouncedOnce) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(3.4f);
    EXPECT_EQ(slider->value, 3.f);
    EXPECT_EQ(target->count("SetFloat"), 0);
    // A plain field write runs no slider code, so the next frame has to notice it, clamp 42 to 10
    // and announce it. The second frame shows that the announcement is not repeated.
    slider->value = 42;  // straight into the field
    Frame();
    Frame();
    EXPECT_EQ(slider->value, 10.f);
    EXPECT_EQ(target->count("SetFloat"), 1);
    EXPECT_EQ(target->lastFloat, 10.f);

    // Left and right step a selected slider instead of leaving it.
    system->SetSelectedGameObject(slider->gameObject());
    SetButton("UILeft", true);
    Frame();
    SetButton("UILeft", false);
    Frame();
    // With whole numbers one press is a step of 1, here from 10 to 9.
    EXPECT_EQ(slider->value, 9.f);
    EXPECT_EQ(system->currentSelectedGameObject(), slider->gameObject());
}

TEST_F(UITest, ToggleGroupKeepsOneSwitchOn) {
    auto* group = canvas->AddComponent<kb::ToggleGroup>();
    std::vector<kb::Toggle*> t;
    for (int i = 0; i < 3; ++i) {
        // Centres 300 apart and 100 wide, so the toggles never overlap and a tap at x = 300 can
        // only mean t[1].
        kb::GameObject* g = Element("T" + std::to_string(i), nullptr, {i * 300.f, 0}, {100, 100});
        g->AddComponent<kb::Image>();
        kb::Image* check = Panel("Check", g, {0, 0}, {50, 50});
        auto* tog = g->AddComponent<kb::Toggle>();
        tog->group = group;
        tog->graphic = check;
        tog->isOn = i == 0;
        t.push_back(tog);
    }
    Frame();
    int changes = 0;
    // Only changes to on are counted, so switching off would leave the count alone.
    t[1]->onValueChanged.AddListener(
        [&](const kb::Value& v) { changes += kb::ValueToBool(v) ? 1 : 0; });
    Tap(Px({300, 0}));
    EXPECT_FALSE(t[0]->isOn);
    EXPECT_TRUE(t[1]->isOn);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(t[0]->graphic->enabled());  // the check mark follows the state
    EXPECT_TRUE(t[1]->graphic->enabled());
    Tap(Px({300, 0}));  // the only one on stays on
    EXPECT_TRUE(t[1]->isOn);
    // The same tap that was refused above now switches the toggle off, which leaves the group with
    // no active toggle.
    group->allowSwitchOff = true;
    Tap(Px({300, 0}));
    EXPECT_FALSE(t[1]->isOn);
    EXPECT_EQ(group->firstActiveToggle(), nullptr);
}

}  // namespace
