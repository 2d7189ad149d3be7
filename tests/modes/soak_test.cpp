// Ten simulated minutes of each mode driven by random inputs: taps, pauses,
// restarts after each game over, steering this way and that. Nothing may
// fail, and the number of objects must stay flat (spawned and passed things
// are removed) across runs and reloads.
#include <algorithm>
#include <random>

#include "modes/chase/QRVGameController.h"
#include "modes/chase/QRVShop.h"
#include "tests/modes/mode_fixture.h"

namespace {

class SoakTest : public kbtest::ModeTest {
  protected:
    // Plays `minutes` and returns the object count at the end of each minute.
    std::vector<size_t> Soak(const std::string& scene, int minutes,
                             const std::function<void(std::mt19937&)>& act) {
        Load(scene);
        std::mt19937 rng(11);
        std::vector<size_t> counts;
        const int perMinute = static_cast<int>(60 / kDt);
        for (int m = 0; m < minutes; ++m) {
            for (int f = 0; f < perMinute; ++f) {
                OnNextInput([&] { act(rng); });
                engine_->Frame(kDt);
                EXPECT_TRUE(SceneName() == scene || SceneName() == "Menu") << SceneName();
                if (SceneName() == "Menu") Load(scene);
            }
            counts.push_back(ObjectCount());
        }
        return counts;
    }
};

void ExpectFlat(const std::vector<size_t>& counts) {
    ASSERT_GE(counts.size(), 4u);
    size_t early = *std::max_element(counts.begin(), counts.begin() + 3);
    size_t late = *std::max_element(counts.end() - 3, counts.end());
    EXPECT_LT(late, early * 3 / 2 + 50) << "objects pile up";
}

TEST_F(SoakTest, TenMinutesOfZigzagWithRandomTaps) {
    auto counts = Soak("ZIGZAG", 10, [](std::mt19937& rng) {
        int r = static_cast<int>(rng() % 1000);
        kb::Input::SetButton("Submit", r < 60);
        kb::Input::SetButton("Cancel", r >= 995);
    });
    ExpectFlat(counts);
    EXPECT_GT(kb::Settings::GetInt("Money"), 0) << "no run ended and paid";
}

TEST_F(SoakTest, TenMinutesOfTheChaseWithRandomSteering) {
    float steer = 0;
    auto counts = Soak("PoliceChase", 10, [&](std::mt19937& rng) {
        int r = static_cast<int>(rng() % 1000);
        if (r < 30) steer = static_cast<float>(static_cast<int>(rng() % 3) - 1);
        kb::Input::SetAxis("Horizontal", steer);
        kb::Input::SetButton("Submit", r >= 990);
        kb::Input::SetButton("Cancel", r == 500);
    });
    ExpectFlat(counts);
    EXPECT_GT(kb::Settings::GetInt("Money"), 0) << "no chase ended and paid";
}

}  // namespace
