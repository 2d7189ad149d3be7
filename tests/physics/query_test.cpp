// Scene queries and layers: rays against layer masks and triggers, overlaps,
// the layer ignore matrix, mesh and capsule colliders, bad mesh input.
#include "physics_fixture.h"
#include "platform/log.h"

using namespace kb;
using namespace kbtest;

namespace {

// Layer numbers are bit positions in the query masks, so the tests below pass them through Mask()
// before handing them to a query.
constexpr int kGround = 8;
constexpr int kCars = 9;

// A column of three colliders at x = z = 0 for a ray from above to cross: the trigger zone spans y
// 2.5 to 3.5, the car 0.5 to 1.5, and the road's top lies at 0. The expected distances below
// follow from these heights, so moving or resizing one object changes several tests.
struct Street : PhysicsTest {
    GameObject* road = nullptr;
    GameObject* car = nullptr;
    GameObject* zone = nullptr;
    void SetUp() override {
        // The base set-up has to come first: it makes the active scene in which the objects below
        // are created.
        PhysicsTest::SetUp();
        road = Ground();
        road->layer = kGround;
        car = Make("Car", {0, 1, 0}, "TrafficCar");
        car->layer = kCars;
        Box(car, {2, 1, 4});
        zone = Make("Zone", {0, 3, 0}, "checkpoint");
        Box(zone, {3, 1, 3}, true);
    }
};

int Mask(int layer) {
    return 1 << layer;
}

}  // namespace

TEST_F(Street, RaycastHonoursLayerMasksAndTriggerSetting) {
    struct Row {
        int mask;
        QueryTriggerInteraction q;
        const char* expectName;  // null: no hit
        float expectDistance;
    };
    // The ray starts at y = 10, so each distance is 10 minus the top of the first collider let
    // through: 10 - 3.5 = 6.5 for the zone, 10 - 1.5 = 8.5 for the car, 10 - 0 for the road. Layer
    // 3 holds nothing here, and an empty mask must hit nothing even with triggers included.
    const Row rows[] = {
        {Physics::kAllLayers, QueryTriggerInteraction::Collide, "Zone", 6.5f},
        {Physics::kAllLayers, QueryTriggerInteraction::Ignore, "Car", 8.5f},
        {Mask(kGround), QueryTriggerInteraction::Ignore, "Ground", 10.f},
        {Mask(kCars) | Mask(kGround), QueryTriggerInteraction::Ignore, "Car", 8.5f},
        {Mask(3), QueryTriggerInteraction::Ignore, nullptr, 0},
        {0, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Row& row : rows) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, row.mask, row.q);
        if (!row.expectName) {
            EXPECT_FALSE(got) << row.mask;
            continue;
        }
        ASSERT_TRUE(got) << row.mask;
        EXPECT_EQ(hit.gameObject()->name(), row.expectName);
        EXPECT_NEAR(hit.distance, row.expectDistance, 1e-3f);
        EXPECT_NEAR(hit.point.y, 10 - row.expectDistance, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    }
    // Too short a ray misses; the default mask sees triggers by the global setting.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5.f));
    // Length 7 reaches the zone at 6.5 but not the car at 8.5, so the answer depends on the
    // trigger setting alone.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 7.f));
    Physics::queriesHitTriggers = false;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 7.f));
    // The setting is static and not part of the fixture, so it is put back for whatever runs next.
    Physics::queriesHitTriggers = true;
}

TEST_F(Street, RaycastAllIsNearestFirstAndBodiesNameTheirCollider) {
    // The body is added to the car only, so the hits must report it there and null for the static
    // road.
    Rigidbody* rb = Body(car, 1000, true);
    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject(), zone);
    EXPECT_EQ(hits[1].collider->gameObject(), car);
    EXPECT_EQ(hits[1].rigidbody, rb);
    EXPECT_EQ(hits[2].collider->gameObject(), road);
    EXPECT_EQ(hits[2].rigidbody, nullptr);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
}

TEST_F(Street, QueriesSeeMovedTransformsAfterSync) {
    // The step makes the world take in the car at x = 0, which gives the move below an older pose
    // to differ from.
    Steps(1);
    car->transform()->setPosition({20, 1, 0});
    // Until the next step (or a sync), queries see the world as it was.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Mask(kCars)));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, Mask(kCars)));
    EXPECT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, 100, Mask(kCars)));
}

TEST_F(Street, OverlapSphereUsesTheRealShapes) {
    // The car spans x in [-1, 1], y in [0.5, 1.5], z in [-2, 2].
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 0.1f)), std::vector<std::string>{"Car"});
    // Bounding boxes would overlap at this corner; the sphere itself does not reach the car.
    EXPECT_TRUE(Physics::OverlapSphere({1.5f, 2.0f, 2.5f}, 0.8f, Mask(kCars)).empty());
    // The car's nearest corner is (1, 1.5, 2). From the centre above it is 0.5 away on each axis,
    // about 0.87 in all and beyond the radius of 0.8; here it is 0.3 on each axis, about 0.52, and
    // within it.
    EXPECT_EQ(names(Physics::OverlapSphere({1.3f, 1.8f, 2.3f}, 0.8f, Mask(kCars))),
              std::vector<std::string>{"Car"});
    // The sphere spans y 1.4 to 2.6 and so dips 0.1 into both the car and the zone. The comparison
    // covers order as well: the car, made first, is expected first.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 2.f, 0}, 0.6f)),
              (std::vector<std::string>{"Car", "Zone"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 2.f, 0}, 0.6f, Physics::kAllLayers,
                                           QueryTriggerInteraction::Ignore)),
              std::vector<std::string>{"Car"});
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 0.2f, Mask(kGround)));
    EXPECT_FALSE(Physics::CheckSphere({0, 0.3f, 5}, 0.2f, Mask(kGround)));
    EXPECT_EQ(names(Physics::OverlapBox({0, 1, 0}, {0.1f, 0.1f, 0.1f})),
              std::vector<std::string>{"Car"});
}

TEST_F(Street, IgnoredLayersNeitherCollideNorTrigger) {
    // Drops a unit box at x = 5, clear of the car and the zone, so that only the road can stop it.
    auto drop = [&](int layer) {
        GameObject* g = Make("Drop", {5, 2, 0}, "Player");
        g->layer = layer;
        Box(g, {1, 1, 1});
        Body(g);
        return g;
    };
    GameObject* a = drop(10);
    Physics::IgnoreLayerCollision(10, kGround);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGround, 10));
    // 60 steps are 1.2 s, in which free fall covers about 7 m: from y = 2 to about -5, well past
    // the limit of -3.
    Steps(60);
    EXPECT_LT(a->transform()->position().y, -3.f) << "fell through the ignored ground";
    Physics::IgnoreLayerCollision(10, kGround, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kGround, 10));
    GameObject* b = drop(10);
    Steps(60);
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.05f);

    // Triggers too.
    Physics::IgnoreLayerCollision(11, 12);
    GameObject* t = Make("T", {40, 5, 0});
    t->layer = 11;
    Box(t, {2, 2, 2}, true);
    Recorder* tl = t->AddComponent<Recorder>();
    GameObject* k = Make("K", {40, 5, 0}, "Player");
    k->layer = 12;
    Box(k, {1, 1, 1});
    // Kinematic, so gravity does not carry it out of the trigger while the layers are being
    // changed.
    Body(k, 1, true);
    Steps(2);
    EXPECT_TRUE(tl->log.empty());
    k->layer = 13;  // a layer change takes effect at the next step
    Steps(1);
    EXPECT_EQ(tl->Count("TriggerEnter:Player"), 1);
    Physics::IgnoreLayerCollision(99, 1);  // out of range: logged, nothing changes
}

TEST_F(PhysicsTest, MeshColliderGroundAndBadMeshes) {
    MemoryLogSink logs;
    GameObject* road = Make("Road", {0, 0, 0});
    auto* mesh = road->AddComponent<MeshCollider>();
    // Both triangles are wound so that (v1 - v0) x (v2 - v0) points up, towards the ball and the
    // ray.
    mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    GameObject* ball = Make("Ball", {0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Body(ball);
    Steps(100);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);

    GameObject* bad = Make("Bad", {30, 0, 0});
    auto* broken = bad->AddComponent<MeshCollider>();
    broken->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 1, 7});
    Steps(1);
    EXPECT_TRUE(logs.Contains("triangle index 7"));
    // The ray passes over the area of the three valid corners, so a miss shows that the mesh was
    // left out.
    EXPECT_FALSE(Physics::Raycast({30.5f, 5, -0.5f}, {0, -1, 0}, 10));
    // Fixing the mesh brings it in.
    broken->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}, {0, 2, 1});
    Steps(1);
    EXPECT_TRUE(Physics::Raycast({30.5f, 5, -0.5f}, {0, -1, 0}, 10));
}

TEST_F(PhysicsTest, ConvexMeshTriggerNoticesWhatIsInside) {
    GameObject* zone = Make("Zone", {0, 0, 0}, "stand");
    auto* hull = zone->AddComponent<MeshCollider>();
    hull->convex = true;
    hull->isTrigger = true;
    // Eight corners of a 4 m cube and no triangle list. The small sphere at the centre touches no
    // face, so it is noticed only if the hull counts as solid.
    hull->SetMesh({{-2, -2, -2},
                   {2, -2, -2},
                   {2, 2, -2},
                   {-2, 2, -2},
                   {-2, -2, 2},
                   {2, -2, 2},
                   {2, 2, 2},
                   {-2, 2, 2}},
                  {});
    Recorder* log = zone->AddComponent<Recorder>();
    GameObject* p = Make("P", {0, 0, 0}, "Player");
    p->AddComponent<SphereCollider>()->radius = 0.2f;
    Body(p, 1, true);
    Steps(2);
    // Two steps have run, yet the entry must be reported once.
    EXPECT_EQ(log->Count("TriggerEnter:Player"), 1);
}

TEST_F(PhysicsTest, CapsuleAndScaledColliders) {
    GameObject* pole = Make("Pole", {0, 0, 0});
    auto* cap = pole->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 4;
    cap->direction = 2;  // along z
    pole->transform()->setLocalScale({2, 2, 1});
    RaycastHit hit;
    // Scaled, the capsule has radius 1 and still length 4, as z is not scaled. Its straight part
    // covers z from -1 to 1, so a ray at 0.5 meets the full radius.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0.5f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.f, 1e-4f);  // radius 0.5 scaled by 2
    EXPECT_FALSE(Physics::Raycast({0, 10, 2.2f}, {0, -1, 0}, hit)) << "caps end at z = 2";
    EXPECT_TRUE(cap->Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
    Vec3 c = cap->ClosestPoint({0, 5, 0});
    EXPECT_NEAR(c.y, 1.f, 1e-3f);
}

// Wheels measure the road with rays a few decimetres long over boxes hundreds of
// metres big: the distance must be exact there too.
TEST_F(PhysicsTest, RaysAreExactOnLargePrimitives) {
    // Box, dome and pipe all have their highest point at y = 0, so a ray's expected distance is
    // simply its starting height. Separate layers let each row pick one shape out of the overlap.
    GameObject* road = Make("Road", {0, -0.5f, 0});
    Box(road, {1200, 1, 1200});
    GameObject* dome = Make("Dome", {0, -400, 0});
    dome->AddComponent<SphereCollider>()->radius = 400;
    GameObject* pipe = Make("Pipe", {0, 0, 0});
    auto* cap = pipe->AddComponent<CapsuleCollider>();
    cap->radius = 300;
    cap->height = 2000;
    cap->direction = 0;
    pipe->transform()->setPosition({0, -300, 0});
    pipe->layer = 3;
    dome->layer = 4;
    struct Row {
        int mask;
        Vec3 origin;
        float expect;
    };
    // The first row lies 10 m from the road's edges. The last meets the pipe at x = 700, where the
    // straight part (2000 / 2 - 300) passes into the cap.
    const Row rows[] = {
        {1 << 0, {590, 0.4f, -590}, 0.4f},    {1 << 0, {-3, 0.37f, 2}, 0.37f},
        {1 << 0, {321.5f, 0.05f, 17}, 0.05f}, {1 << 4, {0, 0.3f, 0}, 0.3f},
        {1 << 3, {700, 0.25f, 0}, 0.25f},
    };
    for (const Row& row : rows) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(row.origin, {0, -1, 0}, hit, 1, row.mask)) << row.origin.x;
        // The tolerance is tight for floats: near 400 squared, neighbouring values are already
        // about 0.016 apart.
        EXPECT_NEAR(hit.distance, row.expect, 1e-4f) << row.origin.x;
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    }
}

TEST(LayerNames, DefaultsNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Road"), -1);
    LayerMask::SetLayerName(8, "Road");
    LayerMask::SetLayerName(40, "Nowhere");  // refused with a log line
    EXPECT_EQ(LayerMask::LayerToName(8), "Road");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Unknown names add no bit, although NameToLayer gives -1 for them. The result is 256 + 16 =
    // 272.
    EXPECT_EQ(LayerMask::GetMask({"Road", "Water", "Unknown"}), (1 << 8) | (1 << 4));
    EXPECT_EQ(Physics::kDefaultRaycastLayers & (1 << 2), 0);
    // Layer names are set through static calls and this test has no fixture, so it takes its own
    // name back.
    LayerMask::SetLayerName(8, "");
}
