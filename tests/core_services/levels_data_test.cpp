// The level data assets: defaults of a fresh asset, and the game's own level
// files, one per level of every mode that has level data.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/LevelsData.h"
#include "core_fixture.h"
#include "platform/assets.h"

namespace {

class LevelsDataTest : public kbtest::CoreTest {};

TEST_F(LevelsDataTest, AFreshAssetIsAFullTankDayLevelWithNoGoals) {
    const kb::LevelsData d;
    EXPECT_FALSE(d.FirstTimeTutorial);
    EXPECT_EQ(d.Objectives, "");
    EXPECT_EQ(d.fuelTankCapacity, 500.0f);
    EXPECT_EQ(d.FuelTank, 500.0f);
    EXPECT_EQ(d.fuelConsumptionRate, 0.5f);
    EXPECT_FALSE(d.ByDefaultFuellow);
    EXPECT_FALSE(d.IsRaining);
    EXPECT_FALSE(d.IsSpeedLimit);
    EXPECT_FALSE(d.Iscoin);
    EXPECT_EQ(d.weather, kb::LevelsData::Weather::DAY);
}

TEST_F(LevelsDataTest, AddressesFollowTheModeAndLevel) {
    EXPECT_EQ(kb::LevelsData::AddressOf(0, 3), "ScriptableObj/LevelsData/LevelMode0/3");
    EXPECT_EQ(kb::LevelsData::AddressOf(3, 12), "ScriptableObj/LevelsData/LevelMode3/12");
}

// Every level the default record lists, in a mode with level data, has a file
// that loads as a level asset with sane values.
TEST_F(LevelsDataTest, EveryLevelOfTheDefaultRecordHasItsData) {
    const kb::Prefs_Data d = kb::DB::LoadDefaultRecord("data/default_prefs");
    int checked = 0;
    for (size_t mode = 0; mode < d.gamedata.size(); ++mode) {
        const std::string folder = "data/levels/mode" + std::to_string(mode);
        if (!std::filesystem::is_directory(kbtest::SourceDir() + "/content/" + folder)) continue;
        for (size_t level = 0; level < d.gamedata[mode].levelUnlocked.size(); ++level) {
            const std::string name = folder + "/" + std::to_string(level);
            SCOPED_TRACE(name);
            auto* data = kb::Resources::Load<kb::LevelsData>(name);
            ASSERT_NE(data, nullptr);
            EXPECT_FALSE(data->Objectives.empty());
            EXPECT_GT(data->fuelTankCapacity, 0.0f);
            EXPECT_GT(data->FuelTank, 0.0f);
            EXPECT_LE(data->FuelTank, data->fuelTankCapacity);
            EXPECT_GT(data->fuelConsumptionRate, 0.0f);
            const int w = static_cast<int>(data->weather);
            EXPECT_TRUE(w >= 0 && w <= 3);
            ++checked;
        }
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
