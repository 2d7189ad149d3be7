// How one level is to be played: objective text, fuel, rain, speed limit, coin
// goal and weather. One data asset per mode and level, found by the address
// "ScriptableObj/LevelsData/LevelMode" + mode + "/" + level and read from a
// content file {"type": "LevelsData", ...fields}. The game only reads these.
//
// What must stay true: a field the file leaves out keeps the default below, so
// an asset that sets nothing is a day level with a full 500-unit tank, no rain,
// no speed limit and no coin goal.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class LevelsData : public Asset {
    KB_TYPE(LevelsData, kb::Asset)
  public:
    enum class Weather : int { DAY = 0, NIGHT = 1, AUTUMN = 2, SNOW = 3 };

    bool FirstTimeTutorial = false;
    std::string Objectives;
    float fuelTankCapacity = 500;
    float FuelTank = 500;
    float fuelConsumptionRate = 0.5f;
    bool ByDefaultFuellow = false;
    bool IsRaining = false;
    bool IsSpeedLimit = false;
    bool Iscoin = false;
    Weather weather = Weather::DAY;

    // The address of a level's asset; mode and level are 0-based.
    static std::string AddressOf(int mode, int level);
};

}  // namespace kb
