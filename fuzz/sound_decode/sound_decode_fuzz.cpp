// Any bytes as a sound file: decoding never crashes; a decoded sound has a
// rate and channels the mixer takes, whole frames of samples in -1..1 or at
// least finite; a refused one says why and leaves the buffer as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontends/sdl/audio/audio_decode.h"
#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::PcmBuffer pcm;
    pcm.samples = {0.5f};
    std::string err;
    if (!kb::DecodeSound(kbfuzz::Text(data, size), pcm, err)) {
        KB_FUZZ_CHECK(!err.empty());
        KB_FUZZ_CHECK(pcm.samples.size() == 1 && pcm.samples[0] == 0.5f);
        return 0;
    }
    KB_FUZZ_CHECK(pcm.rate > 0 && pcm.channels >= 1 && pcm.channels <= 8);
    KB_FUZZ_CHECK(pcm.samples.size() % static_cast<size_t>(pcm.channels) == 0);
    for (float s : pcm.samples) KB_FUZZ_CHECK(std::isfinite(s));
    return 0;
}
