// Element rectangles on different screens: the scaler, anchors, stretching,
// moving through the Transform, copies, rotation and layout groups.
#include <cmath>

#include "ui_fixture.h"

namespace {

using kb::Vec2;
using uitest::UITest;

struct ScreenCase {
    int w, h;
};

class AnchorTest : public UITest, public ::testing::WithParamInterface<ScreenCase> {};

// A 200x100 badge pinned 50 units in from the top-right corner, and a panel
// stretched over the whole canvas with a 40-unit margin: on every screen they
// keep their corner and margin, scaled by the geometric mean of the width and
// height ratios (match 0.5).
TEST_P(AnchorTest, CornerAndStretchedElementsFollowTheScreen) {
    auto [w, h] = GetParam();
    kb::UI::SetScreenSize(w, h);
    float s = std::sqrt((w / 1920.f) * (h / 1080.f));

    auto* badge =
        Element("Badge", nullptr, {-50, -50}, {200, 100})->GetComponent<kb::RectTransform>();
    badge->anchorMin = badge->anchorMax = {1, 1};
    badge->pivot = {1, 1};
    auto* panel = Element("Panel", nullptr, {0, 0}, {-80, -80})->GetComponent<kb::RectTransform>();
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};

    EXPECT_NEAR(canvasComp->scaleFactor(), s, 1e-4);
    kb::UIRect b = badge->screenRect();
    EXPECT_NEAR(b.xMax(), w - 50 * s, 0.01);
    EXPECT_NEAR(b.yMax(), h - 50 * s, 0.01);
    EXPECT_NEAR(b.width, 200 * s, 0.01);
    EXPECT_NEAR(b.height, 100 * s, 0.01);

    kb::UIRect p = panel->screenRect();
    EXPECT_NEAR(p.x, 40 * s, 0.01);
    EXPECT_NEAR(p.y, 40 * s, 0.01);
    EXPECT_NEAR(p.xMax(), w - 40 * s, 0.01);
    EXPECT_NEAR(p.yMax(), h - 40 * s, 0.01);
    // The stretched panel's own size, in canvas units, is the canvas less the margins.
    EXPECT_NEAR(panel->rect().width, w / s - 80, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorTest,
                         ::testing::Values(ScreenCase{1920, 1080}, ScreenCase{1280, 720},
                                           ScreenCase{2340, 1080}, ScreenCase{1024, 768}));

TEST_F(UITest, MatchPicksWidthOrHeight) {
    kb::UI::SetScreenSize(2340, 1080);
    canvasComp->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvasComp->scaleFactor(), 2340.f / 1920.f, 1e-5);
    canvasComp->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvasComp->scaleFactor(), 1.f, 1e-5);
    canvasComp->scaleMode = kb::Canvas::ScaleMode::ConstantPixelSize;
    canvasComp->constantScaleFactor = 2;
    EXPECT_EQ(canvasComp->canvasSize().x, 1170.f);
}

TEST_F(UITest, MovingTheTransformMovesTheElementAndChildrenFollowTheirParent) {
    kb::GameObject* box = Element("Box", nullptr, {100, 0}, {100, 100});
    kb::GameObject* inner = Element("Inner", box, {10, 10}, {20, 20});
    auto* rt = box->GetComponent<kb::RectTransform>();
    EXPECT_EQ(rt->screenRect().center(), Px({100, 0}));
    // The Transform mirrors the pivot position relative to the parent's pivot.
    EXPECT_EQ(box->transform()->localPosition().x, 100.f);

    box->transform()->setLocalPosition({-300, 50, 0});  // a move tween, a script
    EXPECT_EQ(rt->screenRect().center(), Px({-300, 50}));
    EXPECT_EQ(rt->anchoredPosition, (Vec2{-300, 50}));
    EXPECT_EQ(inner->GetComponent<kb::RectTransform>()->screenRect().center(), Px({-290, 60}));

    // Reading the layout again does not move anything further.
    rt->screenRect();
    EXPECT_EQ(rt->screenRect().center(), Px({-300, 50}));
}

TEST_F(UITest, CopyOfALaidOutElementKeepsItsPlace) {
    kb::GameObject* tile = Element("Tile", nullptr, {250, -120}, {80, 80});
    tile->AddComponent<kb::Image>()->fillAmount = 0.25f;
    tile->GetComponent<kb::RectTransform>()->screenRect();
    kb::GameObject* copy = kb::Instantiate(tile, canvas->transform());
    ASSERT_NE(copy, nullptr) << (log.lines.empty() ? "" : log.lines.back());
    auto* crt = copy->GetComponent<kb::RectTransform>();
    EXPECT_EQ(crt->anchoredPosition, (Vec2{250, -120}));
    EXPECT_EQ(crt->screenRect().center(), Px({250, -120}));
    EXPECT_EQ(static_cast<float>(copy->GetComponent<kb::Image>()->fillAmount), 0.25f);
}

TEST_F(UITest, RotatedElementTurnsItsCornersAndItsHitArea) {
    // A needle 200 long and 20 wide, pivoting at its left end.
    kb::GameObject* needle = Element("Needle", nullptr, {0, 0}, {200, 20});
    needle->AddComponent<kb::Image>();
    auto* rt = needle->GetComponent<kb::RectTransform>();
    rt->pivot = {0, 0.5f};
    needle->transform()->setLocalEulerAngles({0, 0, 90});  // pointing up
    Vec2 c[4];
    rt->GetScreenCorners(c);
    kb::UIRect r = rt->screenRect();
    EXPECT_NEAR(r.width, 20, 1e-3);
    EXPECT_NEAR(r.height, 200, 1e-3);
    EXPECT_NEAR(r.y, 540, 1e-3);
    EXPECT_EQ(kb::UI::Raycast(Px({0, 150})), needle);
    EXPECT_EQ(kb::UI::Raycast(Px({150, 0})), nullptr);
}

TEST_F(UITest, HorizontalGroupRowsUpActiveChildrenAndFitsTheContent) {
    kb::GameObject* content = Element("Content", nullptr, {0, 0}, {0, 100});
    auto* crt = content->GetComponent<kb::RectTransform>();
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 0.5f};
    auto* g = content->AddComponent<kb::LayoutGroup>();
    g->spacing = 40;
    g->paddingLeft = 10;
    g->fitContent = true;
    std::vector<kb::GameObject*> tiles;
    for (int i = 0; i < 4; ++i)
        tiles.push_back(Element("L" + std::to_string(i), content, {}, {230, 100}));
    tiles[1]->SetActive(false);
    kb::UI::UpdateLayout();
    // Left edges at 10, then +270 per shown tile; the hidden one takes no room.
    auto left = [&](int i) { return tiles[i]->GetComponent<kb::RectTransform>()->screenRect().x; };
    EXPECT_NEAR(left(0), 10, 1e-3);
    EXPECT_NEAR(left(2), 280, 1e-3);
    EXPECT_NEAR(left(3), 550, 1e-3);
    EXPECT_NEAR(crt->rect().width, 10 + 3 * 230 + 2 * 40, 1e-3);
}

TEST_F(UITest, FillAmountAndGroupAlphaStayInRange) {
    kb::Image* img = Panel("Fuel", nullptr, {}, {100, 10});
    img->fillAmount = 1.7f;
    EXPECT_EQ(static_cast<float>(img->fillAmount), 1.f);
    img->fillAmount = -0.2f;
    EXPECT_EQ(static_cast<float>(img->fillAmount), 0.f);
    img->fillAmount = std::nanf("");
    EXPECT_EQ(static_cast<float>(img->fillAmount), 0.f);
    // From a file too.
    std::string err;
    kb::json j = {{"fillAmount", 3.5}};
    ASSERT_TRUE(kb::ReadFields(kb::Image::StaticType(), img, j, nullptr, err)) << err;
    EXPECT_EQ(static_cast<float>(img->fillAmount), 1.f);

    auto* outer = canvas->AddComponent<kb::CanvasGroup>();
    outer->alpha = 0.5f;
    auto* inner = img->gameObject()->AddComponent<kb::CanvasGroup>();
    inner->alpha = 0.5f;
    img->color.a = 0.8f;
    EXPECT_NEAR(img->drawColor().a, 0.2f, 1e-6);
    inner->ignoreParentGroups = true;
    EXPECT_NEAR(img->drawColor().a, 0.4f, 1e-6);
}

TEST_F(UITest, BestFitShrinksLongTextsIntoTheirBox) {
    auto* t = Element("Label", nullptr, {}, {300, 50})->AddComponent<kb::Text>();
    t->bestFit = true;
    t->minSize = 10;
    t->maxSize = 40;
    t->wrap = false;
    t->text = "OK";
    EXPECT_EQ(t->resolvedFontSize(), 40);
    t->text = "This Mode is currently locked. Coming Soon!";
    int s = t->resolvedFontSize();
    EXPECT_LT(s, 40);
    EXPECT_GE(s, 10);
    EXPECT_LE(kb::UI::MeasureText(t->text, "", s, 0).x, 300.f);
    EXPECT_GT(kb::UI::MeasureText(t->text, "", s + 1, 0).x, 300.f);
}

}  // namespace
