// The day and night sets, the colour pulse and baked light maps joining the
// scene's list.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "world/LerpColor.h"
#include "world/ModesData.h"
#include "world/PrefabLightmapData.h"

namespace kbtest {
namespace {

// Checks three components that change how a scene looks: one swaps material looks, lights and sky
// by weather number, one moves a colour back and forth with the clock, and one adds its baked maps
// to the global list. The tests build small scenes in code, then read back the materials, texts,
// renderers and global render settings. Colours are compared through this helper, channel by
// channel with a 1e-4 tolerance, because they come out of float arithmetic. Materials and the time
// scale are global, so the fixture clears the first after each test and resets the second before
// it.
bool Near(kb::Color a, kb::Color b) {
    auto n = [](float x, float y) { return std::abs(x - y) < 1e-4f; };
    return n(a.r, b.r) && n(a.g, b.g) && n(a.b, b.b) && n(a.a, b.a);
}

class AmbienceTest : public ::testing::Test {
  protected:
    AmbienceTest() {
        engine.ResetActiveScene("Level");
        // The pulse test leaves the time scale at 0. Without this reset, a test run after it in
        // the same process would begin paused.
        kb::Time::setTimeScale(1);
    }
    ~AmbienceTest() override { kb::Materials::Clear(); }
    // Glossiness is set from the red channel, so looks with different reds also differ in a float
    // property. That lets a test see that floats are taken over along with the colour: the wall
    // goes from 0.6 to 0.9 by day or 0.2 by night.
    static kb::Material* Look(const std::string& name, kb::Color c) {
        kb::Material* m = kb::Materials::Create(name);
        m->setMainColor(c);
        m->SetFloat("_Glossiness", c.r);
        return m;
    }
    kb::Engine engine;
};

struct SetCase {
    int weather;
    bool night;
};

// The result becomes the suffix of the test's name, so it must be plain letters and differ for
// each case. The number indexes the array directly and has to stay within 0..3.
std::string WeatherName(int weather) {
    static const char* const names[] = {"Day", "Night", "Autumn", "Snow"};
    return names[weather];
}

class DayOrNight : public AmbienceTest, public ::testing::WithParamInterface<SetCase> {};

// Runs once per weather number. Number 2, for example, must pick the night set: the wall turns
// from 0.6 to 0.2 red, the night lights are on, the day lights off and the night sky is in place.
TEST_P(DayOrNight, OnlyWeatherZeroIsDay) {
    const SetCase& c = GetParam();
    kb::Material* glass = Look("glass", {0.5f, 0.5f, 0.5f, 1});
    kb::Material* wall = Look("wall", {0.6f, 0.6f, 0.6f, 1});
    kb::Material* daySky = kb::Materials::Create("day sky", "Sky");
    kb::Material* nightSky = kb::Materials::Create("night sky", "Sky");
    kb::GameObject* dayLights = kb::GameObject::Create("DayLights");
    kb::GameObject* nightLights = kb::GameObject::Create("NightLights");
    auto* modes = kb::GameObject::Create("Env")->AddComponent<kb::ModesData>();
    // Materials and looks are paired by position, so glass takes entry 0 of the chosen set and
    // wall entry 1. Both sets must list their looks in this order.
    modes->Materials = {glass, wall};
    modes->daytexturesetting = {{Look("glass day", {0.1f, 0.2f, 0.3f, 1})},
                                {Look("wall day", {0.9f, 0.8f, 0.7f, 1})}};
    modes->Nightexturesetting = {{Look("glass night", {1, 0.9f, 0.4f, 1})},
                                 {Look("wall night", {0.2f, 0.2f, 0.3f, 1})}};
    modes->Daylights = dayLights;
    modes->NightLights = nightLights;
    modes->Dayskybox = daySky;
    modes->NightSkybox = nightSky;
    modes->Apply(c.weather);

    const auto& set = c.night ? modes->Nightexturesetting : modes->daytexturesetting;
    EXPECT_EQ(modes->modes, c.night ? kb::ModesData::Mode::Night : kb::ModesData::Mode::Day);
    EXPECT_TRUE(Near(glass->mainColor(), set[0].mat->mainColor()));
    EXPECT_TRUE(Near(wall->mainColor(), set[1].mat->mainColor()));
    EXPECT_FLOAT_EQ(wall->GetFloat("_Glossiness"), set[1].mat->GetFloat("_Glossiness"));
    EXPECT_EQ(glass->name(), "glass");  // the looks are taken over, the names stay
    EXPECT_EQ(dayLights->activeSelf(), !c.night);
    EXPECT_EQ(nightLights->activeSelf(), c.night);
    EXPECT_EQ(kb::RenderSettings::skybox.get(), c.night ? nightSky : daySky);
}

INSTANTIATE_TEST_SUITE_P(Weathers, DayOrNight,
                         ::testing::Values(SetCase{0, false}, SetCase{1, true}, SetCase{2, true},
                                           SetCase{3, true}),
                         [](const auto& info) { return WeatherName(info.param.weather); });

TEST_F(AmbienceTest, AShortSetSwitchesWhatItHasAndMissingPartsAreSkipped) {
    kb::Material* a = Look("a", {0.5f, 0.5f, 0.5f, 1});
    kb::Material* b = Look("b", {0.4f, 0.4f, 0.4f, 1});
    auto* modes = kb::GameObject::Create("Env")->AddComponent<kb::ModesData>();
    // Three slots meet a set of one look. Slot 0 switches, slot 1 has no look and keeps its 0.4
    // grey, and slot 2 is null as well. The lights and skyboxes are left unset too, so Apply has
    // to get past each of those gaps.
    modes->Materials = {a, b, nullptr};
    modes->Nightexturesetting = {{Look("a night", {1, 0, 0, 1})}};
    // The sink has to exist before Apply runs, or the message about the short set would not be
    // counted.
    kb::MemoryLogSink log;
    modes->Apply(1);
    EXPECT_TRUE(Near(a->mainColor(), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(b->mainColor(), {0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(log.Count("the night set has 1 looks for 3 materials"), 1);
    EXPECT_EQ(kb::RenderSettings::skybox.get(), nullptr);
}

// The part is the clock folded back and forth between 0 and halfPeriod, then cut to 1; it is not
// divided by halfPeriod. With 2 and a clock of 3.5 the fold gives 4 - 3.5 = 0.5. At 3 it gives 1,
// and at 2 it gives 2, which is cut to 1. With 0.5 the part never passes 0.5, so the end colour is
// not reached.
struct PulseCase {
    float halfPeriod;
    double clock;
    float part;  // of the way from StartColor to EndColor
};

class Pulse : public AmbienceTest, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(Pulse, FollowsThePingPongOfTheClockClamped) {
    const PulseCase& c = GetParam();
    kb::LerpColor l;
    l.StartColor = {0, 0, 0, 1};
    // Each channel covers a different distance and alpha runs downwards, so a mixed-up channel
    // shows. At part 0.5 the colour is 0.5, 0.25, 0.1 with alpha 0.5.
    l.EndColor = {1, 0.5f, 0.2f, 0};
    l.time = c.halfPeriod;
    const kb::Color got = l.ColorAt(c.clock);
    EXPECT_TRUE(Near(got, {c.part, 0.5f * c.part, 0.2f * c.part, 1 - c.part}))
        << got.r << " " << got.a;
}

INSTANTIATE_TEST_SUITE_P(Clocks, Pulse,
                         ::testing::Values(PulseCase{2, 0, 0}, PulseCase{2, 0.5, 0.5f},
                                           PulseCase{2, 1, 1}, PulseCase{2, 2, 1},
                                           PulseCase{2, 3, 1}, PulseCase{2, 3.5, 0.5f},
                                           PulseCase{2, 4, 0}, PulseCase{2, 5, 1},
                                           PulseCase{0.5f, 0.5, 0.5f}, PulseCase{0.5f, 0.25, 0.25f},
                                           PulseCase{0.5f, 1.0, 0}, PulseCase{0.5f, 1.75, 0.25f}));

TEST_F(AmbienceTest, APulseColoursItsTextOrItsOwnMaterialCopy) {
    kb::GameObject* label = kb::GameObject::Create("Label");
    // The object stays inactive while its components are added and filled in, so the pulse first
    // runs with its final colours and with the text already beside it. The lamp below is built the
    // same way.
    label->SetActive(false);
    auto* text = label->AddComponent<kb::Text>();
    auto* pulse = label->AddComponent<kb::LerpColor>();
    pulse->StartColor = {0, 0, 0, 1};
    pulse->EndColor = {1, 1, 1, 1};
    label->SetActive(true);

    kb::Material* shared = Look("lamp", {0.2f, 0.2f, 0.2f, 1});
    kb::GameObject* lamp = kb::GameObject::Create("Lamp");
    lamp->SetActive(false);
    auto* r = lamp->AddComponent<kb::MeshRenderer>();
    r->setSharedMaterial(shared);
    auto* glow = lamp->AddComponent<kb::LerpColor>();
    glow->isText = false;
    glow->StartColor = {0, 0, 0, 1};
    glow->EndColor = {1, 0, 0, 1};
    lamp->SetActive(true);

    engine.RunFor(0.5f, 0.05f);
    // The colours run from 0 to 1 in red, and on the first rise the folded clock is the clock
    // itself, so the expected red is simply the game time. This holds only while the run stays
    // shorter than the pulse's default time.
    const float p = static_cast<float>(kb::Time::timeAsDouble());
    EXPECT_NEAR(text->color.r, p, 1e-4f);
    // The renderer must have moved to a material of its own. Writing to the shared one would tint
    // every other object that uses it, which the check on the 0.2 grey below rules out.
    ASSERT_NE(r->sharedMaterial(), shared);
    EXPECT_NEAR(r->sharedMaterial()->mainColor().r, p, 1e-4f);
    EXPECT_TRUE(Near(shared->mainColor(), {0.2f, 0.2f, 0.2f, 1}));
    // Paused, the pulse holds.
    kb::Time::setTimeScale(0);
    const float held = text->color.r;
    engine.RunFor(0.3f, 0.05f);
    EXPECT_FLOAT_EQ(text->color.r, held);
}

TEST_F(AmbienceTest, BakedLightOfASecondObjectGoesPastTheFirstOnes) {
    // Builds a parent with one child renderer per entry in indices, each holding an index local to
    // that parent's own maps. The renderers come back in the same order as the indices.
    auto make = [](const char* name, std::vector<std::string> maps, std::vector<int> indices) {
        kb::GameObject* g = kb::GameObject::Create(name);
        g->SetActive(false);
        auto* data = g->AddComponent<kb::PrefabLightmapData>();
        std::vector<kb::Renderer*> out;
        for (int i : indices) {
            kb::GameObject* part = kb::GameObject::Create(std::string(name) + " part");
            part->transform()->SetParent(g->transform(), false);
            auto* r = part->AddComponent<kb::MeshRenderer>();
            kb::RendererInfo info;
            info.renderer = r;
            info.lightmapIndex = i;
            info.lightmapOffsetScale.offsetX = 0.25f;
            data->m_RendererInfo.push_back(info);
            out.push_back(r);
        }
        data->m_Lightmaps = std::move(maps);
        // Activation comes last because the component needs its renderer list and maps filled in
        // by the time it adds them to the scene.
        g->SetActive(true);
        return out;
    };
    auto first = make("Shop", {"lm/shop0", "lm/shop1"}, {1, 0});
    auto none = make("Bare", {"lm/unused"}, {});  // no renderers: no maps join
    auto second = make("Depot", {"lm/depot0"}, {0});
    ASSERT_EQ(kb::LightmapSettings::lightmaps.size(), 3u);
    EXPECT_EQ(kb::LightmapSettings::lightmaps[0].lightmapColor, "lm/shop0");
    EXPECT_EQ(kb::LightmapSettings::lightmaps[2].lightmapColor, "lm/depot0");
    EXPECT_EQ(first[0]->lightmapIndex, 1);
    EXPECT_EQ(first[1]->lightmapIndex, 0);
    // Depot's local index 0 is shifted by the two maps Shop added before it: 0 + 2 = 2. Bare sits
    // between them and adds nothing, so it must not shift the index either.
    EXPECT_EQ(second[0]->lightmapIndex, 2);
    EXPECT_FLOAT_EQ(second[0]->lightmapScaleOffset.offsetX, 0.25f);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace kbtest
