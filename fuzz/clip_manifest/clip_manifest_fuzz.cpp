// Any text as the sound clip manifest: a refused one leaves the clips that
// were there and says why; an accepted one makes every clip it names findable,
// with a length and channels a mixer can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/engine.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content = kbfuzz::ScratchDir() + "/content";
    static kb::Engine* engine = [&] {
        auto* e = new kb::Engine(kb::EngineConfig{content, 1});
        kbfuzz::WriteFile(content + "/sounds/clips.json",
                          R"({"clips":{"Base":{"tone":{"wave":"sine","hz":440,"seconds":0.1}}}})");
        std::string err;
        kb::AudioClips::Reload(err);
        return e;
    }();
    (void)engine;
    const auto before = kb::AudioClips::Names();
    kbfuzz::WriteFile(content + "/sounds/clips.json", kbfuzz::Text(data, size));
    std::string err;
    if (!kb::AudioClips::Reload(err)) {
        KB_FUZZ_CHECK(!err.empty());
        KB_FUZZ_CHECK(kb::AudioClips::Names() == before);
        return 0;
    }
    for (const std::string& name : kb::AudioClips::Names()) {
        kb::AudioClip* clip = kb::AudioClips::Find(name);
        KB_FUZZ_CHECK(clip != nullptr);
        KB_FUZZ_CHECK(std::isfinite(clip->length) && clip->length >= 0);
        KB_FUZZ_CHECK(clip->channels >= 1 && clip->frequency > 0);
    }
    return 0;
}
