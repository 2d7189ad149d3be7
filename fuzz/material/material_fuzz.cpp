// Any text as a material file: a refused one leaves the material exactly as it
// was and says why; an accepted one, written back, reads to the same material.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/content_path.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/json_text.h"
#include "platform/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::json doc;
    std::string err;
    if (!kb::ParseJsonText(kbfuzz::Text(data, size), doc, err, kb::ContentJsonLimits())) return 0;
    kb::Material m("Fuzz", "Standard");
    m.SetColor("_Color", kb::Color{0.25f, 0.5f, 0.75f, 1.f});
    m.SetFloat("_Glossiness", 0.5f);
    const kb::json before = kb::Materials::ToJson(m);
    if (!kb::Materials::FromJson(doc, m, err)) {
        KB_FUZZ_CHECK(!err.empty());
        KB_FUZZ_CHECK(kb::Materials::ToJson(m) == before);
        return 0;
    }
    const kb::json written = kb::Materials::ToJson(m);
    kb::Material back("Back", "Standard");
    std::string again;
    KB_FUZZ_CHECK(kb::Materials::FromJson(written, back, again));
    KB_FUZZ_CHECK(kb::Materials::ToJson(back) == written);
    return 0;
}
