// The game's fixed values, its few process-wide run-time values, and the small
// wrappers over the stored settings that the rest of the game uses.
//
// What must stay true:
// - Fixed values are compile-time constants: scene numbers, mode numbers, panel
//   names, resource folders, costs and rewards. Changing one changes a contract
//   with content (scene build order, resource names), so they only change with it.
// - Links and default ad units are configuration: they come from the content
//   file data/config.json (LoadConfiguration), never from code. Until it has
//   been read they are empty, and a link that is empty opens nothing.
// - FirebaseInitilized is written from the analytics SDK's own thread and read
//   on the game thread, so it is atomic; every other value belongs to the game
//   thread.
// - The stored-setting wrappers never throw: a failed store is a false result.
#pragma once

#include <atomic>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// Driving-control scheme, stored as its number.
enum class Controls : int { Touch = 0, steering = 1, Gyro = 2 };

// The day/night set of an environment. The environment component itself lives
// with the weather code; the enumeration is shared because the saved state and
// level data speak the same numbers.
enum class ModesData_Mode : int { Day = 0, Night = 1 };

class Constants {
  public:
    // ---- scene numbers (build order) ----
    static constexpr int sceneIndex_Menu = 4;
    static constexpr int sceneIndex_GameMode1 = 2;
    static constexpr int sceneIndex_GameMode1_Day = 5;
    static constexpr int sceneIndex_GameMode1_Night = 6;
    static constexpr int sceneIndex_GameMode1_Autumn = 7;
    static constexpr int sceneIndex_GameMode1_Snow = 8;
    static constexpr int sceneIndex_GameMode2 = 3;
    static constexpr int sceneIndex_GameMode3 = 4;
    static constexpr int sceneIndex_GameMode4 = 5;
    static constexpr int sceneIndex_GameMode5 = 6;
    static constexpr int sceneIndex_trainingmode = 4;

    // ---- scene names of the modes ----
    static inline const std::string gameModeName_Mode1 = "Day";
    static inline const std::string gameModeName_Mode1_Day = "Day";
    static inline const std::string gameModeName_Mode1_Night = "Night";
    static inline const std::string gameModeName_Mode1_Autumn = "Autumn";
    static inline const std::string gameModeName_Mode1_Snow = "Snow";
    static inline const std::string gameModeName_Mode2 = "ZIGZAG";
    static inline const std::string gameModeName_Mode3 = "PoliceChase";
    static inline const std::string gameModeName_Mode4 = "Offroad";
    static inline const std::string gameModeName_Mode5 = "";
    static inline const std::string gameModeName_TrainingMode = "";

    // ---- mode numbers: the index into the saved per-mode progress ----
    static constexpr int gameModeIndex_Mode1 = 0;
    static constexpr int gameModeIndex_Mode2 = 1;
    static constexpr int gameModeIndex_Mode3 = 2;
    static constexpr int gameModeIndex_Mode4 = 3;
    static constexpr int gameModeIndex_Mode5 = 4;
    static constexpr int gameModeIndex_Mode6 = 5;
    static constexpr int gameModeIndex_Mode7 = 6;
    static constexpr int gameModeIndex_Mode8 = 7;
    static constexpr int gameModeIndex_Mode9 = 8;
    static constexpr int gameModeIndex_Mode10 = 9;
    static constexpr int gameModeIndex_Mode11 = 10;
    static constexpr int gameModeIndex_Mode12 = 11;
    static constexpr int gameModeIndex_Mode13 = 12;
    static constexpr int gameModeIndex_Mode14 = 13;
    static constexpr int gameModeIndex_Mode15 = 14;

    // ---- resource folders; callers join them, e.g. folderPath_UI + uiName_HUD ----
    static inline const std::string folderPath_UI = "UI/";
    static inline const std::string folderPath_Scriptables = "ScriptableObj/";
    static inline const std::string folderPath_Scriptables_Levels = "LevelsData/LevelMode";
    static inline const std::string folderPath_Scriptables_VehicleSelection_Vehicles = "Vehicles/";
    static inline const std::string folderPath_Prefabs = "prefabs/";
    static inline const std::string folderPath_Prefabs_Levels_Mode = "LevelMode";
    static inline const std::string folderPath_Prefabs_PlayerVehicles = "PlayerVehicles/";
    static inline const std::string folderPath_Prefabs_VehicleSelection_Vehicles =
        "SelectionVehicles/";
    static inline const std::string folderPath_Effects = "Effects/";
    static inline const std::string folderPath_DayModeLightingData = "LightingData/Day/";

    // ---- panel names ----
    static inline const std::string uiName_Main = "Main";
    static inline const std::string uiName_HUD = "HUD";
    static inline const std::string uiName_ModeSelection = "ModeSelection";
    static inline const std::string uiName_RampMissionLevelSelection = "RampMissionLevelSelection";
    static inline const std::string uiName_VehicleSelection = "VehicleSelection";
    static inline const std::string uiCoinEffect = "CoinsEffect";
    static inline const std::string uiGameplay_Loading = "Gameplay_Loading";
    static inline const std::string uiName_Loading = "Loading";
    static inline const std::string uiName_FakeLoading = "Loading";
    static inline const std::string uiName_DummmyLoading = "DummyLoading";
    static inline const std::string uiName_Pause = "Pause";
    static inline const std::string uiName_Settings = "Settings";
    static inline const std::string uiName_Quit = "Quit";
    static inline const std::string uiName_RateUs = "RateUs";
    static inline const std::string uiName_LevelComplete = "LevelComplete";
    static inline const std::string uiName_LevelFail = "LevelFail";
    static inline const std::string uiName_Revive = "Revive";
    static inline const std::string uiName_OutOfTime = "OutOfTime";
    static inline const std::string uiName_Blink = "Blink";
    static inline const std::string uiName_PrivacyPolicy = "PrivacyPolicy";
    static inline const std::string uiName_DailyReward = "DailyReward";
    static inline const std::string uiName_Sure = "Sure";
    static inline const std::string uiName_Message = "Message";
    static inline const std::string uiName_SufficientMessage = "SufficeintMessage";
    static inline const std::string uiName_ModeLockedMessage = "ModeLockedMessage";
    static inline const std::string uiName_UnlockCarMsg = "UnlockCarMsg";
    static inline const std::string uiName_WatchVideo = "MessageWatchVideo";
    static inline const std::string uiName_LowCoinVehicleBuy = "LowCoinVehicleBuy";

    // ---- costs, rewards and timings ----
    static constexpr int RefuelCoinsCost = 100;
    static constexpr int outOfTime_CoinsTimeCost = 100;
    static constexpr int outOfTime_CoinsTimeReward = 30;
    static constexpr int rewardedVideo_FreeCoinsReward = 100;
    static constexpr int delay_LevelComplete = 2;
    static constexpr float slowmoEffectTimeVal = 0.4f;
    static constexpr int mode2UnlockAfterLevels = 5;

    // Key of the stored setting that marks a low-memory device.
    static inline const std::string Lowenddevice = "Lowenddevice";

    // ---- configuration (data/config.json) ----
    static inline std::string link_StoreInitial;  // the application identifier is appended
    static inline std::string link_MoreGames;
    static inline std::string link_Facebook;
    static inline std::string link_PrivacyPolicy;
    static inline std::string admob_IAd_ID;
    static inline std::string admob_RAd_ID;
    static inline std::string admob_BAd_ID;

    // ---- run-time values ----
    static inline float SpeedLimit = 80.0f;  // km/h
    static inline float CoinsLimit = 20.0f;
    static inline int Hitlimit = 2;
    static inline int Adsofframbasefilter = 1200;  // MB
    static inline std::atomic<bool> FirebaseInitilized{false};
    static inline bool RefuelBool = false;

    // ---- stored-setting wrappers ----
    static void SetPref(const std::string& KeyName, int Value);
    // 0 when the key is absent (or holds no integer).
    static int Getprefs(const std::string& KeyName);
    // True exactly when the stored integer is 1.
    static bool GetBoolpref(const std::string& name);
    // Stores 1 or 0; false when the store failed (the error goes no further).
    static bool SetBoolpref(const std::string& name, bool value);

    // Reads the links and ad units from the content resource (default
    // "data/config"). Keeps the previous values and logs one line when the
    // resource is missing or malformed; true when it was read.
    static bool LoadConfiguration(const std::string& resource = "data/config");
};

// The configuration file's record: {"type": "ConstantsConfig", "link_StoreInitial": ...}.
class ConstantsConfig : public Asset {
    KB_TYPE(ConstantsConfig, kb::Asset)
  public:
    std::string link_StoreInitial;
    std::string link_MoreGames;
    std::string link_Facebook;
    std::string link_PrivacyPolicy;
    std::string admob_IAd_ID;
    std::string admob_RAd_ID;
    std::string admob_BAd_ID;
};

}  // namespace kb
