// Tweens of UI elements: group alpha (on unscaled time, as pop-ups fade while
// the game is paused), an image's alpha with its colour kept, a colour, and an
// anchored position read when the delay ends.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "platform/ui.h"
#include "tween_fixture.h"

namespace {

class UITweenTest : public kbtest::TweenTest {};

TEST_F(UITweenTest, GroupImageColourAndAnchoredPositionTween) {
    auto* panel = kb::GameObject::Create("Panel");
    auto* rect = panel->AddComponent<kb::RectTransform>();
    auto* group = panel->AddComponent<kb::CanvasGroup>();
    auto* img = panel->AddComponent<kb::Image>();
    img->color = {1, 0.5f, 0.25f, 1};
    auto* icon = kb::GameObject::Create("Icon")->AddComponent<kb::Image>();

    kb::Time::setTimeScale(0);
    kb::Tween::Fade(group, 0.f, 0.4f).setIgnoreTimeScale();
    kb::Tween::Fade(img, 0.5f, 0.4f).setIgnoreTimeScale();
    kb::Tween::ColorTo(icon, {0, 0, 0, 0}, 0.4f).setIgnoreTimeScale();
    auto move = kb::Tween::MoveAnchored(rect, {100, 50}, 0.2f).setDelay(0.2f).setIgnoreTimeScale();
    Frames(1);
    rect->anchoredPosition = {20, 10};  // moved before the delay ends: that is the start
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_NEAR(img->color.a, 0.75f, 1e-5f);
    EXPECT_EQ(img->color.r, 1.f);
    EXPECT_EQ(img->color.g, 0.5f);
    EXPECT_NEAR(icon->color.r, 0.5f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(rect->anchoredPosition.x, 60.f, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition.y, 30.f, 1e-3f);
    Frames(1);
    kb::Time::setTimeScale(1);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_EQ(img->color.a, 0.5f);
    EXPECT_EQ(icon->color, (kb::Color{0, 0, 0, 0}));
    EXPECT_EQ(rect->anchoredPosition, (kb::Vec2{100, 50}));
    EXPECT_FALSE(move.isActive());

    // The element goes away mid-fade: the tween ends with it.
    kb::Tween::Fade(group, 1.f, 1.f);
    Frames(2);
    kb::Object::Destroy(panel);
    Frames(2);
    EXPECT_EQ(kb::Tween::activeCount(), 0);
    EXPECT_EQ(kb::Tween::Fade(static_cast<kb::CanvasGroup*>(nullptr), 1.f, 1.f).id(), 0);
}

}  // namespace
