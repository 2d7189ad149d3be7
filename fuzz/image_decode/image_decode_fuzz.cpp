// Any bytes as an image file: decoding never crashes nor asks for more memory
// than an image of the largest allowed size; a decoded image has exactly the
// pixels its size says; a refused one says why and hands out no pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/sdl/render/image_decode.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> rgba;
    int w = -1, h = -1;
    std::string err;
    if (!kb::DecodeImage(kbfuzz::Text(data, size), rgba, w, h, err)) {
        KB_FUZZ_CHECK(!err.empty() && rgba.empty() && w == -1 && h == -1);
        return 0;
    }
    KB_FUZZ_CHECK(w > 0 && h > 0 && w <= kb::kMaxImageSide && h <= kb::kMaxImageSide);
    KB_FUZZ_CHECK(rgba.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return 0;
}
