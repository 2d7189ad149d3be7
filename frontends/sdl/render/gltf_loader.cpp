// glTF 2.0 models through tinygltf. Files come from content, which a modder may
// change, so every read goes through callbacks that keep it inside the content
// folder, and no path is expanded by a shell.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "frontends/sdl/render/meshes.h"
#include "frontends/sdl/render/render_math.h"

namespace kb::meshes {

namespace {

namespace fs = std::filesystem;

// Handed to the file callbacks as their user pointer. The root has to be in canonical form
// already, because Inside resolves only the file's path before comparing.
struct Confinement {
    fs::path root;
};

// Resolves links and ".." first, then compares whole path components. With root /data,
// /data/../etc/x becomes /etc/x and fails, and /database/x fails too, though a plain text prefix
// test would let it through. A path that can't be resolved counts as outside.
bool Inside(const Confinement& c, const std::string& file) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::path(file), ec);
    if (ec) return false;
    // The four-iterator form stops at the shorter path, so a file path with fewer components than
    // the root is handled as a mismatch.
    auto [r, f] = std::mismatch(c.root.begin(), c.root.end(), full.begin(), full.end());
    return r == c.root.end();
}

// A file outside the root is reported as missing. The error code overload keeps a file system
// error from throwing through the reader; it gives false instead.
bool ConfinedExists(const std::string& file, void* user) {
    auto* c = static_cast<Confinement*>(user);
    std::error_code ec;
    return Inside(*c, file) && fs::is_regular_file(file, ec);
}

std::string NoExpand(const std::string& path, void*) {
    return path;
}

// Checks the path again by itself, not relying on ConfinedExists having been asked. Messages are
// appended to err, so earlier ones stay.
bool ConfinedRead(std::vector<unsigned char>* out, std::string* err, const std::string& file,
                  void* user) {
    auto* c = static_cast<Confinement*>(user);
    if (!Inside(*c, file)) {
        if (err) *err += "refused '" + file + "': outside the content folder\n";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot open '" + file + "'\n";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

// The node's transform relative to its parent. A full 16-value matrix wins over separate
// translation, rotation and scale; a missing part of those keeps its starting value.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    Mat4 out;
    if (n.matrix.size() == 16) {
        // glTF stores matrices column by column and the values are copied index for index, so Mat4
        // has to keep the same layout.
        for (int i = 0; i < 16; ++i)
            out.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return out;
    }
    Vec3 t{0, 0, 0}, sc{1, 1, 1};
    Quat q;
    if (n.translation.size() == 3)
        t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
             static_cast<float>(n.translation[2])};
    if (n.scale.size() == 3)
        sc = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
              static_cast<float>(n.scale[2])};
    // Normalised because a quaternion that isn't of unit length would bring scale or skew into the
    // rotation matrix.
    if (n.rotation.size() == 4)
        q = Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                 static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])}
                .normalized();
    return Mat4::TRS(t, q, sc);
}

// Reads accessor element i as `n` floats (normalised integers allowed for UVs).
bool ReadFloats(const tinygltf::Model& model, const tinygltf::Accessor& acc, size_t i, int n,
                float* out) {
    // Indices in the file are checked before use. An accessor without a buffer view has -1 here
    // and fails as well.
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size()))
        return false;
    const auto& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
    const auto& buf = model.buffers[static_cast<size_t>(view.buffer)];
    int stride = acc.ByteStride(view);
    if (stride <= 0) return false;
    int compSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    if (compSize <= 0) return false;
    // Element i starts at the view's offset plus the accessor's plus i strides. With both offsets
    // 0 and three packed floats (stride 12), element 2 starts at byte 24 and ends at 36; that end
    // must lie within both the buffer and the view.
    size_t start = view.byteOffset + acc.byteOffset + i * static_cast<size_t>(stride);
    if (start + static_cast<size_t>(compSize * n) > buf.data.size() ||
        start + static_cast<size_t>(compSize * n) > view.byteOffset + view.byteLength)
        return false;
    const unsigned char* p = buf.data.data() + start;
    for (int k = 0; k < n; ++k) {
        const unsigned char* e = p + k * compSize;
        switch (acc.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than cast, since the file's offsets need not be aligned for the
                // type.
                std::memcpy(&f, e, 4);
                out[k] = f;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // Maps 0..255 onto 0..1, so 51 gives 0.2; the 16-bit case does the same with
                // 65535.
                out[k] = static_cast<float>(*e) / 255.f;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t u;
                std::memcpy(&u, e, 2);
                out[k] = static_cast<float>(u) / 65535.f;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Reads index i as an unsigned 32-bit value, widening the 8 and 16-bit forms. Other component
// types give false. Whether the index names an existing vertex is for Primitive to check.
bool ReadIndex(const tinygltf::Model& model, const tinygltf::Accessor& acc, size_t i,
               uint32_t& out) {
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size()))
        return false;
    const auto& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return false;
    const auto& buf = model.buffers[static_cast<size_t>(view.buffer)];
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    if (size <= 0) return false;
    // A view without a stride is tightly packed: 16-bit index 3 then starts 6 bytes in.
    int stride = view.byteStride ? static_cast<int>(view.byteStride) : size;
    size_t start = view.byteOffset + acc.byteOffset + i * static_cast<size_t>(stride);
    if (start + static_cast<size_t>(size) > buf.data.size()) return false;
    const unsigned char* p = buf.data.data() + start;
    switch (acc.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            out = *p;
            return true;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p, 2);
            out = u;
            return true;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            std::memcpy(&out, p, 4);
            return true;
        default:
            return false;
    }
}

// Walks the node tree and turns each triangle primitive it meets into a part of `out`, with the
// node's world transform baked into the vertices. A mesh used by two nodes therefore yields its
// parts twice. It holds references only, so the parsed model, the output and the error string must
// outlive it. Methods returning bool give false after setting `err`, and the walk stops there.
struct Loader {
    const tinygltf::Model& gm;
    Model& out;
    std::string& err;
    // Keyed by the index of the image, not of the texture, so textures sharing an image share one
    // copy. Images that can't be used are remembered as -1.
    std::map<int, int> imageForTexture;

    // Returns the place in out.images of the texture's picture, converting it to RGBA on first
    // use. A missing or unsuitable picture gives -1 and doesn't fail the model.
    int ImageOf(int textureIndex) {
        if (textureIndex < 0 || textureIndex >= static_cast<int>(gm.textures.size())) return -1;
        int src = gm.textures[static_cast<size_t>(textureIndex)].source;
        if (src < 0 || src >= static_cast<int>(gm.images.size())) return -1;
        if (auto it = imageForTexture.find(src); it != imageForTexture.end()) return it->second;
        const auto& img = gm.images[static_cast<size_t>(src)];
        if (img.bits != 8 || img.width <= 0 || img.height <= 0 ||
            (img.component != 3 && img.component != 4))
            return imageForTexture[src] = -1;
        ModelImage mi;
        mi.width = img.width;
        mi.height = img.height;
        size_t px = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
        // The pixel loop below trusts width, height and component count, so the data must be at
        // least that long.
        if (img.image.size() < px * static_cast<size_t>(img.component))
            return imageForTexture[src] = -1;
        mi.rgba.resize(px * 4);
        // Three-channel pixels gain an opaque alpha: pixel 2 is read from bytes 6 to 8 and written
        // to 8 to 11, with 255 in the last.
        for (size_t i = 0; i < px; ++i) {
            for (int c = 0; c < 3; ++c)
                mi.rgba[i * 4 + static_cast<size_t>(c)] =
                    img.image[i * static_cast<size_t>(img.component) + static_cast<size_t>(c)];
            mi.rgba[i * 4 + 3] = img.component == 4 ? img.image[i * 4 + 3] : 255;
        }
        out.images.push_back(std::move(mi));
        return imageForTexture[src] = static_cast<int>(out.images.size()) - 1;
    }

    // `where` names the mesh and primitive, so that an error leads to the part of
    // the file at fault; accessor errors name the accessor too.
    bool Primitive(const tinygltf::Primitive& prim, const Mat4& world, const std::string& where) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points, lines
        auto pos = prim.attributes.find("POSITION");
        // Returning true skips the primitive without failing the model; there is nothing to draw
        // without positions.
        if (pos == prim.attributes.end()) return true;
        auto accessorFail = [&](const char* attribute, int accessor, const char* why) {
            return Fail(where + ": " + attribute + " accessor " + std::to_string(accessor) + ": " +
                        why);
        };
        // Null stands for an index out of range, including the -1 of an attribute or index list
        // that isn't there.
        auto accAt = [&](int i) -> const tinygltf::Accessor* {
            if (i < 0 || i >= static_cast<int>(gm.accessors.size())) return nullptr;
            return &gm.accessors[static_cast<size_t>(i)];
        };
        const tinygltf::Accessor* pa = accAt(pos->second);
        if (!pa) return accessorFail("POSITION", pos->second, "no such accessor");
        if (pa->type != TINYGLTF_TYPE_VEC3)
            return accessorFail("POSITION", pos->second, "not of three floats");
        const tinygltf::Accessor* na = nullptr;
        const tinygltf::Accessor* ta = nullptr;
        int normalAt = -1, uvAt = -1;
        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
            na = accAt(normalAt = it->second);
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
            ta = accAt(uvAt = it->second);

        ModelPart part;
        float nm[9];  // column-major
        // Normals need their own matrix: under uneven scale the world matrix would tilt them off
        // the surface.
        world.NormalMatrix(nm);
        // A negative determinant means the node's transform flips handedness, as a scale of (-1,
        // 1, 1) does, which decides the winding below.
        bool mirrored = rmath::Determinant3(world) < 0;
        for (size_t i = 0; i < pa->count; ++i) {
            // The upward normal is a placeholder for primitives without normals; FlatNormals
            // replaces it once the triangles are known.
            float p[3] = {0, 0, 0}, n[3] = {0, 1, 0}, t[2] = {0, 0};
            if (!ReadFloats(gm, *pa, i, 3, p))
                return accessorFail("POSITION", pos->second, "data out of range");
            if (na && !ReadFloats(gm, *na, i, 3, n))
                return accessorFail("NORMAL", normalAt, "data out of range");
            if (ta && !ReadFloats(gm, *ta, i, 2, t))
                return accessorFail("TEXCOORD_0", uvAt, "data out of range");
            Vec3 wp = world.MultiplyPoint({p[0], p[1], p[2]});
            float wn[3];
            for (int r = 0; r < 3; ++r) wn[r] = nm[r] * n[0] + nm[3 + r] * n[1] + nm[6 + r] * n[2];
            // Mirror across X: the file's right-handed frame into ours.
            part.mesh.Add({-wp.x, wp.y, wp.z}, Vec3{-wn[0], wn[1], wn[2]}.normalized(),
                          {t[0], t[1]});
        }
        std::vector<uint32_t> idx;
        if (const tinygltf::Accessor* ia = accAt(prim.indices)) {
            idx.resize(ia->count);
            for (size_t i = 0; i < ia->count; ++i)
                if (!ReadIndex(gm, *ia, i, idx[i]))
                    return accessorFail("index", prim.indices, "data out of range");
        } else {
            // Without an index list each three vertices in a row form a triangle, so the indices
            // simply count up.
            idx.resize(pa->count);
            for (size_t i = 0; i < pa->count; ++i) idx[i] = static_cast<uint32_t>(i);
        }
        uint32_t vc = static_cast<uint32_t>(part.mesh.vertexCount());
        // Leftover indices that don't fill a triangle are dropped: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            uint32_t i0 = idx[i], i1 = idx[i + 1], i2 = idx[i + 2];
            // Checked before the triangle is stored, as FlatNormals and later users look vertices
            // up by these numbers. With 4 vertices the highest allowed index is 3.
            if (i0 >= vc || i1 >= vc || i2 >= vc)
                return Fail(where + ": index " + std::to_string(std::max({i0, i1, i2})) +
                            " beyond its " + std::to_string(vc) + " vertices");
            // The mirror turns every triangle round; a mirrored node turns it back.
            if (mirrored)
                part.mesh.indices.insert(part.mesh.indices.end(), {i0, i1, i2});
            else
                part.mesh.indices.insert(part.mesh.indices.end(), {i0, i2, i1});
        }
        // Must follow the winding fix above, because the face normals are taken from the final
        // vertex order.
        if (!na) FlatNormals(part.mesh);
        // A primitive without a material has -1 here and keeps the part's default colour and
        // image.
        if (prim.material >= 0 && prim.material < static_cast<int>(gm.materials.size())) {
            const auto& mat = gm.materials[static_cast<size_t>(prim.material)];
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                part.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]),
                                  static_cast<float>(f[2]), static_cast<float>(f[3])};
            part.image = ImageOf(mat.pbrMetallicRoughness.baseColorTexture.index);
        }
        // Comes after FlatNormals, which replaces the whole mesh.
        part.mesh.ComputeBounds();
        out.parts.push_back(std::move(part));
        return true;
    }

    // Gives every triangle three vertices of its own, all with the face's normal, since a shared
    // vertex can hold only one. Two triangles sharing an edge go from 4 vertices to 6. Texture
    // coordinates are carried over.
    static void FlatNormals(MeshData& m) {
        MeshData flat;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vec3 p[3];
            Vec2 uv[3];
            for (int k = 0; k < 3; ++k) {
                uint32_t v = m.indices[i + static_cast<size_t>(k)];
                p[k] = m.position(v);
                // Texture coordinates sit after three floats of position and three of normal in
                // each vertex.
                const float* f = &m.vertices[static_cast<size_t>(v) * kFloatsPerVertex + 6];
                uv[k] = {f[0], f[1]};
            }
            // A file triangle (0,0,0), (1,0,0), (0,1,0) faces +Z. Mirrored and reordered it is
            // (0,0,0), (0,1,0), (-1,0,0), whose cross product is again (0,0,1), so the face still
            // points the same way. A triangle without area has no such direction.
            Vec3 n = Cross(p[1] - p[0], p[2] - p[0]).normalized();
            uint32_t a = flat.Add(p[0], n, uv[0]);
            uint32_t b = flat.Add(p[1], n, uv[1]);
            uint32_t c = flat.Add(p[2], n, uv[2]);
            flat.indices.insert(flat.indices.end(), {a, b, c});
        }
        m = std::move(flat);
    }

    bool Fail(const std::string& why) {
        err = why;
        return false;
    }

    // Adds the node's mesh, then goes down into its children, passing its world matrix on. The
    // first failure ends the whole walk.
    bool Node(int index, const Mat4& parent, int depth) {
        if (index < 0 || index >= static_cast<int>(gm.nodes.size())) return Fail("bad node index");
        // Besides limiting the stack, this ends a file whose nodes name each other as children in
        // a circle. Roots are at depth 0, so 65 levels pass.
        if (depth > 64) return Fail("node tree too deep");
        const auto& n = gm.nodes[static_cast<size_t>(index)];
        // The node's own transform applies first, then the parent's: a child moved by 1 along X
        // under a parent scaled by 2 ends up at 2.
        Mat4 world = parent * NodeMatrix(n);
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(gm.meshes.size())) return Fail("bad mesh index");
            const auto& mesh = gm.meshes[static_cast<size_t>(n.mesh)];
            for (size_t k = 0; k < mesh.primitives.size(); ++k) {
                const std::string where = "mesh " + std::to_string(n.mesh) +
                                          (mesh.name.empty() ? "" : " '" + mesh.name + "'") +
                                          ", primitive " + std::to_string(k);
                if (!Primitive(mesh.primitives[k], world, where)) return false;
            }
        }
        for (int c : n.children)
            if (!Node(c, world, depth + 1)) return false;
        return true;
    }
};

}  // namespace

// Checks the path, lets the reader parse the file through the confined callbacks, then converts
// the scene's nodes. `out` is untouched when the path is refused or parsing fails; a failure
// during conversion can leave it holding the parts made so far, so callers should use it only
// after true.
bool LoadGltf(const std::string& path, const std::string& allowedRoot, Model& out,
              std::string& err) {
    Confinement conf;
    std::error_code ec;
    // Made canonical once here, since each later check compares against it as it stands.
    conf.root = fs::weakly_canonical(fs::path(allowedRoot), ec);
    if (ec || !Inside(conf, path)) {
        err = "'" + path + "' is outside the content folder";
        return false;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks cb{};
    cb.FileExists = &ConfinedExists;
    cb.ExpandFilePath = &NoExpand;
    cb.ReadWholeFile = &ConfinedRead;
    cb.WriteWholeFile = &NoWrite;
    // The callbacks keep a pointer to `conf`, so it must live until loading is done.
    cb.user_data = &conf;
    loader.SetFsCallbacks(cb);
    tinygltf::Model gm;
    std::string gerr, warn;
    // The ending alone chooses between the binary and the JSON reader; the comparison is exact,
    // case included.
    bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&gm, &gerr, &warn, path)
                     : loader.LoadASCIIFromFile(&gm, &gerr, &warn, path);
    if (!ok) {
        // The reader's messages may quote the file's bytes (any bytes at all)
        // and end in a newline; what goes on to the log is one line of text.
        std::string why;
        for (char c : gerr) why += c == '\n' ? ' ' : (c >= 0x20 && c < 0x7f ? c : '?');
        while (!why.empty() && why.back() == ' ') why.pop_back();
        // The reader may fail without a message, or with blanks only, and the caller still needs
        // something to show.
        err = why.empty() ? "not a readable glTF file" : why;
        return false;
    }
    out = Model();
    // Loader writes straight into the caller's `out` and `err`.
    Loader l{gm, out, err, {}};
    // Starting nodes come from the default scene if it is valid, else from the first scene, and
    // with no scenes from the node list itself.
    std::vector<int> roots;
    if (gm.defaultScene >= 0 && gm.defaultScene < static_cast<int>(gm.scenes.size()))
        roots = gm.scenes[static_cast<size_t>(gm.defaultScene)].nodes;
    else if (!gm.scenes.empty())
        roots = gm.scenes[0].nodes;
    else
        for (int i = 0; i < static_cast<int>(gm.nodes.size()); ++i) roots.push_back(i);
    // Roots start from the default Mat4 as their parent and at depth 0.
    for (int r : roots)
        if (!l.Node(r, Mat4(), 0)) return false;
    // Skipped primitives aren't errors, so a file holding only points or lines gets this far with
    // no parts and is refused here.
    if (out.parts.empty()) {
        err = "the model has no triangles";
        return false;
    }
    return true;
}

}  // namespace kb::meshes
