// The splash texts and the two gameplay loading screens.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "menus/Async_Loading.h"
#include "menus/FadeIn.h"
#include "menus/ScreenLoader.h"
#include "menus/Splashloading.h"

namespace {

using kbtest::FlowTest;

kb::Text* Label(const char* name) {
    kb::GameObject* g = kb::GameObject::Create(name);
    g->AddComponent<kb::RectTransform>();
    return g->AddComponent<kb::Text>();
}

TEST_F(FlowTest, SplashDotsEveryHalfSecondAndPhasesEveryOneAndAHalf) {
    kb::GameObject* g = kb::GameObject::Create("Splash");
    // The object stays inactive until both labels are wired, so the activation further down starts
    // the cycles with their fields set.
    g->SetActive(false);
    auto* s = g->AddComponent<kb::Splashloading>();
    s->LOADINDOT = Label("Dots");
    s->Assetloadingtext = Label("Phase");
    g->SetActive(true);
    std::vector<std::string> dots, phases;
    for (int i = 0; i < 120; ++i) {  // 12 s in frames of 0.1 s
        engine_->Frame(0.1f);
        // Only changes are recorded, so the frames that repeat a text collapse into one entry. In
        // 12 s there is room for about 24 dot steps and 8 phases, enough for the seven entries
        // required of each list.
        if (dots.empty() || dots.back() != s->LOADINDOT->text) dots.push_back(s->LOADINDOT->text);
        if (!s->Assetloadingtext->text.empty() &&
            (phases.empty() || phases.back() != s->Assetloadingtext->text))
            phases.push_back(s->Assetloadingtext->text);
    }
    ASSERT_GE(dots.size(), 7u);
    // The first entry is whatever the label held after the first frame, so the comparison begins
    // with the second.
    EXPECT_EQ((std::vector<std::string>(dots.begin() + 1, dots.begin() + 7)),
              (std::vector<std::string>{".", ". .", ". . .", ".", ". .", ". . ."}));
    ASSERT_GE(phases.size(), 7u);
    EXPECT_EQ(
        (std::vector<std::string>(phases.begin(), phases.begin() + 7)),
        (std::vector<std::string>{"LOADING ASSETS", "OPTIMIZING ASSETS", "PREPARING INTERFACE",
                                  "ALMOST DONE", "READY", "LOADING ASSETS", "OPTIMIZING ASSETS"}));
    g->SetActive(false);
    std::string before = s->LOADINDOT->text;
    // Two seconds would be four dot steps. In a cycle of three that ends on a different text, so a
    // cycle still running could not pass by landing on the same one.
    engine_->RunFor(2, 0.1f);
    EXPECT_EQ(s->LOADINDOT->text, before);  // hidden: both cycles stopped
}

TEST_F(FlowTest, BackgroundLoaderShowsPercentAndActivatesTheSavedScene) {
    MakeRegistry();
    kb::Toolbox::DB()->Prefs().lastSelectedscenename = "Autumn";
    kb::GameObject* panel = kb::GameObject::Create("Gameplay_Loading");
    panel->SetActive(false);
    auto* l = panel->AddComponent<kb::Async_Loading>();
    l->loadingText = Label("Percent");
    kb::GameObject* bar = kb::GameObject::Create("Bar");
    bar->AddComponent<kb::RectTransform>();
    l->loadingSlider = bar->AddComponent<kb::Image>();
    l->loadingSlider->fillAmount = 0;
    l->LoadTime = 2;  // full after half a second
    // Time starts almost stopped. Activating the panel alone must bring the scale back to 1,
    // before a single frame has run; at 0.03 the bar would hardly move.
    kb::Time::setTimeScale(0.03f);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 1.f);
    // The reference tests false once the label is destroyed with the old scene, so the loop can
    // keep the last text seen without touching a dead object.
    kb::Ref<kb::Text> percent(l->loadingText.get());
    std::string seen;
    int frames = 0;
    for (; frames < 40 && ActiveScene() != "Autumn"; ++frames) {
        engine_->Frame(0.05f);
        if (percent) seen = percent->text;
    }
    EXPECT_EQ(ActiveScene(), "Autumn");
    EXPECT_EQ(seen.back(), '%');
    // The marker scene is ready at once; the screen still stays until its bar
    // is full (10 frames of 0.05 s), so it never just flashes.
    EXPECT_GE(frames, 10);
    // Ten frames fill the bar, and the three spare frames leave room for the scene switch itself.
    EXPECT_LE(frames, 13);
}

TEST_F(FlowTest, BackgroundLoaderSaysSoWhenTheSceneDoesNotExist) {
    MakeRegistry();
    kb::Toolbox::DB()->Prefs().lastSelectedscenename = "";
    kb::GameObject* panel = kb::GameObject::Create("Gameplay_Loading");
    panel->SetActive(false);
    auto* l = panel->AddComponent<kb::Async_Loading>();
    l->loadingText = Label("Percent");
    panel->SetActive(true);
    engine_->RunFor(0.5f, 0.05f);
    EXPECT_EQ(ActiveScene(), "Splash");
    // Only the word "not" is required, so the message may be reworded around it. The full text is
    // printed on failure.
    EXPECT_NE(l->loadingText->text.find("not"), std::string::npos) << l->loadingText->text;
}

TEST_F(FlowTest, FadeLoaderBarTakesAboutThreeSecondsAndTheLoaderRemovesItself) {
    auto* gm = MakeRegistry();
    kb::Toolbox::DB()->Prefs().lastSelectedscenename = "Snow";
    kb::GameObject* panel = kb::GameObject::Create("FadeLoading");
    panel->SetActive(false);
    panel->AddComponent<kb::RectTransform>();
    auto* group = panel->AddComponent<kb::CanvasGroup>();
    group->alpha = 0;
    auto* loader = panel->AddComponent<kb::ScreenLoader>();
    loader->canvasGroup = group;
    loader->Fillbar = panel->AddComponent<kb::Image>();
    loader->Fillbar->fillAmount = 0;
    kb::Ref<kb::GameObject> ref(panel);
    panel->SetActive(true);
    // The flag has to be up as soon as the panel is active, before the first frame.
    EXPECT_TRUE(gm->call_ad_before_gameplay);
    double switchedAt = -1;
    // 200 frames of 0.05 s cap the wait at 10 s; the loop ends sooner when the loader destroys
    // itself.
    for (int i = 0; i < 200 && ref; ++i) {
        engine_->Frame(0.05f);
        // Only the first sighting of the scene is kept. It is a reading of the game clock, not a
        // span measured from the activation, so frames run before that point would shift it.
        if (switchedAt < 0 && ActiveScene() == "Snow") switchedAt = kb::Time::timeAsDouble();
    }
    // 1 s fade in, then the bar at 0.3 per second: the scene appears near 4.3 s.
    EXPECT_NEAR(switchedAt, 4.35, 0.2);
    EXPECT_FALSE(ref);  // faded out in the new scene and destroyed itself
}

TEST_F(FlowTest, FadeInWithNoDelayLeavesTheFillAndRestartsItsCountdown) {
    kb::GameObject* g = kb::GameObject::Create("Fade");
    g->SetActive(false);
    g->AddComponent<kb::RectTransform>();
    auto* img = g->AddComponent<kb::Image>();
    img->fillAmount = 0.25f;
    auto* f = g->AddComponent<kb::FadeIn>();
    // With a delay of 0 a full second of frames must leave both the fill and the delay as they
    // were set here.
    f->delay = 0;
    f->time = 2;
    g->SetActive(true);
    engine_->RunFor(1, 0.1f);
    EXPECT_FLOAT_EQ(img->fillAmount.value(), 0.25f);
    EXPECT_FLOAT_EQ(f->delay, 0.f);
    struct Case {
        float p, q, v, expect;
    };
    for (Case c :
         {Case{0, 1, 0.5f, 0.5f}, Case{0, 1, 2, 1}, Case{1, 0, 0.25f, 0.75f}, Case{3, 3, 1, 0}}) {
        EXPECT_FLOAT_EQ(kb::FadeIn::IL(c.p, c.q, c.v), c.expect);
    }
}

}  // namespace
