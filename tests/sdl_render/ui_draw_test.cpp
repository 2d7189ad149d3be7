// The interface drawn over an empty world: fills cover the part of the image
// their method and amount say, group alpha fades a whole subtree, 9-slicing
// keeps corners, and the layout scales with the window.
#include "platform/minimap.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/sdl_render/gl_fixture.h"

namespace kbtest {
namespace {

class UiDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        canvas = kb::UI::CreateElement("Canvas");
        auto* c = canvas->AddComponent<kb::Canvas>();
        c->scaleMode = kb::Canvas::ScaleMode::ConstantPixelSize;
    }
    // A white square of `size` pixels centred on the screen.
    kb::Image* Square(float size, const std::string& sprite = "") {
        auto* g = kb::UI::CreateElement("Square", canvas);
        auto* rt = g->GetComponent<kb::RectTransform>();
        rt->sizeDelta = {size, size};
        auto* img = g->AddComponent<kb::Image>();
        img->sprite = sprite;
        img->color = kb::Color::white();
        return img;
    }
    static bool White(Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }
    // Pixel (from the top) at an offset from the screen's centre, y up.
    static Rgb Offset(const Frame& f, int dx, int dy) { return f.At(kW / 2 + dx, kH / 2 - dy); }
    kb::GameObject* canvas = nullptr;
};

TEST_F(UiDrawTest, FillsCoverTheirShare) {
    kb::Image* img = Square(200);
    img->type = kb::Image::Type::Filled;
    struct Case {
        kb::Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // Sample points (offsets from the centre, y up) and whether each is filled.
        std::vector<std::tuple<int, int, bool>> samples;
    };
    using M = kb::Image::FillMethod;
    const Case cases[] = {
        {M::Horizontal, 0, true, 0.5f, {{-50, 0, true}, {50, 0, false}}},
        {M::Horizontal, 1, true, 0.25f, {{75, 0, true}, {25, 0, false}, {-75, 0, false}}},
        {M::Vertical, 0, true, 0.3f, {{0, -80, true}, {0, 0, false}}},
        {M::Vertical, 1, true, 0.3f, {{0, 80, true}, {0, 0, false}}},
        // From the bottom clockwise a quarter turn covers the bottom-left quarter.
        {M::Radial360, 0, true, 0.25f, {{-50, -50, true}, {50, -50, false}, {-50, 50, false}}},
        {M::Radial360, 0, false, 0.25f, {{50, -50, true}, {-50, -50, false}}},
        {M::Radial360, 2, true, 0.5f, {{50, 50, true}, {50, -50, true}, {-50, 0, false}}},
        {M::Radial360, 0, true, 1.f, {{-80, -80, true}, {80, 80, true}, {80, -80, true}}},
        {M::Horizontal, 0, true, 0.f, {{-50, 0, false}, {50, 0, false}}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        Frame f = Render();
        for (auto [dx, dy, filled] : c.samples)
            EXPECT_EQ(White(Offset(f, dx, dy)), filled)
                << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                << c.amount << " at " << dx << "," << dy;
    }
}

TEST_F(UiDrawTest, GroupAlphaFadesEverythingBelowIt) {
    kb::Image* img = Square(120);
    Frame opaque = Render();
    canvas->AddComponent<kb::CanvasGroup>()->alpha = 0.5f;
    Frame half = Render();
    Rgb bg = half.At(5, 5);  // the world's clear colour behind the interface
    Rgb a = opaque.At(kW / 2, kH / 2), b = half.At(kW / 2, kH / 2);
    EXPECT_TRUE(White(a));
    EXPECT_NEAR(b.r, (255 + bg.r) / 2, 6);
    EXPECT_NEAR(b.b, (255 + bg.b) / 2, 6);
    img->color.a = 0;
    EXPECT_NEAR(Render().At(kW / 2, kH / 2).r, bg.r, 2);
}

TEST_F(UiDrawTest, SlicedPanelKeepsItsRoundCornersWhenStretched) {
    kb::Image* img = Square(0, "builtin/panel");
    img->type = kb::Image::Type::Sliced;
    img->rectTransform()->sizeDelta = {400, 160};
    Frame f = Render();
    // Middle filled; the very corner transparent (rounded), an edge's middle filled.
    EXPECT_GT(Offset(f, 0, 0).luma(), 200);
    EXPECT_LT(Offset(f, -199, 79).luma(), 120);
    EXPECT_GT(Offset(f, 0, 78).luma(), 200);
    EXPECT_GT(Offset(f, -198, 0).luma(), 200);
}

TEST_F(UiDrawTest, TextIsDrawnInsideItsRectangleAndScalesWithTheCanvas) {
    auto* c = canvas->GetComponent<kb::Canvas>();
    c->scaleMode = kb::Canvas::ScaleMode::ScaleWithScreenSize;
    c->referenceResolution = {1280, 720};
    auto* g = kb::UI::CreateElement("Label", canvas);
    g->GetComponent<kb::RectTransform>()->sizeDelta = {800, 200};
    auto* t = g->AddComponent<kb::Text>();
    t->text = "HELLO";
    t->fontSize = 120;
    t->alignment = kb::Text::Alignment::MiddleCenter;
    t->color = kb::Color::white();
    Frame f = Render();
    auto bright = [](Rgb p) { return p.luma() > 200; };
    // At half the reference size, 800 x 200 units are 400 x 100 pixels (of 640 x 360).
    double inside = f.Fraction(kW / 2 - 200, kH / 2 - 50, 400, 100, bright);
    double above = f.Fraction(0, 0, kW, kH / 2 - 60, bright);
    double below = f.Fraction(0, kH / 2 + 60, kW, kH / 2 - 60, bright);
    EXPECT_GT(inside, 0.03);
    EXPECT_LT(inside, 0.7);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    // The measurer the renderer installed is the font's: wider text measures wider.
    kb::Vec2 one = kb::UI::MeasureText("W", "", 40, 0), two = kb::UI::MeasureText("WW", "", 40, 0);
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_GT(one.y, 40.f);
}

// However the interface is gathered into draws, what lies above shows: a
// panel, a masked square, the map view (drawn in the middle of the interface)
// and a square over the map, each seen where it is the topmost.
TEST_F(UiDrawTest, LayersKeepTheirOrderAroundAMaskAndTheMapView) {
    Square(300)->color = {1, 0, 0, 1};
    auto* mask = kb::UI::CreateElement("Mask", canvas);
    mask->GetComponent<kb::RectTransform>()->sizeDelta = {200, 200};
    mask->AddComponent<kb::RectMask>();
    auto* masked = kb::UI::CreateElement("Masked", mask);
    masked->GetComponent<kb::RectTransform>()->sizeDelta = {400, 400};
    masked->AddComponent<kb::Image>()->color = {0, 1, 0, 1};
    kb::Image* frame = Square(100);
    auto* view = kb::GameObject::Create("MapView")->AddComponent<kb::MinimapView>();
    view->viewportElement = frame->rectTransform();
    view->backgroundColor = {0, 0, 1, 1};
    Square(40);
    Frame f = Render();
    auto near = [](Rgb p, int r, int g, int b) {
        return std::abs(p.r - r) < 40 && std::abs(p.g - g) < 40 && std::abs(p.b - b) < 40;
    };
    struct Case {
        int dx;
        int r, g, b;
        const char* what;
    } cases[] = {
        {0, 255, 255, 255, "the square over the map"},
        {35, 0, 0, 255, "the map"},
        {75, 0, 255, 0, "the masked square"},
        {125, 255, 0, 0, "the panel beyond the mask"},
        {-125, 255, 0, 0, "the panel beyond the mask, left"},
    };
    for (const Case& c : cases) {
        Rgb p = Offset(f, c.dx, 0);
        EXPECT_TRUE(near(p, c.r, c.g, c.b))
            << c.what << " at " << c.dx << ": " << p.r << "," << p.g << "," << p.b;
    }
}

}  // namespace
}  // namespace kbtest
