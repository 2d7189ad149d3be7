// The physics world belongs to its engine: made with it, before any collider
// asks, and gone with it; a second engine starts from an empty world.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/world.h"
#include "platform/physics.h"

namespace {

using kb::physics_detail::Current;

TEST(PhysicsWorldTest, IsMadeWithItsEngineAndGoesWithIt) {
    EXPECT_EQ(Current(), nullptr);  // no engine, no world
    kb::physics_detail::World* first = nullptr;
    {
        kb::Engine engine;
        first = Current();
        ASSERT_NE(first, nullptr) << "made with the engine, not on first use";
        EXPECT_EQ(first->engine, &engine);
        EXPECT_TRUE(first->colliders.empty());
        kb::GameObject* g = kb::GameObject::Create("Ground");
        g->AddComponent<kb::BoxCollider>()->size = {10, 1, 10};
        EXPECT_EQ(Current(), first);
        EXPECT_EQ(first->colliders.size(), 1u);
        EXPECT_TRUE(kb::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
    }
    EXPECT_EQ(Current(), nullptr);
    kb::Engine again;
    ASSERT_NE(Current(), nullptr);
    EXPECT_TRUE(Current()->colliders.empty()) << "nothing of the first engine's world is left";
    EXPECT_FALSE(kb::Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

}  // namespace
