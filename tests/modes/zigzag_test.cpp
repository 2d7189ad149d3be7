// The zigzag run on its real scene: turns keep the car on the road and a
// missed one ends the run, the speed follows the score, the game over comes
// two seconds of game time after a wreck and pays once, a restart runs at
// normal speed, and the shop takes exactly an item's price.
#include <cmath>
#include <vector>

#include "modes/zigzag/WENGameController.h"
#include "modes/zigzag/WENPlayer.h"
#include "modes/zigzag/WENRemoveAfterDistance.h"
#include "modes/zigzag/WENShop.h"
#include "tests/modes/mode_fixture.h"

namespace {

using kb::Zigzag::WENGameController;
using kb::Zigzag::WENPlayer;
using kb::Zigzag::WENShop;

class ZigzagTest : public kbtest::ModeTest {
  protected:
    // Loads the scene; with `clearRoad` the road carries no items, so only
    // the driving decides the run.
    void Start(bool clearRoad = true) {
        Load("ZIGZAG");
        gc = kb::FindObjectOfType<WENGameController>();
        ASSERT_NE(gc, nullptr);
        if (clearRoad) gc->itemDrops.clear();
        Frame();  // the scene's objects start
    }
    WENPlayer* Car() const {
        kb::GameObject* v = gc->currentVehicle();
        return v ? v->GetComponent<WENPlayer>() : nullptr;
    }
    // The turn tile under the car, when the car has reached its middle.
    kb::GameObject* TurnReached(kb::Vec3 p, float heading) const {
        for (kb::GameObject* g : kb::GameObject::FindGameObjectsWithTag("Road")) {
            if (!g->transform()->Find("EdgeFar")) continue;  // a straight tile
            kb::Vec3 c = g->transform()->position();
            float along = heading == 0 ? p.z - c.z : p.x - c.x;
            float across = heading == 0 ? p.x - c.x : p.z - c.z;
            if (std::fabs(across) < 1 && along >= -0.1f && along < 1) return g;
        }
        return nullptr;
    }
    // Drives for `seconds`, tapping when the car reaches the middle of each turn.
    int Drive(float seconds) {
        int turns = 0;
        kb::GameObject* last = nullptr;
        for (float t = 0; t < seconds; t += kDt) {
            WENPlayer* car = Car();
            if (!car) break;
            kb::GameObject* turn = TurnReached(car->transform()->position(), car->turnDirection);
            if (turn && turn != last) {
                last = turn;
                Tap("Submit");
                ++turns;
            } else {
                Frame();
            }
        }
        return turns;
    }

    WENGameController* gc = nullptr;
};

TEST_F(ZigzagTest, TurnsAtTheRightMomentKeepTheRunGoingAndAMissedOneEndsIt) {
    Start();
    ASSERT_NE(Car(), nullptr);
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 1.f);
    int turns = Drive(40);
    EXPECT_GE(turns, 10) << "forty seconds of road hold many turns";
    ASSERT_NE(Car(), nullptr) << "the car left the road though every turn was taken";
    EXPECT_FALSE(gc->ending());

    // Now no tap: the car runs off at the next turn and the run ends.
    ASSERT_TRUE(RunUntil([&] { return Car() == nullptr; }, 20)) << "a missed turn drove on";
    EXPECT_TRUE(gc->ending());
    ASSERT_TRUE(RunUntil([&] { return gc->isGameOver; }, 3));
    EXPECT_TRUE(gc->gameOverCanvas->activeSelf());
}

TEST_F(ZigzagTest, TheRoadIsBuiltAheadAndRemovedBehind) {
    Start();
    Drive(30);
    ASSERT_NE(Car(), nullptr);
    kb::Vec3 p = Car()->transform()->position();
    EXPECT_LT(kb::Distance(p, gc->nextRoadSection->position()), 60.f) << "built too far ahead";
    EXPECT_GE(kb::Distance(p, gc->nextRoadSection->position()), 20.f) << "built too little ahead";
    // Tiles go once they are `distance` behind the camera along x.
    kb::GameObject* cam = kb::GameObject::FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    const float camX = cam->transform()->position().x;
    int kept = 0;
    for (kb::GameObject* g : kb::GameObject::FindGameObjectsWithTag("Road")) {
        auto* r = g->GetComponent<kb::Zigzag::WENRemoveAfterDistance>();
        ASSERT_NE(r, nullptr) << "a tile that is never removed";
        EXPECT_GE(g->transform()->position().x, camX - r->distance - 0.5f) << "kept far behind";
        ++kept;
    }
    EXPECT_LT(kept, 80) << "the road piles up";
}

struct SpeedCase {
    const char* name;
    std::vector<int> changes;
    float timeScale;
};

TEST_F(ZigzagTest, TheSpeedRisesOnceEveryFiveHundredPoints) {
    const SpeedCase cases[] = {
        {"twelve coins", std::vector<int>(12, 100), 1.2f},
        {"one big change speeds up once", {1000}, 1.1f},
        {"and the next of any size again", {1000, 10}, 1.2f},
        {"below the first step", {499}, 1.0f},
    };
    for (const SpeedCase& c : cases) {
        Start();
        for (int v : c.changes) gc->ChangeScore(v);
        EXPECT_NEAR(kb::Time::timeScale(), c.timeScale, 1e-4f) << c.name;
        EXPECT_NEAR(gc->gameSpeed, c.timeScale, 1e-4f) << c.name;
    }
}

TEST_F(ZigzagTest, TwoDeadlyHitsInOneStepEndTheRunOnceAfterTwoSecondsAndPayOnce) {
    kb::Settings::SetInt("Money", 40);
    Start();
    gc->ChangeScore(700);  // one speed-up: game time now runs faster than real time
    WENPlayer* car = Car();
    ASSERT_NE(car, nullptr);
    kb::GameObject::SendMessageToTag("Player", "Die", 0);
    car->Die(0);
    gc->GameOver(2);
    const float died = kb::Time::time();
    ASSERT_TRUE(RunUntil([&] { return gc->isGameOver; }, 5));
    EXPECT_NEAR(kb::Time::time() - died, 2.f, 0.1f);
    EXPECT_EQ(kb::Settings::GetInt("Money"), 740);
    EXPECT_EQ(kb::Settings::GetInt("ZIGZAG_HighScore"), 700);
    Run(3);
    EXPECT_EQ(kb::Settings::GetInt("Money"), 740) << "paid again";
    EXPECT_EQ(kbtest::ModeTest::SceneName(), "ZIGZAG");
}

TEST_F(ZigzagTest, AScoreBelowTheBestLeavesItButStillPays) {
    kb::Settings::SetInt("ZIGZAG_HighScore", 5000);
    Start();
    gc->ChangeScore(300);
    gc->GameOver(0);
    Frame();
    EXPECT_EQ(kb::Settings::GetInt("ZIGZAG_HighScore"), 5000);
    EXPECT_EQ(kb::Settings::GetInt("Money"), 300);
    EXPECT_EQ(gc->highScore, 5000);
}

TEST_F(ZigzagTest, ARestartRunsAtNormalSpeed) {
    Start();
    for (int i = 0; i < 3; ++i) gc->ChangeScore(500);
    ASSERT_NEAR(kb::Time::timeScale(), 1.3f, 1e-4f);
    gc->GameOver(0);
    Frame();
    Tap("Submit");  // at the game over: play again
    Frame();
    Frame();
    auto* again = kb::FindObjectOfType<WENGameController>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, gc);
    EXPECT_EQ(again->score, 0);
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 1.f);
}

TEST_F(ZigzagTest, PauseStopsTimeAndCancelGoesBackToTheMenuAtNormalSpeed) {
    Start();
    Tap("Cancel");
    EXPECT_TRUE(gc->isPaused);
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 0.f);
    kb::Vec3 before = Car()->transform()->position();
    Run(1);
    EXPECT_EQ(Car()->transform()->position(), before);
    Tap("Submit");
    EXPECT_FALSE(gc->isPaused);
    gc->ChangeScore(600);
    gc->GameOver(0);
    Frame();
    Tap("Cancel");
    Frame();
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_NE(kb::GameObject::Find("MenuMarker"), nullptr);
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 1.f);
}

struct StoredCarCase {
    int stored;
    int driven;
};

TEST_F(ZigzagTest, TheStoredCarIsDrivenAndAnIndexOutsideTheListIsClamped) {
    for (StoredCarCase c : {StoredCarCase{2, 2}, StoredCarCase{99, 3}, StoredCarCase{-4, 0}}) {
        kb::Settings::SetInt("CurrentPlayer", c.stored);
        Start();
        EXPECT_EQ(gc->currentPlayer, c.driven) << c.stored;
        int active = 0;
        for (auto& v : gc->playerObjects) active += v && v->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, 1) << c.stored;
        ASSERT_NE(Car(), nullptr);
    }
}

TEST_F(ZigzagTest, BuyingACarTakesExactlyItsPriceAndTooLittleMoneyChangesNothing) {
    Start();
    auto* shop = kb::FindObjectOfType<WENShop>(true);
    ASSERT_NE(shop, nullptr);
    ASSERT_GE(shop->shopItems.size(), 3u);
    const int price = shop->shopItems[1].costToUnlock;
    ASSERT_GT(price, 0);
    kb::Settings::SetInt("Money", price);
    shop->gameObject()->SetActive(true);  // the shop reads the money when shown
    Frame();
    EXPECT_EQ(shop->moneyLeft, price);
    shop->BuyItem(1);
    EXPECT_EQ(kb::Settings::GetInt("Money"), 0);
    EXPECT_EQ(kb::Settings::GetInt(shop->shopItems[1].unlockKey), 1);
    EXPECT_EQ(kb::Settings::GetInt("CurrentPlayer"), 1);
    kb::Transform* tag = shop->shopItems[1].itemButton->transform()->Find("TextPrice");
    ASSERT_NE(tag, nullptr);
    EXPECT_FALSE(tag->gameObject()->activeSelf()) << "a bought car still shows its price";

    shop->BuyItem(2);  // costs more than the nothing left
    EXPECT_EQ(kb::Settings::GetInt("Money"), 0);
    EXPECT_EQ(kb::Settings::GetInt(shop->shopItems[2].unlockKey), 0);
    EXPECT_EQ(kb::Settings::GetInt("CurrentPlayer"), 1);
    shop->BuyItem(17);  // no such item
    shop->SelectItem(-1);
    EXPECT_EQ(kb::Settings::GetInt("CurrentPlayer"), 1);
    shop->BuyItem(0);  // owned from the start: chosen, free
    EXPECT_EQ(kb::Settings::GetInt("CurrentPlayer"), 0);
    EXPECT_EQ(kb::Settings::GetInt("Money"), 0);
}

}  // namespace
