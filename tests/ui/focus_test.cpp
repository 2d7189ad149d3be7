// What covers a control for a finger covers it for the keyboard and the pad;
// pop-ups take the focus and give it back; panels focus their main button;
// a focused item of a scroll view is scrolled into sight; navigation reads
// the layout as it is arranged this frame; the focus mark for the renderer.
#include "ui_fixture.h"

namespace {

using kb::Vec2;
using uitest::UITest;

class FocusTest : public UITest {
  public:
    // The case tables below build with these.
    using UITest::Element;
    using UITest::MakeButton;
    using UITest::Panel;

  protected:
    void Press(const std::string& button) {
        SetButton(button, true);
        Frame();
        SetButton(button, false);
        Frame();
    }
    kb::Button* Named(const std::string& name, Vec2 at, kb::GameObject* parent = nullptr) {
        kb::Button* b = MakeButton(name, parent, at);
        b->onClick.calls.clear();
        b->onClick.AddPersistent(target->gameObject(), "SetText", name);
        return b;
    }
    // A full-screen dimmer with one button on it, hidden until shown.
    kb::GameObject* Popup(kb::Button** ok) {
        kb::Image* dim = Panel("Popup", nullptr, {0, 0}, {1920, 1080});
        *ok = Named("OK", {0, -300}, dim->gameObject());
        dim->gameObject()->SetActive(false);
        return dim->gameObject();
    }
    kb::GameObject* selected() { return system->currentSelectedGameObject(); }
};

// Each case puts one thing over (or under) button B at (0, 100), 200 x 100.
struct CoverCase {
    const char* name;
    bool covered;
    std::function<void(FocusTest&, kb::Button* b)> build;
};

class CoverTest : public FocusTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverTest, AControlIsCoveredExactlyWhenATouchAtItsCentreGoesElsewhere) {
    kb::Button* b = Named("B", {0, 100});
    GetParam().build(*this, b);
    Frame();
    EXPECT_EQ(b->IsCovered(), GetParam().covered);
    // The same answer a finger gets.
    kb::GameObject* hit = kb::UI::Raycast(Px({0, 100}));
    bool fingerReachesB = false;
    for (kb::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject()->GetComponent<kb::Selectable>()) {
            fingerReachesB = t->gameObject() == b->gameObject();
            break;
        }
    }
    if (std::string(GetParam().name) != "ScrolledOutOfItsView") {
        EXPECT_EQ(fingerReachesB, !GetParam().covered);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoverTest,
    ::testing::Values(
        CoverCase{"NothingAbove", false, [](FocusTest&, kb::Button*) {}},
        CoverCase{"ItsOwnFaceAndLabel", false,
                  [](FocusTest& t, kb::Button* b) {
                      t.Panel("Face", b->gameObject(), {0, 0}, {200, 100});
                  }},
        CoverCase{"ALockButtonOnIt", true,
                  [](FocusTest& t, kb::Button* b) {
                      t.MakeButton("Lock", b->gameObject(), {0, 0});
                  }},
        CoverCase{"ADimmerDrawnLater", true,
                  [](FocusTest& t, kb::Button*) {
                      t.Panel("Dim", nullptr, {0, 0}, {1920, 1080});
                  }},
        CoverCase{"ADimmerThatLetsTouchesThrough", false,
                  [](FocusTest& t, kb::Button*) {
                      kb::Image* d = t.Panel("Dim", nullptr, {0, 0}, {1920, 1080});
                      d->gameObject()->AddComponent<kb::CanvasGroup>()->blocksRaycasts = false;
                  }},
        CoverCase{"ThePanelItSitsOn", false,
                  [](FocusTest& t, kb::Button* b) {
                      kb::Image* back = t.Panel("Back", nullptr, {0, 0}, {1920, 1080});
                      b->transform()->SetParent(back->transform(), false);
                  }},
        CoverCase{"ScrolledOutOfItsView", false,
                  [](FocusTest& t, kb::Button* b) {
                      // A viewport beside the button that clips it away entirely.
                      kb::GameObject* view = t.Element("View", nullptr, {-600, 100}, {200, 200});
                      view->AddComponent<kb::RectMask>();
                      b->transform()->SetParent(view->transform(), false);
                      b->GetComponent<kb::RectTransform>()->anchoredPosition = {600, 0};
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusTest, ArrowsPassOverACoveredCardAndEnterCannotPressIt) {
    kb::Button* a = Named("A", {-400, 100});
    kb::Button* card = Named("Card", {0, 100});
    kb::Button* c = Named("C", {400, 100});
    kb::Button* lock = Named("Lock", {0, 0}, card->gameObject());
    Frame();
    system->SetSelectedGameObject(a->gameObject());
    Press("UIRight");
    EXPECT_EQ(selected(), lock->gameObject()) << "the lock, not the card beneath it";
    Press("UIRight");
    EXPECT_EQ(selected(), c->gameObject());
    Press("UILeft");
    Press("UISubmit");
    EXPECT_EQ(target->lastText, "Lock");
    EXPECT_EQ(target->count("SetText"), 1);
    // Selected by code while covered: Enter does not press it, and the
    // selection moves to something a finger could press.
    system->SetSelectedGameObject(card->gameObject());
    Press("UISubmit");
    EXPECT_NE(target->lastText, "Card");
    EXPECT_NE(selected(), card->gameObject());
}

TEST_F(FocusTest, APopupTakesTheFocusAndGivesItBackWhenItCloses) {
    kb::Button* a = Named("A", {-400, 100});
    kb::Button* b = Named("B", {400, 100});
    kb::Button* ok = nullptr;
    kb::GameObject* popup = Popup(&ok);
    Frame();
    system->SetSelectedGameObject(b->gameObject());
    popup->SetActive(true);
    Frame();
    EXPECT_EQ(selected(), ok->gameObject());
    for (const char* key : {"UILeft", "UIUp", "UIRight", "UIDown"}) {
        Press(key);
        EXPECT_EQ(selected(), ok->gameObject()) << key << " reached a control behind the pop-up";
    }
    Press("UISubmit");
    EXPECT_EQ(target->lastText, "OK");
    popup->SetActive(false);
    Frame();
    EXPECT_EQ(selected(), b->gameObject());
    Press("UISubmit");
    EXPECT_EQ(target->lastText, "B");
    (void)a;
}

TEST_F(FocusTest, APanelFocusesItsMainButtonWhenShownAndWaitsForOneShownLater) {
    kb::GameObject* panel = Element("Panel", nullptr, {0, 0}, {1920, 1080});
    kb::Button* back = Named("Back", {-700, 400}, panel);
    kb::Button* play = Named("Play", {500, -300}, panel);
    kb::Button* buy = Named("Buy", {0, -300}, panel);
    play->gameObject()->SetActive(false);  // shown once the data has loaded
    buy->gameObject()->SetActive(false);
    panel->SetActive(false);
    auto* sos = panel->AddComponent<kb::SelectOnShow>();
    sos->targets = {kb::Ref<kb::GameObject>(play->gameObject()),
                    kb::Ref<kb::GameObject>(buy->gameObject())};
    Frame();

    panel->SetActive(true);
    Frame();
    EXPECT_EQ(selected(), nullptr);
    play->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(selected(), play->gameObject());
    Press("UISubmit");
    EXPECT_EQ(target->lastText, "Play");

    // Shown again with the first target hidden: the next one is taken at once.
    panel->SetActive(false);
    play->gameObject()->SetActive(false);
    buy->gameObject()->SetActive(true);
    panel->SetActive(true);
    EXPECT_EQ(selected(), buy->gameObject());

    // The player picked a control before the late one appeared: it stays.
    panel->SetActive(false);
    buy->gameObject()->SetActive(false);
    panel->SetActive(true);
    system->SetSelectedGameObject(back->gameObject());
    Frame();
    play->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(selected(), back->gameObject());
}

TEST_F(FocusTest, NavigationArrangesTheLayoutAndScrollsTheFocusedItemIntoView) {
    // A 600-wide viewport holding a row of ten 200-wide items laid out by a
    // group; nothing is drawn or hit-tested before the keys, as headless.
    kb::Image* viewImg = Panel("View", nullptr, {0, 0}, {600, 200});
    kb::GameObject* view = viewImg->gameObject();
    view->AddComponent<kb::RectMask>();
    auto* scroll = view->AddComponent<kb::ScrollRect>();
    scroll->vertical = false;
    kb::GameObject* content = kb::UI::CreateElement("Content", view);
    auto* crt = content->GetComponent<kb::RectTransform>();
    crt->anchorMin = crt->anchorMax = {0, 0.5f};
    crt->pivot = {0, 0.5f};
    crt->sizeDelta = {0, 200};
    auto* row = content->AddComponent<kb::LayoutGroup>();
    row->spacing = 40;
    row->fitContent = true;
    scroll->content = crt;
    std::vector<kb::Button*> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(Named("Item" + std::to_string(i), {0, 0}, content));
    system->SetSelectedGameObject(items[0]->gameObject());
    for (int i = 1; i < 10; ++i) {
        Press("UIRight");
        ASSERT_EQ(selected(), items[static_cast<size_t>(i)]->gameObject()) << "step " << i;
        kb::UIRect r =
            items[static_cast<size_t>(i)]->GetComponent<kb::RectTransform>()->screenRect();
        kb::UIRect v = view->GetComponent<kb::RectTransform>()->screenRect();
        EXPECT_GE(r.xMin(), v.xMin() - 0.01f) << "item " << i << " left of the view";
        EXPECT_LE(r.xMax(), v.xMax() + 0.01f) << "item " << i << " right of the view";
    }
    Press("UIRight");  // the last item: nothing further
    EXPECT_EQ(selected(), items.back()->gameObject());
    for (int i = 8; i >= 0; --i) Press("UILeft");
    EXPECT_EQ(selected(), items[0]->gameObject());
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.f, 0.02f);
}

TEST_F(FocusTest, TheFocusMarkFollowsNavigationAndHidesAfterATouch) {
    kb::Button* a = Named("A", {-400, 100});
    kb::Button* b = Named("B", {400, 100});
    Frame();
    kb::UI::FocusMark mark;
    system->SetSelectedGameObject(a->gameObject());
    Press("UIRight");
    ASSERT_TRUE(kb::UI::GetFocusMark(mark));
    kb::UIRect r = b->GetComponent<kb::RectTransform>()->screenRect();
    EXPECT_NEAR(mark.corners[0].x, r.xMin(), 1e-3);
    EXPECT_NEAR(mark.corners[2].y, r.yMax(), 1e-3);
    EXPECT_FALSE(mark.clipped);
    Tap(Px({-400, 100}));
    EXPECT_EQ(selected(), a->gameObject());
    EXPECT_FALSE(kb::UI::GetFocusMark(mark)) << "a touch hides the mark";
    Press("UIRight");
    EXPECT_TRUE(kb::UI::GetFocusMark(mark));
    b->interactable = false;
    EXPECT_FALSE(kb::UI::GetFocusMark(mark));
}

}  // namespace
