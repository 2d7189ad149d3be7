// The coin rule on a coin level of the real content: the n-th coin adds n to
// the saved balance at once, and the twentieth (Constants::CoinsLimit) starts
// the level's completion, the nineteenth does not.
#include "core/Constants.h"
#include "route/PlayerTriggerListener.h"
#include "route_fixture.h"

namespace {

using kbtest::RouteTest;

TEST_F(RouteTest, TheTwentiethCoinOfACoinLevelCompletesItAndEachCoinPaysItsNumber) {
    Level(0, 3);
    ASSERT_TRUE(gm->leveldata->Iscoin);
    auto* router = bus->GetComponent<kb::PlayerTriggerListener>();
    ASSERT_NE(router, nullptr);
    std::vector<kb::Collider*> coins;
    kb::Transform* route = kb::GameObject::Find("Level/Route")->transform();
    for (int i = 0; i < route->childCount(); ++i) {
        kb::GameObject* g = route->GetChild(i)->gameObject();
        if (g->tag() == "Coins") coins.push_back(g->GetComponent<kb::Collider>());
    }
    const int limit = static_cast<int>(kb::Constants::CoinsLimit);
    ASSERT_GE(static_cast<int>(coins.size()), limit);
    const int before = db->Prefs().goldCoins;
    for (int n = 1; n < limit; ++n) {
        router->OnTriggerEnter(*coins[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(db->Prefs().goldCoins, before + n * (n + 1) / 2) << n;
    }
    Step(5);
    EXPECT_FALSE(gc->lvelcongrats) << "19 coins are not enough";
    router->OnTriggerEnter(*coins[static_cast<size_t>(limit - 1)]);
    EXPECT_EQ(db->Prefs().goldCoins, before + limit * (limit + 1) / 2);
    Step(5);
    EXPECT_TRUE(gc->lvelcongrats);
    EXPECT_FALSE(coins[0]->gameObject()->activeSelf()) << "a coin is taken once";
}

}  // namespace
