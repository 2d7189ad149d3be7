// What the renderer builds on the CPU, no GL needed: primitives wind outward
// (the renderer culls on it), glTF models come in mirrored into our frame and
// never read outside the content folder, and text layout wraps without losing
// characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontends/sdl/render/meshes.h"
#include "frontends/sdl/ui_draw/font.h"

namespace {

namespace fs = std::filesystem;
using kb::Vec3;

Vec3 Centre(const kb::meshes::MeshData& m) {
    return (m.boundsMin + m.boundsMax) * 0.5f;
}

TEST(Meshes, EveryPrimitiveWindsOutwardWithNormalsThatAgree) {
    const char* names[] = {"box", "sphere", "capsule", "cylinder", "rounded_box"};
    for (const char* name : names)
        for (int detail = 0; detail < kb::meshes::kDetailLevels; ++detail) {
            SCOPED_TRACE(std::string(name) + " detail " + std::to_string(detail));
            kb::meshes::MeshData m;
            ASSERT_TRUE(kb::meshes::BuildPrimitive(name, 0.2f, {2, 1, 4}, m, detail)) << name;
            ASSERT_FALSE(m.indices.empty()) << name;
            Vec3 c = Centre(m);
            int bad = 0, badNormals = 0;
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                Vec3 a = m.position(m.indices[i]), b = m.position(m.indices[i + 1]),
                     d = m.position(m.indices[i + 2]);
                Vec3 n = kb::Cross(b - a, d - a);
                Vec3 mid = (a + b + d) / 3.f;
                if (kb::Dot(n, mid - c) <= 0) ++bad;
                if (kb::Dot(n, m.normal(m.indices[i])) <= 0) ++badNormals;
            }
            EXPECT_EQ(bad, 0) << name;
            EXPECT_EQ(badNormals, 0) << name;
        }
    // Flat ones face their documented side.
    kb::meshes::MeshData plane, quad;
    ASSERT_TRUE(kb::meshes::BuildPrimitive("plane", 0, Vec3::one(), plane));
    ASSERT_TRUE(kb::meshes::BuildPrimitive("quad", 0, Vec3::one(), quad));
    auto faceNormal = [](const kb::meshes::MeshData& m) {
        return kb::Cross(m.position(m.indices[1]) - m.position(m.indices[0]),
                         m.position(m.indices[2]) - m.position(m.indices[0]))
            .normalized();
    };
    EXPECT_NEAR(faceNormal(plane).y, 1, 1e-5);
    EXPECT_NEAR(faceNormal(quad).z, -1, 1e-5);
    kb::meshes::MeshData none;
    EXPECT_FALSE(kb::meshes::BuildPrimitive("teapot", 0, Vec3::one(), none));
}

// Coarser levels stand in for the full one at a distance: fewer triangles,
// the same size, so swapping them never makes an object jump or shrink.
TEST(Meshes, CoarserDetailLevelsKeepTheSizeWithFewerTriangles) {
    for (const char* name : {"sphere", "capsule", "cylinder"}) {
        ASSERT_TRUE(kb::meshes::HasDetailLevels(name));
        kb::meshes::MeshData full;
        ASSERT_TRUE(kb::meshes::BuildPrimitive(name, 0, Vec3::one(), full, 0));
        size_t last = full.indices.size();
        for (int detail = 1; detail < kb::meshes::kDetailLevels; ++detail) {
            kb::meshes::MeshData m;
            ASSERT_TRUE(kb::meshes::BuildPrimitive(name, 0, Vec3::one(), m, detail));
            EXPECT_LT(m.indices.size(), last) << name << " " << detail;
            last = m.indices.size();
            for (int axis = 0; axis < 3; ++axis) {
                float a[3] = {m.boundsMax.x, m.boundsMax.y, m.boundsMax.z};
                float b[3] = {full.boundsMax.x, full.boundsMax.y, full.boundsMax.z};
                // The extreme points of the curve may fall between segments.
                EXPECT_NEAR(a[axis], b[axis], 0.05f) << name << " " << detail << " axis " << axis;
            }
        }
    }
    EXPECT_FALSE(kb::meshes::HasDetailLevels("box"));
    EXPECT_FALSE(kb::meshes::HasDetailLevels("rounded_box"));
}

TEST(Meshes, RoundedBoxComesOutAtItsObjectsSize) {
    // Built for a 2.5 x 3 x 11 body, then divided by that scale: the
    // transform's scale must bring it back to exactly the body's size.
    kb::meshes::MeshData m;
    ASSERT_TRUE(kb::meshes::BuildPrimitive("rounded_box", 0.15f, {2.5f, 3, 11}, m));
    EXPECT_NEAR(m.boundsMin.x, -0.5f, 1e-4);
    EXPECT_NEAR(m.boundsMax.y, 0.5f, 1e-4);
    EXPECT_NEAR(m.boundsMax.z, 0.5f, 1e-4);
}

class GltfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("kb_gltf_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "models");
    }
    void TearDown() override { fs::remove_all(root); }
    // One triangle (0,0,0) (1,0,0) (0,1,0), counter-clockwise seen from +Z in
    // the file's right-handed frame, red.
    std::string Triangle(const std::string& uri) {
        return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
          "nodes": [{"mesh": 0, "translation": [2, 0, 0]}],
          "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
          "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
          "buffers": [{"byteLength": 36, "uri": ")" +
               uri + R"("}],
          "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
          "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                         "min": [0, 0, 0], "max": [1, 1, 0]}]})";
    }
    static std::string Base64Triangle() {
        const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const unsigned char* b = reinterpret_cast<const unsigned char*>(v);
        static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out = "data:application/octet-stream;base64,";
        for (int i = 0; i < 36; i += 3) {
            unsigned n = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
            for (int k = 3; k >= 0; --k) out += abc[(n >> (6 * k)) & 63];
        }
        return out;
    }
    void Write(const fs::path& p, const std::string& s) { std::ofstream(p) << s; }
    fs::path root;
};

TEST_F(GltfTest, ModelIsMirroredIntoOurFrameWithItsNodeTransformAndColour) {
    Write(root / "models" / "tri.gltf", Triangle(Base64Triangle()));
    kb::meshes::Model model;
    std::string err;
    ASSERT_TRUE(
        kb::meshes::LoadGltf((root / "models" / "tri.gltf").string(), root.string(), model, err))
        << err;
    ASSERT_EQ(model.parts.size(), 1u);
    const auto& m = model.parts[0].mesh;
    ASSERT_EQ(m.vertexCount(), 3);
    EXPECT_EQ(model.parts[0].baseColor, (kb::Color{1, 0, 0, 1}));
    // Node translation +2 on x, then mirrored: x = -(2 + x_file).
    EXPECT_NEAR(m.boundsMin.x, -3, 1e-5);
    EXPECT_NEAR(m.boundsMax.x, -2, 1e-5);
    EXPECT_NEAR(m.boundsMax.y, 1, 1e-5);
    EXPECT_NEAR(m.boundsMax.z, 0, 1e-5);
    // The file's front faces +Z; after the mirror it still faces +Z by our
    // winding rule, and the computed normals agree.
    Vec3 a = m.position(m.indices[0]), b = m.position(m.indices[1]), c = m.position(m.indices[2]);
    EXPECT_GT(kb::Cross(b - a, c - a).z, 0);
    EXPECT_GT(m.normal(m.indices[0]).z, 0.99f);
}

TEST_F(GltfTest, ReferencesOutsideTheContentFolderAndBrokenFilesFail) {
    fs::create_directories(root / "outside");
    {
        std::ofstream secret(root / "outside" / "buf.bin", std::ios::binary);
        const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        secret.write(reinterpret_cast<const char*>(v), sizeof v);
    }
    fs::path content = root / "content";
    fs::create_directories(content / "models");
    Write(content / "models" / "escape.gltf", Triangle("../../outside/buf.bin"));
    Write(content / "models" / "broken.gltf", "{\"asset\": ");
    Write(content / "models" / "empty.gltf", R"({"asset": {"version": "2.0"}})");
    kb::meshes::Model model;
    for (const char* f : {"escape.gltf", "broken.gltf", "empty.gltf", "missing.gltf"}) {
        std::string err;
        EXPECT_FALSE(
            kb::meshes::LoadGltf((content / "models" / f).string(), content.string(), model, err))
            << f;
        EXPECT_FALSE(err.empty()) << f;
    }
    std::string err;
    EXPECT_FALSE(kb::meshes::LoadGltf((root / "outside" / "buf.bin").string(), content.string(),
                                      model, err));
    EXPECT_NE(err.find("outside the content folder"), std::string::npos) << err;
}

TEST(FontLayout, WrapsAtSpacesWithinTheWidthAndKeepsEveryCharacter) {
    kb::Font font;
    std::string err;
    if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false, err))
        GTEST_SKIP() << err;
    const std::string text = "Next stop Market Square, then the station and the depot";
    for (float width : {3.f, 6.f, 12.f}) {
        auto lines = font.Layout(text, width);
        EXPECT_GT(lines.size(), 1u) << width;
        std::string joined;
        for (const auto& l : lines) {
            EXPECT_LE(l.width, width + 1e-4f) << width;
            for (unsigned cp : l.text)
                if (cp != ' ') joined += static_cast<char>(cp);
        }
        std::string expected;
        for (char c : text)
            if (c != ' ') expected += c;
        EXPECT_EQ(joined, expected) << width;
    }
    // A word longer than the line breaks between characters instead of overflowing.
    auto lines = font.Layout("Supercalifragilistic", 2.f);
    EXPECT_GT(lines.size(), 2u);
    for (const auto& l : lines) EXPECT_LE(l.width, 2.f + 1e-4f);
    // Line breaks in the text always break; no wrap width means no other breaks.
    EXPECT_EQ(font.Layout("a\nb\n\nc", 0).size(), 4u);
    EXPECT_EQ(font.Layout(text, 0).size(), 1u);
    EXPECT_EQ(kb::Font::DecodeUtf8("k\xC3\xA9\xE2\x82\xAC\xC3"),
              (std::vector<unsigned>{'k', 0xE9, 0x20AC, 0xFFFD}));
}

}  // namespace
