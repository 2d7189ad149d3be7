// The saved-state service: start-up order, the save points, version upgrades,
// and stored texts from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/PrefsJson.h"
#include "core/Toolbox.h"
#include "core_fixture.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/json_text.h"

namespace {

using kb::DB;
using kb::Prefs_Data;
using kbtest::CoreTest;

// True when the stored document reads back whole, with nothing kept at defaults.
bool StoredIsValid(const DB& db) {
    // A true result alone does not mean that the whole text was used: fields that could not be
    // taken keep their default and are listed in problems. Both have to be right.
    Prefs_Data back;
    std::string problems;
    return kb::PrefsFromJson(kb::Settings::GetString(DB::PrefsKey), db.DefaultRecord(), back,
                             problems) &&
           problems.empty();
}

class DBTest : public CoreTest {};

TEST_F(DBTest, DefaultRecordFromContentMakesARealGame) {
    // Static, so the content file is checked here without any DB object.
    const Prefs_Data d = DB::LoadDefaultRecord("data/default_prefs");
    ASSERT_GE(d.gamedata.size(), 1u);
    const kb::GameData& open = d.gamedata[0];
    EXPECT_GE(open.levelUnlocked.size(), 10u);
    EXPECT_TRUE(open.modeunlocked);
    EXPECT_EQ(open.GetlastUnlockedLevel(), 0);  // level 0 open, the rest to earn
    // Exactly one vehicle is open, and the check on index 0 below says which. Selection falls back
    // to index 0, so that one has to be usable.
    EXPECT_EQ(std::count(d.vehiclesUnlocked.begin(), d.vehiclesUnlocked.end(), true), 1);
    EXPECT_GE(d.vehiclesUnlocked.size(), 3u);
    EXPECT_TRUE(d.vehiclesUnlocked[0]);
    for (const kb::GameData& m : d.gamedata) {
        EXPECT_FALSE(m.Name.empty());
        // The two lists run in parallel by level index, so their lengths must match in each mode.
        EXPECT_EQ(m.levelstar.size(), m.levelUnlocked.size()) << m.Name;
        EXPECT_TRUE(m.levelUnlocked[0]) << m.Name;
    }
    EXPECT_EQ(log.Count("DB: default record"), 0);
}

TEST_F(DBTest, MissingDefaultRecordFallsBackToAPlayableOne) {
    DB* db = MakeDB("data/no_such_record");
    EXPECT_TRUE(log.Contains("DB: default record 'data/no_such_record' could not be read"));
    // The built-in fallback has one level and it is open, so the game can start without its
    // content file.
    EXPECT_EQ(db->Prefs().Get_LengthOfLevelsOfCurrentGameMode(), 1);
    EXPECT_TRUE(db->Prefs().Get_LevelUnlockStatusOfCurrentGameMode(0));
    EXPECT_TRUE(StoredIsValid(*db));
}

TEST_F(DBTest, FirstStartSetsTheVersionMarkerAndWritesTheDefaultRecord) {
    // The version is part of the key, so each new version finds no marker and counts as a first
    // start again.
    const std::string marker = DB::FirstRunKey + kb::Device::version();
    ASSERT_FALSE(kb::Settings::HasKey(DB::PrefsKey));
    DB* db = MakeDB();
    EXPECT_EQ(kb::Settings::GetInt(marker), 1);
    EXPECT_EQ(Stored(), kb::PrefsToJson(db->DefaultRecord()));
}

TEST_F(DBTest, LaterStartLoadsTheStoredRecord) {
    Prefs_Data stored = DB::LoadDefaultRecord("data/default_prefs");
    stored.goldCoins = 777;
    stored.gamedata[0].levelUnlocked[1] = true;
    stored.lastSelectedVehicle = 0;
    // Stored as another writer might have left it, indented over many lines,
    // which a re-save would not write: a start that rewrote the setting would
    // change this text even though the record it holds is the same.
    const std::string raw = kb::json::parse(kb::PrefsToJson(stored)).dump(1);
    // Guards the test itself: if both texts were equal, a start that wrote the record back could
    // not be noticed.
    ASSERT_NE(raw, kb::PrefsToJson(stored));
    kb::Settings::SetString(DB::PrefsKey, raw);
    // With the marker present, the start takes the plain load path and not the upgrade path, which
    // saves.
    kb::Settings::SetInt(DB::FirstRunKey + kb::Device::version(), 1);

    DB* db = MakeDB();
    EXPECT_EQ(db->Prefs().goldCoins, 777);
    EXPECT_EQ(db->Prefs().Get_LastUnlockedLevelofCurrentGameMode(), 1);
    EXPECT_EQ(Stored(), raw);  // loading writes nothing: the stored text is untouched
}

TEST_F(DBTest, RecordOfAnOlderVersionIsUnchangedUntilANewVersionStarts) {
    // Stored by an older build: fewer levels in mode 0, fewer vehicles.
    Prefs_Data old = DB::LoadDefaultRecord("data/default_prefs");
    // Four levels with index 2 as the last open one; the same 2 is expected after the upgrade.
    old.gamedata[0].levelUnlocked = {true, true, true, false};
    old.gamedata[0].levelstar = {3, 2, 1, 0};
    old.gamedata[0].lastselectedlevelofchapter = 2;
    // Cuts the list to two modes, so the upgrade has to add the missing ones.
    old.gamedata.resize(2);
    old.gamedata[1].modeunlocked = true;
    old.vehiclesUnlocked = {true, true};
    old.goldCoins = 450;
    old.musicVolume = 0.25f;
    kb::Settings::SetString(DB::PrefsKey, kb::PrefsToJson(old));

    // Same version as the one that stored it: loaded unchanged.
    kb::Settings::SetInt(DB::FirstRunKey + kb::Device::version(), 1);
    DB* same = MakeDB();
    EXPECT_EQ(kb::PrefsToJson(same->Prefs()), kb::PrefsToJson(old));

    // First start of this version: the new shape with the old progress.
    kb::Settings::DeleteKey(DB::FirstRunKey + kb::Device::version());
    DB* db = MakeDB();
    const Prefs_Data& p = db->Prefs();
    const Prefs_Data& d = db->DefaultRecord();
    ASSERT_EQ(p.gamedata.size(), d.gamedata.size());
    // The shape now matches the default record, while the checks below show that the progress came
    // from the old one.
    EXPECT_FALSE(db->IsDefaultFileStructureDifferentFromSavedOne(d));
    EXPECT_EQ(p.gamedata[0].levelUnlocked.size(), d.gamedata[0].levelUnlocked.size());
    EXPECT_EQ(p.Get_LastUnlockedLevelofCurrentGameMode(), 2);
    EXPECT_EQ(p.gamedata[0].levelstar[0], 3);
    EXPECT_EQ(p.gamedata[0].lastselectedlevelofchapter, 2);
    EXPECT_EQ(p.vehiclesUnlocked.size(), d.vehiclesUnlocked.size());
    EXPECT_TRUE(p.vehiclesUnlocked[1]);
    EXPECT_EQ(p.goldCoins, 450);
    // 0.25 is exact in binary, so it comes through the JSON text unchanged and can be compared
    // with plain equality.
    EXPECT_EQ(p.musicVolume, 0.25f);
    EXPECT_EQ(Stored(), kb::PrefsToJson(p));  // reconciled record saved at once
}

TEST_F(DBTest, StructureComparisonAndLevelCopy) {
    DB* db = MakeDB();
    Prefs_Data d = db->DefaultRecord();
    EXPECT_FALSE(db->IsDefaultFileStructureDifferentFromSavedOne(d));
    Prefs_Data fewerModes = d;
    fewerModes.gamedata.pop_back();
    EXPECT_TRUE(db->IsDefaultFileStructureDifferentFromSavedOne(fewerModes));
    Prefs_Data moreLevels = d;
    // Only one of the two level lists grows here, and only the star list in the case below. A
    // difference in either one is enough.
    moreLevels.gamedata[1].levelUnlocked.push_back(false);
    EXPECT_TRUE(db->IsDefaultFileStructureDifferentFromSavedOne(moreLevels));
    Prefs_Data moreStars = d;
    moreStars.gamedata[0].levelstar.push_back(0);
    EXPECT_TRUE(db->IsDefaultFileStructureDifferentFromSavedOne(moreStars));

    // HandleChanges copies levels that both have and skips the rest.
    Prefs_Data loaded;
    // Seven modes, the last one beyond those of the default record. It has to be skipped, because
    // the record keeps its own number of modes.
    loaded.gamedata = {kbtest::Mode("x", "111"),      kbtest::Mode("y", "1"),
                       kbtest::Mode("z", "1"),        kbtest::Mode("w", "1"),
                       kbtest::Mode("v", "1"),        kbtest::Mode("u", "1"),
                       kbtest::Mode("extra", "11111")};
    loaded.gamedata[0].levelstar = {3, 3, 3};
    // Now 200 flags stand beside 3 stars, so each list needs its own bound. All of the record's
    // levels become open, star 2 is copied, and star 3 keeps its 0 because the source ends before
    // it.
    loaded.gamedata[0].levelUnlocked.resize(200, true);  // beyond the record's levels
    db->HandleChanges(loaded);
    const kb::GameData& m0 = db->Prefs().gamedata[0];
    EXPECT_EQ(m0.levelUnlocked.size(), d.gamedata[0].levelUnlocked.size());
    EXPECT_EQ(m0.GetlastUnlockedLevel(), static_cast<int>(m0.levelUnlocked.size()) - 1);
    EXPECT_EQ(m0.levelstar[2], 3);
    EXPECT_EQ(m0.levelstar[3], 0);
    EXPECT_EQ(db->Prefs().gamedata.size(), d.gamedata.size());
    // Progress is copied but names are not: mode 0 keeps the default name and does not become "x".
    EXPECT_EQ(db->Prefs().gamedata[0].Name, d.gamedata[0].Name);
}

TEST_F(DBTest, BackKeyHeldWritesTheDocumentInEveryFrame) {
    DB* db = MakeDB();
    engine.Frame(0.02f);
    db->Prefs().goldCoins = 10;
    kb::Input::SetButton("Back", true);
    engine.Frame(0.02f);
    // The comma after the number is part of the search, so 10 cannot match a longer number such as
    // 100.
    EXPECT_NE(Stored().find("\"goldCoins\":10,"), std::string::npos);
    db->Prefs().goldCoins = 11;
    // The button was not pressed again. It is still held, and that alone has to cause a second
    // write.
    engine.Frame(0.02f);
    EXPECT_NE(Stored().find("\"goldCoins\":11,"), std::string::npos);
    kb::Input::SetButton("Back", false);
    // The release gets a frame of its own before the coins change, so 12 could be stored only by a
    // write after the release.
    engine.Frame(0.02f);
    db->Prefs().goldCoins = 12;
    engine.Frame(0.02f);
    EXPECT_NE(Stored().find("\"goldCoins\":11,"), std::string::npos);  // released: no writes
}

TEST_F(DBTest, ApplicationQuitWritesTheDocument) {
    DB* db = MakeDB();
    engine.Frame(0.02f);
    db->Prefs().goldCoins = 99;
    // No frame follows, so the write has to happen inside this call.
    engine.NotifyQuit();
    EXPECT_NE(Stored().find("\"goldCoins\":99,"), std::string::npos);
}

TEST_F(DBTest, FailedSaveLeavesThePreviousDocumentReadable) {
    DB* db = MakeDB();
    db->Prefs().goldCoins = 5;
    db->Save_Json_Prefs();
    const std::string before = Stored();
    // Storage gone (a full disk or a broken database reads the same to us).
    kb::Settings::Close();
    db->Prefs().goldCoins = 6;
    db->Save_Json_Prefs();
    EXPECT_TRUE(log.Contains("DB: the saved state could not be stored; the previous one stays"));
    // The folder is the same as before, so the record saved before the close can be read back.
    ASSERT_TRUE(kb::Settings::Open(dataDir));
    // The stored text still holds 5 coins. The 6 that could not be saved existed in memory only.
    EXPECT_EQ(Stored(), before);
}

TEST_F(DBTest, UnreadableStoredTextStartsWithDefaultsAndIsReplacedAtTheNextSave) {
    // Cut off inside a list, so the text does not parse. The readable "goldCoins":5 before the cut
    // is not taken either: the record must equal the default one.
    kb::Settings::SetString(DB::PrefsKey, "{\"goldCoins\":5,\"gamedata\":[");
    DB* db = MakeDB();
    EXPECT_EQ(log.Count("DB: stored \"Prefs\" unreadable"), 1);
    EXPECT_EQ(kb::PrefsToJson(db->Prefs()), kb::PrefsToJson(db->DefaultRecord()));
    db->Save_Json_Prefs();
    EXPECT_TRUE(StoredIsValid(*db));
}

TEST_F(DBTest, TamperedIndicesAreMendedAtLoadWithOneLine) {
    // 42 and -1 are outside the lists they index, and many fields are missing. Good values such as
    // the 300 coins are kept, bad indices become 0, and a single log line covers them all.
    kb::Settings::SetString(
        DB::PrefsKey, R"({"goldCoins":300,"lastSelectedGameMode":42,"lastSelectedVehicle":-1})");
    kb::Settings::SetInt(DB::FirstRunKey + kb::Device::version(), 1);
    DB* db = MakeDB();
    EXPECT_EQ(db->Prefs().goldCoins, 300);
    EXPECT_EQ(db->Prefs().lastSelectedGameMode, 0);
    EXPECT_EQ(db->Prefs().lastSelectedVehicle, 0);
    EXPECT_EQ(log.Count("DB: stored \"Prefs\" kept defaults for:"), 1);
    // Reads through the selected mode, which works only if the index 42 was mended first.
    EXPECT_GE(db->Prefs().Get_LengthOfLevelsOfCurrentGameMode(), 1);
}

TEST_F(DBTest, LoadAtRunTimeKeepsTheRecordWhenTheTextIsUnusable) {
    DB* db = MakeDB();
    db->Prefs().goldCoins = 41;
    kb::Settings::SetString(DB::PrefsKey, "garbage");
    // Unlike at start-up, a record is already in use here, so unreadable text leaves it alone: the
    // coins stay 41 and do not go back to the default.
    db->Load_Json_Prefs();
    EXPECT_EQ(db->Prefs().goldCoins, 41);
}

// Every parsing case of the JSON test suite, stored as the saved text: the game
// starts, and its next save is a valid document.
TEST_F(DBTest, JsonTestSuiteTextsNeverStopTheGame) {
    const std::filesystem::path dir = std::filesystem::path(kbtest::JsonSuiteDir());
    // Stops at once if the folder is missing, since iterating over it would throw.
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0, accepted = 0, rejected = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        // Binary mode keeps the bytes as they are, which matters because some cases hold invalid
        // UTF-8 or control characters.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        ++files;

        kb::json parsed;
        std::string err;
        const bool parses = kb::ParsePrefsText(text, parsed, err);
        // The suite marks its cases by first letter: y must be accepted, n must be rejected, and i
        // may go either way, so those are only counted.
        if (name[0] == 'y') {
            EXPECT_TRUE(parses) << err;
        }
        if (name[0] == 'n') {
            EXPECT_FALSE(parses);
        }
        (parses ? accepted : rejected)++;

        kb::Settings::SetString(DB::PrefsKey, text);
        // The first pass sets the version marker and later passes find it, so the texts go through
        // both the first-start and the later-start path.
        DB* db = MakeDB();
        EXPECT_GE(db->Prefs().Get_LengthOfLevelsOfCurrentGameMode(), 1);
        db->Save_Json_Prefs();
        // Whatever text was stored, one save has to replace it with a complete document.
        EXPECT_TRUE(StoredIsValid(*db));
        // Destroyed and followed by a frame, so that services from earlier passes do not pile up
        // in the scene.
        kb::Object::Destroy(db->gameObject());
        engine.Frame(0.02f);
        log.lines.clear();
    }
    // The exact number catches an incomplete copy of the suite, which would otherwise pass with
    // fewer cases.
    EXPECT_EQ(files, 318);
    EXPECT_GT(accepted, 0);
    EXPECT_GT(rejected, 0);
}

}  // namespace
