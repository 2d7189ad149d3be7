/*
 * Turns asset names into loaded objects. A name is looked up in the maps of catalog.json, an
 * address also against its prefixes, and otherwise serves as a file name; the file's extension, or
 * the keys inside its JSON, then decide between a registered loader, a prefab template and a data
 * asset filled from its fields. Results are cached by file, so two names for one file share an
 * object. Resources::Load does all this at once, while addressable loads queue until Pump reaches
 * them in a later frame. Loaders and generators sit in process-wide tables and must be registered
 * before a load needs them.
 */
#include "engine/core/asset_catalog.h"

#include <filesystem>

#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace kb {

namespace {
// One table answers two kinds of key: file extensions without the dot, and the "type" names of
// JSON assets. LoadFile looks up both.
std::map<std::string, AssetLoader>& Loaders() {
    static std::map<std::string, AssetLoader> l;
    return l;
}
std::map<std::string, TemplateGenerator>& Generators() {
    static std::map<std::string, TemplateGenerator> g;
    return g;
}
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
AssetCatalog* Catalog() {
    Engine* e = Engine::current();
    return e ? &e->assets() : nullptr;
}
}  // namespace

// Registering a kind again replaces its earlier loader.
void RegisterAssetLoader(const std::string& kind, AssetLoader loader) {
    Loaders()[kind] = std::move(loader);
}

void RegisterTemplateGenerator(const std::string& kind, TemplateGenerator generator) {
    Generators()[kind] = std::move(generator);
}

// Writes to prefab only on success: the generator fills a local value, so a failed or half-built
// result never reaches the caller. On failure err begins with the resource name.
bool GenerateTemplate(const std::string& resource, const json& description, json& prefab,
                      std::string& err) {
    if (!description.is_object() || !description.contains("kind") ||
        !description["kind"].is_string()) {
        err = resource + ": \"kind\" must name a template generator";
        return false;
    }
    std::string kind = description["kind"].get<std::string>();
    auto it = Generators().find(kind);
    if (it == Generators().end()) {
        err = resource + ": no template generator for kind '" + kind + "'";
        return false;
    }
    // A copy: the generator may load other content, which may register more.
    TemplateGenerator generate = it->second;
    std::string why;
    bool ok = false;
    json out;
    // A generator that throws a standard exception counts as failed, with the exception's text as
    // the reason.
    try {
        ok = generate(resource, description, out, why);
    } catch (const std::exception& e) {
        ok = false;
        why = e.what();
    }
    if (!ok) {
        err = resource + ": " + (why.empty() ? "the '" + kind + "' generator failed" : why);
        return false;
    }
    if (!out.is_object() || !out.contains("object")) {
        err = resource + ": the '" + kind + "' generator made no \"object\"";
        return false;
    }
    prefab = std::move(out);
    return true;
}

// A finished load calls fn before returning. Otherwise fn is kept for Pump, and only one is held:
// a second call replaces the first.
void AssetLoad::OnCompleted(std::function<void(AssetLoad&)> fn) {
    if (isDone) {
        if (fn) fn(*this);
        return;
    }
    completed_ = std::move(fn);
}

AssetCatalog::AssetCatalog() = default;
AssetCatalog::~AssetCatalog() = default;

void AssetCatalog::ReadCatalog() {
    if (catalogRead_) return;
    // Set before reading, so a missing or broken catalog is tried and reported once rather than at
    // every lookup.
    catalogRead_ = true;
    std::string text, err;
    if (!ReadContentFile("catalog.json", text, err)) {
        // No catalog: names are file names. One that is there but cannot be
        // read (a folder, too large) is a fault of the content.
        auto path = ContentPath(Engine::current()->contentDir(), "catalog.json");
        std::error_code ec;
        // The error_code form does not throw, and symlink_status does not follow links, so a link
        // whose target is gone is still reported while a plainly absent file stays silent.
        if (!path || std::filesystem::symlink_status(*path, ec).type() !=
                         std::filesystem::file_type::not_found)
            Debug::Log("Asset catalog: " + err);
        return;
    }
    json j;
    if (!ParseJsonText(text, j, err, ContentJsonLimits()) || !j.is_object()) {
        Debug::Log("Asset catalog: catalog.json: " + (err.empty() ? "expected an object" : err));
        return;
    }
    // Both sections have the same shape. A faulty section or entry is logged and skipped, and the
    // rest still counts.
    for (auto [key, map] :
         {std::pair{"addresses", &addresses_}, std::pair{"resources", &resources_}}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_object()) {
            Debug::Log(std::string("Asset catalog: catalog.json: \"") + key +
                       "\" must be an object");
            continue;
        }
        for (auto& [name, file] : j[key].items()) {
            if (file.is_string())
                (*map)[name] = file.get<std::string>();
            else
                Debug::Log(std::string("Asset catalog: catalog.json: ") + key + " entry \"" + name +
                           "\" must name a file");
        }
    }
    if (j.contains("prefixes") && !j["prefixes"].is_array())
        Debug::Log("Asset catalog: catalog.json: \"prefixes\" must be a list");
    if (j.contains("prefixes") && j["prefixes"].is_array()) {
        size_t index = 0;
        for (auto& e : j["prefixes"]) {
            // The index moves on for faulty entries too, so the message gives the entry's true
            // position in the list.
            const std::string at = "prefixes[" + std::to_string(index++) + "]";
            if (!e.is_object() || !e.contains("address") || !e["address"].is_string() ||
                !e.contains("file") || !e["file"].is_string()) {
                Debug::Log("Asset catalog: catalog.json: " + at +
                           " needs \"address\" and \"file\" names");
                continue;
            }
            if (e.contains("strip") && !e["strip"].is_string()) {
                Debug::Log("Asset catalog: catalog.json: " + at + ": \"strip\" must be text");
                continue;
            }
            bool strip = e.contains("strip") && e["strip"].is_string();
            // List order is kept, and it matters: FileFor takes the first prefix that fits.
            prefixes_.push_back({e["address"].get<std::string>(), e["file"].get<std::string>(),
                                 strip ? e["strip"].get<std::string>() : ""});
        }
    }
}

// Tries an exact entry, then for addresses the prefixes, then the name itself. Returns nothing,
// with err set, when the outcome is not a valid content path.
std::optional<std::string> AssetCatalog::FileFor(const std::string& name, bool byAddress,
                                                 std::string& err) {
    ReadCatalog();
    auto& map = byAddress ? addresses_ : resources_;
    auto it = map.find(name);
    std::string resource = it != map.end() ? it->second : name;
    if (it == map.end() && byAddress) {
        for (const Prefix& p : prefixes_) {
            // The length test stops prefix and ending from sharing characters: with address "ab"
            // and strip "bc", the name "abc" would pass both matches, and the substr length below
            // would wrap round.
            if (name.compare(0, p.address.size(), p.address) != 0 || !EndsWith(name, p.strip) ||
                name.size() < p.address.size() + p.strip.size())
                continue;
            // With address "ui/", file "screens/" and strip ".prefab", the name "ui/menu.prefab"
            // becomes "screens/menu", and the next step adds ".json".
            resource = p.file + name.substr(p.address.size(),
                                            name.size() - p.address.size() - p.strip.size());
            break;
        }
    }
    // An exact catalog entry is used as written, which is how a name reaches a file with another
    // extension. An unmapped "a.png" would become "a.png.json".
    if (it == map.end() && !EndsWith(resource, ".json")) resource += ".json";
    if (!ContentPath(Engine::current()->contentDir(), resource)) {
        err = "'" + name + "' is not a content name";
        return std::nullopt;
    }
    return resource;
}

// The caller passes a resource already checked by FileFor; name is only what a data asset will be
// called.
Object* AssetCatalog::LoadFile(const std::string& name, const std::string& resource,
                               std::string& err) {
    if (auto it = byResource_.find(resource); it != byResource_.end()) return it->second;
    // Kinds with their own loader are chosen by the file's extension.
    auto dot = resource.rfind('.');
    std::string ext = dot == std::string::npos ? "" : resource.substr(dot + 1);
    if (ext != "json") {
        auto l = Loaders().find(ext);
        if (l == Loaders().end()) {
            err = resource + ": no loader for ." + ext + " files";
            return nullptr;
        }
        Object* o = l->second(resource, err);
        // Only successes are cached, so a failed file is tried afresh at the next request.
        if (o) byResource_[resource] = o;
        return o;
    }
    std::string text;
    if (!ReadContentFile(resource, text, err)) return nullptr;
    json j;
    if (!ParseJsonText(text, j, err, ContentJsonLimits())) {
        err = resource + ": " + err;
        return nullptr;
    }
    if (!j.is_object()) {
        err = resource + ": expected an object";
        return nullptr;
    }
    Object* out = nullptr;
    // Tested before "type", so a file that has both is read as a template.
    if (j.contains("object") || j.contains("kind")) {
        out = LoadPrefabTemplate(resource, err);
    } else if (j.contains("type") && j["type"].is_string()) {
        std::string typeName = j["type"].get<std::string>();
        const TypeInfo* t = TypeRegistry::Find(typeName);
        std::unique_ptr<Object> obj = t && t->create ? t->create() : nullptr;
        // The cast of a null pointer is null, so an unknown type, one that cannot be created and
        // one that is no Asset all end in this error.
        if (!dynamic_cast<Asset*>(obj.get())) {
            err = resource + ": '" + typeName + "' is not an asset type";
            return nullptr;
        }
        // A type with its own loader gets the resource name and supplies the object itself; the
        // one created above has then served only for the type check and is dropped.
        if (auto kind = Loaders().find(typeName); kind != Loaders().end()) {
            out = kind->second(resource, err);
        } else {
            json fields = j;
            // The key picks the class, so it is taken out of a copy and ReadFields is given just
            // the remaining keys.
            fields.erase("type");
            std::string ferr;
            if (!ReadFields(*t, t->fromObject(obj.get()), fields, nullptr, ferr)) {
                err = resource + ": " + ferr;
                return nullptr;
            }
            // Named after the request, not the file. Since the object is cached, it keeps the name
            // it was first loaded by, even when another name later leads to it.
            static_cast<Asset*>(obj.get())->resourceName = name;
            obj->setName(name);
            // The plain pointer is taken before the move, which leaves obj empty. From then on
            // owned_ keeps the asset alive and byResource_ only points to it.
            out = obj.get();
            owned_[resource] = std::move(obj);
        }
    } else {
        err =
            resource + ": neither a data asset (\"type\") nor a template (\"object\" or \"kind\")";
        return nullptr;
    }
    if (out) byResource_[resource] = out;
    return out;
}

Object* AssetCatalog::LoadNow(const std::string& name, bool byAddress, std::string& err) {
    auto resource = FileFor(name, byAddress, err);
    if (!resource) return nullptr;
    Object* o = LoadFile(name, *resource, err);
    // A name the catalog maps elsewhere: the fault may be the catalog's entry.
    if (!o && *resource != name && *resource != name + ".json")
        err += " (catalog.json maps '" + name + "' to '" + *resource + "')";
    return o;
}

// Queues even when the object is already cached, so the returned load is not done yet and the
// caller has time to set OnCompleted.
std::shared_ptr<AssetLoad> AssetCatalog::LoadAsync(const std::string& address, int requestFrame) {
    auto load = std::make_shared<AssetLoad>();
    load->address = address;
    pending_.push_back({load, requestFrame});
    return load;
}

void AssetCatalog::Pump(int frame) {
    if (pending_.empty()) return;
    std::vector<Pending> due, later;
    // A request waits for a later frame than its own: made in frame 10, it stays queued in
    // Pump(10) and loads in Pump(11).
    for (auto& p : pending_) (p.frame < frame ? due : later).push_back(std::move(p));
    // Put back before any callback runs, so a LoadAsync made inside one joins the new queue and
    // does not disturb the loop over due.
    pending_ = std::move(later);
    for (auto& p : due) {
        AssetLoad& l = *p.load;
        std::string err;
        Object* o = LoadNow(l.address, true, err);
        l.result_ = Ref<Object>(o);
        l.succeeded = o != nullptr;
        l.error = err;
        // The result fields are all filled in before the callback below, which therefore sees a
        // finished load.
        l.isDone = true;
        if (!o) Debug::Log("Asset load failed: " + err);
        if (auto fn = std::move(l.completed_)) {
            // A standard exception from one callback is logged here, so the other due loads still
            // complete.
            try {
                fn(l);
            } catch (const std::exception& e) {
                Debug::Log("Exception in asset load callback for '" + l.address + "': " + e.what());
            }
        }
    }
}

// Drops only data assets held in owned_; templates and objects from registered loaders stay
// cached. There is no count of users, so a single call drops the asset for everyone, and the next
// load reads the file again.
void AssetCatalog::Release(const std::string& address) {
    std::string err;
    auto resource = FileFor(address, true, err);
    if (!resource) return;
    auto it = owned_.find(*resource);
    if (it == owned_.end()) return;
    // Both maps must lose the entry together, or the cache would go on handing out a pointer to a
    // deleted object.
    byResource_.erase(*resource);
    owned_.erase(it);  // Refs to it read as empty from here on
}

std::string AssetCatalog::NameOf(const Asset* a) const {
    return a ? a->resourceName : "";
}

// ---- the static faces ----------------------------------------------------------

std::shared_ptr<AssetLoad> Addressables::LoadAssetAsync(const std::string& address) {
    AssetCatalog* c = Catalog();
    if (!c) {
        // Without an engine the caller still gets a load object, already finished and failed, so a
        // callback set on it runs at once.
        auto l = std::make_shared<AssetLoad>();
        l->address = address;
        l->isDone = true;
        l->error = "no engine running";
        return l;
    }
    return c->LoadAsync(address, Engine::current()->clock().frameCount);
}

void Addressables::Release(const std::string& address) {
    if (AssetCatalog* c = Catalog()) c->Release(address);
}

Object* Resources::Load(const std::string& name) {
    AssetCatalog* c = Catalog();
    if (!c) return nullptr;
    std::string err;
    Object* o = c->LoadNow(name, false, err);
    if (!o) Debug::Log("Resource load failed: " + err);
    return o;
}

Asset* LoadAssetForField(const std::string& name, const std::string& typeName) {
    // A name that leads to something other than an Asset, such as a template, gives null here
    // without a log line; a failed load has been logged by Resources::Load.
    return dynamic_cast<Asset*>(Resources::Load(name));
}

std::string AssetNameOf(const Asset* a) {
    return a ? a->resourceName : "";
}

}  // namespace kb
