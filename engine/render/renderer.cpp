// Renderers, mesh filters and lights: plain components whose fields scene
// files set; the front end reads them each frame.
#include <sys/stat.h>

#include <algorithm>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/render/registry.h"
#include "platform/render.h"

namespace kb {

namespace registry {
namespace {
std::vector<Renderer*>& List() {
    static std::vector<Renderer*> v;
    return v;
}
bool& Dirty() {
    static bool d = false;
    return d;
}
}  // namespace
const std::vector<Renderer*>& LiveRenderers() {
    return List();
}
void AddRenderer(Renderer* r) {
    List().push_back(r);
}
void RemoveRenderer(Renderer* r) {
    auto& l = List();
    // Newest first: objects made last are usually destroyed first.
    for (size_t i = l.size(); i-- > 0;)
        if (l[i] == r) {
            l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    Dirty() = true;
}
bool TakeDirty() {
    bool d = Dirty();
    Dirty() = false;
    return d;
}
}  // namespace registry

KB_REFLECT(ScaleOffset) {
    t.field("scaleX", &ScaleOffset::scaleX)
        .field("scaleY", &ScaleOffset::scaleY)
        .field("offsetX", &ScaleOffset::offsetX)
        .field("offsetY", &ScaleOffset::offsetY);
}

KB_REFLECT(Renderer) {
    t.field("materials", &Renderer::sharedMaterials)
        .field("castShadows", &Renderer::castShadows)
        .field("receiveShadows", &Renderer::receiveShadows)
        .field("lightmapIndex", &Renderer::lightmapIndex)
        .field("lightmapScaleOffset", &Renderer::lightmapScaleOffset)
        .field("isStatic", &Renderer::isStatic);
}

KB_REFLECT(MeshRenderer) {}

KB_REFLECT(MeshFilter) {
    t.field("mesh", &MeshFilter::mesh).field("roundness", &MeshFilter::roundness);
}

namespace {
// A mesh name in a file names a primitive or a model file that is there; the
// renderer draws anything else as a box, which nobody would notice in a
// headless run, so the file that names it is told at once.
std::string CheckMeshName(const Component& c) {
    const std::string& mesh = static_cast<const MeshFilter&>(c).mesh;
    if (MeshFilter::IsPrimitiveName(mesh)) return {};
    auto endsWith = [&](const char* tail) {
        const std::string t(tail);
        return mesh.size() > t.size() && mesh.compare(mesh.size() - t.size(), t.size(), t) == 0;
    };
    if (!endsWith(".gltf") && !endsWith(".glb"))
        return "mesh '" + mesh +
               "' is neither a primitive (box, plane, quad, cylinder, capsule, sphere, "
               "rounded_box) nor a model file (.gltf, .glb)";
    Engine* e = Engine::current();
    auto path = ContentPath(e ? e->contentDir() : std::string("content"), mesh);
    if (!path) return "mesh '" + mesh + "' is not a content name";
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "mesh '" + mesh + "': no such model file";
    return {};
}
const bool kMeshCheckRegistered = RegisterLoadCheck("MeshFilter", CheckMeshName);
}  // namespace

KB_REFLECT(Light) {
    // Not "type": a component's JSON names its own type under that key.
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

namespace {
unsigned long long NextRendererId() {
    static unsigned long long next = 1;
    return next++;
}
}  // namespace

Renderer::Renderer() : id_(NextRendererId()) {
    registry::AddRenderer(this);
}
Renderer::~Renderer() {
    registry::RemoveRenderer(this);
}

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

void Renderer::setSharedMaterial(Material* m) {
    if (sharedMaterials.empty())
        sharedMaterials.emplace_back(m);
    else
        sharedMaterials[0] = m;
}

Material* Renderer::GetMaterial(int i) {
    if (i < 0) return nullptr;
    if (sharedMaterials.empty() && i == 0) sharedMaterials.emplace_back(nullptr);
    if (i >= static_cast<int>(sharedMaterials.size())) return nullptr;
    Ref<Material>& slot = sharedMaterials[static_cast<size_t>(i)];
    Material* cur = slot.get();
    if (cur && cur->instanceOwner_ == id_) return cur;
    // An empty slot gets a copy of the plain default, so writes always land somewhere.
    Material* src = cur ? cur : Materials::Create("Default-Material");
    Material* inst = Materials::MakeInstance(*src, id_);
    slot = inst;
    return inst;
}

Material* Renderer::material() {
    return GetMaterial(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(sharedMaterials.size());
    for (int i = 0; i < static_cast<int>(sharedMaterials.size()); ++i)
        out.push_back(GetMaterial(i));
    return out;
}

Color Renderer::lightmapTint() const {
    if (lightmapIndex < 0 || lightmapIndex >= static_cast<int>(LightmapSettings::lightmaps.size()))
        return Color::white();
    return LightmapSettings::lightmaps[static_cast<size_t>(lightmapIndex)].tint;
}

bool MeshFilter::IsPrimitiveName(const std::string& n) {
    static const char* kNames[] = {"box",     "plane",  "quad",       "cylinder",
                                   "capsule", "sphere", "rounded_box"};
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* k) { return n == k; });
}

bool MeshFilter::isPrimitive() const {
    return IsPrimitiveName(mesh);
}

}  // namespace kb
