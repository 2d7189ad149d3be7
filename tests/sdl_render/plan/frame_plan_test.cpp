// The frame's plan without a window: which static renderers share a batch,
// when batches are rebuilt, what stays an item, which lamps light a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "engine/core/engine.h"
#include "frontends/sdl/render/frame_plan.h"
#include "frontends/sdl/render/mesh_library.h"
#include "platform/render.h"

namespace {

using kb::Vec3;

// Builds small scenes of boxes and point lamps, runs a frame and lets the tests look at the
// resulting plan. Boxes hang under `root` unless given another parent, so Combine(root) marks just
// the scenery static. Materials and settings are global, so SetUp resets them before each scene is
// built.
class FramePlanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        kb::Materials::Clear();
        kb::QualitySettings::Reset();
        kb::RenderSettings::Reset();
        engine = std::make_unique<kb::Engine>();
        engine->ResetActiveScene("Plan");
        root = kb::GameObject::Create("Scenery");
    }
    void TearDown() override {
        // The plan's items point at renderers, so it is emptied before the engine goes.
        plan.Clear();
        engine.reset();
        kb::Materials::Clear();
    }
    // `scale` is the full size, while `boxes` keeps half of it: {2, 2, 2} at (5, 1, 5) is stored
    // as half size 1 and spans x 4 to 6. The entry is written once, so a test that moves or turns
    // the box later must not rely on it.
    kb::MeshRenderer* Box(Vec3 pos, Vec3 scale, kb::Material* m, kb::GameObject* parent = nullptr,
                          const std::string& mesh = "box") {
        auto* g = kb::GameObject::Create("Box");
        g->transform()->SetParent((parent ? parent : root)->transform());
        g->transform()->setPosition(pos);
        g->transform()->setLocalScale(scale);
        g->AddComponent<kb::MeshFilter>()->mesh = mesh;
        auto* r = g->AddComponent<kb::MeshRenderer>();
        r->setSharedMaterial(m);
        boxes[r->rendererId()] = {pos, scale * 0.5f};
        return r;
    }
    // Made without a parent, apart from the scenery that is handed to Combine.
    kb::Light* Lamp(Vec3 pos, float range) {
        auto* g = kb::GameObject::Create("Lamp");
        g->transform()->setPosition(pos);
        auto* l = g->AddComponent<kb::Light>();
        l->type = kb::LightType::Point;
        l->range = range;
        l->intensity = 1.5f;
        return l;
    }
    // One frame of game logic (deferred destruction included), then the plan.
    void Frame() {
        engine->Frame(0.02f);
        plan.Gather(meshes);
    }
    const kb::StaticBatches& batches() const { return plan.batches(); }
    // Tests compare the ids of two frames to tell batches that were kept from ones that were built
    // anew.
    std::set<unsigned long long> BatchIds() const {
        std::set<unsigned long long> ids;
        for (const auto& b : batches().batches()) ids.insert(b->id);
        return ids;
    }
    // The lamps of `lamps` in the slots, by their position.
    static std::set<const kb::Light*> Chosen(const kb::LampSlots& slots,
                                             const std::vector<kb::Light*>& lamps) {
        std::set<const kb::Light*> out;
        // Each slot takes four floats, the position in the first three. Lamps are matched to
        // within 0.001 m, so those of one test must stand at different places.
        for (int i = 0; i < slots.chosen; ++i)
            for (kb::Light* l : lamps)
                if (Distance(l->transform()->position(), {slots.pos[i * 4], slots.pos[i * 4 + 1],
                                                          slots.pos[i * 4 + 2]}) < 1e-3f)
                    out.insert(l);
        return out;
    }
    // Clamping the lamp's position to the box gives the box's nearest point, and the lamp reaches
    // it when that point is strictly nearer than the range. A lamp at (10, 5, 30) with range 9 and
    // a box spanning x 16 to 28 with its top at 0.1: the squared distance is 6 * 6 + 4.9 * 4.9 =
    // 60.01, under 81, so it counts.
    static int LampsReaching(const std::vector<kb::Light*>& lamps, Vec3 c, Vec3 h) {
        int n = 0;
        for (kb::Light* l : lamps) {
            Vec3 p = l->transform()->position();
            Vec3 q{std::clamp(p.x, c.x - h.x, c.x + h.x), std::clamp(p.y, c.y - h.y, c.y + h.y),
                   std::clamp(p.z, c.z - h.z, c.z + h.z)};
            if ((q - p).sqrLength() < l->range * l->range) ++n;
        }
        return n;
    }

    std::unique_ptr<kb::Engine> engine;
    kb::GameObject* root = nullptr;
    // The world box (centre, half size) of every box made, by renderer id
    // (unturned boxes only).
    std::map<unsigned long long, std::pair<Vec3, Vec3>> boxes;
    kb::MeshLibrary meshes;
    kb::FramePlan plan;
};

constexpr float kCell = kb::StaticBatches::kCellSize;

// ---- grouping ------------------------------------------------------------------

struct GridCase {
    int cellsX, cellsZ;
    int perSide;    // boxes along each side of a cell
    int materials;  // used in turn
};

class BatchGridTest : public FramePlanTest, public ::testing::WithParamInterface<GridCase> {};

// Notes for each box the material and cell it should end up under while placing it, then checks
// every batch's members against those notes.
TEST_P(BatchGridTest, MakesOneBatchPerMaterialPerCell) {
    const GridCase c = GetParam();
    // Each with a texture of its own: materials that differ only in colour
    // would share a batch (see below).
    const char* textures[] = {"builtin/checker", "builtin/asphalt", "builtin/grass"};
    std::vector<kb::Material*> mats;
    // A grid case may ask for three materials at most, one for each texture above.
    for (int i = 0; i < c.materials; ++i) {
        mats.push_back(kb::Materials::Create("Paint" + std::to_string(i)));
        mats.back()->setMainTexture(textures[i]);
    }
    struct Expect {
        const kb::Material* material;
        long long cell;
    };
    std::map<unsigned long long, Expect> expected;
    // Keeps every centre more than 8 m from the cell's borders, so a 2 m box never straddles two
    // cells. With one box a side it sits at 8 + (kCell - 16) / 2, the middle of the cell.
    float step = (kCell - 16) / static_cast<float>(c.perSide);
    for (int cx = 0; cx < c.cellsX; ++cx)
        for (int cz = 0; cz < c.cellsZ; ++cz)
            for (int i = 0; i < c.perSide; ++i)
                for (int j = 0; j < c.perSide; ++j) {
                    Vec3 p{
                        static_cast<float>(cx) * kCell + 8 + step * (static_cast<float>(i) + 0.5f),
                        1,
                        static_cast<float>(cz) * kCell + 8 + step * (static_cast<float>(j) + 0.5f)};
                    // Materials alternate along the diagonals. i + j takes 2 * perSide - 1
                    // different values, so a new grid case needs no more materials than that for
                    // each to turn up in every cell, which the count of batches below relies on.
                    kb::Material* m = mats[static_cast<size_t>(i + j) % mats.size()];
                    auto* r = Box(p, {2, 2, 2}, m);
                    expected[r->rendererId()] = {m, kb::StaticBatches::CellOf(p)};
                }
    // Combine returns how many renderers it marked: the case {2, 2, 3, 2} has 4 cells of 9 boxes,
    // so 36.
    EXPECT_EQ(kb::StaticBatching::Combine(root), static_cast<int>(expected.size()));
    Frame();

    EXPECT_TRUE(plan.items().empty());
    // For the case {3, 1, 2, 3} this is min(3, 4) = 3, and with 3 cells the plan must hold 9
    // batches.
    int perCell = std::min(c.materials, c.perSide * c.perSide);
    ASSERT_EQ(batches().batches().size(), static_cast<size_t>(c.cellsX * c.cellsZ * perCell));
    std::set<unsigned long long> seen;
    for (const auto& b : batches().batches()) {
        ASSERT_FALSE(b->members.empty());
        // All members use the very same material, so there are no differing colours or tilings to
        // put into the vertices.
        EXPECT_FALSE(b->merged);
        EXPECT_EQ(b->triangles, 12 * static_cast<int>(b->members.size()));
        for (unsigned long long id : b->members) {
            ASSERT_TRUE(expected.count(id));
            EXPECT_EQ(expected[id].material, b->material.get());
            EXPECT_EQ(expected[id].cell, b->cell);
            EXPECT_TRUE(seen.insert(id).second) << "a renderer in two batches";
        }
    }
    // With the insert check above, this shows that each renderer is in exactly one batch: none
    // twice, none left out.
    EXPECT_EQ(seen.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Grids, BatchGridTest,
                         ::testing::Values(GridCase{1, 1, 1, 1}, GridCase{2, 2, 3, 2},
                                           GridCase{3, 1, 2, 3}, GridCase{1, 2, 4, 2}));

TEST_F(FramePlanTest, BatchesHoldTheirTrianglesInTheWorld) {
    kb::Material* m = kb::Materials::Create("Stone");
    auto* r = Box({10, 2, 20}, {4, 2, 6}, m);
    // Turned before Combine and the first plan, so the batch has to bake the rotation into its
    // vertices.
    r->transform()->setEulerAngles({0, 90, 0});
    kb::StaticBatching::Combine(root);
    Frame();
    ASSERT_EQ(batches().batches().size(), 1u);
    const kb::StaticBatch& b = *batches().batches()[0];
    // Turned a quarter round, the 4 x 2 x 6 box spans 6 in x and 4 in z.
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.center.y, 2, 1e-4f);
    EXPECT_NEAR(b.center.z, 20, 1e-4f);
    EXPECT_NEAR(b.halfSize.x, 3, 1e-4f);
    EXPECT_NEAR(b.halfSize.y, 1, 1e-4f);
    EXPECT_NEAR(b.halfSize.z, 2, 1e-4f);
    // Unit normals pointing away from the middle, every triangle wound outwards.
    const kb::meshes::MeshData& mesh = b.mesh;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        Vec3 p = mesh.position(static_cast<uint32_t>(i)), n = mesh.normal(static_cast<uint32_t>(i));
        EXPECT_NEAR(n.length(), 1, 1e-4f);
        // Holds at each corner of a box: along a face's own normal the corner lies half the box's
        // size out from the middle, here 3, 1 or 2.
        EXPECT_GT(Dot(n, p - b.center), 0);
    }
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.position(mesh.indices[i]), c = mesh.position(mesh.indices[i + 1]),
             d = mesh.position(mesh.indices[i + 2]);
        // Any corner of the triangle will do for the direction outwards, since the whole face lies
        // at one distance from the middle along its normal.
        EXPECT_GT(Dot(Cross(c - a, d - a), a - b.center), 0) << "triangle " << i / 3;
    }
}

TEST_F(FramePlanTest, TransparentAndUnmarkedRenderersStayItems) {
    kb::Material* glass = kb::Materials::Create("Glass", "Transparent");
    kb::Material* stone = kb::Materials::Create("Stone");
    Box({0, 1, 0}, {1, 1, 1}, glass);
    Box({3, 1, 0}, {1, 1, 1}, stone);
    kb::StaticBatching::Combine(root);
    // Made after Combine and under a parent of its own, so it is not marked static although it
    // shares the batched box's material.
    auto* loose = Box({6, 1, 0}, {1, 1, 1}, stone, kb::GameObject::Create("Elsewhere"));
    Frame();
    ASSERT_EQ(batches().batches().size(), 1u);
    // The glass box was marked but is transparent, and the loose one is opaque but unmarked; only
    // the stone box at x 3 is batched.
    ASSERT_EQ(plan.items().size(), 2u);
    std::set<const kb::MeshRenderer*> items;
    for (const kb::DrawItem& it : plan.items()) items.insert(it.renderer);
    EXPECT_TRUE(items.count(loose));
}

// The generator makes a material per size of facade, only to tile its
// texture: such materials share a batch, each piece keeping its colour and
// tiling in its vertices. A write to one of them later replans its cell and
// leaves it unmerged, so the write shows.
TEST_F(FramePlanTest, MaterialsDifferingOnlyInColourAndTilingShareABatch) {
    kb::Material* red = kb::Materials::Create("Red");
    red->setMainTexture("builtin/windows");
    red->setMainColor({1, 0, 0, 1});
    red->setMainTextureScale({2, 1});
    kb::Material* blue = kb::Materials::Create("Blue");
    blue->CopyPropertiesFromMaterial(*red);
    blue->setMainColor({0, 0, 1, 1});
    blue->setMainTextureScale({1, 3});
    kb::Material* glossy = kb::Materials::Create("Glossy");
    glossy->CopyPropertiesFromMaterial(*red);
    // Colour, texture and tiling are copied from red, so this value alone must keep the third box
    // out of the shared batch.
    glossy->SetFloat("_Glossiness", 0.8f);  // another look
    auto* a = Box({5, 1, 5}, {2, 2, 2}, red);
    auto* b = Box({9, 1, 5}, {2, 2, 2}, blue);
    Box({13, 1, 5}, {2, 2, 2}, glossy);
    kb::StaticBatching::Combine(root);
    Frame();
    // Red and blue together make one batch, glossy the other.
    ASSERT_EQ(batches().batches().size(), 2u);
    auto shared = batches().BatchesOf(a->rendererId());
    ASSERT_EQ(shared.size(), 1u);
    ASSERT_EQ(batches().BatchesOf(b->rendererId()), shared);
    const kb::StaticBatch& m = *shared[0];
    ASSERT_TRUE(m.merged);
    // Four floats of colour for each vertex, in the order of the mesh's vertices.
    ASSERT_EQ(m.colors.size(), static_cast<size_t>(m.mesh.vertexCount()) * 4);
    // The red box's 24 corners come first: red, coordinates tiled 2 x 1.
    for (int i = 0; i < m.mesh.vertexCount(); ++i) {
        const bool isRed = i < 24;
        const float* c = &m.colors[static_cast<size_t>(i) * 4];
        EXPECT_EQ(c[0], isRed ? 1.f : 0.f) << i;
        EXPECT_EQ(c[2], isRed ? 0.f : 1.f) << i;
        // Floats 6 and 7 of a vertex are its texture coordinates. Those of a plain box end at 1,
        // so after tiling red's end at 2 and 1, blue's at 1 and 3.
        const float* v = &m.mesh.vertices[static_cast<size_t>(i) * kb::meshes::kFloatsPerVertex];
        EXPECT_LE(v[6], isRed ? 2.f : 1.f);
        EXPECT_LE(v[7], isRed ? 1.f : 3.f);
    }
    // The upper limits above would also hold for coordinates that were never tiled, so the largest
    // one must be exactly 2.
    float maxU = 0;
    for (int i = 0; i < 24; ++i)
        maxU = std::max(maxU, m.mesh.vertices[static_cast<size_t>(i) * 8 + 6]);
    EXPECT_FLOAT_EQ(maxU, 2);

    // Setting the colour it already has changes nothing.
    red->setMainColor({1, 0, 0, 1});
    Frame();
    EXPECT_EQ(batches().cellsRebuilt(), 0);
    ASSERT_EQ(batches().BatchesOf(a->rendererId()), batches().BatchesOf(b->rendererId()));

    red->setMainColor({0, 1, 0, 1});  // the hurt flash, say
    Frame();
    EXPECT_EQ(batches().cellsRebuilt(), 1);
    // With red out of the merged batch, blue is left alone in its own and glossy stays as it was:
    // three batches of one box each.
    ASSERT_EQ(batches().batches().size(), 3u);
    for (const auto& batch : batches().batches()) {
        EXPECT_FALSE(batch->merged);
        EXPECT_EQ(batch->members.size(), 1u);
    }
    ASSERT_EQ(batches().BatchesOf(a->rendererId()).size(), 1u);
    EXPECT_EQ(batches().BatchesOf(a->rendererId())[0]->material.get(), red);
    // The count is per frame, and a frame with no further write must bring it back to 0: the
    // written material does not cause a rebuild each time.
    Frame();
    EXPECT_EQ(batches().cellsRebuilt(), 0);
}

// ---- rebuilding ----------------------------------------------------------------

enum class Leave { Deactivate, DeactivateParent, DisableRenderer, NoLongerStatic, Destroy };

class LeaveTest : public FramePlanTest, public ::testing::WithParamInterface<Leave> {};

// Takes one of three boxes out of its batch in each of the ways listed in Leave, then puts it back
// where that is possible.
TEST_P(LeaveTest, ObjectLeavesItsBatchOnTheNextFrameAndOnlyItsCellIsRebuilt) {
    kb::Material* m = kb::Materials::Create("Brick");
    // Holds the target alone, so switching off this parent takes no other box out of the batch.
    auto* block = kb::GameObject::Create("Block");
    block->transform()->SetParent(root->transform());
    kb::MeshRenderer* target = Box({10, 1, 10}, {2, 2, 2}, m, block);
    Box({20, 1, 10}, {2, 2, 2}, m);
    Box({10 + kCell, 1, 10}, {2, 2, 2}, m);  // the next cell
    kb::StaticBatching::Combine(root);
    Frame();
    // Read now, because after Leave::Destroy the renderer can no longer be asked for it.
    const unsigned long long id = target->rendererId();
    ASSERT_EQ(batches().BatchesOf(id).size(), 1u);
    ASSERT_EQ(batches().batches().size(), 2u);
    long long otherCell = kb::StaticBatches::CellOf({10 + kCell, 1, 10});
    unsigned long long otherBatch = 0;
    // Only a batch that was left untouched keeps its id, so the id of the neighbouring cell's
    // batch is noted for the check after the change.
    for (const auto& b : batches().batches())
        if (b->cell == otherCell) otherBatch = b->id;

    // Undoes the change where it can be undone.
    std::function<void()> undo;
    switch (GetParam()) {
        case Leave::Deactivate:
            target->gameObject()->SetActive(false);
            undo = [&] { target->gameObject()->SetActive(true); };
            break;
        case Leave::DeactivateParent:
            block->SetActive(false);
            undo = [&] { block->SetActive(true); };
            break;
        case Leave::DisableRenderer:
            target->setEnabled(false);
            undo = [&] { target->setEnabled(true); };
            break;
        case Leave::NoLongerStatic:
            target->isStatic = false;
            undo = [&] { target->isStatic = true; };
            break;
        case Leave::Destroy:
            // Carried out during the next frame of game logic, before the plan is gathered. No
            // undo is set, so the last part of the test is passed over.
            kb::Object::Destroy(target->gameObject());
            break;
    }
    Frame();
    EXPECT_TRUE(batches().BatchesOf(id).empty());
    EXPECT_EQ(batches().cellsRebuilt(), 1);
    EXPECT_TRUE(BatchIds().count(otherBatch)) << "the other cell was rebuilt";
    // Compares the address only, since the target may have been destroyed by now.
    bool drawnAlone = !plan.items().empty() && plan.items()[0].renderer == target;
    // A renderer that merely stops being static is still drawn, as an item of its own. In the
    // other cases it is not drawn at all.
    EXPECT_EQ(drawnAlone, GetParam() == Leave::NoLongerStatic);
    int members = 0;
    for (const auto& b : batches().batches()) members += static_cast<int>(b->members.size());
    // Of the three boxes, the one at x 20 and the one in the next cell remain.
    EXPECT_EQ(members, 2);

    if (undo) {
        undo();
        Frame();
        EXPECT_EQ(batches().BatchesOf(id).size(), 1u);
        EXPECT_TRUE(plan.items().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeaveTest,
                         ::testing::Values(Leave::Deactivate, Leave::DeactivateParent,
                                           Leave::DisableRenderer, Leave::NoLongerStatic,
                                           Leave::Destroy));

TEST_F(FramePlanTest, MovingANonStaticObjectRebuildsNothing) {
    kb::Material* m = kb::Materials::Create("Brick");
    for (int i = 0; i < 6; ++i) Box({static_cast<float>(i) * 20, 1, 5}, {2, 2, 2}, m);
    kb::StaticBatching::Combine(root);
    // Not under `root` and made after Combine, so it stays unmarked. It uses the scenery's own
    // material and drives alongside boxes that stand from x 0 to 100, so neither look nor place
    // may pull it into a batch.
    auto* bus = Box({0, 1, 0}, {2, 3, 10}, m, kb::GameObject::Create("Bus"));
    Frame();
    const unsigned revision = batches().revision();
    const std::set<unsigned long long> ids = BatchIds();
    for (float x : {30.f, 90.f}) {
        bus->transform()->setPosition({x, 1, 0});
        Frame();
        EXPECT_EQ(batches().cellsRebuilt(), 0);
        // Revision and ids both have to stay: together they show that the batches were neither
        // changed nor replaced by equal ones.
        EXPECT_EQ(batches().revision(), revision);
        EXPECT_EQ(BatchIds(), ids);
        ASSERT_EQ(plan.items().size(), 1u);
        EXPECT_NEAR(plan.items()[0].center.x, x, 1e-4f);
    }
}

TEST_F(FramePlanTest, ASwappedMaterialMovesTheRendererToThatMaterialsBatch) {
    kb::Material* brick = kb::Materials::Create("Brick");
    // The texture sets brick apart from paint; without it the two could share one batch from the
    // start.
    brick->setMainTexture("builtin/bricks");
    kb::Material* paint = kb::Materials::Create("Paint");
    auto* a = Box({5, 1, 5}, {2, 2, 2}, brick);
    Box({9, 1, 5}, {2, 2, 2}, paint);
    kb::StaticBatching::Combine(root);
    Frame();
    ASSERT_EQ(batches().batches().size(), 2u);
    a->setSharedMaterial(paint);
    Frame();
    // The brick batch had a single member, so it must vanish once that member has moved, not stay
    // behind empty.
    ASSERT_EQ(batches().batches().size(), 1u);
    EXPECT_EQ(batches().batches()[0]->members.size(), 2u);
    EXPECT_EQ(batches().batches()[0]->material.get(), paint);
}

// ---- lamps ---------------------------------------------------------------------

// Each batch is lit by the lamps that reach its pieces, whatever else its
// box spans: here the road's pieces and a yard round the corner, and lamps
// beyond the road's edge, over the empty corner of the batch's box and away.
TEST_F(FramePlanTest, ABatchIsLitByTheLampsThatReachItsPieces) {
    kb::QualitySettings::SetQualityLevel(2);  // eight lamps a draw
    kb::Material* road = kb::Materials::Create("Road");
    // Pieces 12 m long every 14 m, from x 2 to 56 with gaps of 2 m. The yard piece below lies at z
    // 53 to 63, well off the road's 26 to 34.
    for (int i = 0; i < 4; ++i) Box({8 + static_cast<float>(i) * 14, 0, 30}, {12, 0.2f, 8}, road);
    Box({8, 0, 58}, {12, 0.2f, 10}, road);
    // Traced by LampsReaching, the lamp at x 10 reaches the pieces at 8 and 22, the one at 40
    // those at 36 and 50, the one at 60 only the piece at 50, the one at 30 those at 22 and 36,
    // and the last only the yard. No piece gets more than two, which the slot limit below needs.
    std::vector<kb::Light*> lamps = {Lamp({10, 5, 30}, 9), Lamp({40, 5, 30}, 9),
                                     Lamp({60, 4, 40}, 9), Lamp({30, 5, 44}, 12),
                                     Lamp({8, 4, 58}, 8)};
    // The first is inside the box around road and yard together, yet 22 m from the road and 36 m
    // from the yard with a range of 8. The second ends at x 170.
    std::vector<kb::Light*> miss = {Lamp({50, 3, 56}, 8), Lamp({200, 5, 30}, 30)};
    kb::StaticBatching::Combine(root);
    Frame();
    kb::ViewSetup v;
    v.position = {0, 6, 0};
    v.farPlane = 1000;
    std::vector<kb::ViewLamp> viewLamps;
    plan.ViewLamps(v, viewLamps);
    // All seven are in the view's list, so the choice among them is left to PickLamps.
    EXPECT_EQ(viewLamps.size(), lamps.size() + miss.size());
    size_t members = 0;
    for (const auto& b : batches().batches()) {
        kb::LampSlots slots;
        // With the pieces' boxes passed in, a lamp has to reach one of the pieces and not just the
        // batch's overall box.
        plan.PickLamps(viewLamps, b->center, b->halfSize, v.position, slots, &b->boxes);
        std::set<const kb::Light*> want;
        for (unsigned long long id : b->members) {
            ++members;
            for (kb::Light* l : lamps)
                if (LampsReaching({l}, boxes[id].first, boxes[id].second)) want.insert(l);
        }
        EXPECT_EQ(Chosen(slots, lamps), want) << "batch at x " << b->center.x;
        EXPECT_LE(slots.slots, 2) << "each piece is reached by two lamps at most";
    }
    EXPECT_EQ(members, 5u);
}

TEST_F(FramePlanTest, WithMoreLampsThanADrawShadesTheBrightestAtTheNearestPointComeFirst) {
    kb::QualitySettings::SetQualityLevel(0);  // two lamps a draw
    kb::Material* road = kb::Materials::Create("Road");
    // One long piece cannot be split: its lamps are ranked as an object's are.
    Box({30, 0, 10}, {50, 0.2f, 8}, road);
    // All three reach the piece, which spans x 5 to 55 with its top at 0.1: this one from 6.9 m
    // above, the others from 4.9 m, each within the range of 9. One must therefore be dropped at
    // two lamps a draw.
    Lamp({8, 7, 10}, 9);  // higher: further from the road than the one at 30
    Lamp({30, 5, 10}, 9);
    Lamp({52, 5, 10}, 9);
    kb::StaticBatching::Combine(root);
    Frame();
    ASSERT_EQ(batches().batches().size(), 1u);
    const kb::StaticBatch& b = *batches().batches()[0];
    kb::ViewSetup v;
    v.position = {50, 6, 0};  // nearest the lamp at x 52, then the one at 30
    v.farPlane = 1000;
    std::vector<kb::ViewLamp> lamps;
    plan.ViewLamps(v, lamps);
    kb::LampSlots slots;
    // No piece boxes are passed here, so the lamps are judged against the whole box.
    plan.PickLamps(lamps, b.center, b.halfSize, v.position, slots);
    ASSERT_EQ(slots.chosen, 2);
    // Elements 0 and 4 are the x of the first and second slot, so the order is checked as well as
    // the choice.
    EXPECT_FLOAT_EQ(slots.pos[0], 52);
    EXPECT_FLOAT_EQ(slots.pos[4], 30);
}

// A night street: a lamp every 16 m, and a yard no lamp reaches, in one cell.
// At two lamps a draw each lamp still lights every piece it reaches, and the
// yard is drawn without lamps (at low quality, lit per vertex: cheap).
TEST_F(FramePlanTest, LampsLightEveryPieceTheyReachAndUnlitPiecesGetNone) {
    kb::QualitySettings::SetQualityLevel(0);
    kb::Material* road = kb::Materials::Create("Road");
    std::vector<kb::Light*> lamps;
    for (int i = 0; i < 8; ++i) {
        // Centres at z 4, 12 and so on to 60: pieces 8 m long that join up from 0 to 64.
        float z = 4 + static_cast<float>(i) * 8;
        Box({20, 0, z}, {8, 0.2f, 8}, road);
        // Lamps at z 6, 22, 38 and 54. Each hangs 5.9 m above the road's top, so a range of 7
        // leaves about 3.8 m sideways: the one at z 6 reaches its own piece (0 to 8) and the next
        // (from 8), but the one at 22 does not get back to 16 minus anything, its distance to the
        // piece ending there being 6 m.
        if (i % 2 == 0) lamps.push_back(Lamp({24, 6, z + 2}, 7));
        Box({50, 0, z}, {8, 0.2f, 8}, road);  // the yard
    }
    kb::StaticBatching::Combine(root);
    Frame();
    const auto& all = batches().batches();
    // Four lamps at two a draw need at least two lit batches, and the yard makes a third. The
    // upper limit makes sure that pieces are still grouped.
    EXPECT_GT(all.size(), 2u);
    EXPECT_LT(all.size(), 8u);
    kb::ViewSetup v;
    v.position = {20, 6, -30};
    v.farPlane = 1000;
    std::vector<kb::ViewLamp> viewLamps;
    plan.ViewLamps(v, viewLamps);
    size_t members = 0, dark = 0;
    for (const auto& b : all) {
        kb::LampSlots slots;
        plan.PickLamps(viewLamps, b->center, b->halfSize, v.position, slots, &b->boxes);
        std::set<const kb::Light*> want;
        for (unsigned long long id : b->members) {
            ++members;
            for (kb::Light* l : lamps)
                if (LampsReaching({l}, boxes[id].first, boxes[id].second)) want.insert(l);
        }
        EXPECT_EQ(Chosen(slots, lamps), want) << "batch at z " << b->center.z;
        if (want.empty()) {
            ++dark;
            // The yard starts at x 46, 22 m from the lamps, so nothing forces its eight pieces
            // apart.
            EXPECT_EQ(b->members.size(), 8u);  // the whole yard in one draw
            EXPECT_EQ(slots.slots, 0);
        }
    }
    EXPECT_EQ(members, 16u);
    EXPECT_EQ(dark, 1u);
}

// ---- views ---------------------------------------------------------------------

TEST_F(FramePlanTest, BatchesOutOfViewOrBeyondTheDrawDistanceAreNotDrawn) {
    kb::QualitySettings::SetQualityLevel(0);  // 150 m
    kb::Material* m = kb::Materials::Create("Brick");
    struct Case {
        Vec3 at;
        bool seen;
    };
    const Case cases[] = {{{10, 1, 40}, true},    // ahead
                          {{10, 1, -90}, false},  // behind
                          {{10, 1, 140}, true},   // far, within 150 m
                          {{10, 1, 400}, false}};
    for (const Case& c : cases) Box(c.at, {4, 4, 4}, m);
    kb::StaticBatching::Combine(root);
    Frame();
    // Each box must have a batch of its own, since a batch is seen or dropped as a whole.
    ASSERT_EQ(batches().batches().size(), 4u);
    kb::ViewSetup v;
    v.position = {10, 2, 0};
    // The unturned view looks along +z, so the box at z -90 lies behind it.
    v.view = kb::rmath::ViewFromPose(v.position, kb::Quat::identity());
    // Far beyond the last box, so it is the draw distance and not the far plane that drops the one
    // at z 400.
    v.farPlane = 1000;
    v.proj = kb::Mat4::Perspective(60, 16.f / 9.f, 0.3f, v.farPlane);
    std::vector<kb::DrawEntry> seen;
    plan.Visible(v, false, seen);
    for (const Case& c : cases) {
        bool found = std::any_of(seen.begin(), seen.end(), [&](const kb::DrawEntry& d) {
            // Entries for single items have no batch, hence the test before reading its centre. No
            // two cases share a z, so that is enough to tell them apart.
            return d.batch && std::fabs(d.batch->center.z - c.at.z) < 0.1f;
        });
        EXPECT_EQ(found, c.seen) << "box at z " << c.at.z;
    }
    // Front to back.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1].distance, seen[i].distance);
}

// Trees seen small are drawn from the batch's coarse copy; boxes have none.
TEST_F(FramePlanTest, CurvedScenerySeenSmallIsDrawnFromTheCoarseCopy) {
    kb::Material* leaves = kb::Materials::Create("Leaves");
    kb::Material* stone = kb::Materials::Create("Stone");
    // A texture of its own keeps the box out of the leaves' batch; differing in name alone, the
    // two at z 140 would be merged.
    stone->setMainTexture("builtin/concrete");
    struct Case {
        const char* mesh;
        kb::Material* material;
        float z;
        bool coarse;
    };
    const Case cases[] = {
        {"sphere", leaves, 10, false}, {"sphere", leaves, 140, true}, {"box", stone, 140, false}};
    for (const Case& c : cases) Box({10, 2, c.z}, {2, 2, 2}, c.material, nullptr, c.mesh);
    kb::StaticBatching::Combine(root);
    Frame();
    kb::ViewSetup v;
    v.position = {10, 2, 0};
    v.view = kb::rmath::ViewFromPose(v.position, kb::Quat::identity());
    v.farPlane = 1000;
    // The height turns size into pixels: with 60 degrees from top to bottom, a 2 m sphere covers
    // about 125 of the 720 rows at 10 m but only about 9 at 140 m.
    v.height = 720;
    v.proj = kb::Mat4::Perspective(60, 16.f / 9.f, 0.3f, v.farPlane);
    std::vector<kb::DrawEntry> seen;
    plan.Visible(v, false, seen);
    ASSERT_EQ(seen.size(), 3u);
    for (const Case& c : cases) {
        auto it = std::find_if(seen.begin(), seen.end(), [&](const kb::DrawEntry& d) {
            // Sphere and box at z 140 share the same centre, so curvedRadius has to tell them
            // apart: it is above 0 only for the batch with curved meshes. Everything here is
            // static and opaque, so each entry has a batch.
            return std::fabs(d.batch->center.z - c.z) < 0.1f &&
                   (d.batch->curvedRadius > 0) == (std::string(c.mesh) == "sphere");
        });
        ASSERT_NE(it, seen.end()) << c.mesh << " at " << c.z;
        EXPECT_EQ(it->coarse, c.coarse) << c.mesh << " at " << c.z;
        if (c.coarse) {
            // The coarse copy must exist and really be lighter than the full mesh, not just be
            // flagged.
            EXPECT_GT(it->batch->coarse.indices.size(), 0u);
            EXPECT_LT(it->batch->coarse.indices.size(), it->batch->mesh.indices.size());
        }
    }
}

}  // namespace
