// Bodies as levels assemble them: copied from templates, built of child
// colliders that may move on the body.
#include "physics_fixture.h"

using namespace kb;
using namespace kbtest;

// A body with a trigger child is built in the template scene, where rays must not find it, and
// then copied into the world. The copy must bring its own mass, constraints, trigger flag and
// working collider.
TEST_F(PhysicsTest, TemplateCopiesCarryTheirPhysicsSettings) {
    engine.SetSceneForNewObjects(engine.templateScene());
    GameObject* prefab = GameObject::Create("BusTemplate");
    prefab->setTag("Player");
    // The box is 2 high and centred 1 above the origin, so its underside is at the object's own
    // height: 1 - 2 / 2 = 0.
    Box(prefab, {2, 2, 6})->center = {0, 1, 0};
    Rigidbody* tb = Body(prefab, 12000);
    tb->drag = 0.01f;
    tb->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    GameObject* sensor = GameObject::Create("Sensor");
    sensor->transform()->SetParent(prefab->transform(), false);
    Box(sensor, {3, 3, 8}, true);
    engine.SetSceneForNewObjects(nullptr);
    Steps(2);
    // The template itself is not in the world.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20));

    // The ground comes only after the raycast above, which reaches down to y = -10 and would hit
    // it.
    Ground();
    GameObject* bus = Instantiate(prefab, Vec3{0, 3, 0}, Quat::identity());
    Rigidbody* rb = bus->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 12000.f);
    EXPECT_EQ(rb->constraints, tb->constraints);
    ASSERT_NE(bus->transform()->Find("Sensor"), nullptr);
    EXPECT_TRUE(
        bus->transform()->Find("Sensor")->gameObject()->GetComponent<BoxCollider>()->isTrigger);
    Steps(100);
    // The sensor reaches 1.5 below the origin, so if it were copied as a solid collider the bus
    // would come to rest near y = 1.5 instead of 0.
    EXPECT_NEAR(bus->transform()->position().y, 0, 0.05f) << "landed on its box collider";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject(), bus);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 2, 0.05f);
}

TEST_F(PhysicsTest, ChildColliderMovedOnItsBodyReshapesIt) {
    GameObject* bus = Make("Bus", {0, 5, 0}, "Player");
    Box(bus, {2, 1, 4});
    Body(bus, 1, true);
    GameObject* door = Make("Door", {0, 0, 0});
    door->transform()->SetParent(bus->transform(), false);
    // The bus's own box ends at z = 2 and the door covers z from 2.5 to 3.5, so a ray down at z =
    // 3 can meet only the door.
    door->transform()->setLocalPosition({0, 0, 3});
    Box(door, {1, 1, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), door);
    // The door has no Rigidbody of its own, so the hit names the door's collider but the body of
    // its parent.
    EXPECT_EQ(hit.rigidbody, bus->GetComponent<Rigidbody>());
    door->transform()->setLocalPosition({0, 0, 6});
    Steps(1);
    // The door now covers z from 5.5 to 6.5; a hit here would mean its old shape was left behind
    // on the body.
    EXPECT_FALSE(Physics::Raycast({0, 10, 3}, {0, -1, 0}, 20));
    ASSERT_TRUE(Physics::Raycast({0, 10, 6}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), door);
    // Disabling the child's collider takes it off the body at once.
    door->GetComponent<BoxCollider>()->setEnabled(false);
    // No step runs after the disabling, so the query itself must already see the change.
    EXPECT_FALSE(Physics::Raycast({0, 10, 6}, {0, -1, 0}, 20));
    // The bus's own box still answers, so only the door's shape has gone.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20));
}
