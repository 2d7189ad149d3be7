// Fingers held on several controls at once, drags, scrolling, pause (time scale
// 0) and the scripted presses of the headless runner.
#include "ui_fixture.h"

namespace {

using kb::Vec2;
using uitest::UITest;

// Adds buttons whose presses and releases land in the shared receiver's call list, so a test can
// compare the whole sequence and catch a missing, doubled or misordered event.
class HoldTest : public UITest {
  protected:
    // A hold-to-drive button: down and up bound to the HUD's operations.
    kb::EventTrigger* HoldButton(const std::string& name, Vec2 center) {
        kb::Image* img = Panel(name, nullptr, center, {160, 160});
        auto* t = img->gameObject()->AddComponent<kb::EventTrigger>();
        kb::EventTriggerEntry down, up;
        down.eventID = kb::EventTriggerType::PointerDown;
        // The name travels as the bound argument, so a press on "gas" is recorded as "down:gas".
        down.callback.AddPersistent(target->gameObject(), "Press", name);
        up.eventID = kb::EventTriggerType::PointerUp;
        up.callback.AddPersistent(target->gameObject(), "Release", name);
        t->triggers = {down, up};
        return t;
    }
};

TEST_F(HoldTest, TwoFingersHoldTwoButtonsAtOnce) {
    kb::EventTrigger* gas = HoldButton("gas", {600, -300});
    kb::EventTrigger* left = HoldButton("left", {-600, -300});

    Down(0, Px({600, -300}));
    Down(1, Px({-600, -300}));
    EXPECT_TRUE(gas->isHeld());
    EXPECT_TRUE(left->isHeld());
    // Fingers resting (and wobbling a little) keep both held.
    Move(0, Px({603, -298}));
    // A frame with no new report: both fingers are still published, now as stationary, and that
    // must not count as a lift or a second press.
    Frame();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"down:gas", "down:left"}));

    // Lifting finger 1 leaves finger 0 in the published touches, so only the left button may let
    // go.
    Up(1, Px({-600, -300}));
    EXPECT_TRUE(gas->isHeld());
    EXPECT_FALSE(left->isHeld());
    Up(0, Px({603, -298}));
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"down:gas", "down:left", "up:left", "up:gas"}));
}

TEST_F(HoldTest, HidingAHeldButtonReleasesItOnce) {
    kb::EventTrigger* brake = HoldButton("brake", {0, 0});
    Down(0, Px({0, 0}));
    brake->gameObject()->SetActive(false);  // the controls hide at a bus stop
    Frame();
    // The fixture's finger stays down until here, after the button was hidden. Its late lift must
    // not add a second "up:brake".
    Up(0, Px({0, 0}));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"down:brake", "up:brake"}));
    brake->gameObject()->SetActive(true);
    EXPECT_FALSE(brake->isHeld());
}

TEST_F(HoldTest, ScriptedHoldByPathAlongsideARealFinger) {
    HoldButton("gas", {600, -300});
    HoldButton("left", {-600, -300});
    EXPECT_TRUE(kb::UI::PointerDown("Canvas/gas"));
    EXPECT_FALSE(kb::UI::PointerDown("Canvas/gas"));  // already held
    // This runs a frame whose touch list holds finger 4 alone, so the scripted hold on gas has to
    // survive without a touch behind it.
    Down(4, Px({-600, -300}));
    EXPECT_TRUE(kb::UI::PointerUp("Canvas/gas"));
    EXPECT_FALSE(kb::UI::PointerUp("Canvas/gas"));
    Up(4, Px({-600, -300}));
    EXPECT_EQ(target->calls,
              (std::vector<std::string>{"down:gas", "down:left", "up:gas", "up:left"}));
    EXPECT_TRUE(log.Contains("is not held"));
}

TEST_F(UITest, ClickByPathFailsClearlyWhenTheControlCannotBePressed) {
    kb::Button* pause = MakeButton("Pause", nullptr, {0, 0});
    kb::Image* deco = Panel("Logo", nullptr, {500, 0}, {10, 10});
    EXPECT_TRUE(kb::UI::Click("Canvas/Pause"));
    EXPECT_TRUE(kb::UI::Click("Pause"));  // a unique name will do
    // Two hits are the baseline. The count must still be two after the loop, which shows that no
    // refused click reached onClick.
    EXPECT_EQ(target->count("Hit"), 2);

    // Each case spoils one thing, clicks a path, and names the text the log must then contain.
    struct Case {
        std::function<void()> arrange;
        const char* path;
        const char* why;
    };
    std::vector<Case> cases = {
        {[] {}, "Canvas/Nope", "'Canvas/Nope' not found"},
        {[&] { pause->gameObject()->SetActive(false); }, "Canvas/Pause", "is inactive"},
        {[&] { pause->interactable = false; }, "Canvas/Pause", "is not interactable"},
        {[&] { canvas->AddComponent<kb::CanvasGroup>()->interactable = false; }, "Canvas/Pause",
         "is not interactable"},
        {[] {}, "Canvas/Logo", "has nothing to press"},
    };
    for (auto& c : cases) {
        // The cases share one scene, so whatever the previous case changed is undone before the
        // next is arranged.
        pause->gameObject()->SetActive(true);
        pause->interactable = true;
        if (auto* g = canvas->GetComponent<kb::CanvasGroup>()) kb::Object::Destroy(g);
        Frame();
        c.arrange();
        // Two cases expect the same "is not interactable" text, so an old line left in the log
        // could pass the later one by mistake.
        log.lines.clear();
        EXPECT_FALSE(kb::UI::Click(c.path)) << c.path;
        EXPECT_TRUE(log.Contains(c.why)) << c.why;
    }
    EXPECT_EQ(target->count("Hit"), 2);
    (void)deco;
}

TEST_F(UITest, ButtonsNavigationAndScrollingWorkWhilePaused) {
    kb::Time::setTimeScale(0);
    MakeButton("Resume", nullptr, {0, 0});
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 1);
    EXPECT_TRUE(kb::UI::Click("Canvas/Resume"));
    EXPECT_EQ(target->count("Hit"), 2);

    // A flicked list keeps gliding on unscaled time.
    kb::Image* view = Panel("View", nullptr, {0, 0}, {600, 200});
    view->gameObject()->AddComponent<kb::RectMask>();
    kb::GameObject* content = Element("Content", view->gameObject(), {0, 0}, {3000, 200});
    auto* crt = content->GetComponent<kb::RectTransform>();
    // With anchors and pivot all at the left middle, anchoredPosition.x reads directly as the
    // offset between the two left edges, and scrolling towards the end makes it negative.
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0.5f};
    crt->anchoredPosition = {0, 0};  // content's left edge at the view's left edge
    auto* scroll = view->gameObject()->AddComponent<kb::ScrollRect>();
    scroll->content = crt;
    scroll->vertical = false;
    // The view covers the Resume button, which also sits at the centre, so it is kept last among
    // its siblings.
    view->transform()->SetAsLastSibling();

    Down(0, Px({200, 0}));
    // Five moves of 40 pixels, one frame each, take the finger from 200 to 0 at about 2400 pixels
    // a second.
    for (int i = 1; i <= 5; ++i) Move(0, Px({200.f - 40 * i, 0}));
    Up(0, Px({0, 0}));
    // The content followed the finger (200), and the throw has begun.
    float afterDrag = crt->anchoredPosition.x;
    EXPECT_LE(afterDrag, -200.f);
    // The lift runs one more frame, in which a throw at the finger's speed adds about 40 to the
    // 200 dragged; the bound leaves room for that.
    EXPECT_GT(afterDrag, -260.f);
    engine.RunFor(0.2f, 1.f / 60);
    EXPECT_LT(crt->anchoredPosition.x, afterDrag - 10);  // still moving with the throw
    EXPECT_EQ(engine.clock().time, 0.0);                 // and the game stayed paused
}

TEST_F(UITest, ScrollingAListDoesNotClickTheButtonUnderTheFinger) {
    kb::Image* view = Panel("View", nullptr, {0, 0}, {600, 200});
    kb::GameObject* content = Element("Content", view->gameObject(), {0, 0}, {1800, 200});
    auto* crt = content->GetComponent<kb::RectTransform>();
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0.5f};
    auto* scroll = view->gameObject()->AddComponent<kb::ScrollRect>();
    scroll->content = crt;
    scroll->vertical = false;
    scroll->movementType = kb::ScrollRect::Movement::Clamped;
    // Without inertia the content stops where the finger leaves it, so the positions below can be
    // checked exactly.
    scroll->inertia = false;
    auto* level =
        MakeButton("Level1", content, {100, 0}, {200, 200})->GetComponent<kb::RectTransform>();
    // The view's left edge is at -300, so at the start of the list this 200 wide button spans -300
    // to -100 and a touch at -200 hits its centre.
    level->anchorMin = level->anchorMax = {0, 0.5f};  // 100 in from the content's left edge

    // Dragging right past the start is held at the start (clamped).
    Down(0, Px({-200, 0}));
    Move(0, Px({-100, 0}));
    Up(0, Px({-100, 0}));
    EXPECT_EQ(target->count("Hit"), 0);
    EXPECT_NEAR(crt->anchoredPosition.x, 0, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);

    // Dragging left moves the content; the far end is clamped too.
    Down(0, Px({-200, 0}));
    Move(0, Px({-500, 0}));
    Up(0, Px({-500, 0}));
    // The finger went from -200 to -500, and the content follows by the full 300 with nothing lost
    // to a drag threshold.
    EXPECT_NEAR(crt->anchoredPosition.x, -300, 1e-3);
    Down(0, Px({250, 0}));
    // Content of 1800 in a view of 600 can travel 1200. With 300 already used, this pull of 2250
    // far exceeds the 900 left and must stop at the end.
    Move(0, Px({-2000, 0}));
    Up(0, Px({-2000, 0}));
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1, 1e-4);

    // Half of the 1200 travel puts the content at -600.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(crt->anchoredPosition.x, -600, 1e-3);
    // A tap that does not move still clicks a button in the list.
    scroll->SetHorizontalNormalizedPosition(0);
    Tap(Px({-200, 0}));
    // One hit in total, so none of the three drags above clicked, though the first began on the
    // button.
    EXPECT_EQ(target->count("Hit"), 1);
}

TEST_F(UITest, ElasticListStretchesPastItsEndAndSpringsBack) {
    kb::Image* view = Panel("View", nullptr, {0, 0}, {600, 200});
    kb::GameObject* content = Element("Content", view->gameObject(), {0, 0}, {1800, 200});
    auto* crt = content->GetComponent<kb::RectTransform>();
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0.5f};
    auto* scroll = view->gameObject()->AddComponent<kb::ScrollRect>();
    scroll->content = crt;
    scroll->vertical = false;
    // The spring back has to run on unscaled time, as the game clock stands still here.
    kb::Time::setTimeScale(0);

    Down(0, Px({0, 0}));
    Move(0, Px({100, 0}));  // past the start: the content follows at half speed
    EXPECT_NEAR(crt->anchoredPosition.x, 50, 1e-3);
    Up(0, Px({100, 0}));
    engine.RunFor(1.0f, 1.f / 60);
    EXPECT_NEAR(crt->anchoredPosition.x, 0, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);
}

TEST_F(UITest, DragAreaReportsDeltasAndEndsWhenDisabled) {
    kb::GameObject* area = Element("Drag", nullptr, {0, 0}, {1000, 600});
    area->AddComponent<kb::Image>();
    auto* drag = area->AddComponent<kb::DragArea>();
    // Each end of a drag counts as one "Hit" on the receiver.
    drag->onEndDrag.AddPersistent(target->gameObject(), "Hit");
    Vec2 sum;
    drag->AddDragListener([&](Vec2 d) { sum = sum + d; });

    Down(0, Px({0, 0}));
    Move(0, Px({5, 0}));  // under the threshold: no drag yet
    EXPECT_FALSE(drag->isDragging());
    Move(0, Px({30, 10}));
    EXPECT_TRUE(drag->isDragging());
    // Measured from the last position at (5, 0), not from the press, so the 5 pixels moved under
    // the threshold are never reported: 25 here, then 20 more makes 45, not 50.
    EXPECT_EQ(drag->frameDelta(), (Vec2{25, 10}));
    Move(0, Px({50, 10}));
    EXPECT_EQ(sum, (Vec2{45, 10}));
    EXPECT_EQ(drag->totalDelta(), (Vec2{45, 10}));
    Frame();
    EXPECT_EQ(drag->frameDelta(), (Vec2{0, 0}));  // nothing moved this frame

    // Disabling the area mid-drag must end the drag once; the finger's later lift adds no second
    // end event.
    area->SetActive(false);
    Frame();
    EXPECT_FALSE(drag->isDragging());
    EXPECT_EQ(target->count("Hit"), 1);
    Up(0, Px({50, 10}));
    EXPECT_EQ(target->count("Hit"), 1);
}

}  // namespace
