// The police chase on its real scene: a chaser's hits keep their interval,
// items pay score or health, a wreck slows time and ends the game 1.2 s of
// game time later paying once, the money is the one the zigzag run fills, and
// the car shop takes exactly a car's price.
#include <cmath>
#include <string>
#include <vector>

#include "modes/chase/QRVCar.h"
#include "modes/chase/QRVGameController.h"
#include "modes/chase/QRVItem.h"
#include "modes/chase/QRVShop.h"
#include "modes/chase/QRVSpawnAroundObject.h"
#include "modes/zigzag/WENGameController.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "tests/modes/mode_fixture.h"

namespace {

using kb::Tramond::QRVCar;
using kb::Tramond::QRVGameController;
using kb::Tramond::QRVShop;

// The helpers build on each other: Open loads the scene and finds its controller and shop, Play
// also starts a game and fills car, and Place needs car and so works only after Play. The pointers
// belong to the loaded scene and are set anew by each Open.
class ChaseTest : public kbtest::ModeTest {
  protected:
    void Open() {
        Load("PoliceChase");
        gc = kb::FindObjectOfType<QRVGameController>();
        ASSERT_NE(gc, nullptr);
        // Load builds the scene at the end of its frame, so this further frame is the one in which
        // its objects start.
        Frame();
        shop = kb::FindObjectOfType<QRVShop>(true);
        ASSERT_NE(shop, nullptr);
    }
    // Starts the game with the shop's first car and no spawning, so the test
    // places what meets the car.
    void Play() {
        Open();
        ASSERT_TRUE(shop->gameObject()->activeSelf()) << "the shop opens first";
        shop->SelectItem();
        ASSERT_TRUE(gc->gameStarted);
        gc->GetComponent<kb::Tramond::QRVSpawnAroundObject>()->isSpawning = false;
        Run(1.2f);  // past the start delay
        car = gc->playerObject.get();
        ASSERT_NE(car, nullptr);
        ASSERT_TRUE(car->gameObject()->CompareTag("Player"));
        // Without speed the car stays where it is, so a copy placed at its position overlaps it.
        car->speed = 0;
    }
    // A copy of a template of the scene's "Templates", placed on the car.
    kb::GameObject* Place(const std::string& name) {
        // A missing template is a non-fatal failure here and gives null, which is why the callers
        // that need the copy assert on the result.
        kb::Transform* tmpl = nullptr;
        for (kb::GameObject* g : engine_->activeScene()->GetRootGameObjects())
            if (g->name() == "Templates") tmpl = g->transform()->Find(name);
        EXPECT_NE(tmpl, nullptr) << name;
        if (!tmpl) return nullptr;
        kb::GameObject* copy =
            kb::Instantiate(tmpl->gameObject(), car->transform()->position(), kb::Quat::identity());
        // The copy is switched on explicitly, so it takes part even if its template is inactive.
        copy->SetActive(true);
        return copy;
    }

    QRVGameController* gc = nullptr;
    QRVShop* shop = nullptr;
    QRVCar* car = nullptr;
};

TEST_F(ChaseTest, AChaserTouchingThePlayerHitsAtMostOncePerItsHurtDelay) {
    Play();
    const float start = car->health;
    kb::GameObject* cop = Place("PoliceCar");
    ASSERT_NE(cop, nullptr);
    auto* chaser = cop->GetComponent<QRVCar>();
    const float delay = chaser->hurtDelay;
    // At 30 frames a second this is more than 15 frames, enough to tell a hit on every frame from
    // a hit once per delay.
    ASSERT_GT(delay, 0.5f);
    // The times the player's car lost health while the chaser sat on it.
    std::vector<float> hits;
    float last = start;
    // The window closes midway between two hits. With a delay of 1 s it lasts 2.5 s: hits fall
    // near 0, 1 and 2 s, and the one due at 3 s stays outside.
    for (float t = 0; t < delay * 2.5f; t += kDt) {
        Frame();
        // Stopped again after every frame, so the chaser does not drive off the car and break the
        // contact.
        chaser->speed = 0;
        chaser->health = chaser->healthMax;  // it must outlast the player's own hits
        if (car->health < last) hits.push_back(kb::Time::time());
        last = car->health;
    }
    ASSERT_EQ(hits.size(), 3u) << "hits at about 0, one delay and two delays";
    for (size_t i = 1; i < hits.size(); ++i)
        EXPECT_GE(hits[i] - hits[i - 1], delay - 1e-3f) << "hit " << i << " came too soon";
    // Three losses that add up to three times the damage also show that no single frame carried
    // two hits.
    EXPECT_FLOAT_EQ(car->health, start - 3 * static_cast<float>(chaser->damage));
}

TEST_F(ChaseTest, ItemsPayScoreOrHealthOnceAndHealthStopsAtItsMaximum) {
    Play();
    // The running score would add points during the waits below and hide what the item itself
    // paid.
    gc->CancelInvoke("ScorePerSecond");
    const int score = gc->score;
    ASSERT_NE(Place("Cash"), nullptr);
    Run(0.2f);
    EXPECT_EQ(gc->score, score + 100);
    Run(0.5f);
    EXPECT_EQ(gc->score, score + 100) << "an item paid twice";

    // From full health h the steps are h - 5, then h - 2 after the first repair. The second would
    // give h + 1 and has to be cut to h.
    car->ChangeHealth(-5);
    const float hurt = car->health;
    ASSERT_NE(Place("Repair"), nullptr);
    Run(0.2f);
    EXPECT_FLOAT_EQ(car->health, hurt + 3);
    ASSERT_NE(Place("Repair"), nullptr);
    Run(0.2f);
    EXPECT_FLOAT_EQ(car->health, car->healthMax);
}

TEST_F(ChaseTest, AWreckSlowsTimeStopsTheScoreAndEndsTheGameOnceAfterItsDelay) {
    // Starting from a sum other than zero shows that the score is added to the stored money and
    // does not replace it.
    kb::Settings::SetInt("Money", 25);
    Play();
    Run(2);
    const int score = gc->score;
    ASSERT_GT(score, 0) << "the score counts by the second";
    car->ChangeHealth(-car->health);
    car->ChangeHealth(-1);  // further contact at zero health changes nothing
    // The wreck has already begun the ending, so this second request must not lead to a second
    // payment.
    gc->GameOver(1.2f);
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 0.5f);
    const float wreck = kb::Time::time();
    const float wreckReal = kb::Time::unscaledTime();
    EXPECT_FALSE(gc->gameOverCanvas->activeSelf());
    // RunUntil counts unscaled seconds. At half speed the 1.2 s of game time take 2.4 s of them,
    // so a limit of 4 leaves room.
    ASSERT_TRUE(RunUntil([&] { return gc->gameOverCanvas->activeSelf(); }, 4));
    EXPECT_NEAR(kb::Time::time() - wreck, 1.2f, 0.05f);
    EXPECT_NEAR(kb::Time::unscaledTime() - wreckReal, 2.4f, 0.1f);
    EXPECT_EQ(kb::Settings::GetInt("Money"), 25 + score);
    EXPECT_EQ(kb::Settings::GetInt("PoliceChaseHighScore"), score);
    for (const char* path : {"Base/TextScore", "Base/TextHighScore"}) {
        kb::Transform* label = gc->gameOverCanvas->transform()->Find(path);
        ASSERT_NE(label, nullptr) << path;
        const std::string& shown = label->gameObject()->GetComponent<kb::Text>()->text;
        // Only what follows the last space is compared, so the label's wording may change. Without
        // a space rfind gives npos, adding 1 wraps to 0, and the whole text is compared.
        EXPECT_EQ(shown.substr(shown.rfind(' ') + 1), std::to_string(score)) << path;
    }
    Run(3);
    EXPECT_EQ(gc->score, score) << "the score went on after the wreck";
    EXPECT_EQ(kb::Settings::GetInt("Money"), 25 + score) << "paid again";
    // Tap runs the frame with the button down and leaves the release for the next one, which is
    // the Frame below.
    Tap("Submit");  // drive again
    Frame();
    EXPECT_FLOAT_EQ(kb::Time::timeScale(), 1.f);
}

TEST_F(ChaseTest, TheChaseSpendsTheMoneyTheZigzagRunEarned) {
    // 100 stored plus 700 earned is exactly the 800 that the shop's second car costs, so the
    // purchase must leave nothing.
    kb::Settings::SetInt("Money", 100);
    Load("ZIGZAG");
    auto* zz = kb::FindObjectOfType<kb::Zigzag::WENGameController>();
    ASSERT_NE(zz, nullptr);
    Frame();
    zz->ChangeScore(700);
    zz->GameOver(0);
    Frame();
    ASSERT_EQ(kb::Settings::GetInt("Money"), 800);
    Open();
    EXPECT_EQ(shop->moneyLeft, 800);
    shop->ChangeItem(1);
    ASSERT_EQ(shop->items[1].price, 800);
    shop->SelectItem();  // buys the car with all of it
    EXPECT_EQ(kb::Settings::GetInt("Money"), 0);
}

TEST_F(ChaseTest, BuyingACarTakesExactlyItsPriceAndAFurtherSelectDrivesIt) {
    Open();
    shop->ChangeItem(1);
    // Price and key are read from the scene's own shop, so the test holds when the car is priced
    // differently.
    const int price = shop->items[1].price;
    const std::string key = shop->LockKey(1);
    ASSERT_FALSE(key.empty());
    // One below the price here and exactly the price further down: together they pin the limit at
    // which a purchase goes through.
    kb::Settings::SetInt("Money", price - 1);
    shop->gameObject()->SetActive(false);
    shop->gameObject()->SetActive(true);  // shown again: reads the money
    shop->ChangeItem(1);
    shop->SelectItem();
    EXPECT_EQ(kb::Settings::GetInt("Money"), price - 1) << "bought with too little money";
    EXPECT_FALSE(gc->gameStarted);

    kb::Settings::SetInt("Money", price);
    shop->gameObject()->SetActive(false);
    shop->gameObject()->SetActive(true);
    shop->ChangeItem(1);
    shop->SelectItem();
    EXPECT_EQ(kb::Settings::GetInt("Money"), 0);
    EXPECT_EQ(kb::Settings::GetInt(key), 1);
    EXPECT_FALSE(gc->gameStarted) << "buying is not driving";
    shop->SelectItem();
    ASSERT_TRUE(gc->gameStarted);
    ASSERT_NE(gc->playerObject.get(), nullptr);
    // The car put into play carries the same name as the key under which its purchase was stored.
    EXPECT_EQ(gc->playerObject->gameObject()->name(), key);
    EXPECT_EQ(kb::Settings::GetInt("CurrentCar"), 1);
}

TEST_F(ChaseTest, AStoredCarOutsideTheListIsClampedAndTheStatBarsFollowTheCar) {
    // This has to be stored before Open, because the shop picks its current car while the scene
    // starts.
    kb::Settings::SetInt("CurrentCar", 42);
    Open();
    EXPECT_EQ(shop->currentItem, static_cast<int>(shop->items.size()) - 1);
    kb::Transform* bar = shop->transform()->Find("Base/Stats/Health/Full");
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->gameObject()->GetComponent<kb::Image>();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.f) << "the toughest car fills the health bar";
    // A step far below the list must end at the first car, the lower counterpart of the stored 42
    // that ended at the last.
    shop->ChangeItem(-100);
    EXPECT_EQ(shop->currentItem, 0);
    EXPECT_LT(fill->fillAmount.value(), 1.f);
}

TEST_F(ChaseTest, TheWrapAroundAreaMovesACarToTheOppositeEdge) {
    Open();
    gc->gameArea = {10, 10};
    struct Case {
        kb::Vec3 in, out;
    };
    // An area of 10 by 10 has its edges at -5 and 5, and a car past one is moved by 10: x 5.1
    // becomes -4.9, z 6 becomes -4. The last case lies inside on both axes and must come back
    // unchanged.
    for (Case c : {Case{{5.1f, 0, 0}, {-4.9f, 0, 0}}, Case{{-5.5f, 0, 2}, {4.5f, 0, 2}},
                   Case{{1, 0, 6}, {1, 0, -4}}, Case{{4, 0, -4}, {4, 0, -4}}}) {
        kb::Vec3 w = gc->Wrap(c.in);
        EXPECT_NEAR(w.x, c.out.x, 1e-4f);
        EXPECT_NEAR(w.z, c.out.z, 1e-4f);
    }
}

TEST_F(ChaseTest, AChaserKeepsItsHeadingWhileThePlayerLiesWithinItsChaseAngle) {
    Play();
    kb::GameObject* cop = Place("PoliceCar");
    // The copy gets a frame to start before its settings are changed.
    Frame();
    auto* chaser = cop->GetComponent<QRVCar>();
    // With avoidance off, the steering depends on the angle to the target alone.
    chaser->avoidObstacles = false;
    chaser->chaseAngle = 30;
    cop->transform()->setPosition(car->transform()->position() - kb::Vec3{0, 0, 20});
    cop->transform()->setRotation(kb::Quat::Euler(0, 0, 0));
    struct Case {
        kb::Vec3 target;
        float steering;
    };
    kb::Vec3 c = cop->transform()->position();
    // Seen from a chaser facing +Z, 5 across and 20 ahead is about 14 degrees, inside the 30, so
    // it goes straight. 15 across and 10 ahead is about 56 degrees and needs a turn, 1 to the
    // right and -1 to the left.
    for (Case k : {Case{c + kb::Vec3{5, 0, 20}, 0}, Case{c + kb::Vec3{15, 0, 10}, 1},
                   Case{c + kb::Vec3{-15, 0, 10}, -1}}) {
        // No frame runs between setting the target and asking for the steering, so the chaser's
        // own update cannot replace the target.
        chaser->targetPosition = k.target;
        EXPECT_EQ(chaser->ChaseSteering(), k.steering);
    }
}

}  // namespace
