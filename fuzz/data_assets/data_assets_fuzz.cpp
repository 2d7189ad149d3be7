// Any text as a data asset file. A load that fails returns nothing, names the
// file, and leaves nothing cached (the next load fails the same way); a load
// that succeeds gives an asset whose fields, written back as a file, load to
// the same fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/assets.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace {

kb::json Fields(kb::Object* o) {
    const kb::TypeInfo* t = o->typeInfo();
    return kb::WriteFields(*t, t->fromObject(o), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content = kbfuzz::ScratchDir() + "/content";
    static kb::Engine* engine = new kb::Engine(kb::EngineConfig{content, 1});
    const std::string text = kbfuzz::Text(data, size);
    // Templates are the scene target's; they stay cached by design.
    kb::json probe;
    std::string err;
    if (kb::ParseJsonText(text, probe, err) && probe.is_object() &&
        (probe.contains("object") || probe.contains("kind")))
        return 0;
    kbfuzz::WriteFile(content + "/data/fuzz.json", text);

    kb::MemoryLogSink log;
    kb::Object* first = kb::Resources::Load("data/fuzz");
    if (!first) {
        KB_FUZZ_CHECK(log.Contains("data/fuzz"));
        KB_FUZZ_CHECK(kb::Resources::Load("data/fuzz") == nullptr);
        return 0;
    }
    KB_FUZZ_CHECK(first->typeInfo() != nullptr);
    kb::json fields = Fields(first);
    kb::json again = fields;
    again["type"] = first->typeInfo()->name;
    kbfuzz::WriteFile(content + "/data/again.json", again.dump());
    kb::Object* second = kb::Resources::Load("data/again");
    KB_FUZZ_CHECK(second != nullptr);
    KB_FUZZ_CHECK(Fields(second) == fields);
    kb::Addressables::Release("data/fuzz");
    kb::Addressables::Release("data/again");
    (void)engine;
    return 0;
}
