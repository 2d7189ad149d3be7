#include "frontends/sdl/audio/audio_decode.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/content_path.h"
#include "frontends/sdl/audio/ogg_check.h"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
// stb_vorbis leaves these one-letter macros defined behind it.
#undef R
#undef L
#undef C

namespace kb {

namespace {

constexpr size_t kMaxImage = 64u << 20;  // a sound file larger than this is refused
// Clips are decoded whole: past this (64 MB of floats, about three minutes of
// 44.1 kHz stereo) a clip is refused rather than eating the memory budget.
constexpr size_t kMaxSamples = 16u << 20;

// The decoder plays a file cut short inside its samples as far as it goes; a
// damaged file is refused instead, so its fault is told and not heard as a
// clipped sound. Only the data chunk's claimed size is checked against what is
// there; everything else is the decoder's to judge.
bool WavDataWhole(const std::string& bytes, std::string& err) {
    auto u32 = [&](size_t at) {
        return static_cast<uint64_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint64_t len = u32(static_cast<size_t>(at) + 4);
        if (bytes.compare(static_cast<size_t>(at), 4, "data") == 0) {
            const uint64_t have = bytes.size() - (at + 8);
            if (len <= have) return true;
            err = "WAV: the samples are cut short (" + std::to_string(have) + " of " +
                  std::to_string(len) + " bytes)";
            return false;
        }
        at += 8 + len + (len & 1);
    }
    return true;
}

bool DecodeWav(const std::string& bytes, PcmBuffer& out, std::string& err) {
    if (!WavDataWhole(bytes, err)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        err = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buf, &len)) {
        err = std::string("WAV: ") + SDL_GetError();
        return false;
    }
    const size_t bytesPerSample = std::max<size_t>(1, SDL_AUDIO_BITSIZE(wav.format) / 8);
    if (len / bytesPerSample > kMaxSamples) {
        SDL_FreeWAV(buf);
        err = "WAV: too long to keep in memory";
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels,
                          wav.freq) < 0) {
        err = std::string("WAV: ") + SDL_GetError();
        SDL_FreeWAV(buf);
        return false;
    }
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        err = std::string("WAV: ") + SDL_GetError();
        return false;
    }
    const size_t bytesOut = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
    const size_t n = bytesOut / sizeof(float);
    if (n > kMaxSamples) {
        err = "WAV: too long to keep in memory";
        return false;
    }
    out.rate = wav.freq;
    out.channels = wav.channels;
    out.samples.resize(n);
    std::memcpy(out.samples.data(), work.data(), n * sizeof(float));
    out.samples.resize(n - n % static_cast<size_t>(out.channels));
    return true;
}

bool DecodeOgg(const std::string& bytes, PcmBuffer& out, std::string& err) {
    // The decoder trusts its input (no page checksums from memory, header
    // lengths allocated as read), so only a stream whose pages and headers
    // check out reaches it.
    if (!CheckOggVorbisStream(bytes, err)) return false;
    // On the heap, not in a buffer of ours: a damaged stream that runs such a
    // buffer out leaves the decoder's tables half made, and it crashes tearing
    // them down. (It leaks what it set up when it refuses a damaged stream.)
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                           static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) {
        err = "Ogg Vorbis: cannot open (error " + std::to_string(error) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels <= 0 || info.channels > 8 || info.sample_rate <= 0 ||
        info.sample_rate > 192000) {
        stb_vorbis_close(v);
        err = "Ogg Vorbis: unsupported stream";
        return false;
    }
    out.rate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.samples.clear();
    std::vector<float> chunk(4096u * static_cast<size_t>(info.channels));
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(),
                                                              static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(),
                           chunk.begin() + static_cast<long>(frames) * info.channels);
        if (out.samples.size() > kMaxSamples) {
            stb_vorbis_close(v);
            err = "Ogg Vorbis: too long to keep in memory";
            return false;
        }
    }
    int lastError = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (out.samples.empty()) {
        err = "Ogg Vorbis: no audio (error " + std::to_string(lastError) + ")";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeSound(const std::string& bytes, PcmBuffer& out, std::string& err) {
    if (bytes.size() > kMaxImage || bytes.size() > static_cast<size_t>(INT_MAX)) {
        err = "sound file too large";
        return false;
    }
    PcmBuffer pcm;
    bool ok = false;
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0)
        ok = DecodeWav(bytes, pcm, err);
    else if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0)
        ok = DecodeOgg(bytes, pcm, err);
    else
        err = "neither WAV nor Ogg Vorbis";
    if (!ok) return false;
    // A float WAV carries its samples as written, NaN, infinities and far
    // out of range among them, and the mixer sums what it is given: one such
    // sample would silence (NaN) or blast the whole mix. Keep every clip in
    // -1..1 and finite, whatever its source.
    for (float& s : pcm.samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    out = std::move(pcm);
    return true;
}

bool DecodeSoundResource(const std::string& resource, PcmBuffer& out, std::string& err) {
    std::string bytes;
    if (!ReadContentFile(resource, bytes, err, kMaxContentBinaryBytes)) return false;
    if (!DecodeSound(bytes, out, err)) {
        err = resource + ": " + err;
        return false;
    }
    return true;
}

}  // namespace kb
