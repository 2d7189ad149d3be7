// The HUD's banners: while driving the small banner is at the top centre,
// clear of the pause button in the top-left corner; the pause panel puts up
// the medium banner at the bottom left, and resuming gives the driving
// arrangement back (the medium one gone), so no banner is left over the
// controls.
#include "tests/level_outcome/outcome_fixture.h"

namespace {

// Keeps which banners are up.
class BannerAds : public kbtest::ScriptedAds {
  public:
    bool medium = false, small = false;
    kb::BannerPosition mediumAt{}, smallAt{};
    void ShowMediumBanner(kb::BannerPosition p) override {
        medium = true;
        mediumAt = p;
    }
    void HideMediumBannerEvent() override { medium = false; }
    void ShowSmallBanner(kb::BannerPosition p) override {
        small = true;
        smallAt = p;
    }
    void HideSmallBannerEvent() override { small = false; }
};

class BannerTest : public kbtest::OutcomeTest {};

TEST_F(BannerTest, ResumingFromPauseTakesThePanelsMediumBannerAwayAndShowsTheSmallOne) {
    auto* ads = kb::GameObject::Create("Ads")->AddComponent<BannerAds>();
    Build();
    StartEngine();
    EXPECT_TRUE(ads->small);
    EXPECT_EQ(ads->smallAt, kb::BannerPosition::Top);
    ASSERT_TRUE(kb::UI::Click(hud->pauseBtn->path()));
    ASSERT_TRUE(Shown(hud->PausePanel));
    EXPECT_TRUE(ads->medium);
    EXPECT_EQ(ads->mediumAt, kb::BannerPosition::BottomLeft);
    EXPECT_FALSE(ads->small);
    ASSERT_TRUE(Click(hud->PausePanel, "Resume"));
    EXPECT_FALSE(ads->medium) << "the medium banner stays over the controls";
    EXPECT_TRUE(ads->small);
    EXPECT_EQ(ads->smallAt, kb::BannerPosition::Top);
}

}  // namespace
