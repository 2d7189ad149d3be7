// The service registry, the registry object of the start-up scene, and the
// stored-setting wrappers of Constants.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Constants.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "core_fixture.h"
#include "platform/device.h"

// Stand-ins for the services of the higher layers, under their registered names.
namespace kb {
class GameManager : public Component {
    KB_TYPE(GameManager, kb::Component)
};
KB_REFLECT(GameManager) {}
class AdIconHandler : public Component {
    KB_TYPE(AdIconHandler, kb::Component)
};
KB_REFLECT(AdIconHandler) {}
// Registers in OnEnable, which runs again at every re-activation, so a HUD that is switched off
// and on takes the slot back.
class HUDListner : public Component {
  public:
    void OnEnable() override { Toolbox::Set_HUD(this); }
};
// Registers in Awake, so on an active object the slot is already filled when AddComponent returns.
class UIManager : public Component {
  public:
    void Awake() override { Toolbox::Set_Uimanager(this); }
};
class GameplayController : public Component {
  public:
    void Awake() override { Toolbox::Set_GameplayScript(this); }
};
// Registers in Start, which waits for the next frame, so the slot stays empty between AddComponent
// and that frame.
class ObjectiveHandler : public Component {
  public:
    void Start() override { Toolbox::Set_objectivehandler(this); }
};
}  // namespace kb

namespace {

using kb::Toolbox;

class ToolboxTest : public kbtest::CoreTest {
  protected:
    kb::GameObject* MakeRegistry() {
        auto* go = kb::GameObject::Create("Toolbox");
        // Holds Awake back until the five components are in place, so the registry finds its
        // siblings whatever order they were added in.
        go->SetActive(false);
        go->AddComponent<kb::Toolbox>();
        go->AddComponent<kb::GameManager>();
        go->AddComponent<kb::SoundsManager>()->clipsResource = "";
        go->AddComponent<kb::DB>();
        go->AddComponent<kb::AdIconHandler>();
        go->SetActive(true);
        return go;
    }
};

TEST_F(ToolboxTest, RegistryObjectFillsThePersistentSlotsAndSurvivesSceneChanges) {
    kb::GameObject* reg = MakeRegistry();
    EXPECT_EQ(Toolbox::GameManager(), reg->GetComponent<kb::GameManager>());
    EXPECT_EQ(Toolbox::Soundmanager(), reg->GetComponent<kb::SoundsManager>());
    EXPECT_EQ(Toolbox::DB(), reg->GetComponent<kb::DB>());
    EXPECT_EQ(Toolbox::AdIconHandler(), reg->GetComponent<kb::AdIconHandler>());
    EXPECT_TRUE(reg->persistent());

    // Belongs to the active scene and is not persistent, which makes it the counterpart to the
    // registry object in the scene change below.
    auto* menu = kb::GameObject::Create("Menu")->AddComponent<kb::UIManager>();
    EXPECT_EQ(Toolbox::UIManager(), menu);
    engine.ResetActiveScene("Level");
    engine.Frame(0.02f);
    EXPECT_EQ(Toolbox::UIManager(), nullptr);  // its scene is gone: empty, not dangling
    EXPECT_NE(Toolbox::DB(), nullptr);
    EXPECT_NE(Toolbox::Soundmanager(), nullptr);
    // Still the same object as before the reset, not a second registry made for the new scene.
    EXPECT_EQ(Toolbox::DB()->gameObject(), reg);
}

TEST_F(ToolboxTest, SceneSlotsAreEmptyUntilTheirServicesRegister) {
    MakeRegistry();
    EXPECT_EQ(Toolbox::UIManager(), nullptr);
    EXPECT_EQ(Toolbox::GameplayController(), nullptr);
    EXPECT_EQ(Toolbox::HUDListner(), nullptr);
    EXPECT_EQ(Toolbox::ObjectiveHandler(), nullptr);

    auto* level = kb::GameObject::Create("Level");
    auto* gc = level->AddComponent<kb::GameplayController>();
    auto* oh = level->AddComponent<kb::ObjectiveHandler>();
    EXPECT_EQ(Toolbox::GameplayController(), gc);
    EXPECT_EQ(Toolbox::ObjectiveHandler(), nullptr);  // registers when it starts
    engine.Frame(0.02f);
    EXPECT_EQ(Toolbox::ObjectiveHandler(), oh);
}

TEST_F(ToolboxTest, EnablingAHudAgainPutsItBackInItsSlot) {
    auto* first = kb::GameObject::Create("HUD1")->AddComponent<kb::HUDListner>();
    EXPECT_EQ(Toolbox::HUDListner(), first);
    // The newest registration wins: the second HUD replaces the first although both are active.
    auto* second = kb::GameObject::Create("HUD2")->AddComponent<kb::HUDListner>();
    EXPECT_EQ(Toolbox::HUDListner(), second);
    first->gameObject()->SetActive(false);
    // Turning the first HUD back on runs its OnEnable again, so it takes the slot from the second,
    // which was never disabled.
    first->gameObject()->SetActive(true);
    EXPECT_EQ(Toolbox::HUDListner(), first);
}

TEST_F(ToolboxTest, RegistryReadsLinksAndAdUnitsFromContent) {
    // Nothing here calls LoadConfiguration directly: bringing up the registry object has to load
    // the values.
    MakeRegistry();
    std::ifstream in(kbtest::SourceDir() + "/content/data/config.json");
    // The file is parsed separately and compared with the loaded values, so editing a link in
    // content needs no change in this test.
    const kb::json cfg = kb::json::parse(in);
    EXPECT_EQ(kb::Constants::link_PrivacyPolicy, cfg["link_PrivacyPolicy"].get<std::string>());
    EXPECT_EQ(kb::Constants::admob_RAd_ID, cfg["admob_RAd_ID"].get<std::string>());
    for (const std::string* link : {&kb::Constants::link_MoreGames, &kb::Constants::link_Facebook,
                                    &kb::Constants::link_PrivacyPolicy}) {
        std::string why;
        // This is a check on the shipped content itself: a mistyped link fails here with its
        // reason instead of at a button press.
        EXPECT_TRUE(kb::IsOpenableUrl(*link, &why)) << *link << ": " << why;
    }
    // The stored value is a prefix, so it is checked in the form in which it is used, with an app
    // id appended.
    EXPECT_TRUE(kb::IsOpenableUrl(kb::Constants::link_StoreInitial + "com.example.game"));
    EXPECT_FALSE(kb::Constants::admob_IAd_ID.empty());
    EXPECT_FALSE(kb::Constants::admob_BAd_ID.empty());
}

TEST_F(ToolboxTest, MissingConfigurationKeepsTheValuesWithOneLine) {
    // A marker value: if the failed load cleared or replaced the field, the comparison after it
    // would show that.
    kb::Constants::link_MoreGames = "https://kept.example/";
    EXPECT_FALSE(kb::Constants::LoadConfiguration("data/not_there"));
    EXPECT_EQ(kb::Constants::link_MoreGames, "https://kept.example/");
    EXPECT_TRUE(log.Contains("Constants: configuration 'data/not_there' could not be read"));
}

TEST_F(ToolboxTest, BoolPrefIsTrueOnlyForAStoredOne) {
    kb::Settings::SetInt("one", 1);
    kb::Settings::SetInt("zero", 0);
    kb::Settings::SetInt("two", 2);
    kb::Settings::SetInt("minus", -1);
    // The float 1.0 and the text "1" look like a one but are stored as other types, so both must
    // read as false.
    kb::Settings::SetFloat("float", 1.0f);
    kb::Settings::SetString("text", "1");
    struct Case {
        const char* key;
        bool value;
    };
    // True needs exactly the integer 1. Other non-zero integers such as 2 and -1 count as false,
    // and so does a key that was never stored.
    for (Case c : {Case{"never", false}, Case{"one", true}, Case{"zero", false}, Case{"two", false},
                   Case{"minus", false}, Case{"float", false}, Case{"text", false}}) {
        EXPECT_EQ(kb::Constants::GetBoolpref(c.key), c.value) << c.key;
    }
    EXPECT_EQ(kb::Constants::Getprefs("never"), 0);
    EXPECT_EQ(kb::Constants::Getprefs("two"), 2);
}

TEST_F(ToolboxTest, SetBoolprefStoresOneOrZeroAndReportsAFailedStore) {
    EXPECT_TRUE(kb::Constants::SetBoolpref("flag", true));
    EXPECT_EQ(kb::Settings::GetInt("flag"), 1);
    EXPECT_TRUE(kb::Constants::SetBoolpref("flag", false));
    EXPECT_EQ(kb::Settings::GetInt("flag"), 0);
    kb::Constants::SetPref("count", 7);
    EXPECT_EQ(kb::Constants::Getprefs("count"), 7);

    // Closing the store is how the test makes a write fail, so that SetBoolpref has a failure to
    // report.
    kb::Settings::Close();
    EXPECT_FALSE(kb::Constants::SetBoolpref("flag", true));
    ASSERT_TRUE(kb::Settings::Open(dataDir));
    // After reopening the same directory the flag is the 0 written earlier, so the refused write
    // of 1 left no trace.
    EXPECT_EQ(kb::Settings::GetInt("flag"), 0);
}

}  // namespace
