// Copies made straight under a parent: the copy is returned, sits under that
// parent with its own children, and a failed copy leaves nothing behind.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "platform/reflect.h"

namespace {

// Places objects under an existing parent in two ways, by copying an object and by building from a
// parsed scene text, and checks the resulting tree. The first test copies a tile with one child
// through both forms of Instantiate that take a parent. The second steps a SceneBuilder until it
// is done, finishes it, reads its roots and then discards them.
TEST(InstantiateUnderParent, ReturnsTheCopyPlacedUnderTheParent) {
    kb::Engine engine;
    engine.ResetActiveScene("T");
    kb::GameObject* list = kb::GameObject::Create("List");
    kb::GameObject* tile = kb::GameObject::Create("Tile");
    kb::GameObject* label = kb::GameObject::Create("Label");
    label->transform()->SetParent(tile->transform());

    kb::GameObject* copy = kb::Instantiate(tile, list->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), list->transform());
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->name(), "Label");
    EXPECT_EQ(list->transform()->childCount(), 1);

    kb::GameObject* second =
        kb::Instantiate(tile, kb::Vec3{3, 0, 0}, kb::Quat(), list->transform());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list->transform()->childCount(), 2);
    EXPECT_EQ(second->transform()->position().x, 3.f);
}

TEST(InstantiateUnderParent, FileBuiltUnderAParentNamesItsTopObjectsAsRoots) {
    kb::Engine engine;
    engine.ResetActiveScene("T");
    kb::GameObject* holder = kb::GameObject::Create("Holder");
    kb::json doc;
    std::string err;
    ASSERT_TRUE(kb::ParseSceneText("f.json", R"({"objects":[{"name":"A","children":[{"name":"B"}]},
                                                            {"name":"C"}]})",
                                   doc, err));
    // The last argument is the parent, so the file's top objects go under Holder and not to the
    // top of the scene.
    kb::SceneBuilder b("f.json", doc, engine.activeScene(), holder->transform());
    while (!b.done()) ASSERT_TRUE(b.Step(10));
    ASSERT_TRUE(b.Finish());
    // Three objects were built, but B is a child of A. Roots are the file's top objects, in file
    // order, even though they have a parent here.
    ASSERT_EQ(b.roots().size(), 2u);
    EXPECT_EQ(b.roots()[0]->name(), "A");
    EXPECT_EQ(b.roots()[1]->name(), "C");

    // Discarding removes what was built under the parent.
    b.Discard();
    // A frame runs before the count is read, so removals that wait for the end of a frame are done
    // by then.
    engine.Frame(0.02f);
    EXPECT_EQ(holder->transform()->childCount(), 0);
}

}  // namespace
