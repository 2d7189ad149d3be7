/*
 * Runs the end of a completed level: reports it, opens the next level, pays the bonuses and then
 * counts them up on screen. Money and display are separate: coinsReward is what RewardPlayer pays
 * and clears, while the cur... counters only move the texts. The doubling passes from the button
 * through showvideo to Add_Double_Coins and is guarded by counted_, videoPending_ and doublePaid_.
 * Next moves the selected level on first and fetches its data after, so a failed load has to move
 * it back.
 */
#include "level/LevelCompleteListner.h"

#include "ads/MediationHandler.h"
#include "core/DB.h"
#include "core/LevelsData.h"
#include "core/SoundsManager.h"
#include "core/Toolbox.h"
#include "level/HUDListner.h"
#include "level/OutcomeSteps.h"
#include "menus/GameManager.h"
#include "menus/GunSelectionListner.h"
#include "menus/MainMenuListner.h"
#include "menus/MenuCommon.h"
#include "menus/ReflectedField.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace kb {

// showvideo and Add_Double_Coins are also reached by these strings, from CancelInvoke and
// ShowRewardedVideoNow, so a renamed op has to be renamed there as well.
KB_REFLECT(LevelCompleteListner) {
    t.field("panel_2Buttons", &LevelCompleteListner::panel_2Buttons)
        .field("panel_3Buttons", &LevelCompleteListner::panel_3Buttons)
        .field("ObjectiveBonusTxt", &LevelCompleteListner::ObjectiveBonusTxt)
        .field("HeadshotBonusTxt", &LevelCompleteListner::HeadshotBonusTxt)
        .field("totalCoinsTxt", &LevelCompleteListner::totalCoinsTxt)
        .field("NextmodeUnlock", &LevelCompleteListner::NextmodeUnlock)
        .field("curObjBonus", &LevelCompleteListner::curObjBonus)
        .field("curHSBonus", &LevelCompleteListner::curHSBonus)
        .field("curtotalCoins", &LevelCompleteListner::curtotalCoins)
        .field("ObjectiveBonus", &LevelCompleteListner::ObjectiveBonus)
        .field("HeadshotBonus", &LevelCompleteListner::HeadshotBonus)
        .field("totalCoins", &LevelCompleteListner::totalCoins)
        .field("totaldoublecoins", &LevelCompleteListner::totaldoublecoins)
        .field("DoubleReward", &LevelCompleteListner::DoubleReward)
        .field("doubleRewardCoinsTxt", &LevelCompleteListner::doubleRewardCoinsTxt)
        .field("coinsReward", &LevelCompleteListner::coinsReward)
        .field("coinIncVal", &LevelCompleteListner::coinIncVal)
        .field("Notice", &LevelCompleteListner::Notice)
        .op("OnPress_Next", &LevelCompleteListner::OnPress_Next)
        .op("OnPress_Restart", &LevelCompleteListner::OnPress_Restart)
        .op("OnPress_Home", &LevelCompleteListner::OnPress_Home)
        .op("OnPress_2xVideoReward", &LevelCompleteListner::OnPress_2xVideoReward)
        .op("showvideo", &LevelCompleteListner::showvideo)
        .op("Add_Double_Coins", &LevelCompleteListner::Add_Double_Coins);
}

namespace {

const char* const kNoVideo = "Rewarded Ad Not Avialbe";

// This helper and SetText do nothing for a reference that is not set, so a panel without one of
// its texts or buttons still works.
void Show(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->SetActive(on);
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->text = s;
}

void CoinSound() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->singleCoinsSound.get());
}

}  // namespace

// ---- moments ----

void LevelCompleteListner::OnEnable() {
    if (SoundsManager* s = Toolbox::Soundmanager()) {
        s->Stop_PlayingMusic();
        s->PlaySound(s->levelComplete.get());
    }
    OutcomeSteps::ShowPanelAds();
}

void LevelCompleteListner::Start() {
    if (GameManager* gm = Toolbox::GameManager()) {
        std::string mode = gm->Get_CurGameModeName();
        int level = OutcomeSteps::CurrentLevel();
        OutcomeSteps::LogAnalytics(gm->FBAnalytic_EventLevel_Complete(mode, level));
        OutcomeSteps::LogAnalytics(gm->Analytics_ProgressionEvent_Complete(mode, level));
    }
    UnlockNextLevel();
    // HandleRewards has to come before RewardPlayer, because SetRewards fills the coinsReward that
    // is paid. The payment does not wait for the counting, so a panel closed early has still paid
    // in full.
    HandleRewards();
    RewardPlayer();
}

void LevelCompleteListner::OnDisable() {
    // A count cut short here leaves counted_ false, which keeps the doubling refused. The pending
    // showvideo is cancelled too, or it would start a video for a hidden panel.
    StopCoroutine("CountRewards");
    StopCoroutine("CountDouble");
    CancelInvoke("showvideo");
    HideVideoCover();
    videoPending_ = false;
    Time::setTimeScale(1);
}

// ---- progress and reward ----

void LevelCompleteListner::UnlockNextLevel() {
    DB* db = Toolbox::DB();
    if (!db) return;
    Prefs_Data& p = db->Prefs();
    int level = p.Get_LastSelectedLevelOfCurrentGameMode();
    // Levels count from 0: with 10 levels, index 9 is the last and gets the two-button panel,
    // while completing index 3 opens index 4. Returning on the last level also keeps the write
    // below inside the list.
    bool last = level >= p.Get_LengthOfLevelsOfCurrentGameMode() - 1;
    Show(panel_2Buttons, last);
    Show(panel_3Buttons, !last);
    if (last) return;
    // The level after the one completed: a replayed earlier level must not
    // open a level beyond the player's reach.
    if (GameData* mode = p.CurrentMode(); mode && level >= 0)
        mode->levelUnlocked[static_cast<size_t>(level) + 1] = true;
}

void LevelCompleteListner::HandleRewards() {
    // Drawn in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated; this way the objective bonus always takes the first random number.
    int objective = Random::Range(300, 500);
    SetRewards(objective, Random::Range(100, 300));
}

void LevelCompleteListner::SetRewards(int objectiveBonus, int headshotBonus) {
    ObjectiveBonus = objectiveBonus;
    HeadshotBonus = headshotBonus;
    totalCoins = ObjectiveBonus + HeadshotBonus;
    curObjBonus = curHSBonus = curtotalCoins = 0;
    SetText(ObjectiveBonusTxt, "");
    SetText(HeadshotBonusTxt, "");
    SetText(totalCoinsTxt, "");
    SetText(doubleRewardCoinsTxt, "");
    SetNotice("");
    // Kept apart from totalCoins, which CountRewards later lowers to the sum it has counted.
    coinsReward = totalCoins;
    counted_ = false;
    if (Button* b = DoubleReward.get()) b->interactable = false;
    StartCoroutine("CountRewards", CountRewards());
}

void LevelCompleteListner::RewardPlayer() {
    if (DB* db = Toolbox::DB()) db->Prefs().AddGoldCoins(coinsReward);
    // Cleared once paid, so a second call adds nothing until SetRewards or Add_Double_Coins sets a
    // new amount.
    coinsReward = 0;
}

Routine LevelCompleteListner::CountRewards() {
    // A step of zero or less would never get past the loop conditions below, so 20 takes its
    // place.
    const int step = coinIncVal > 0 ? coinIncVal : 20;
    co_await WaitForSeconds{1.5f};
    // Counts whole steps only and drops the rest: with step 20, a bonus of 437 stops at 420 and
    // one of 215 at 200.
    while (curObjBonus + step <= ObjectiveBonus) {
        curObjBonus += step;
        SetText(ObjectiveBonusTxt, std::to_string(curObjBonus));
        CoinSound();
        co_await WaitForSeconds{0.012345f};
    }
    while (curHSBonus + step <= HeadshotBonus) {
        curHSBonus += step;
        SetText(HeadshotBonusTxt, std::to_string(curHSBonus));
        CoinSound();
        co_await WaitForSeconds{0.01234f};
    }
    // The total becomes what was counted, here 420 + 200 = 620, although RewardPlayer paid the
    // full 652. Both parts are multiples of the step, so the loop below lands exactly on the
    // total.
    totalCoins = curObjBonus + curHSBonus;
    while (curtotalCoins + step <= totalCoins) {
        curtotalCoins += step;
        SetText(totalCoinsTxt, std::to_string(curtotalCoins));
        CoinSound();
        co_await WaitForSeconds{0.0123f};
    }
    totaldoublecoins = 2 * curtotalCoins;
    SetText(doubleRewardCoinsTxt, std::to_string(curtotalCoins) + " X 2");
    // From here on the offer stands, with the doubled total fixed at 2 * 620 = 1240.
    counted_ = true;
    // SetRewards can start a new count after a doubling was paid; the button then stays off.
    if (Button* b = DoubleReward.get()) b->interactable = !doublePaid_;
}

// ---- the doubled reward ----

void LevelCompleteListner::OnPress_2xVideoReward() {
    PlayClick();
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_video_2x_Pressed", OutcomeSteps::kBoth);
    PlayClick();
    // One request at a time, and nothing to double before the total is shown
    // or after it was doubled.
    if (!counted_ || doublePaid_ || videoPending_) return;
    // Set before the request, so a second press during the wait is turned away; showvideo or
    // OnDisable clears it.
    videoPending_ = true;
    SetNotice("");
    RequestRewardedVideo(this);  // the ad service's cover, the load, showvideo in 8 s
    coverShown_ = true;
    // When the ad manager yields no AdbreakLoading object, the HUD's own cover is shown in its
    // place.
    if (!ObjectField(FindComponentByTypeName("AdmobAdsManager"), "AdbreakLoading"))
        if (HUDListner* hud = Toolbox::HUDListner()) Show(hud->AdBreakCover, true);
}

void LevelCompleteListner::showvideo() {
    if (MediationHandler::Ask([](MediationHandler& m) { return m.IsRewardedAdReady(); })) {
        // The reward is handed over as an operation name, so coins are added only when
        // Add_Double_Coins is called back and not when the video starts.
        ShowRewardedVideoNow(this, "Add_Double_Coins");
    } else {
        SetNotice(kNoVideo);
        Debug::Log("Doubled reward: no rewarded video is available");
    }
    // The video, or the notice, takes over from the cover; a video closed
    // before its end leaves the offer open for another try.
    HideVideoCover();
    videoPending_ = false;
    // If this ran ahead of its timer, the call still waiting would otherwise ask for a second
    // video.
    CancelInvoke("showvideo");
}

void LevelCompleteListner::Add_Double_Coins() {
    HideVideoCover();
    if (doublePaid_ || !counted_) return;
    // Set before paying, so a repeated callback returns above and the coins are added once.
    doublePaid_ = true;
    if (Button* b = DoubleReward.get()) b->interactable = false;
    // Paid now, so leaving the panel during the counting loses nothing; the
    // counter then adds on screen exactly what was paid.
    coinsReward = totaldoublecoins - curtotalCoins;
    RewardPlayer();
    if (isActiveAndEnabled()) {
        StartCoroutine("CountDouble", CountDouble());
    } else {
        // An inactive panel has no counting to show, so the final figure is written at once.
        curtotalCoins = totaldoublecoins;
        SetText(totalCoinsTxt, std::to_string(curtotalCoins));
    }
}

Routine LevelCompleteListner::CountDouble() {
    const int step = coinIncVal > 0 ? coinIncVal : 20;
    co_await WaitForSeconds{1};
    // Starts from the counted total and lands exactly on the doubled one, because both are
    // multiples of the same step.
    while (curtotalCoins + step <= totaldoublecoins) {
        curtotalCoins += step;
        SetText(totalCoinsTxt, std::to_string(curtotalCoins));
        CoinSound();
        co_await WaitForSeconds{0.0123f};
    }
}

void LevelCompleteListner::HideVideoCover() {
    // Leaves alone a cover that this panel did not raise; OnDisable comes through here on each
    // hiding.
    if (!coverShown_) return;
    coverShown_ = false;
    // Which of the two covers was used is not recorded, so both are taken down.
    HideAdBreak();
    if (HUDListner* hud = Toolbox::HUDListner()) Show(hud->AdBreakCover, false);
}

void LevelCompleteListner::SetNotice(const std::string& text) {
    if (Text* n = Notice.get()) {
        n->text = text;
        // An empty text hides the notice's object as well, which is how a new request clears the
        // last message.
        n->gameObject()->SetActive(!text.empty());
    }
}

// ---- leaving ----

void LevelCompleteListner::OnPress_Next() {
    PlayClick();
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_LevelComplete_Next_Pressed",
                              OutcomeSteps::kBoth);
    if (levelLoad_ && !levelLoad_->isDone) return;  // the next level is on its way
    DB* db = Toolbox::DB();
    if (NextmodeUnlock) {
        // With this flag set the selected level stays where it is and the flag is used up.
        // advanced_ is then false, so a failed load does not step the selection back.
        NextmodeUnlock = false;
        advanced_ = false;
    } else if (db) {
        db->Prefs().Change_LastSelectedLevelOfCurrentGameMode(1);
        advanced_ = true;
    }
    if (GameManager* gm = Toolbox::GameManager()) gm->call_ad_after_restart = true;
    OutcomeSteps::ShowLoading(true);
    FetchLevelsData();
}

// The scene is asked for once the data is in: its weather names the scene,
// and the level must not start with the data of the level just completed.
void LevelCompleteListner::FetchLevelsData() {
    DB* db = Toolbox::DB();
    if (!db) return;
    const Prefs_Data& p = db->Prefs();
    // The address is built from the selected level, so the selection must already have moved on by
    // now.
    levelLoad_ = Addressables::LoadAssetAsync(GunSelectionListner::LevelDataAddress(
        p.lastSelectedGameMode, p.Get_LastSelectedLevelOfCurrentGameMode()));
    // The callback holds a Ref and tests it, so data arriving after the panel is gone is ignored.
    Ref<LevelCompleteListner> self(this);
    levelLoad_->OnCompleted([self](AssetLoad& l) {
        if (LevelCompleteListner* c = self.get()) c->OnLevelsData(l);
    });
}

void LevelCompleteListner::OnLevelsData(AssetLoad& load) {
    GameManager* gm = Toolbox::GameManager();
    auto* d = load.resultAs<LevelsData>();
    Ref<LevelsData> previous = gm ? gm->leveldata : Ref<LevelsData>();
    // Undoes what Next changed: the earlier level data returns, and the selection steps back only
    // if it was moved. Clearing advanced_ prevents a second step back.
    auto stay = [&] {
        if (gm) gm->leveldata = previous;
        if (advanced_)
            if (DB* db = Toolbox::DB()) db->Prefs().Change_LastSelectedLevelOfCurrentGameMode(-1);
        advanced_ = false;
    };
    if (!load.succeeded || !d || !gm) {
        Debug::Log("AdressableAssets Failed to Load");
        stay();
        OutcomeSteps::ShowLoading(false);
        OutcomeSteps::TellPlayer("Sorry, the next level could not be loaded.\nPlease try again.",
                                 "LOADING FAILED");
        return;
    }
    // Stored before the scene is requested, because the weather in this data names the scene.
    gm->leveldata = d;
    if (!OutcomeSteps::RequestLevelScene(3)) {
        stay();
        return;
    }
    gameObject()->SetActive(false);
}

void LevelCompleteListner::OnPress_Restart() {
    PlayClick();
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_LevelComplete_Restart_Pressed",
                              OutcomeSteps::kDesign);
    if (GameManager* gm = Toolbox::GameManager()) gm->call_ad_after_restart = true;
    OutcomeSteps::ShowLoading(true);
    // The panel is hidden only when the scene request is accepted; otherwise it stays up and can
    // be used again.
    if (OutcomeSteps::RequestLevelScene(3)) gameObject()->SetActive(false);
}

void LevelCompleteListner::OnPress_Home() {
    PlayClick();
    GameManager* gm = Toolbox::GameManager();
    if (gm) gm->back_to_mainmenu = true;
    OutcomeSteps::DesignEvent(OutcomeSteps::ModeLevel() + "_Cmplte_HomePress", OutcomeSteps::kBoth);
    // Going home selects the following level as well, but fetches no data for it.
    if (DB* db = Toolbox::DB()) db->Prefs().Change_LastSelectedLevelOfCurrentGameMode(1);
    OutcomeSteps::ShowLoading(true);
    if (gm) gm->Load_MenuScene(true);
    gameObject()->SetActive(false);
    OutcomeSteps::LoadInterstitial();
}

}  // namespace kb
