// Materials and their registry. Shared materials are cached by name for the
// life of the process (until Clear); per-renderer copies are owned here too and
// freed lazily once no live renderer lists them, so that a copy made by one
// renderer and referenced by a clone of it stays valid while either lives.
#include <algorithm>
#include <set>

#include "engine/core/content_path.h"
#include "engine/render/registry.h"
#include "platform/assets.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/render.h"

namespace kb {

namespace {

// Owns the materials that Find, Create and MakeInstance return as raw pointers, so a shared one is
// good until Clear and a copy until CollectUnused or Clear drops it.
struct Registry {
    // Canonical key ("materials/Road" or a name given to Create) -> material.
    std::map<std::string, std::unique_ptr<Material>> shared;
    // Other names a shared material was asked for by ("Road" -> "materials/Road").
    std::map<std::string, std::string> aliases;
    std::vector<std::unique_ptr<Material>> instances;
    // Only goes up, and Clear leaves it alone, so a name such as "#instance:3" kept from before
    // Clear can't match a later copy.
    unsigned long long nextInstance = 1;
    // Names that failed to load: asked again (a renderer asks every frame),
    // they answer null without another log line.
    std::set<std::string> missing;
    // Materials read from a file, as the file has them (key as in `shared`).
    std::map<std::string, std::unique_ptr<Material>> fileStates;
};

Registry& Reg() {
    static Registry r;
    return r;
}

const std::string kInstancePrefix = "#instance:";

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string StripJson(std::string s) {
    if (EndsWith(s, ".json")) s.resize(s.size() - 5);
    return s;
}

// Registers nothing until the file has been read and parsed in full; a failure returns null with
// err set. Failures are remembered in Find, not here, so the asset loader tries the disk again on
// each request.
Material* LoadFromFile(const std::string& key, std::string& err) {
    Registry& r = Reg();
    // Replacing an entry would destroy a material whose pointer is already in use. A key that
    // Create has taken is answered here too, and its file is not read.
    if (auto it = r.shared.find(key); it != r.shared.end()) return it->second.get();
    std::string text;
    if (!ReadContentFile(key + ".json", text, err)) return nullptr;
    json doc;
    if (!ParseJsonText(text, doc, err, ContentJsonLimits())) {
        err = key + ".json: " + err;
        return nullptr;
    }
    // The display name is the part after the last slash: "materials/Road" is named "Road", while
    // resourceName keeps the full key.
    auto slash = key.rfind('/');
    auto m = std::make_unique<Material>(slash == std::string::npos ? key : key.substr(slash + 1));
    if (!Materials::FromJson(doc, *m, err)) {
        err = key + ".json: " + err;
        return nullptr;
    }
    m->resourceName = key;
    // The snapshot is a separate object, so edits to the shared material don't reach it and
    // RestoreFileStates can compare against it and copy it back.
    auto state = std::make_unique<Material>(m->name(), m->shader);
    state->CopyPropertiesFromMaterial(*m);
    r.fileStates[key] = std::move(state);
    Material* raw = m.get();
    r.shared[key] = std::move(m);
    return raw;
}

// Resource names like "materials/Road" reach the registry through the asset
// catalog too, so {"asset": ...} in any data file finds the same material.
const bool kLoaderRegistered = [] {
    // Unlike Find, this puts no "materials/" in front, so the resource must already be a full key,
    // with or without ".json".
    RegisterAssetLoader("Material", [](const std::string& resource, std::string& err) -> Object* {
        return LoadFromFile(StripJson(resource), err);
    });
    return true;
}();

}  // namespace

// ---- Material ------------------------------------------------------------------

KB_REFLECT(Material) {
    t.field("shader", &Material::shader);
}

Material::Material(const std::string& name, const std::string& shaderName) : shader(shaderName) {
    setName(name);
}

bool Material::HasProperty(const std::string& p) const {
    return colors_.count(p) || floats_.count(p) || textures_.count(p);
}

Color Material::GetColor(const std::string& p) const {
    auto it = colors_.find(p);
    return it == colors_.end() ? Color::white() : it->second;
}
// Like the other setters, this raises revision_ even when the value is unchanged, so a caller that
// wants to keep the revision must compare first.
void Material::SetColor(const std::string& p, Color c) {
    colors_[p] = c;
    ++revision_;
}
float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.f : it->second;
}
void Material::SetFloat(const std::string& p, float v) {
    floats_[p] = v;
    ++revision_;
}
std::string Material::GetTexture(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? std::string() : it->second.texture;
}
void Material::SetTexture(const std::string& p, const std::string& name) {
    textures_[p].texture = name;
    ++revision_;
}
Vec2 Material::GetTextureOffset(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? Vec2{0, 0} : it->second.offset;
}
void Material::SetTextureOffset(const std::string& p, Vec2 o) {
    textures_[p].offset = o;
    ++revision_;
}
Vec2 Material::GetTextureScale(const std::string& p) const {
    auto it = textures_.find(p);
    return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}
void Material::SetTextureScale(const std::string& p, Vec2 s) {
    textures_[p].scale = s;
    ++revision_;
}

// Keywords keep the order they were enabled in, and SameLook compares that order: disabling A in
// [A, B] and enabling it again gives [B, A], which counts as a change.
void Material::EnableKeyword(const std::string& k) {
    if (!IsKeywordEnabled(k)) keywords_.push_back(k);
    ++revision_;
}
void Material::DisableKeyword(const std::string& k) {
    keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), k), keywords_.end());
    ++revision_;
}
bool Material::IsKeywordEnabled(const std::string& k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}

// Replaces the whole look, so a property that src lacks is gone afterwards. The name, resourceName
// and instanceOwner_ stay, so the target keeps its identity. Copying onto itself leaves the
// revision as it was.
void Material::CopyPropertiesFromMaterial(const Material& src) {
    if (&src == this) return;
    shader = src.shader;
    colors_ = src.colors_;
    floats_ = src.floats_;
    textures_ = src.textures_;
    keywords_ = src.keywords_;
    ++revision_;
}

// ---- the registry --------------------------------------------------------------

Material* Materials::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    Registry& r = Reg();
    // The disk comes last. The first Find("Road") loads "materials/Road" and stores an alias; the
    // next one stops at that alias. As shared is searched before missing, a name that once failed
    // is found again after Create registers it.
    if (auto it = r.shared.find(name); it != r.shared.end()) return it->second.get();
    if (auto a = r.aliases.find(name); a != r.aliases.end())
        if (auto it = r.shared.find(a->second); it != r.shared.end()) return it->second.get();
    // A copy's name stands for no file, so an unknown one ends here without a disk read or an
    // entry in missing.
    if (name.rfind(kInstancePrefix, 0) == 0) {
        for (auto& m : r.instances)
            if (m->resourceName == name) return m.get();
        return nullptr;
    }
    if (r.missing.count(name)) return nullptr;
    // "Road" and "Road.json" both become "materials/Road" and share one material;
    // "props/Road.json" has a slash, so it keeps its folder and becomes "props/Road".
    std::string key = StripJson(name);
    if (key.find('/') == std::string::npos) key = "materials/" + key;
    std::string err;
    Material* m = LoadFromFile(key, err);
    if (!m) {
        Debug::Log("Material '" + name + "' not loaded: " + err);
        // Stored as it was asked for, not as the key, because the test above looks up the same
        // spelling. Find doesn't try the file again under this name until Clear.
        r.missing.insert(name);
        return nullptr;
    }
    if (key != name) r.aliases[name] = key;
    return m;
}

// If the name is taken, the existing material comes back and shader is ignored. No file state is
// saved for a new one, so RestoreFileStates leaves it alone.
Material* Materials::Create(const std::string& name, const std::string& shader) {
    Registry& r = Reg();
    if (auto it = r.shared.find(name); it != r.shared.end()) return it->second.get();
    auto m = std::make_unique<Material>(name, shader);
    m->resourceName = name;
    Material* raw = m.get();
    r.shared[name] = std::move(m);
    return raw;
}

// Renderer::GetMaterial compares owner with its own id: a match means the slot already holds its
// copy. A clone listing another renderer's copy doesn't match, and so gets a copy of its own.
Material* Materials::MakeInstance(const Material& src, unsigned long long owner) {
    Registry& r = Reg();
    // The sweep must come before the new copy exists: no renderer lists that copy until the caller
    // stores it, so a sweep afterwards would free it. It can free src as well, unless src is
    // shared or listed by a live renderer.
    if (registry::TakeDirty()) CollectUnused();
    auto m = std::make_unique<Material>(src.name() + " (Instance)", src.shader);
    m->CopyPropertiesFromMaterial(src);
    m->instanceOwner_ = owner;
    m->resourceName = kInstancePrefix + std::to_string(r.nextInstance++);
    Material* raw = m.get();
    r.instances.push_back(std::move(m));
    return raw;
}

// Marks what live renderers list, then frees the other copies. A copy held only through a raw
// pointer is therefore freed. Shared materials may be marked too, without effect, since only
// instances is swept.
void Materials::CollectUnused() {
    Registry& r = Reg();
    std::set<const Material*> used;
    for (const Renderer* ren : registry::LiveRenderers())
        for (const auto& ref : ren->sharedMaterials)
            if (Material* m = ref.get()) used.insert(m);
    r.instances.erase(
        std::remove_if(r.instances.begin(), r.instances.end(),
                       [&](const std::unique_ptr<Material>& m) { return !used.count(m.get()); }),
        r.instances.end());
}

namespace {
// Exact comparison works here because the snapshot holds plain copies of the same values, so a
// color nobody edited still matches without a tolerance.
bool SameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool SameSlot(const TextureSlot& a, const TextureSlot& b) {
    return a.texture == b.texture && a.offset.x == b.offset.x && a.offset.y == b.offset.y &&
           a.scale.x == b.scale.x && a.scale.y == b.scale.y;
}
template <class Map, class Eq>
bool SameMap(const Map& a, const Map& b, Eq eq) {
    // The size test keeps j from running past the end of b. Walking both in step needs maps that
    // iterate in key order.
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !eq(i->second, j->second)) return false;
    return true;
}
bool SameLook(const Material& a, const Material& b) {
    return a.shader == b.shader && a.keywords() == b.keywords() &&
           SameMap(a.colors(), b.colors(), SameColor) &&
           SameMap(a.floats(), b.floats(), [](float x, float y) { return x == y; }) &&
           SameMap(a.textures(), b.textures(), SameSlot);
}
}  // namespace

// Writes back in place, so pointers held by renderers stay valid. Only materials that differ are
// counted: with five loaded and one edited it returns 1, and a second call returns 0.
int Materials::RestoreFileStates() {
    Registry& r = Reg();
    int restored = 0;
    for (auto& [key, state] : r.fileStates) {
        auto it = r.shared.find(key);
        if (it == r.shared.end() || SameLook(*it->second, *state)) continue;
        // Only a material that changed is written: an unchanged one keeps its
        // revision, and the merged scenery drawn with it stays merged.
        it->second->CopyPropertiesFromMaterial(*state);
        ++restored;
    }
    return restored;
}

// Destroys the registry's materials, so pointers obtained earlier must not be used afterwards.
// Emptying missing lets names that failed be tried again.
void Materials::Clear() {
    Registry& r = Reg();
    r.instances.clear();
    r.fileStates.clear();
    r.shared.clear();
    r.aliases.clear();
    r.missing.clear();
}

int Materials::liveCount() {
    Registry& r = Reg();
    return static_cast<int>(r.shared.size() + r.instances.size());
}

// ---- the file format -----------------------------------------------------------

bool Materials::FromJson(const json& doc, Material& out, std::string& err) {
    if (!doc.is_object()) {
        err = "expected an object";
        return false;
    }
    // Parsing fills a scratch material, so an error leaves out untouched. The shader starts from
    // out's and survives if the file names none, but other sections are replaced: a file with only
    // "floats" leaves no colors, textures or keywords.
    Material m;
    m.shader = out.shader;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "type") {
            if (!v.is_string() || v.get<std::string>() != "Material") {
                err = "\"type\" must be \"Material\"";
                return false;
            }
        } else if (key == "shader") {
            if (!v.is_string()) {
                err = "\"shader\" must be a string";
                return false;
            }
            m.shader = v.get<std::string>();
        } else if (key == "colors") {
            if (!v.is_object()) {
                err = "\"colors\" must be an object";
                return false;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                Color col;
                if (!FieldCodec<Color>::Read(col, c.value(), nullptr, err)) {
                    err = "colors." + c.key() + ": " + err;
                    return false;
                }
                m.colors_[c.key()] = col;
            }
        } else if (key == "floats") {
            if (!v.is_object()) {
                err = "\"floats\" must be an object";
                return false;
            }
            for (auto f = v.begin(); f != v.end(); ++f) {
                float x = 0;
                if (!FieldCodec<float>::Read(x, f.value(), nullptr, err)) {
                    err = "floats." + f.key() + ": " + err;
                    return false;
                }
                m.floats_[f.key()] = x;
            }
        } else if (key == "textures") {
            if (!v.is_object()) {
                err = "\"textures\" must be an object";
                return false;
            }
            for (auto t = v.begin(); t != v.end(); ++t) {
                TextureSlot slot;
                const json& tv = t.value();
                // A plain string sets just the texture name. An object may give any of the three
                // members, and those left out keep the defaults of TextureSlot.
                if (tv.is_string()) {
                    slot.texture = tv.get<std::string>();
                } else if (tv.is_object()) {
                    for (auto s = tv.begin(); s != tv.end(); ++s) {
                        bool ok = true;
                        if (s.key() == "texture") {
                            ok = FieldCodec<std::string>::Read(slot.texture, s.value(), nullptr,
                                                               err);
                        } else if (s.key() == "offset") {
                            ok = FieldCodec<Vec2>::Read(slot.offset, s.value(), nullptr, err);
                        } else if (s.key() == "scale") {
                            ok = FieldCodec<Vec2>::Read(slot.scale, s.value(), nullptr, err);
                        } else {
                            err = "unknown member '" + s.key() + "'";
                            ok = false;
                        }
                        if (!ok) {
                            err = "textures." + t.key() + ": " + err;
                            return false;
                        }
                    }
                } else {
                    err = "textures." + t.key() + ": expected a texture name or an object";
                    return false;
                }
                m.textures_[t.key()] = slot;
            }
        } else if (key == "keywords") {
            std::vector<std::string> k;
            if (!FieldCodec<std::vector<std::string>>::Read(k, v, nullptr, err)) {
                err = "keywords: " + err;
                return false;
            }
            m.keywords_ = k;
        } else {
            err = "unknown member '" + key + "'";
            return false;
        }
    }
    // Raises out's revision once, however many properties were read, and leaves its name and
    // resourceName alone.
    out.CopyPropertiesFromMaterial(m);
    return true;
}

// Sections are written even when empty, and textures in the object form, which FromJson accepts.
// The name is left out, since LoadFromFile takes it from the key.
json Materials::ToJson(const Material& m) {
    json j = json::object();
    j["type"] = "Material";
    j["shader"] = m.shader;
    json c = json::object();
    for (auto& [k, v] : m.colors()) c[k] = FieldCodec<Color>::Write(v, nullptr);
    j["colors"] = c;
    json f = json::object();
    for (auto& [k, v] : m.floats()) f[k] = ShortestFloat(v);
    j["floats"] = f;
    json t = json::object();
    for (auto& [k, v] : m.textures())
        t[k] = {{"texture", v.texture},
                {"offset", FieldCodec<Vec2>::Write(v.offset, nullptr)},
                {"scale", FieldCodec<Vec2>::Write(v.scale, nullptr)}};
    j["textures"] = t;
    j["keywords"] = m.keywords();
    return j;
}

// ---- references in files -------------------------------------------------------

bool FieldCodec<Ref<Material>>::Read(Ref<Material>& v, const json& j, RefContext*,
                                     std::string& err) {
    if (j.is_null()) return v = nullptr, true;
    if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
        err = "expected {\"asset\": material name} or null";
        return false;
    }
    std::string name = j["asset"].get<std::string>();
    // This may load the material's file on first use. If that fails, the read fails too and v
    // keeps its old value.
    Material* m = Materials::Find(name);
    if (!m) {
        err = "material '" + name + "' not found";
        return false;
    }
    v = m;
    return true;
}

// Writes the canonical key, so a reference read as "Road" comes out as "materials/Road". A
// per-renderer copy writes its "#instance:" name, which Find resolves only while that copy is
// alive.
json FieldCodec<Ref<Material>>::Write(const Ref<Material>& v, RefContext*) {
    Material* m = v.get();
    if (!m) return nullptr;
    return json{{"asset", m->resourceName}};
}

}  // namespace kb
