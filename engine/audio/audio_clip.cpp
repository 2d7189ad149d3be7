// Clips: the manifest of named clips, the placeholder tone synthesiser and the
// reader for recorded (PCM WAV) sounds.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "platform/audio.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace kb {

// Loads a list of named clips and produces their samples, either from a recording or from a
// synthesised tone. Lookups go through Store, which keeps one set of clips per content folder, and
// EnsureLoaded, which reads the manifest on first use. ReadEntry checks each entry and
// LoadManifest copies the accepted ones into AudioClip objects owned by the store. Samples are
// made later, on the first LoadAudioData call, which caches them in the clip as floats interleaved
// by channel.
KB_REFLECT(ToneNote) {
    t.field("hz", &ToneNote::hz)
        .field("toHz", &ToneNote::toHz)
        .field("seconds", &ToneNote::seconds);
}

KB_REFLECT(ToneSpec) {
    t.field("wave", &ToneSpec::wave)
        .field("gain", &ToneSpec::gain)
        .field("attack", &ToneSpec::attack)
        .field("release", &ToneSpec::release)
        .field("notes", &ToneSpec::notes)
        .field("repeat", &ToneSpec::repeat)
        .field("gap", &ToneSpec::gap);
}

KB_REFLECT(AudioClip) {
    t.field("length", &AudioClip::length)
        .field("frequency", &AudioClip::frequency)
        .field("channels", &AudioClip::channels)
        .field("file", &AudioClip::file);
}

// The gap lies between repeats, so there is one fewer gap than repeats: notes of 0.2 and 0.3 s,
// repeat 3 and gap 0.1 give 1.5 + 0.2 = 1.7 s.
float ToneSpec::Length() const {
    float one = 0;
    for (const auto& n : notes) one += n.seconds;
    int r = std::max(repeat, 1);
    return one * static_cast<float>(r) + gap * static_cast<float>(r - 1);
}

// Counts samples per channel, not in total: 0.5 s at 22050 Hz is 11025, for stereo too.
int AudioClip::samples() const {
    return static_cast<int>(std::lround(static_cast<double>(length) * frequency));
}

// ---- the synthesiser --------------------------------------------------------

namespace {

constexpr double kPi = 3.14159265358979323846;

// One sample in -1..1 at a phase counted in cycles. The triangle starts at -1, crosses 0 at a
// quarter cycle and peaks at 1 halfway. Noise ignores the phase and steps rng instead, so its
// result depends on how often it was called. A shape that matches no test gives a sine.
double Wave(const std::string& shape, double phase, uint32_t& rng) {
    double p = phase - std::floor(phase);  // 0..1
    if (shape == "square") return p < 0.5 ? 1.0 : -1.0;
    if (shape == "triangle") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (shape == "saw") return 2 * p - 1;
    if (shape == "noise") {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return static_cast<double>(rng) / 2147483647.5 - 1.0;
    }
    return std::sin(2 * kPi * p);
}

// Must stay in step with the shapes Wave tests for: a name listed here without a branch there
// would play as a sine.
const std::set<std::string>& Waves() {
    static const std::set<std::string> w{"sine", "square", "triangle", "saw", "noise"};
    return w;
}

}  // namespace

std::vector<float> SynthesiseTone(const ToneSpec& tone, int frequency, uint32_t seed) {
    std::vector<float> out;
    if (frequency <= 0) return out;
    // The shifts in Wave turn 0 into 0 for ever, which would make noise a constant -1, so a zero
    // seed is replaced.
    uint32_t rng = seed ? seed : 0x9e3779b9u;
    int repeat = std::max(tone.repeat, 1);
    const double rate = frequency;
    for (int r = 0; r < repeat; ++r) {
        if (r > 0) out.resize(out.size() + static_cast<size_t>(std::lround(tone.gap * rate)), 0.f);
        for (const ToneNote& n : tone.notes) {
            // Each note is rounded to whole samples on its own, so the total can differ slightly
            // from samples(); LoadAudioData evens that out.
            const long count = std::lround(n.seconds * rate);
            const double to = n.toHz > 0 ? n.toHz : n.hz;
            const double attack = std::max(0.0, static_cast<double>(tone.attack)) * rate;
            const double release = std::max(0.0, static_cast<double>(tone.release)) * rate;
            double phase = 0;
            for (long i = 0; i < count; ++i) {
                // Runs from 0 on the first sample to 1 on the last, so a glide lands exactly on
                // toHz. A one-sample note would divide by zero and uses 0.
                double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
                double hz = n.hz + (to - n.hz) * t;
                double env = 1;
                if (attack > 0 && i < attack) env = i / attack;
                double left = static_cast<double>(count - 1 - i);
                // Taking the smaller ramp lets attack and release overlap on a short note without
                // a jump. At 1000 Hz a release of 0.01 s covers 10 samples: with 5 left the level
                // is 0.5, and the last sample is 0.
                if (release > 0 && left < release) env = std::min(env, left / release);
                out.push_back(static_cast<float>(tone.gain * env * Wave(tone.wave, phase, rng)));
                // The phase is summed step by step instead of computed from hz and time, so the
                // wave stays continuous while hz glides.
                phase += hz / rate;
                phase -= std::floor(phase);
            }
        }
    }
    return out;
}

// ---- recorded sounds ----------------------------------------------------------

namespace {

// Little-endian. The casts to unsigned char stop bytes above 127 from being sign-extended into the
// higher bits. The caller must make sure that four bytes exist at this offset.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

// Reads a RIFF WAVE file of 8- or 16-bit PCM or 32-bit float samples. Every
// chunk size is checked against the bytes present: a cut or forged file is an
// error, never a read past the end.
bool ReadWav(const std::string& b, std::vector<float>& out, int& rate, int& channels,
             std::string& err) {
    // The size stored in bytes 4 to 7 is not used; every limit below comes from the real length of
    // b.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        err = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, bits = 0;
    channels = 0;
    rate = 0;
    size_t at = 12;
    bool haveFmt = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint64_t size = U32(b, at + 4);
        size_t body = at + 8;
        // The loop condition guarantees that body is not past the end, so this subtraction cannot
        // wrap. Comparing this way also avoids adding an untested size to an offset.
        if (size > b.size() - body) {
            err = "chunk '" + id + "' runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                err = "short format chunk";
                return false;
            }
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) {
                err = "data before format";
                return false;
            }
            // Format 1 is integer PCM and format 3 is IEEE float; other codes are refused even if
            // their bit depth would fit.
            bool pcm = format == 1 && (bits == 8 || bits == 16);
            bool flt = format == 3 && bits == 32;
            if (!pcm && !flt) {
                err = "unsupported sample format";
                return false;
            }
            // LoadAudioData divides by both values after a successful read, so neither may be
            // zero.
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
                err = "unsupported channel count or rate";
                return false;
            }
            size_t step = static_cast<size_t>(bits / 8);
            // Counts single samples over all channels; leftover bytes that do not fill a sample
            // are dropped.
            size_t count = static_cast<size_t>(size) / step;
            out.resize(count);
            for (size_t i = 0; i < count; ++i) {
                size_t p = body + i * step;
                if (bits == 8) {
                    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255
                    // about 0.992.
                    out[i] = (static_cast<unsigned char>(b[p]) - 128) / 128.f;
                } else if (bits == 16) {
                    // The cast to int16_t restores the sign: 0x8000 becomes -1 and 0x7fff just
                    // under 1.
                    out[i] = static_cast<int16_t>(U16(b, p)) / 32768.f;
                } else {
                    uint32_t u = U32(b, p);
                    float f;
                    std::memcpy(&f, &u, sizeof f);
                    // NaN and infinities become silence, since clamp would let a NaN through.
                    out[i] = std::isfinite(f) ? std::clamp(f, -1.f, 1.f) : 0.f;
                }
            }
            return true;
        }
        // RIFF chunks are padded to an even length, so a chunk of 5 bytes is followed by one pad
        // byte that its size does not count.
        at = body + static_cast<size_t>(size) + (size & 1);
    }
    err = "no data chunk";
    return false;
}

// FNV-1a hash of the name, so a noise tone sounds the same in every run while differently named
// clips usually differ.
uint32_t NameSeed(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// Tries the recording first, then the tone, then silence of the declared length. A failed read is
// logged only when there is no tone to stand in for it.
std::shared_ptr<const std::vector<float>> AudioClip::LoadAudioData() {
    if (data_) return data_;
    auto data = std::make_shared<std::vector<float>>();
    bool done = false;
    if (!file.empty()) {
        std::string bytes, err;
        // Locals, because ReadWav overwrites its outputs even when it fails; the clip's own rate
        // and channels must survive for the fallback.
        int rate = 0, ch = 0;
        std::vector<float> pcm;
        if (ReadContentFile(file, bytes, err, kMaxContentBinaryBytes) &&
            ReadWav(bytes, pcm, rate, ch, err)) {
            // The recording decides how it is played back.
            frequency = rate;
            channels = ch;
            // Whole frames: a trailing partial frame is no sound.
            const size_t frames = pcm.size() / static_cast<size_t>(ch);
            length = static_cast<float>(frames) / static_cast<float>(rate);
            *data = std::move(pcm);
            done = true;
        } else if (!hasTone) {
            Debug::Log("Sound clip '" + name() + "': " + file + ": " + err);
        }
    }
    if (!done) {
        std::vector<float> mono;
        if (hasTone) mono = SynthesiseTone(tone, frequency, NameSeed(name()));
        // Fits the tone to the clip's length: a 0.6 s tone in a 1 s clip is followed by 0.4 s of
        // silence, and a longer tone is cut. Without a tone this makes the whole clip silent.
        mono.resize(static_cast<size_t>(std::max(samples(), 0)), 0.f);
        int ch = std::max(channels, 1);
        data->reserve(mono.size() * static_cast<size_t>(ch));
        for (float s : mono)
            for (int c = 0; c < ch; ++c) data->push_back(s);
    }
    data_ = std::move(data);
    return data_;
}

// ---- the manifest -------------------------------------------------------------

namespace {

// Clips dropped from the manifest stay in the map, so pointers handed out earlier remain valid;
// live decides which names can still be found.
struct ClipStore {
    bool attempted = false;
    std::vector<std::string> names;                           // manifest order
    std::map<std::string, std::unique_ptr<AudioClip>> clips;  // never erased
    std::set<std::string> live;                               // names in the current manifest
};

// A running engine's folder wins over the environment variable, and an empty variable counts as
// unset.
std::string ContentKey() {
    if (Engine* e = Engine::current()) return e->contentDir();
    const char* env = std::getenv("KB_CONTENT_DIR");
    return env && *env ? env : "content";
}

// The key is worked out on every call, so a change of content folder switches to another set of
// clips. Map entries do not move, so returned references stay valid as stores are added.
ClipStore& Store() {
    static std::map<std::string, ClipStore> stores;  // by content folder
    return stores[ContentKey()];
}

struct Entry {
    std::string name, file;
    float length = 0;
    int frequency = 22050, channels = 1;
    bool hasTone = false;
    ToneSpec tone;
};

// Members may come in any order, so rules that involve several of them wait until after the loop.
// On failure e may be half filled and must be discarded.
bool ReadEntry(const std::string& name, const json& j, int defaultRate, Entry& e,
               std::string& err) {
    auto fail = [&](const std::string& what) {
        err = "clip '" + name + "': " + what;
        return false;
    };
    if (name.empty()) return fail("empty name");
    if (!j.is_object()) return fail("expected an object");
    e.name = name;
    e.frequency = defaultRate;
    bool haveLength = false;
    for (auto& [key, v] : j.items()) {
        if (key == "file") {
            if (!v.is_string()) return fail("\"file\" must be a string");
            e.file = v.get<std::string>();
            if (!ContentPath(ContentKey(), e.file))
                return fail("\"file\" names a path outside the content folder");
        } else if (key == "length") {
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0 ||
                v.get<double>() > 3600)
                return fail("\"length\" must be seconds in (0, 3600]");
            e.length = v.get<float>();
            haveLength = true;
        } else if (key == "frequency") {
            // The range is tested as long long before narrowing to int, so a huge number cannot
            // wrap into the allowed range.
            if (!v.is_number_integer() || v.get<long long>() < 8000 || v.get<long long>() > 96000)
                return fail("\"frequency\" must be an integer in 8000..96000");
            e.frequency = v.get<int>();
        } else if (key == "channels") {
            if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 2)
                return fail("\"channels\" must be 1 or 2");
            e.channels = v.get<int>();
        } else if (key == "tone") {
            std::string terr;
            if (!v.is_object() || !FromJsonValue(e.tone, v, terr, false))
                return fail("tone: " + (terr.empty() ? "expected an object" : terr));
            const ToneSpec& t = e.tone;
            if (!Waves().count(t.wave)) return fail("tone: unknown wave '" + t.wave + "'");
            if (t.notes.empty()) return fail("tone: no notes");
            if (t.gain < 0 || t.gain > 1) return fail("tone: gain must lie in 0..1");
            if (t.attack < 0 || t.release < 0 || t.gap < 0)
                return fail("tone: attack, release and gap must not be negative");
            if (t.repeat < 1 || t.repeat > 1000) return fail("tone: repeat must lie in 1..1000");
            for (const ToneNote& n : t.notes)
                if (n.seconds <= 0 || n.seconds > 600 || n.hz <= 0 || n.hz > 20000 || n.toHz < 0 ||
                    n.toHz > 20000)
                    return fail("tone: a note needs 0 < seconds <= 600 and 0 < hz <= 20000");
            // The limits on notes and repeats do not bound the total: seven notes of 600 s pass
            // one by one but add up to 4200 s.
            if (t.Length() > 3600) return fail("tone: longer than an hour");
            e.hasTone = true;
        } else {
            return fail("unknown member \"" + key + "\"");
        }
    }
    // An explicit length wins over the tone's own. An entry with only a file must give one as
    // well, which sets how long the silence lasts if the recording cannot be read.
    if (!haveLength) {
        if (!e.hasTone) return fail("needs a \"length\" or a \"tone\"");
        e.length = e.tone.Length();
    }
    if (e.file.empty() && !e.hasTone) return fail("needs a \"file\" or a \"tone\"");
    return true;
}

bool LoadManifest(ClipStore& store, std::string& err) {
    // Set before anything can fail, so a broken manifest is read and logged once and not on every
    // lookup. Only Reload tries again.
    store.attempted = true;
    std::string text;
    if (!ReadContentFile("sounds/clips.json", text, err)) return false;
    json j;
    if (!ParseJsonText(text, j, err, ContentJsonLimits())) {
        err = "sounds/clips.json: " + err;
        return false;
    }
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object()) {
        err = "sounds/clips.json: expected {\"clips\": {name: {...}}}";
        return false;
    }
    int rate = 22050;
    if (j.contains("frequency")) {
        const json& f = j["frequency"];
        if (!f.is_number_integer() || f.get<long long>() < 8000 || f.get<long long>() > 96000) {
            err = "sounds/clips.json: \"frequency\" must be an integer in 8000..96000";
            return false;
        }
        rate = f.get<int>();
    }
    // Read every entry before touching the store, so a bad manifest changes nothing.
    std::vector<Entry> entries;
    for (auto& [name, v] : j["clips"].items()) {
        Entry e;
        if (!ReadEntry(name, v, rate, e, err)) {
            err = "sounds/clips.json: " + err;
            return false;
        }
        entries.push_back(std::move(e));
    }
    store.names.clear();
    store.live.clear();
    for (Entry& e : entries) {
        // A name seen before reuses its AudioClip object, so references held elsewhere keep
        // pointing at the clip of that name.
        auto& slot = store.clips[e.name];
        if (!slot) slot = std::make_unique<AudioClip>();
        AudioClip& c = *slot;
        c.setName(e.name);
        c.resourceName = e.name;
        c.file = e.file;
        c.length = e.length;
        c.frequency = e.frequency;
        c.channels = e.channels;
        c.hasTone = e.hasTone;
        c.tone = e.tone;
        store.names.push_back(e.name);
        store.live.insert(e.name);
    }
    return true;
}

// The live test comes first because the map still holds clips from earlier manifests, and its
// operator[] would insert an empty entry for an unknown name.
AudioClip* FindIn(ClipStore& s, const std::string& name) {
    if (!s.live.count(name)) return nullptr;
    return s.clips[name].get();
}

void EnsureLoaded(ClipStore& s) {
    if (s.attempted) return;
    std::string err;
    if (!LoadManifest(s, err)) Debug::Log("Sound clips: " + err);
}

}  // namespace

// The store keeps ownership of the result. Unlike a manifest error, a missing name is logged on
// every call.
AudioClip* AudioClips::Find(const std::string& name) {
    ClipStore& s = Store();
    EnsureLoaded(s);
    AudioClip* c = FindIn(s, name);
    if (!c) Debug::Log("Sound clip '" + name + "' is not in sounds/clips.json");
    return c;
}

bool AudioClips::Reload(std::string& err) {
    // LoadManifest reads every entry before it changes anything.
    return LoadManifest(Store(), err);
}

std::vector<std::string> AudioClips::Names() {
    ClipStore& s = Store();
    EnsureLoaded(s);
    return s.names;
}

// ---- clip references in files -------------------------------------------------

bool FieldCodec<Ref<AudioClip>>::Read(Ref<AudioClip>& v, const json& j, RefContext*,
                                      std::string& err) {
    if (j.is_null()) return v = nullptr, true;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        err = "expected {\"asset\": clip name} or null";
        return false;
    }
    std::string name = j["asset"].get<std::string>();
    // Both "sounds/laser" and "laser" find the manifest clip "laser".
    std::string bare = name.rfind("sounds/", 0) == 0 ? name.substr(7) : name;
    ClipStore& s = Store();
    EnsureLoaded(s);
    if (AudioClip* c = FindIn(s, bare)) return v = c, true;
    // Names outside the manifest are tried as general assets, with the prefix kept. The cast turns
    // an asset of another type into "not found".
    if (auto* c = dynamic_cast<AudioClip*>(LoadAssetForField(name, "AudioClip")))
        return v = c, true;
    err = "sound clip '" + name + "' not found";
    return false;
}

// Prefers resourceName, the name LoadManifest sets, so that Read can find the clip again. An empty
// reference is written as null, which Read accepts.
json FieldCodec<Ref<AudioClip>>::Write(const Ref<AudioClip>& v, RefContext*) {
    AudioClip* c = v.get();
    if (!c) return nullptr;
    return json{{"asset", c->resourceName.empty() ? c->name() : c->resourceName}};
}

}  // namespace kb
