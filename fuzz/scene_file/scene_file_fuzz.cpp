// Any text as a scene file and as the build list. A scene that fails leaves
// nothing of itself in any scene and names its file; a scene that loads is
// written back in the file format and that text loads to the same tree. A
// build list that is refused leaves the one before it in place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

// The shape of a tree: names, tags, flags, component types, children.
std::string Shape(const kb::GameObject* g) {
    std::string s = g->name() + "|" + g->tag() + "|" + std::to_string(g->layer) +
                    (g->activeSelf() ? "+" : "-") + "[";
    for (const auto& c : g->components())
        if (c->typeInfo()) s += c->typeInfo()->name + ",";
    s += "](";
    for (const kb::Transform* t : g->transform()->children()) s += Shape(t->gameObject()) + ";";
    return s + ")";
}

// Each tree is written with ids of its own ("#0" ...); engine objects hold no
// references, so the ids go and the trees share one file.
void DropIds(kb::json& node) {
    node.erase("id");
    if (node.contains("children"))
        for (kb::json& child : node["children"]) DropIds(child);
}

std::string SceneShape(kb::Scene* s) {
    std::string out;
    for (kb::GameObject* g : s->GetRootGameObjects()) out += Shape(g) + "\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content = kbfuzz::ScratchDir() + "/content";
    static kb::Engine* engine = new kb::Engine(kb::EngineConfig{content, 1});
    const std::string text = kbfuzz::Text(data, size);
    kbfuzz::WriteFile(content + "/scenes/fuzz.json", text);

    // The build list: a refused one keeps the list before it.
    engine->buildList() = {{0, "Fuzz", "scenes/fuzz.json"}, {1, "Again", "scenes/again.json"}};
    if (engine->LoadBuildList("scenes/fuzz.json")) {
        for (const auto& e : engine->buildList()) KB_FUZZ_CHECK(e.index >= 0);
    } else {
        KB_FUZZ_CHECK(engine->buildList().size() == 2 && engine->buildList()[0].name == "Fuzz");
    }

    // The scene.
    engine->buildList() = {{0, "Fuzz", "scenes/fuzz.json"}, {1, "Again", "scenes/again.json"}};
    engine->ResetActiveScene("Start");
    kb::SceneManager::LoadScene("Fuzz");
    engine->Frame(0.02f);
    kb::Scene* loaded = kb::SceneManager::GetActiveScene();
    if (loaded->name() != "Fuzz") {
        KB_FUZZ_CHECK(loaded->name() == "Start" && loaded->GetRootGameObjects().empty());
        return 0;
    }
    const std::string shape = SceneShape(loaded);
    kb::json objects = kb::json::array();
    for (kb::GameObject* g : loaded->GetRootGameObjects()) {
        kb::json tree = kb::WriteObjectTree(g);
        DropIds(tree);
        objects.push_back(std::move(tree));
    }
    kb::json doc = kb::json::object();
    doc["objects"] = std::move(objects);
    kbfuzz::WriteFile(content + "/scenes/again.json", doc.dump());
    kb::MemoryLogSink log;
    kb::SceneManager::LoadScene("Again");
    engine->Frame(0.02f);
    kb::Scene* again = kb::SceneManager::GetActiveScene();
    if (again->name() != "Again")
        for (const std::string& line : log.lines) std::fprintf(stderr, "%s\n", line.c_str());
    KB_FUZZ_CHECK(again->name() == "Again");
    KB_FUZZ_CHECK(SceneShape(again) == shape);
    engine->ResetActiveScene("Start");
    return 0;
}
