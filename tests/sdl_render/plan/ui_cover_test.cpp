// When the interface hides the world, without a window: only a plain opaque
// image over the whole window does, since blending leaves its colour alone
// in every pixel; anything that lets a pixel of the world through does not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "frontends/sdl/ui_draw/ui_renderer.h"
#include "platform/ui.h"

namespace {

// Each test lays out a small interface on one canvas, collects it into draw items and asks
// HidesWorld about that list for a window size. The fixture makes the engine and its scene before
// any element, and tests then start from a stretched backdrop or caption and change one thing
// about it. No pixels are drawn or read back.
constexpr int kW = 1280, kH = 720;

class UiCoverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine = std::make_unique<kb::Engine>();
        engine->ResetActiveScene("Cover");
        kb::UI::SetScreenSize(kW, kH);
        canvas = kb::UI::CreateElement("Canvas");
        // One canvas unit is one pixel here, so a sizeDelta of -1 in a case below means exactly
        // one pixel.
        canvas->AddComponent<kb::Canvas>()->scaleMode = kb::Canvas::ScaleMode::ConstantPixelSize;
    }
    void TearDown() override { engine.reset(); }
    // A plain image stretched over the whole canvas.
    kb::Image* Backdrop() {
        kb::GameObject* g = kb::UI::CreateElement("Backdrop", canvas);
        auto* rt = g->GetComponent<kb::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        // With the anchors at opposite corners the size is added to the canvas's own, so zero
        // gives the full 1280 x 720.
        rt->sizeDelta = {0, 0};
        auto* img = g->AddComponent<kb::Image>();
        img->color = {0.09f, 0.15f, 0.27f, 1};
        return img;
    }
    // Collects afresh on each call, so changes just made count. The size goes to HidesWorld alone:
    // the canvas keeps its kW x kH layout whatever window is asked about.
    bool Hides(int w = kW, int h = kH) {
        std::vector<kb::UI::DrawItem> items;
        kb::UI::CollectDrawList(items);
        return kb::UiRenderer::HidesWorld(items, w, h);
    }
    std::unique_ptr<kb::Engine> engine;
    kb::GameObject* canvas = nullptr;
};

TEST_F(UiCoverTest, OnlyAPlainOpaqueImageOverTheWholeWindowHidesTheWorld) {
    struct Case {
        const char* what;
        std::function<void(kb::Image&)> change;
        bool hides;
    };
    // The unchanged backdrop comes first as the control: it must hide the world, so each later
    // false is down to that case's change.
    const Case cases[] = {
        {"plain and opaque", [](kb::Image&) {}, true},
        {"a hair translucent", [](kb::Image& i) { i.color.a = 0.99f; }, false},
        {"faded by its group",
         [](kb::Image& i) { i.gameObject()->AddComponent<kb::CanvasGroup>()->alpha = 0.5f; },
         false},
        {"a sprite with see-through texels", [](kb::Image& i) { i.sprite = "builtin/circle"; },
         false},
        {"tiled", [](kb::Image& i) { i.type = kb::Image::Type::Tiled; }, false},
        {"filled part way",
         [](kb::Image& i) {
             i.type = kb::Image::Type::Filled;
             i.fillAmount = 0.5f;
         },
         false},
        {"fitted to an aspect", [](kb::Image& i) { i.preserveAspect = true; }, false},
        {"a pixel short of the right edge",
         [](kb::Image& i) {
             i.GetComponent<kb::RectTransform>()->sizeDelta = {-1, 0};
             // With the pivot on the left edge the whole missing pixel falls on the right: the
             // image spans 0 to 1279. A centred pivot would leave half a pixel at either side.
             i.GetComponent<kb::RectTransform>()->pivot = {0, 0.5f};
         },
         false},
        {"turned a little",
         [](kb::Image& i) { i.transform()->setLocalRotation(kb::Quat::Euler(0, 0, 2)); }, false},
        {"switched off", [](kb::Image& i) { i.gameObject()->SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kb::Image* img = Backdrop();
        c.change(*img);
        EXPECT_EQ(Hides(), c.hides);
        // All cases share one scene, and the first backdrop, left active, would go on covering the
        // window and turn every later answer to true.
        img->gameObject()->SetActive(false);  // out of the next case's way
    }
}

TEST_F(UiCoverTest, AWindowLargerThanTheImageShowsTheWorld) {
    Backdrop();
    EXPECT_TRUE(Hides());
    // The image still ends at 1280, so a window 1282 wide has two bare columns.
    EXPECT_FALSE(Hides(kW + 2, kH));
    EXPECT_FALSE(Hides(kW, kH + 2));
}

TEST_F(UiCoverTest, TextOverTheWholeWindowDoesNotHideIt) {
    kb::GameObject* g = kb::UI::CreateElement("Caption", canvas);
    auto* rt = g->GetComponent<kb::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    // The same full-canvas rectangle as Backdrop's, so the answer has to come from the kind of
    // item and not from its extent.
    rt->sizeDelta = {0, 0};
    g->AddComponent<kb::Text>()->text = "KERBSIDE";
    EXPECT_FALSE(Hides());
}

}  // namespace
