/*
 * Registers a level asset's fields under the names its content file uses and builds the address it
 * is found by.
 */
#include "core/LevelsData.h"

#include "core/Constants.h"

namespace kb {

KB_REFLECT(LevelsData) {
    t.field("FirstTimeTutorial", &LevelsData::FirstTimeTutorial)
        .field("Objectives", &LevelsData::Objectives)
        .field("fuelTankCapacity", &LevelsData::fuelTankCapacity)
        .field("FuelTank", &LevelsData::FuelTank)
        .field("fuelConsumptionRate", &LevelsData::fuelConsumptionRate)
        .field("ByDefaultFuellow", &LevelsData::ByDefaultFuellow)
        .field("IsRaining", &LevelsData::IsRaining)
        .field("IsSpeedLimit", &LevelsData::IsSpeedLimit)
        .field("Iscoin", &LevelsData::Iscoin)
        .field("weather", &LevelsData::weather);
}

// The mode number follows the folder constants with no separator added, so mode 0, level 3 ends in
// "0/3". Neither number is range-checked.
std::string LevelsData::AddressOf(int mode, int level) {
    return Constants::folderPath_Scriptables + Constants::folderPath_Scriptables_Levels +
           std::to_string(mode) + "/" + std::to_string(level);
}

}  // namespace kb
