// One set of limits for every reader of content: a file that is too large is
// refused before it is read, one that is not a regular file (a named pipe, a
// folder) is never opened for reading, and text that is too deep, holds a NUL
// or has too many members in one object is refused before it is parsed,
// whichever reader meets it (scenes, the build list, the catalog, data assets).
// Every refusal names the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "content_fixture.h"
#include "engine/core/content_path.h"
#include "platform/assets.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {

namespace fs = std::filesystem;

class LimitsLevel : public kb::Asset {
    KB_TYPE(LimitsLevel, kb::Asset)
  public:
    int weather = 0;
};
KB_REFLECT(LimitsLevel) {
    t.field("weather", &LimitsLevel::weather);
}

// A scene whose objects nest `depth` deep, each the only child of the one above.
std::string NestedScene(int depth) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < depth; ++i) s += R"({"name":"n","children":[)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

std::string ObjectOfMembers(const std::string& head, int n) {
    std::string s = "{" + head;
    for (int i = 0; i < n; ++i) s += ",\"k" + std::to_string(i) + "\":\"v\"";
    return s + "}";
}

// Writes a file of `bytes` without storing them (a sparse file).
void WriteSparse(const std::string& path, off_t bytes, const std::string& head) {
    fs::create_directories(fs::path(path).parent_path());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, bytes), 0);
    ::close(fd);
}

std::string Joined(const kb::MemoryLogSink& sink) {
    std::string all;
    for (const std::string& l : sink.lines) all += l + "\n";
    return all;
}

class ContentLimitsTest : public kbtest::ContentTest {
  protected:
    std::string Path(const std::string& rel) { return content.dir() + "/" + rel; }
    // Loads a scene file through the build list; the failure's text.
    std::string SceneError(const std::string& file) {
        engine.buildList().push_back({0, "Hostile", file});
        auto op = kb::SceneManager::LoadSceneAsync("Hostile");
        engine.RunFor(0.1f, 0.02f);
        engine.buildList().pop_back();
        EXPECT_TRUE(op && op->isDone && op->failed);
        EXPECT_EQ(kb::GameObject::Find("n"), nullptr);
        return op ? op->error : "";
    }
};

TEST_F(ContentLimitsTest, HostileFilesAreRefusedNamingTheFileByEveryReader) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        const char* why;
    };
    const Case cases[] = {
        {"nested 20,000 deep",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << NestedScene(20000); },
         "nesting"},
        {"followed by NUL bytes",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << R"({"objects":[]})" << std::string(4096, '\0');
         },
         "NUL"},
        {"of 1 GiB", [](const std::string& p) { WriteSparse(p, off_t(1) << 30, "{\"objects\":["); },
         "bytes"},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }, "not a regular file"},
        {"with 100,000 members in one object",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary)
                 << ObjectOfMembers(R"("type":"LimitsLevel")", 100000);
         },
         "members"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rel = "hostile/f" + std::to_string(n++) + ".json";
        fs::create_directories(fs::path(Path(rel)).parent_path());
        c.make(Path(rel));

        // The reader every other one goes through.
        std::string text, err;
        bool read = kb::ReadContentFile(rel, text, err);
        if (read) {
            kb::json j;
            EXPECT_FALSE(kb::ParseJsonText(text, j, err, kb::ContentJsonLimits()));
        }
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_LE(text.size(), kb::kMaxContentTextBytes);

        // A scene, the build list and a data asset.
        std::string scene = SceneError(rel);
        EXPECT_NE(scene.find(rel), std::string::npos) << scene;
        EXPECT_NE(scene.find(c.why), std::string::npos) << scene;
        kb::MemoryLogSink sink;
        EXPECT_FALSE(engine.LoadBuildList(rel));
        EXPECT_TRUE(sink.Contains(rel)) << Joined(sink);
        EXPECT_TRUE(sink.Contains(c.why)) << Joined(sink);
        EXPECT_EQ(kb::Resources::Load(rel.substr(0, rel.size() - 5)), nullptr);
        EXPECT_TRUE(sink.Count(rel) >= 2) << Joined(sink);
    }
}

TEST_F(ContentLimitsTest, AHostileCatalogIsRefusedWithOneLineAndNamesStillWork) {
    content.Write("catalog.json", ObjectOfMembers(R"("resources":{})", 100000));
    content.Write("data/l.json", R"({"type":"LimitsLevel","weather":2})");
    kb::MemoryLogSink sink;
    auto* level = kb::Resources::Load<LimitsLevel>("data/l");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->weather, 2);
    EXPECT_EQ(sink.Count("catalog.json"), 1) << Joined(sink);
    EXPECT_TRUE(sink.Contains("members")) << Joined(sink);
}

TEST_F(ContentLimitsTest, DeepButAllowedScenesStillLoadWhole) {
    content.Write("scenes/deep.json", NestedScene(25));
    engine.buildList().push_back({0, "Deep", "scenes/deep.json"});
    ASSERT_TRUE(kb::SceneManager::LoadScene("Deep"));
    engine.Frame(0.02f);
    int depth = 0;
    for (kb::GameObject* g = kb::GameObject::Find("n"); g;) {
        ++depth;
        auto& kids = g->transform()->children();
        g = kids.empty() ? nullptr : kids[0]->gameObject();
    }
    EXPECT_EQ(depth, 25);
}

}  // namespace

namespace {

TEST_F(ContentLimitsTest, ATemplateThatHoldsItselfIsRefusedNotBuiltForEver) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
    };
    const Case cases[] = {
        {"itself",
         {{"prefabs/a.json", R"({"object":{"name":"A","children":[{"prefab":"prefabs/a"}]}})"}}},
        {"through another",
         {{"prefabs/a.json", R"({"object":{"name":"A","children":[{"prefab":"prefabs/b"}]}})"},
          {"prefabs/b.json", R"({"object":{"name":"B","children":[{"prefab":"prefabs/a"}]}})"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, text] : c.files) content.Write(file, text);
        content.Write("scenes/cycle.json", R"({"objects":[{"prefab":"prefabs/a"}]})");
        std::string err = SceneError("scenes/cycle.json");
        EXPECT_NE(err.find("holds an instance of itself"), std::string::npos) << err;
        EXPECT_EQ(kb::GameObject::Find("A"), nullptr);
    }
}

}  // namespace
