// Content loaded by name: by address in the background (levels, vehicles, the
// environment) or by resource name at once (built-in resources).
//
// Names are looked up in content/catalog.json
//   {"addresses": {"ScriptableObj/LevelsData/LevelMode0/0": "data/levels/mode0/0.json"},
//    "resources": {"UI/Main": "ui/main.json"},
//    "prefixes": [{"address": "Assets/Vehicles/", "file": "data/vehicles/", "strip": ".asset"}]}
// (a prefix maps a family of addresses: "Assets/Vehicles/3.asset" ->
// "data/vehicles/3.json") and, when not listed there, taken as "<name>.json"
// under the content folder. The resulting file name is checked like any other.
// A file holding {"type": "SomeAsset", ...fields} is a data asset of that
// reflected Asset type; a file holding {"object": ...} is a template (prefab),
// returned as the GameObject to instantiate; a file holding {"kind": "level",
// ...} is a compact description that the template generator registered for
// its kind turns into a prefab document, built like a prefab file; other kinds
// ("clip", "material") come from loaders that their modules register.
//
// What must stay true: an unknown name, a name that climbs out of the content
// folder, or a malformed file is a failed load with one clear log line, never a
// crash. An asynchronous load completes on a later frame than the request, in
// the frame's queue step, so callers never see their callback run inside the
// call that started it. Loaded assets are shared and cached until released.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace kb {

class AssetLoad {
  public:
    bool isDone = false;
    bool succeeded = false;
    std::string address;
    std::string error;
    Object* result() const { return result_.get(); }
    template <class T>
    T* resultAs() const {
        return dynamic_cast<T*>(result_.get());
    }
    // Runs once when the load completes (at once if it already has).
    void OnCompleted(std::function<void(AssetLoad&)> fn);

  private:
    friend class AssetCatalog;
    Ref<Object> result_;
    std::function<void(AssetLoad&)> completed_;
};

class Addressables {
  public:
    static std::shared_ptr<AssetLoad> LoadAssetAsync(const std::string& address);
    // Drops a data asset from the cache and destroys it; templates stay.
    static void Release(const std::string& address);
};

class Resources {
  public:
    static Object* Load(const std::string& name);
    template <class T>
    static T* Load(const std::string& name) {
        return dynamic_cast<T*>(Load(name));
    }
};

// For modules with their own asset kinds: the loader gets the content resource
// path (already checked) and returns the asset, or null with `err` set.
using AssetLoader = std::function<Object*(const std::string& resource, std::string& err)>;
void RegisterAssetLoader(const std::string& kind, AssetLoader loader);

// For modules whose templates are made from a description: the generator gets
// the content resource path and the parsed description file, and writes the
// prefab document {"object": ...} into `prefab`; on failure it returns false
// with `err` naming the element ("stops[1].at: ..."), and the engine puts the
// file's name in front. The document is then built like a prefab file and
// cached under the description's resource path. What it throws is caught and
// reported as a failed load. Registering a kind again replaces its generator.
using TemplateGenerator = std::function<bool(const std::string& resource, const json& description,
                                             json& prefab, std::string& err)>;
void RegisterTemplateGenerator(const std::string& kind, TemplateGenerator generator);

}  // namespace kb
