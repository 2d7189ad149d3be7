// Every kind of content file the game reads, damaged the ways a bad edit or a
// bad disk damages it (cut short, emptied, a byte that is no UTF-8, a field of
// the wrong type, a name that names nothing, a mesh that is not there), and
// read the way the game reads it. What must stay true: every error, returned
// or logged, names the file, and names the element where the damage has one;
// the undamaged file of each kind loads without a word about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/device/input_bindings.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "tests/core/content_fixture.h"

#ifdef KB_HOSTILE_DESKTOP
#include "frontends/sdl/audio/audio_decode.h"
#include "frontends/sdl/render/image_decode.h"
#include "frontends/sdl/render/mesh_library.h"
#endif

namespace {

// What one read said: whether it loaded, and every word of error it gave
// (returned and logged).
struct Outcome {
    bool loaded = false;
    std::string said;
};

// Collects the log of one read and its returned error.
Outcome Read(const std::function<bool(std::string& err)>& load) {
    kb::MemoryLogSink sink;
    std::string err;
    Outcome o;
    o.loaded = load(err);
    o.said = err;
    for (const std::string& l : sink.lines) o.said += "\n" + l;
    return o;
}

// Loads a scene file through the build list, as a scene change does.
bool LoadScene(kb::Engine& engine, const std::string& file, std::string& err) {
    engine.buildList().push_back({0, "Hostile", file});
    auto op = kb::SceneManager::LoadSceneAsync("Hostile");
    engine.RunFor(0.1f, 0.02f);
    engine.buildList().pop_back();
    if (!op) return false;
    err = op->error;
    return op->isDone && !op->failed;
}

// One change to a valid file: `from` (which must be in it) becomes `to`; an
// empty `from` replaces the whole text. `element` is what the error must name
// besides the file (empty: nothing but the file).
struct Damage {
    const char* name;
    std::string from, to;
    std::string element;
};

struct Reader {
    const char* kind;
    std::string file;                     // where the copy goes, under the content folder
    std::string valid;                    // a file of the kind that loads
    std::vector<std::string> extraFiles;  // pairs: name, text, beside it
    std::function<bool(kb::Engine&, std::string& err)> load;
    std::vector<Damage> damages;  // besides those every file gets
};

// Damage every file can take: cut in half, emptied, and (for text) a byte
// that is no UTF-8 inside its first string.
std::vector<Damage> Common(const std::string& valid, bool text) {
    std::vector<Damage> d = {
        {"cut in half", "", valid.substr(0, valid.size() / 2), ""},
        {"emptied", "", "", ""},
    };
    if (text) {
        const size_t q = valid.find('"');
        std::string bad = valid;
        bad.insert(q + 1, "\xff\xfe");
        d.push_back({"a byte that is no UTF-8", "", bad, ""});
    }
    return d;
}

#ifdef KB_HOSTILE_DESKTOP
// One triangle in a glTF file whose buffer lies beside it.
const char* kTriangleGltf = R"({"asset": {"version": "2.0"}, "scene": 0,
 "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 1}, "indices": 0}]}],
 "buffers": [{"uri": "tri.bin", "byteLength": 44}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 6},
                 {"buffer": 0, "byteOffset": 8, "byteLength": 36}],
 "accessors": [{"bufferView": 0, "componentType": 5123, "count": 3, "type": "SCALAR"},
               {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3",
                "min": [0, 0, 0], "max": [1, 1, 0]}]})";

std::string TriangleBuffer() {
    const uint16_t idx[4] = {0, 1, 2, 0};
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string b(reinterpret_cast<const char*>(idx), sizeof idx);
    b.append(reinterpret_cast<const char*>(pos), sizeof pos);
    return b;
}

// A 2 x 1 RGBA PNG, its pixels stored without compression.
std::string TinyPng() {
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
    };
    // One row: filter byte 0, then two opaque pixels.
    const std::string row("\0\xff\0\0\xff\0\xff\0\xff", 9);
    uint32_t a = 1, b = 0;
    for (unsigned char c : row) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    const std::string zlib =
        std::string("\x78\x01\x01\x09\x00\xf6\xff", 7) + row + be32(b << 16 | a);
    const std::string ihdr = be32(2) + be32(1) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) +
           chunk("IEND", "");
}

// A short 16-bit mono WAV.
std::string TinyWav() {
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const std::string samples(200, '\0');
    return "RIFF" + u32(36 + static_cast<uint32_t>(samples.size())) + "WAVEfmt " + u32(16) +
           u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) + u16(16) + "data" +
           u32(static_cast<uint32_t>(samples.size())) + samples;
}
#endif

std::vector<Reader> Readers() {
    std::vector<Reader> r;
    r.push_back(
        {"scene file",
         "scenes/street.json",
         R"({"objects": [
 {"id": "bus", "name": "Bus", "layer": 0, "components": [
   {"type": "MeshFilter", "mesh": "rounded_box"},
   {"type": "MeshRenderer", "materials": [{"asset": "materials/paint"}]}]},
 {"name": "Rig", "components": [{"type": "FollowCamera", "target": {"ref": "bus"}}]}]})",
         {"materials/paint.json", R"({"type": "Material", "shader": "Standard"})"},
         [](kb::Engine& e, std::string& err) { return LoadScene(e, "scenes/street.json", err); },
         {{"a layer that is text", R"("layer": 0)", R"("layer": "top")", "'Bus'"},
          {"a reference to no object", R"({"ref": "bus"})", R"({"ref": "van"})",
           "'Rig' FollowCamera"},
          {"a copy's reference", R"({"ref": "bus"})", R"({"ref": "@x"})", "'Rig' FollowCamera"},
          {"a material that is not there", "materials/paint", "materials/chrome",
           "'Bus' MeshRenderer"},
          {"a mesh that is no primitive", R"("rounded_box")", R"("rounded_boxx")",
           "'Bus' MeshFilter"},
          {"a model file that is not there", R"("rounded_box")", R"("models/bus.glb")",
           "'Bus' MeshFilter"}}});
    r.push_back(
        {"prefab file",
         "prefabs/stop.json",
         R"({"object": {"name": "Stop", "components": [{"type": "MeshFilter", "mesh": "cylinder"}]}})",
         {"scenes/stops.json", R"({"objects": [{"prefab": "prefabs/stop", "name": "S1"}]})"},
         [](kb::Engine& e, std::string& err) { return LoadScene(e, "scenes/stops.json", err); },
         {{"a mesh field that is a number", R"("cylinder")", "7", "'Stop' MeshFilter"},
          {"a mesh that is no primitive", R"("cylinder")", R"("tube")", "'Stop' MeshFilter"},
          {"a component type that is none", "MeshFilter", "MeshFiltre", "'Stop'"}}});
    r.push_back(
        {"build list",
         "scenes/build_list.json",
         R"({"scenes": [{"name": "Menu", "file": "scenes/menu.json"}]})",
         {"scenes/menu.json", R"({"objects": []})"},
         [](kb::Engine& e, std::string&) { return e.LoadBuildList("scenes/build_list.json"); },
         {{"a name that is a number", R"("Menu")", "3", "entry 0"},
          {"a scene file that is not there", "scenes/menu.json", "scenes/meny.json",
           "entry 0 'Menu'"}}});
    r.push_back(
        {"content catalog",
         "catalog.json",
         R"({"resources": {"Buses/0": "data/bus0.json"},
 "prefixes": [{"address": "Level/", "file": "data/", "strip": ".asset"}]})",
         {"data/bus0.json", R"({"type": "GunSelection_Gun", "cost": 5})"},
         [](kb::Engine&, std::string&) { return kb::Resources::Load("Buses/0") != nullptr; },
         {{"resources that are a list", R"({"Buses/0": "data/bus0.json"})", "[]", "\"resources\""},
          {"an entry that is a number", R"("data/bus0.json")", "0", "\"Buses/0\""},
          {"an entry naming no file", "data/bus0.json", "data/bus9.json", "'Buses/0'"},
          {"prefixes that are text",
           R"([{"address": "Level/", "file": "data/", "strip": ".asset"}])", R"("Level/")",
           "\"prefixes\""},
          {"a prefix strip that is a number", R"(".asset")", "1", "prefixes[0]"}}});
    const auto asset = [](const char* name) {
        return [name](kb::Engine&, std::string&) { return kb::Resources::Load(name) != nullptr; };
    };
    r.push_back({"level data",
                 "data/levels/0.json",
                 R"({"type": "LevelsData", "FuelTank": 500, "IsRaining": false})",
                 {},
                 asset("data/levels/0"),
                 {{"a number that is text", "500", R"("full")", "FuelTank"},
                  {"a flag that is a number", "false", "0", "IsRaining"},
                  {"a type that is none", "LevelsData", "LevelData", "'LevelData'"},
                  {"a field that is none", "FuelTank", "FuelTanks", "FuelTanks"}}});
    r.push_back({"vehicle data",
                 "data/vehicles/0.json",
                 R"({"type": "GunSelection_Gun", "cost": 0, "speed": 0.86})",
                 {},
                 asset("data/vehicles/0"),
                 {{"a cost that is a list", R"("cost": 0)", R"("cost": [0])", "cost"},
                  {"a type that is none", "GunSelection_Gun", "Gun", "'Gun'"}}});
    r.push_back(
        {"default record",
         "data/default_prefs.json",
         R"({"type": "DefaultPrefs", "prefs": {"goldCoins": 0, "gameAudio": true}})",
         {},
         asset("data/default_prefs"),
         {{"coins that are text", R"("goldCoins": 0)", R"("goldCoins": "none")", "goldCoins"},
          {"a record that is a list", R"({"goldCoins": 0, "gameAudio": true})", "[]", "prefs"}}});
    r.push_back(
        {"material",
         "materials/road.json",
         R"({"type": "Material", "shader": "Standard", "colors": {"_Color": [0.2, 0.2, 0.2, 1]},
 "floats": {"_Glossiness": 0.1}})",
         {},
         asset("materials/road"),
         {{"a colour that is text", "[0.2, 0.2, 0.2, 1]", R"("grey")", "_Color"},
          {"a float that is a list", "0.1", "[0.1]", "_Glossiness"},
          {"a shader that is a number", R"("Standard")", "1", "shader"}}});
    r.push_back(
        {"clip manifest",
         "sounds/clips.json",
         R"({"frequency": 22050, "clips": {"horn": {"tone": {"wave": "sine", "notes": [{"hz": 440, "seconds": 0.2}]}}}})",
         {},
         [](kb::Engine&, std::string& err) { return kb::AudioClips::Reload(err); },
         {{"a pitch that is text", "440", R"("high")", "horn"},
          {"a file that is a number", R"("tone": {)", R"("file": 3, "tone": {)", "horn"},
          {"a frequency that is text", "22050", R"("cd")", "frequency"}}});
    r.push_back(
        {"input bindings",
         "input/bindings.json",
         R"({"buttons": {"Gas": {"keys": ["W", "Up"], "pad": ["a"]}}, "axisThreshold": 0.5})",
         {},
         [](kb::Engine&, std::string& err) {
             kb::InputBindings b;
             return kb::LoadInputBindings("input/bindings.json", b, err);
         },
         {{"keys that are a number", R"(["W", "Up"])", "5", "Gas"},
          {"a key that is a number", R"("Up")", "5", "Gas"},
          {"a threshold that is text", "0.5", R"("half")", "axisThreshold"}}});
#ifdef KB_HOSTILE_DESKTOP
    r.push_back({"glTF model",
                 "models/tri.gltf",
                 kTriangleGltf,
                 {"models/tri.bin", TriangleBuffer()},
                 [](kb::Engine&, std::string&) {
                     kb::MeshLibrary meshes;
                     // Drawn as a box when it cannot be read: one part, from the box.
                     const kb::MeshEntry& e = meshes.Get("models/tri.gltf", 0, kb::Vec3::one());
                     return e.model.parts.size() == 1 && e.model.parts[0].mesh.indices.size() == 3;
                 },
                 {{"a count that is text", R"("count": 3, "type": "SCALAR")",
                   R"("count": "three", "type": "SCALAR")", ""},
                  {"a buffer that is not there", "tri.bin", "tri2.bin", "tri2.bin"},
                  {"positions that are no three floats", R"("type": "VEC3")", R"("type": "VEC2")",
                   "mesh 0 'tri', primitive 0: POSITION accessor 1"},
                  {"an index past the last vertex", R"("count": 3, "type": "VEC3")",
                   R"("count": 2, "type": "VEC3")", "mesh 0 'tri', primitive 0: index 2"}}});
    r.push_back({"image",
                 "textures/sign.png",
                 TinyPng(),
                 {},
                 [](kb::Engine&, std::string& err) {
                     std::vector<unsigned char> rgba;
                     int w = 0, h = 0;
                     return kb::DecodeImageResource("textures/sign.png", rgba, w, h, err);
                 },
                 {{"a header that is no PNG's", "PNG", "PNF", ""},
                  {"a chunk longer than the file", std::string("\0\0\0\x14IDAT", 8),
                   "\x7f\xff\xff\xf0IDAT", "'IDAT'"}}});
    r.push_back({"sound",
                 "sounds/horn.wav",
                 TinyWav(),
                 {},
                 [](kb::Engine&, std::string& err) {
                     kb::PcmBuffer pcm;
                     return kb::DecodeSoundResource("sounds/horn.wav", pcm, err);
                 },
                 {{"a header that is no WAV's", "WAVE", "WAVF", ""}}});
#endif
    return r;
}

TEST(ContentErrors, EveryDamagedContentFileIsReportedWithItsFileAndElement) {
    int files = 0;
    for (const Reader& reader : Readers()) {
        const bool text = reader.valid.find('{') == 0;
        std::vector<Damage> damages = Common(reader.valid, text);
        damages.insert(damages.end(), reader.damages.begin(), reader.damages.end());
        // The undamaged file first: it must load and say nothing of itself.
        damages.insert(damages.begin(), Damage{"undamaged", "", reader.valid, ""});
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(reader.kind) + ", " + d.name);
            // A fresh engine and content folder for each read: nothing cached.
            kbtest::TempContent content;
            kb::Engine engine(kb::EngineConfig{content.dir(), 1});
            engine.ResetActiveScene("T");
            kb::Materials::Clear();  // shared materials outlive an engine by design
            for (size_t i = 0; i + 1 < reader.extraFiles.size(); i += 2)
                content.Write(reader.extraFiles[i], reader.extraFiles[i + 1]);
            std::string damaged = reader.valid;
            if (d.from.empty()) {
                damaged = d.to;
            } else {
                const size_t at = damaged.find(d.from);
                ASSERT_NE(at, std::string::npos) << d.from;
                damaged.replace(at, d.from.size(), d.to);
            }
            content.Write(reader.file, damaged);
            const Outcome o = Read([&](std::string& err) { return reader.load(engine, err); });
            ++files;
            if (std::string(d.name) == "undamaged") {
                EXPECT_TRUE(o.loaded) << o.said;
                EXPECT_EQ(o.said.find(reader.file), std::string::npos) << o.said;
                continue;
            }
            // The file named by its content name; a data asset may be named
            // without its ".json".
            std::string named = reader.file;
            if (o.said.find(named) == std::string::npos && named.size() > 5)
                named = named.substr(0, named.size() - 5);
            EXPECT_NE(o.said.find(named), std::string::npos) << o.said;
            // The fixtures name everything in plain ASCII: any other byte in
            // what was said came from the damaged file into the log.
            EXPECT_TRUE(std::all_of(o.said.begin(), o.said.end(), [](char c) {
                return c == '\n' || (c >= 0x20 && c < 0x7f);
            })) << o.said;
            if (!d.element.empty()) {
                EXPECT_NE(o.said.find(d.element), std::string::npos) << o.said;
            }
        }
    }
    EXPECT_GT(files, 40);
}

#ifdef KB_HOSTILE_DESKTOP
// Textures are PNG files; an image in another format the image library could
// read is refused before it decodes anything. The first case is what a fuzzer
// found: a 16-bit PGM whose conversion read past the library's own buffer.
TEST(ContentErrors, ImagesThatAreNoPngAreRefusedUnread) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a 16-bit PGM",
         std::string("P5555  5555\x09\x09\x09\x0d\x09\x09\x09\x09\x0d\x09\x09\x09\x09\x09"
                     "555\x00\x88"
                     "7B@S)p\xaa&R\xa3\x63\xa7\x1b",
                     43)},
        {"a PPM", std::string("P6 1 1 255\n\xff\x00\x00", 14)},
        {"a BMP header", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14)},
        {"a GIF header", std::string("GIF89a\x01\x00\x01\x00", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> rgba = {7};
        int w = -1, h = -1;
        std::string err;
        EXPECT_FALSE(kb::DecodeImage(c.bytes, rgba, w, h, err));
        EXPECT_EQ(err, "not a PNG image");
        EXPECT_EQ(rgba, std::vector<unsigned char>{7});
        EXPECT_EQ(w, -1);
    }
}
#endif

}  // namespace
