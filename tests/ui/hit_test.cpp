// Which element a touch reaches: the topmost active target, never a hidden one,
// never through a panel, never where a group lets touches through or a mask
// clips; and what happens to a press whose control disappears.
#include "ui_fixture.h"

namespace {

using kb::Vec2;
using uitest::UITest;

TEST_F(UITest, TouchGoesToTheTopmostActiveButton) {
    kb::Button* under = MakeButton("Under", nullptr, {0, 0});
    kb::Button* over = MakeButton("Over", nullptr, {50, 0});  // later sibling: drawn above
    over->onClick.calls.clear();
    over->onClick.AddPersistent(target->gameObject(), "SetText", "over");

    Tap(Px({60, 0}));  // where both overlap
    EXPECT_EQ(target->calls, (std::vector<std::string>{"SetText"}));
    Tap(Px({-80, 0}));  // only the lower one
    EXPECT_EQ(target->count("Hit"), 1);

    // Hidden, the upper button neither takes nor blocks the touch.
    over->gameObject()->SetActive(false);
    Tap(Px({60, 0}));
    EXPECT_EQ(target->count("Hit"), 2);
    EXPECT_EQ(target->count("SetText"), 1);
    (void)under;
}

TEST_F(UITest, ChildIsAboveItsParentAndLaterCanvasOrderIsAboveEarlier) {
    kb::Image* parent = Panel("Parent", nullptr, {0, 0}, {400, 400});
    kb::Image* child = Panel("Child", parent->gameObject(), {0, 0}, {100, 100});
    EXPECT_EQ(kb::UI::Raycast(Px({0, 0})), child->gameObject());
    EXPECT_EQ(kb::UI::Raycast(Px({150, 0})), parent->gameObject());
    std::vector<kb::GameObject*> all = kb::UI::RaycastAll(Px({0, 0}));
    EXPECT_EQ(all, (std::vector<kb::GameObject*>{child->gameObject(), parent->gameObject()}));

    // A pop-up canvas with a higher sorting order covers the first canvas,
    // although it was created later only by accident of this test.
    kb::GameObject* popup = kb::GameObject::Create("Popup");
    popup->AddComponent<kb::RectTransform>();
    auto* pc = popup->AddComponent<kb::Canvas>();
    kb::Image* cover = Panel("Cover", popup, {0, 0}, {50, 50});
    EXPECT_EQ(kb::UI::Raycast(Px({0, 0})), cover->gameObject());
    pc->sortingOrder = -1;
    EXPECT_EQ(kb::UI::Raycast(Px({0, 0})), child->gameObject());
}

TEST_F(UITest, PanelBackgroundSwallowsTouchesMeantForButtonsBeneathIt) {
    MakeButton("Play", nullptr, {0, 0});
    kb::Image* dialog = Panel("Dialog", nullptr, {0, 0}, {800, 600});
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 0);

    // A group that does not block raycasts lets the touch through to the button.
    auto* g = dialog->gameObject()->AddComponent<kb::CanvasGroup>();
    g->blocksRaycasts = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 1);

    // A decoration that is not a raycast target does not block either.
    g->blocksRaycasts = true;
    dialog->raycastTarget = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 2);
}

TEST_F(UITest, NonInteractableButtonsAndGroupsTakeTheTouchButDoNothing) {
    kb::Button* b = MakeButton("Buy", nullptr, {0, 0});
    MakeButton("Behind", nullptr, {0, 0})->gameObject()->transform()->SetAsFirstSibling();
    b->interactable = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 0);  // not the button, and not the one behind it
    EXPECT_EQ(b->state(), kb::Selectable::State::Disabled);

    b->interactable = true;
    auto* g = canvas->AddComponent<kb::CanvasGroup>();
    g->interactable = false;
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 0);
    g->interactable = true;
    Tap(Px({0, 0}));
    EXPECT_EQ(target->count("Hit"), 1);
}

TEST_F(UITest, MaskClipsTouchesToTheViewport) {
    kb::Image* view = Panel("View", nullptr, {0, 0}, {400, 200});
    view->gameObject()->AddComponent<kb::RectMask>();
    // A button half outside the view.
    MakeButton("Edge", view->gameObject(), {200, 0}, {200, 100});
    Tap(Px({150, 0}));
    EXPECT_EQ(target->count("Hit"), 1);
    Tap(Px({260, 0}));  // on the button, but clipped away
    EXPECT_EQ(target->count("Hit"), 1);
    EXPECT_EQ(kb::UI::Raycast(Px({260, 0})), nullptr);
}

TEST_F(UITest, ReleasingAwayFromTheButtonDoesNotClick) {
    MakeButton("Next", nullptr, {0, 0});
    Down(1, Px({0, 0}));
    Up(1, Px({500, 300}));
    EXPECT_EQ(target->count("Hit"), 0);
    // A cancelled touch does not click either.
    Down(2, Px({0, 0}));
    Report(2, Px({0, 0}), kb::Touch::Phase::Canceled);
    EXPECT_EQ(target->count("Hit"), 0);
    // A finger the front end stops reporting is released without a click.
    Down(3, Px({0, 0}));
    fingers.clear();
    Publish();
    Frame();
    Up(3, Px({0, 0}));  // a late end for a finger already let go: nothing
    EXPECT_EQ(target->count("Hit"), 0);
}

TEST_F(UITest, DrawListIsBackToFrontWithGroupAlphaAndHidesInactiveObjects) {
    kb::Image* a = Panel("A", nullptr, {0, 0}, {100, 100});
    kb::Image* b = Panel("B", nullptr, {0, 0}, {100, 100});
    kb::Image* hidden = Panel("Hidden", nullptr, {0, 0}, {100, 100});
    hidden->gameObject()->SetActive(false);
    b->gameObject()->AddComponent<kb::CanvasGroup>()->alpha = 0.25f;
    std::vector<kb::UI::DrawItem> items;
    kb::UI::CollectDrawList(items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic, a);
    EXPECT_EQ(items[1].graphic, b);
    EXPECT_EQ(items[1].color.a, 0.25f);
    EXPECT_EQ(items[0].corners[0], Px({-50, -50}));
    EXPECT_EQ(items[0].corners[2], Px({50, 50}));

    // A nested canvas switched off hides what it holds, from the eye and the finger.
    kb::Image* sub = Panel("Sub", nullptr, {300, 0}, {100, 100});
    auto* nested = sub->gameObject()->AddComponent<kb::Canvas>();
    EXPECT_EQ(kb::UI::Raycast(Px({300, 0})), sub->gameObject());
    nested->setEnabled(false);
    EXPECT_EQ(kb::UI::Raycast(Px({300, 0})), nullptr);
    kb::UI::CollectDrawList(items);
    EXPECT_EQ(items.size(), 2u);
}

}  // namespace
