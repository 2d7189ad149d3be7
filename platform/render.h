// The render model: what game logic writes and a renderer reads. Nothing here
// draws; the desktop front end draws it, the headless runner ignores it.
//
// What must stay true:
// - A Material is a shared asset known by name. Every renderer that lists it
//   shows a property write at once (day/night switches, the sky's exposure
//   flashes, texture offsets are plain writes on the shared material).
//   Renderer::material() gives that renderer its own copy on first use, so a
//   per-object change (a hurt flash, a random colour) touches no other object.
// - Properties are found by name ("_Color", "_EmissionColor", "_Exposure",
//   "_MainTex"). Reading a property that was never set answers a fixed default
//   (white, 0, no texture, offset 0, scale 1) and never fails.
// - Shared materials are cached by name until Materials::Clear(). A
//   per-renderer copy is freed once no live renderer lists it, by
//   Materials::CollectUnused (the renderer runs it every frame; making a new
//   copy runs it first when a renderer has gone). A Ref<Material> never
//   dangles: it reads as empty once its material is freed.
// - Each scene starts from its own state: before a loaded scene wakes, the
//   sky, ambient light, fog, sun and light maps go back to their defaults and
//   every shared material read from a file back to its file (materials made
//   in code are their maker's to keep).
// - Quality level, screen size and render settings are process-wide values
//   that a front end reads every frame; setting them never needs a window.
//
// Material files (content/materials/<name>.json, also reachable by resource
// name through the asset catalog as "materials/<name>"):
//   {"type": "Material", "shader": "Standard",
//    "colors": {"_Color": [1, 0, 0, 1], "_EmissionColor": [0, 0, 0]},
//    "floats": {"_Glossiness": 0.3},
//    "textures": {"_MainTex": {"texture": "builtin/asphalt", "offset": [0, 0],
//                              "scale": [4, 4]}}}
// Shaders: "Standard" (lit), "Unlit", "Transparent" (lit, alpha-blended),
// "Sky" (gradient sky: "_SkyTint" top, "_HorizonColor", "_GroundColor",
// "_Exposure", optional "_SunSize").
// Texture names: "builtin/<name>" (checker, asphalt, grass, concrete, windows,
// noise, white) are made in code; any other name is an image file under
// content/textures/ ("<name>.png" when it has no extension).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

// ---- materials -------------------------------------------------------------

struct TextureSlot {
    std::string texture;  // empty: no texture
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

class Material : public Asset {
    KB_TYPE(Material, kb::Asset)
  public:
    Material() = default;
    explicit Material(const std::string& name, const std::string& shader = "Standard");

    std::string shader = "Standard";

    bool HasProperty(const std::string& prop) const;
    Color GetColor(const std::string& prop) const;
    void SetColor(const std::string& prop, Color c);
    float GetFloat(const std::string& prop) const;
    void SetFloat(const std::string& prop, float v);
    int GetInt(const std::string& prop) const { return static_cast<int>(GetFloat(prop)); }
    void SetInt(const std::string& prop, int v) { SetFloat(prop, static_cast<float>(v)); }
    std::string GetTexture(const std::string& prop) const;
    void SetTexture(const std::string& prop, const std::string& textureName);
    Vec2 GetTextureOffset(const std::string& prop) const;
    void SetTextureOffset(const std::string& prop, Vec2 offset);
    Vec2 GetTextureScale(const std::string& prop) const;
    void SetTextureScale(const std::string& prop, Vec2 scale);

    // "_Color" and "_MainTex", the names most game code means.
    Color mainColor() const { return GetColor("_Color"); }
    void setMainColor(Color c) { SetColor("_Color", c); }
    std::string mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(const std::string& t) { SetTexture("_MainTex", t); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void setMainTextureOffset(Vec2 o) { SetTextureOffset("_MainTex", o); }
    Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void setMainTextureScale(Vec2 s) { SetTextureScale("_MainTex", s); }

    // Keywords switch shader features by name ("_EMISSION").
    void EnableKeyword(const std::string& k);
    void DisableKeyword(const std::string& k);
    bool IsKeywordEnabled(const std::string& k) const;

    // Takes over the shader and every property, texture and keyword of `src`
    // (this material's name and identity stay).
    void CopyPropertiesFromMaterial(const Material& src);

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, TextureSlot>& textures() const { return textures_; }
    const std::vector<std::string>& keywords() const { return keywords_; }

    // A per-renderer copy (see Renderer::material) rather than a shared asset.
    bool isInstance() const { return instanceOwner_ != 0; }
    // Counts every property write; renderers may cache on it.
    unsigned revision() const { return revision_; }

  private:
    friend class Materials;
    friend class Renderer;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, TextureSlot> textures_;
    std::vector<std::string> keywords_;
    unsigned revision_ = 0;
    unsigned long long instanceOwner_ = 0;  // id of the renderer owning this copy
};

// The registry of every live material.
class Materials {
  public:
    // A shared material by name: one made with Create, or one read from
    // content/materials/<name>.json (or <name>.json when the name holds a "/").
    // Null with a log line when there is no such file or it is malformed.
    static Material* Find(const std::string& name);
    // A new shared material made in code; an existing one of that name is returned as is.
    static Material* Create(const std::string& name, const std::string& shader = "Standard");
    // Reads a material document (the file format above) into `out`; on error
    // `out` is unchanged and `err` says which member is wrong.
    static bool FromJson(const json& doc, Material& out, std::string& err);
    static json ToJson(const Material& m);
    // Frees per-renderer copies no live renderer lists any more.
    static void CollectUnused();
    // Puts every shared material read from a file back as its file has it,
    // writing only those a scene changed; returns how many. Runs at each scene
    // change, so a scene starts from the files whatever the last one wrote.
    static int RestoreFileStates();
    // Frees every material (Refs to them read as empty). For tests and
    // shutdown, with no engine running: an engine's asset cache may still
    // point at the materials it loaded.
    static void Clear();
    static int liveCount();

  private:
    friend class Renderer;
    static Material* MakeInstance(const Material& src, unsigned long long owner);
};

// Material references in scene files and copies: {"asset": name} through the registry,
// so materials made in code and per-renderer copies survive Instantiate.
template <>
struct FieldCodec<Ref<Material>> {
    static std::string Name() { return "ref"; }
    static bool Read(Ref<Material>& v, const json& j, RefContext* ctx, std::string& err);
    static json Write(const Ref<Material>& v, RefContext* ctx);
};

// ---- renderers -------------------------------------------------------------

// Where a renderer reads its baked light: index into LightmapSettings::lightmaps
// and the scale/offset of its light-map coordinates.
struct ScaleOffset {
    KB_RECORD(ScaleOffset)
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};

class Renderer : public Component {
    KB_TYPE(Renderer, kb::Component)
  public:
    Renderer();
    ~Renderer() override;

    std::vector<Ref<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    int lightmapIndex = -1;  // -1: no baked light
    ScaleOffset lightmapScaleOffset;
    // Part of the static scenery (see StaticBatching): its object's transform,
    // mesh and material list no longer change, so a renderer may merge it with
    // its neighbours into one draw. Turning it off again makes it an ordinary
    // renderer from the next frame drawn.
    bool isStatic = false;

    Material* sharedMaterial() const;
    void setSharedMaterial(Material* m);
    // This renderer's own copy of its first material, made on first use.
    Material* material();
    // This renderer's own copies of all its materials.
    std::vector<Material*> materials();
    // This renderer's own copy of material i; null when i is out of range.
    Material* GetMaterial(int i);
    // The tint its light map gives it (white without one), for renderers that
    // draw baked light as a colour.
    Color lightmapTint() const;

    unsigned long long rendererId() const { return id_; }

  private:
    unsigned long long id_;
};

// Which mesh a MeshRenderer on the same object draws. Primitives are unit-sized
// and centred at the origin (scale them with the transform): "box" (1 x 1 x 1),
// "plane" (1 x 1 in XZ, facing +Y), "quad" (1 x 1 in XY, facing -Z), "cylinder"
// and "capsule" (diameter 1, height 1 and 2, along Y), "sphere" (diameter 1),
// "rounded_box" (1 x 1 x 1, edge radius `roundness`). A name ending in .gltf or
// .glb is a model file under content/ ("models/bus.glb").
class MeshFilter : public Component {
    KB_TYPE(MeshFilter, kb::Component)
  public:
    std::string mesh = "box";
    float roundness = 0.15f;  // rounded_box only, fraction of the smallest side
    bool isPrimitive() const;
    static bool IsPrimitiveName(const std::string& name);
};

class MeshRenderer : public Renderer {
    KB_TYPE(MeshRenderer, kb::Renderer)
};

// Scenery built once (a city's streets and buildings) drawn in few large draws
// instead of one per object.
//
// What must stay true:
// - Combine is a promise from game code: the marked objects' transforms, meshes
//   and material lists stay as they are. Property writes on their materials
//   (colours, texture offsets, day and night) still show at once.
// - A marked object may still be deactivated, disabled or destroyed: it is
//   gone from the picture in the next frame drawn, and back when reactivated.
// - Headless runs keep the flag and draw nothing, as for every renderer.
class StaticBatching {
  public:
    // Marks every MeshRenderer under `root` (root included, inactive objects
    // too, so scenery shown later joins its batch) as static. Call it once the
    // scenery is built; a second call on the same tree changes nothing. Returns
    // how many renderers it newly marked; a null root marks none.
    static int Combine(GameObject* root);
};

// ---- lights and the environment --------------------------------------------

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

// Shines along its transform's forward (+Z) for directional and spot lights.
class Light : public Component {
    KB_TYPE(Light, kb::Component)
  public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot
    float spotAngle = 40;  // spot, full cone in degrees
    bool shadows = true;   // directional only: the sun casts shadows where quality allows
};

class RenderSettings {
  public:
    static inline Ref<Material> skybox;  // a "Sky" material; none: clear colour of the camera
    static inline Color ambientLight{0.45f, 0.48f, 0.55f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.6f, 0.65f, 0.7f, 1};
    static inline float fogDensity = 0.01f;  // exponential-squared fog
    // The sun: the brightest active directional light when null.
    static inline Ref<Light> sun;
    static void Reset();
};

// Puts its values into RenderSettings when it wakes, so a scene file can carry
// its sky, ambient light and fog.
class SceneRenderSettings : public Component {
    KB_TYPE(SceneRenderSettings, kb::Component)
  public:
    Ref<Material> skybox;
    Color ambientLight{0.45f, 0.48f, 0.55f, 1};
    bool fog = false;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;
    void Awake() override;
    void Apply();
};

// One baked light map. The renderer multiplies a renderer's lit colour by
// `tint` and, when `lightmapColor` names a texture, by that texture read at the
// renderer's lightmapScaleOffset; the texture is double range (mid grey 0.5 is
// neutral, brighter adds light).
struct LightmapData {
    KB_RECORD(LightmapData)
    std::string lightmapColor;  // texture name; empty: the tint alone
    Color tint = Color::white();
};

class LightmapSettings {
  public:
    // The scene's light maps; renderers index into it with lightmapIndex.
    static inline std::vector<LightmapData> lightmaps;
};

// ---- quality and screen ----------------------------------------------------

enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };

// What one quality level means to the renderer.
struct QualityLevel {
    std::string name;
    bool shadows;
    int shadowResolution;   // texels per side of the sun's shadow map
    float shadowDistance;   // metres from the camera that get shadows
    float drawDistance;     // far limit for scene objects (cameras may ask less)
    int antiAliasing;       // multisample count: 0, 2, 4
    int pixelLightCount;    // point and spot lights shaded per frame
    float particleDensity;  // fraction of an emitter's particles drawn
    bool specular;          // highlights from the sun and the lamps
    bool vertexLighting;    // sun and sky light worked out per vertex where no lamp reaches
};

class QualitySettings {
  public:
    static constexpr int kLevelCount = 3;
    // 0 "Low": no shadows, 150 m, no anti-aliasing, 2 lamps, a quarter of the rain.
    // 1 "Medium": no shadows, 300 m, 2x, 4 lamps, 60 % of the rain.
    // 2 "High": sun shadows (2048, 60 m), 600 m, 4x, 8 lamps, all the rain.
    // (A software rasteriser draws without multisampling and with a 1024 shadow map.)
    static const QualityLevel& Preset(int level);
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    // Out-of-range levels are clamped to 0..2. Without the expensive changes the
    // anti-aliasing keeps its current value until a later full change.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const QualityLevel& current();
    static int antiAliasing();

    // Independent of the level (a level change leaves them alone).
    static inline int vSyncCount = 1;          // 0 off, 1 every refresh, 2 every second
    static inline int masterTextureLimit = 0;  // 0 full size, 1 half, 2 quarter, 3 eighth
    static inline AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
    static inline int targetFrameRate = -1;  // frame cap the window honours; <= 0 none
    static void Reset();
};

struct Resolution {
    int width = 0, height = 0;
    int refreshRate = 60;
};

// Screen::width/height are the size the 3D view renders at: the window's
// drawable size unless SetResolution asked for less. The window shows the
// render scaled up to fill it; the interface is drawn at the window's size.
class Screen {
  public:
    static int width();
    static int height();
    static bool fullScreen();
    static void setFullScreen(bool on);
    // Render size w x h (clamped to the window), and the full-screen flag.
    // Sizes of 0 or less are refused with a log line and change nothing.
    static void SetResolution(int w, int h, bool fullscreen);
    // The size the game is shown at: the window's drawable size (the display's
    // in full screen), which is what a lowered resolution is a fraction of.
    static Resolution currentResolution();

    // Front ends: the drawable size of the window (touch and interface pixels).
    static int windowWidth();
    static int windowHeight();
    static void SetWindowSize(int w, int h);
    static void Reset();  // 1280 x 720 window, render size following it, windowed
};

// ---- particles -------------------------------------------------------------

enum class ParticleKind { Rain = 0, Snow = 1 };

// Weather particles filling a box around the emitter (or around the camera
// when followCamera). They fall on scaled game time, so a paused game stands
// still; their positions are a renderer's business, not game state.
class ParticleEmitter : public Component {
    KB_TYPE(ParticleEmitter, kb::Component)
  public:
    ParticleKind kind = ParticleKind::Rain;
    int maxParticles = 3000;
    Vec3 area{40, 20, 40};
    float fallSpeed = 14;  // metres per second; snow looks right near 1.5
    Vec3 wind{0.5f, 0, 0.2f};
    Color color{0.7f, 0.75f, 0.85f, 0.45f};
    float size = 0.02f;  // rain streak width or snow flake diameter, metres
    bool followCamera = true;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds it has been falling (scaled time while playing).
    float simulationTime() const { return time_; }
    // How many of maxParticles the current quality level draws.
    int visibleParticleCount() const;

    void Awake() override;
    void Update() override;

  private:
    bool playing_ = false;
    float time_ = 0;
};

}  // namespace kb
