// Any text as the content catalog. Every name it maps, by address or by
// resource name, loads or fails with a line (never a crash, never a file
// outside the content folder); a catalog that is refused leaves names meaning
// their files, so the game's own data still loads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/assets.h"
#include "platform/json_text.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content = kbfuzz::ScratchDir() + "/content";
    static bool made = [&] {
        kbfuzz::WriteFile(content + "/data/level.json", R"({"type":"LevelsData","weather":1})");
        kbfuzz::WriteFile(content + "/outside.json", R"({"type":"LevelsData"})");
        return true;
    }();
    (void)made;
    const std::string text = kbfuzz::Text(data, size);
    kbfuzz::WriteFile(content + "/catalog.json", text);
    // The catalog is read once per engine.
    kb::Engine engine(kb::EngineConfig{content + "/", 1});
    kb::MemoryLogSink log;
    kb::Object* level = kb::Resources::Load("data/level");
    kb::json j;
    std::string err;
    const bool usable = kb::ParseJsonText(text, j, err, kb::ContentJsonLimits()) && j.is_object();
    if (!usable) KB_FUZZ_CHECK(level != nullptr && log.Contains("catalog.json"));

    // Every name the text maps, both ways, and a few the game uses.
    std::vector<std::string> names = {"data/level", "ScriptableObj/LevelsData/LevelMode0/0",
                                      "../outside", "/etc/passwd"};
    if (usable)
        for (const char* key : {"addresses", "resources"})
            if (j.contains(key) && j[key].is_object())
                for (auto& [name, file] : j[key].items()) names.push_back(name);
    int loads = 0;
    for (const std::string& n : names) {
        if (++loads > 64) break;
        kb::Resources::Load(n);
        auto load = kb::Addressables::LoadAssetAsync(n);
        engine.Frame(0.02f);
        KB_FUZZ_CHECK(load->isDone);
        KB_FUZZ_CHECK(load->succeeded == (load->result() != nullptr));
        KB_FUZZ_CHECK(load->succeeded || !load->error.empty());
    }
    return 0;
}
