/*
 * Turns JSON descriptions into live objects and back. SceneBuilder walks a document with a stack
 * of sites, builds them one at a time in BuildOne, and collects references by id, which Finish
 * resolves once the objects exist. The caller repeats Step until done, calls Finish, and calls
 * Discard if the build failed. Prefab templates are built this way and cached. Instantiate copies
 * by writing the original to such a document and building it again, so component state outside the
 * reflected fields is not carried over. DumpObject gives a one-way summary.
 */
#include "engine/core/scene_file.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "engine/core/asset_catalog.h"
#include "engine/core/content_path.h"
#include "engine/core/engine.h"
#include "platform/log.h"

namespace kb {

// ---- load checks --------------------------------------------------------------

namespace {
std::map<std::string, LoadCheck>& LoadChecks() {
    static std::map<std::string, LoadCheck> checks;
    return checks;
}

// The checks of a type and of every registered type it derives from.
std::string RunLoadChecks(const TypeInfo& t, const Component& c) {
    // Goes from the derived type upwards. The first check that returns a text ends the walk; an
    // empty text means no complaint.
    for (const TypeInfo* k = &t; k; k = k->base ? k->base() : nullptr) {
        auto it = LoadChecks().find(k->name);
        if (it == LoadChecks().end()) continue;
        std::string why = it->second(c);
        if (!why.empty()) return why;
    }
    return {};
}
}  // namespace

// Returns true so that the call can initialise a static variable. A second check for the same type
// replaces the first.
bool RegisterLoadCheck(const std::string& type, LoadCheck check) {
    LoadChecks()[type] = check;
    return true;
}

// ---- references --------------------------------------------------------------

class SceneBuilder::Context : public RefContext {
  public:
    std::map<std::string, GameObject*> ids;
    // One reference waiting for its target: set stores the found object, while site and component
    // tell where the reference was read, for the error text.
    struct Fix {
        std::string id;
        std::function<void(GameObject*)> set;
        int site;
        std::string component;
    };
    std::vector<Fix> fixes;
    // The component whose fields are being read (its object's site and type).
    int site = -1;
    std::string component;
    // Objects outside the file that a copy keeps pointing at ("@n").
    std::vector<GameObject*> external;

    void Defer(const std::string& id, std::function<void(GameObject*)> set) override {
        // site and component are copied now, because they will have moved on to other components
        // when Finish runs.
        fixes.push_back({id, std::move(set), site, component});
    }
    std::string IdOf(const GameObject*) override { return {}; }
};

// doc_ must stay unchanged from here on, because the sites keep pointers to its nodes. A document
// of the wrong shape sets the error and leaves nothing to build. "objects" wins when both members
// are present.
SceneBuilder::SceneBuilder(std::string fileName, json doc, Scene* target, Transform* parent)
    : file_(std::move(fileName)),
      doc_(std::move(doc)),
      target_(target),
      parent_(parent),
      ctx_(std::make_unique<Context>()) {
    if (!doc_.is_object()) {
        Fail("", "expected a JSON object at the top");
        return;
    }
    if (doc_.contains("objects")) {
        const json& list = doc_["objects"];
        if (!list.is_array()) {
            Fail("objects", "expected a list");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i)
            sites_.push_back({&list[i], -1, static_cast<uint32_t>(i)});
        // The stack is popped from the back, so three objects are pushed as 2, 1, 0 and built as
        // 0, 1, 2.
        for (size_t i = list.size(); i-- > 0;) toBuild_.push_back(static_cast<int>(i));
    } else if (doc_.contains("object")) {
        topIsList_ = false;
        sites_.push_back({&doc_["object"], -1, 0});
        toBuild_.push_back(0);
    } else {
        Fail("", "expected \"objects\" or \"object\"");
    }
}

// Follows the parents up and then writes the chain from the top, giving texts such as objects[2]
// 'Car' children[0] 'Wheel'. It reads the document and not the built objects, so it also works for
// a node that failed before its object was made.
std::string SceneBuilder::Where(int site) const {
    std::vector<int> chain;
    for (int s = site; s >= 0; s = sites_[static_cast<size_t>(s)].parent) chain.push_back(s);
    std::string where;
    for (size_t k = chain.size(); k-- > 0;) {
        const Site& s = sites_[static_cast<size_t>(chain[k])];
        if (s.parent < 0)
            where = topIsList_ ? "objects[" + std::to_string(s.index) + "]" : "object";
        else
            where += " children[" + std::to_string(s.index) + "]";
        const json& n = *s.node;
        if (n.is_object() && n.contains("name") && n["name"].is_string())
            where += " '" + n["name"].get<std::string>() + "'";
    }
    return where;
}

SceneBuilder::~SceneBuilder() = default;

// Keeps the first error and ignores the text of later ones. Returns false so that a caller can
// fail and return in one statement.
bool SceneBuilder::Fail(const std::string& where, const std::string& msg) {
    if (!failed_) error_ = file_ + (where.empty() ? "" : ": " + where) + ": " + msg;
    failed_ = true;
    return false;
}

// Can go down, since children are counted when their parent is built. After one of two roots the
// value is 1/2; if the second then brings three children it becomes 2/5. With nothing to build it
// is 1.
float SceneBuilder::fraction() const {
    size_t known = builtCount_ + toBuild_.size();
    return known == 0 ? 1.f : static_cast<float>(builtCount_) / static_cast<float>(known);
}

// Builds at most maxObjects, so that a caller can spread a large scene over several calls. True
// means no error so far, not that the work is done.
bool SceneBuilder::Step(int maxObjects) {
    // Depth-first through an explicit stack, so deep trees need no deep
    // recursion; children are met as their parent is built.
    for (int n = 0; n < maxObjects && !failed_ && !toBuild_.empty(); ++n) {
        int site = toBuild_.back();
        toBuild_.pop_back();
        ++builtCount_;
        if (!BuildOne(site)) return false;
    }
    return !failed_;
}

// A missing key is no error and leaves out as it was, so the caller must fill it beforehand.
static bool ReadVec(const json& node, const char* key, Vec3& out, std::string& err) {
    if (!node.contains(key)) return true;
    return FieldCodec<Vec3>::Read(out, node[key], nullptr, err);
}

// Creates the object of one site, applies its members and queues its children. After a failure the
// objects made so far remain until Discard.
bool SceneBuilder::BuildOne(int site) {
    // A copy, because the push_back at the end may move the elements of sites_. n stays valid, as
    // it refers into doc_.
    const Site here = sites_[static_cast<size_t>(site)];
    const json& n = *here.node;
    Transform* parent = here.parent < 0 ? parent_ : sites_[static_cast<size_t>(here.parent)].built;
    // Worked out only when an error names it.
    auto where = [&] { return Where(site); };
    if (!n.is_object()) return Fail(where(), "expected an object");
    Engine* eng = Engine::current();
    GameObject* g = nullptr;
    static const std::set<std::string> objectKeys = {"id",         "name",     "tag",      "layer",
                                                     "active",     "position", "rotation", "scale",
                                                     "components", "children", "prefab"};
    for (auto it = n.begin(); it != n.end(); ++it)
        if (!objectKeys.count(it.key())) return Fail(where(), "unknown member '" + it.key() + "'");

    if (n.contains("prefab")) {
        if (!n["prefab"].is_string()) return Fail(where(), "\"prefab\" must be a resource name");
        std::string perr;
        GameObject* tmpl = LoadPrefabTemplate(n["prefab"].get<std::string>(), perr);
        if (!tmpl) return Fail(where(), perr);
        if (n.contains("components") || n.contains("children"))
            return Fail(where(), "a prefab instance takes no components or children");
        // The former override is put back afterwards, since this can run inside another build with
        // its own target. While awake is deferred, Instantiate does not call RunAwakeAndEnable
        // itself.
        Scene* prev = eng->sceneForNewObjectsOverride();
        eng->SetSceneForNewObjects(target_);
        eng->BeginDeferAwake();
        g = Instantiate(tmpl, parent);
        eng->EndDeferAwake();
        eng->SetSceneForNewObjects(prev);
        if (!g) return Fail(where(), "could not instantiate prefab");
        if (n.contains("name") && n["name"].is_string())
            g->setName(n["name"].get<std::string>());
        else
            g->setName(tmpl->name());
    } else {
        Scene* prev = eng->sceneForNewObjectsOverride();
        eng->SetSceneForNewObjects(target_);
        g = GameObject::Create(n.contains("name") && n["name"].is_string()
                                   ? n["name"].get<std::string>()
                                   : "GameObject");
        eng->SetSceneForNewObjects(prev);
        // false keeps the local values, since the file's position, rotation and scale are relative
        // to the parent.
        if (parent) g->transform()->SetParent(parent, false);
    }
    built_.push_back(g);
    sites_[static_cast<size_t>(site)].built = g->transform();
    // The file's top-level objects are its roots, also when built under a parent.
    if (here.parent < 0) roots_.push_back(g);

    if (n.contains("name") && !n["name"].is_string())
        return Fail(where(), "\"name\" must be a string");
    if (n.contains("tag")) {
        if (!n["tag"].is_string()) return Fail(where(), "\"tag\" must be a string");
        g->setTag(n["tag"].get<std::string>());
    }
    if (n.contains("layer")) {
        if (!n["layer"].is_number_integer()) return Fail(where(), "\"layer\" must be an integer");
        g->layer = n["layer"].get<int>();
    }
    std::string err;
    // Starts from the present values, so a prefab instance keeps the template's where the node
    // gives none.
    Vec3 pos = g->transform()->localPosition(), rot = g->transform()->localEulerAngles(),
         scale = g->transform()->localScale();
    if (!ReadVec(n, "position", pos, err)) return Fail(where() + " position", err);
    if (!ReadVec(n, "rotation", rot, err)) return Fail(where() + " rotation", err);
    if (!ReadVec(n, "scale", scale, err)) return Fail(where() + " scale", err);
    g->transform()->setLocalPosition(pos);
    // Written only when given: passing the present rotation through Euler angles and back could
    // alter it slightly.
    if (n.contains("rotation")) g->transform()->setLocalEulerAngles(rot);
    g->transform()->setLocalScale(scale);
    if (n.contains("active")) {
        if (!n["active"].is_boolean()) return Fail(where(), "\"active\" must be true or false");
        // Set directly, since SetActive would notify the engine in the middle of the build.
        g->activeSelf_ = n["active"].get<bool>();
        g->RefreshActive();
    }
    if (n.contains("id")) {
        if (!n["id"].is_string()) return Fail(where(), "\"id\" must be a string");
        std::string id = n["id"].get<std::string>();
        if (!ctx_->ids.emplace(id, g).second) return Fail(where(), "duplicate id '" + id + "'");
    }

    if (n.contains("components")) {
        const json& comps = n["components"];
        if (!comps.is_array()) return Fail(where(), "\"components\" must be a list");
        for (size_t i = 0; i < comps.size(); ++i) {
            const json& cj = comps[i];
            std::string cw = where() + " components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return Fail(cw, "expected {\"type\": name, ...}");
            std::string type = cj["type"].get<std::string>();
            const TypeInfo* t = TypeRegistry::Find(type);
            if (!t || !t->create) return Fail(cw, "unknown component type '" + type + "'");
            cw = where() + " " + type;
            std::unique_ptr<Object> o = t->create();
            auto* c = dynamic_cast<Component*>(o.get());
            if (!c) return Fail(cw, "'" + type + "' is not a component");
            // ReadFields looks up the keys as fields, so type and enabled, which are handled here,
            // are taken out of a copy first.
            json fields = cj;
            fields.erase("type");
            if (fields.contains("enabled")) {
                if (!fields["enabled"].is_boolean())
                    return Fail(cw, "\"enabled\" must be true or false");
                // Set directly, since the component has no object yet and setEnabled would already
                // notify the engine.
                c->enabled_ = fields["enabled"].get<bool>();
                fields.erase("enabled");
            }
            ctx_->site = site;
            ctx_->component = type;
            std::string ferr;
            [[maybe_unused]] Object* handedOver = o.release();
            // Attach first so a failed read still leaves the component owned (and
            // deleted with the discarded object).
            eng->BeginDeferAwake();
            g->Attach(std::unique_ptr<Component>(c));
            eng->EndDeferAwake();
            if (!ReadFields(*t, t->fromObject(c), fields, ctx_.get(), ferr)) return Fail(cw, ferr);
            // A complaint is only logged and the build goes on. References handed to Defer are
            // still unset here, as Finish fills them in.
            if (checks_)
                if (std::string why = RunLoadChecks(*t, *c); !why.empty())
                    Debug::Log(file_ + ": " + cw + ": " + why);
        }
    }
    if (n.contains("children")) {
        const json& ch = n["children"];
        if (!ch.is_array()) return Fail(where(), "\"children\" must be a list");
        // On top of the stack, first child last, so the order stays depth-first.
        for (size_t i = ch.size(); i-- > 0;) {
            toBuild_.push_back(static_cast<int>(sites_.size()));
            sites_.push_back({&ch[i], site, static_cast<uint32_t>(i)});
        }
    }
    return true;
}

// To be called once the objects are built. Resolves references in the order they were read and
// stops at the first one without a target; those before it have been set by then, so a failed
// result has to be discarded as a whole.
bool SceneBuilder::Finish() {
    if (failed_) return false;
    for (auto& f : ctx_->fixes) {
        GameObject* target = nullptr;
        if (!f.id.empty() && f.id[0] == '@') {
            // Written by copies; in a file it is an id like any other and may
            // hold anything ("@", "@x", twenty digits).
            size_t k = 0;
            const char* end = f.id.data() + f.id.size();
            // With two external objects, "@1" gives external[1]. "@7" is out of range and "@1x"
            // leaves p short of end, so both are looked up as ordinary ids.
            auto [p, ec] = std::from_chars(f.id.data() + 1, end, k);
            if (ec == std::errc() && p == end && k < ctx_->external.size())
                target = ctx_->external[k];
        }
        if (!target) {
            auto it = ctx_->ids.find(f.id);
            if (it != ctx_->ids.end()) target = it->second;
        }
        if (!target)
            return Fail(Where(f.site) + " " + f.component, "dangling reference '" + f.id + "'");
        f.set(target);
    }
    ctx_->fixes.clear();
    return true;
}

// Schedules the roots, under which the other built objects hang, and empties both lists so that
// neither keeps pointers to them.
void SceneBuilder::Discard() {
    Engine* eng = Engine::current();
    for (GameObject* r : roots_) eng->ScheduleDestroy(r);
    roots_.clear();
    built_.clear();
}

// The position in the list is the number in "@n", so the order must be the one in which
// WriteContext handed the numbers out.
void SceneBuilder::SetExternalRefs(std::vector<GameObject*> objs) {
    ctx_->external = std::move(objs);
}

bool ParseSceneText(const std::string& fileName, const std::string& text, json& out,
                    std::string& err) {
    return ParseContentJson(fileName, text, out, err);
}

// ---- prefab templates ----------------------------------------------------------

GameObject* LoadPrefabTemplate(const std::string& resource, std::string& err) {
    // Gives the cached template, or reads, builds and caches it. A failure returns null and caches
    // nothing, so the next call tries again.
    Engine* eng = Engine::current();
    Scene* tmpl = eng->templateScene();
    // Cached by resource name; the template keeps the name its file gives it,
    // so copies are called after the object, not after the file. A Ref empties
    // when its engine goes, so a later engine never sees another's templates.
    static std::map<std::pair<const Engine*, std::string>, Ref<GameObject>> cache;
    auto key = std::make_pair(static_cast<const Engine*>(eng), resource);
    if (auto it = cache.find(key); it != cache.end()) {
        if (GameObject* g = it->second.get()) return g;
        cache.erase(it);
    }
    // A template that holds an instance of itself, directly or through others,
    // would be built for ever; the ones being built now are refused.
    static std::set<std::pair<const Engine*, std::string>> building;
    // If a holds b and b holds a, building a nests into this function for b and then for a again,
    // where the insert fails and the chain ends with an error.
    if (!building.insert(key).second) {
        err = resource + ": the template holds an instance of itself";
        return nullptr;
    }
    // Takes the key out again on every return below. Left in, it would make a retry after a
    // failure look like a template that holds itself.
    struct Done {
        std::pair<const Engine*, std::string> key;
        ~Done() { building.erase(key); }
    } done{key};
    std::string text;
    // "car" becomes "car.json", while "car.json" is used as it is.
    if (!ReadContentFile(
            resource + (resource.size() > 5 && resource.substr(resource.size() - 5) == ".json"
                            ? ""
                            : ".json"),
            text, err))
        return nullptr;
    json doc;
    if (!ParseSceneText(resource, text, doc, err)) return nullptr;
    // A description is first turned into the prefab document its kind makes.
    if (doc.is_object() && doc.contains("kind")) {
        json generated;
        if (!GenerateTemplate(resource, doc, generated, err)) return nullptr;
        doc = std::move(generated);
    }
    if (!doc.is_object() || !doc.contains("object")) {
        err = resource + ": a prefab file holds one \"object\"";
        return nullptr;
    }
    SceneBuilder b(resource, std::move(doc), tmpl);
    while (!b.done()) b.Step(1000);
    if (!b.Finish() || b.roots().size() != 1) {
        err = b.error();
        b.Discard();
        return nullptr;
    }
    GameObject* root = b.roots()[0];
    cache[key] = Ref<GameObject>(root);
    return root;
}

// ---- writing and copying ---------------------------------------------------------

namespace {
// Supplies the ids while writing. Objects in the tree have "#n" from AssignIds; one outside gets
// "@n" on first mention and the same id after that, with n its position in external.
class WriteContext : public RefContext {
  public:
    std::map<const GameObject*, std::string> ids;
    std::vector<GameObject*> external;
    std::map<const GameObject*, std::string> externalIds;
    void Defer(const std::string&, std::function<void(GameObject*)>) override {}
    std::string IdOf(const GameObject* g) override {
        if (!g) return {};
        auto it = ids.find(g);
        if (it != ids.end()) return it->second;
        auto e = externalIds.find(g);
        if (e != externalIds.end()) return e->second;
        std::string id = "@" + std::to_string(external.size());
        external.push_back(const_cast<GameObject*>(g));
        externalIds[g] = id;
        return id;
    }
};

// Runs over the whole tree before anything is written, so a reference to a later object already
// finds its id. The size is read before the new entry goes in, so the root gets "#0".
void AssignIds(const GameObject* g, WriteContext& ctx) {
    ctx.ids[g] = "#" + std::to_string(ctx.ids.size());
    for (Transform* c : g->transform()->children())
        if (!c->gameObject()->destroyed()) AssignIds(c->gameObject(), ctx);
}

// Writes members that BuildOne accepts. Nothing marks a prefab instance, so it is written out in
// full with its components and children.
json WriteNode(const GameObject* g, WriteContext& ctx, bool withFields) {
    json n = json::object();
    n["id"] = ctx.ids[g];
    n["name"] = g->name();
    n["tag"] = g->tag();
    n["layer"] = g->layer;
    n["active"] = g->activeSelf();
    const Transform* t = g->transform();
    n["position"] = FieldCodec<Vec3>::Write(t->localPosition(), nullptr);
    n["rotation"] = FieldCodec<Vec3>::Write(t->localEulerAngles(), nullptr);
    n["scale"] = FieldCodec<Vec3>::Write(t->localScale(), nullptr);
    json comps = json::array();
    for (auto& c : g->components()) {
        // The transform is covered by position, rotation and scale, and Create makes one for each
        // new object.
        if (c.get() == t) continue;
        const TypeInfo* ti = c->typeInfo();
        if (!ti) continue;  // unregistered types cannot be written or copied
        json cj = json::object();
        cj["type"] = ti->name;
        cj["enabled"] = c->enabled();
        if (withFields) {
            json f = WriteFields(*ti, ti->fromObject(c.get()), &ctx);
            for (auto it = f.begin(); it != f.end(); ++it) cj[it.key()] = it.value();
        }
        comps.push_back(std::move(cj));
    }
    n["components"] = std::move(comps);
    json kids = json::array();
    for (Transform* c : t->children())
        if (!c->gameObject()->destroyed())
            kids.push_back(WriteNode(c->gameObject(), ctx, withFields));
    n["children"] = std::move(kids);
    return n;
}
}  // namespace

json WriteObjectTree(const GameObject* root) {
    WriteContext ctx;
    AssignIds(root, ctx);
    return WriteNode(root, ctx, true);
}

// References between copied objects lead to the copies, while references to objects outside still
// lead to those. A null original or a failed build gives null.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    Engine* eng = Engine::current();
    WriteContext wctx;
    AssignIds(original, wctx);
    json doc = json::object();
    doc["object"] = WriteNode(original, wctx, true);
    // Copies of templates become live objects; copies of live objects stay where
    // the parent is, or in the scene new objects go to.
    Scene* target = parent ? parent->gameObject()->scene() : eng->sceneForNewObjects();
    if (target == eng->templateScene() && !parent) target = eng->activeScene();
    SceneBuilder b("copy of '" + original->name() + "'", std::move(doc), target, parent);
    b.SetExternalRefs(wctx.external);
    b.SkipLoadChecks();
    // Awake waits until Finish has set the references, so it does not meet half-filled components.
    eng->BeginDeferAwake();
    while (!b.done()) b.Step(1 << 20);
    bool ok = b.Finish();
    eng->EndDeferAwake();
    if (!ok || b.roots().size() != 1) {
        Debug::Log("Instantiate failed: " + b.error());
        b.Discard();
        return nullptr;
    }
    GameObject* root = b.roots()[0];
    // A copy of a live object Coin is called Coin(Clone); a copy of a template keeps the
    // template's name.
    if (original->scene() != eng->templateScene()) root->setName(original->name() + "(Clone)");
    if (!eng->deferringAwake()) eng->RunAwakeAndEnable(root);
    return root;
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent) {
    GameObject* g = Instantiate(original, parent);
    if (g) {
        g->transform()->setPosition(position);
        g->transform()->setRotation(rotation);
    }
    return g;
}

// Unlike WriteNode this gives world position and rotation, keys the components by type, and names
// the children without descending into them. A reference to the object itself is shown as its
// path, and one to another object as "@n".
json DumpObject(const GameObject* obj) {
    WriteContext ctx;
    ctx.ids[obj] = obj->path();
    json n = json::object();
    n["name"] = obj->name();
    n["path"] = obj->path();
    n["tag"] = obj->tag();
    n["active"] = obj->activeSelf();
    n["activeInHierarchy"] = obj->activeInHierarchy();
    n["position"] = FieldCodec<Vec3>::Write(obj->transform()->position(), nullptr);
    n["rotation"] = FieldCodec<Vec3>::Write(obj->transform()->eulerAngles(), nullptr);
    json comps = json::object();
    for (auto& c : obj->components()) {
        const TypeInfo* ti = c->typeInfo();
        if (!ti) continue;
        json f = WriteFields(*ti, ti->fromObject(c.get()), &ctx);
        f["enabled"] = c->enabled();
        // A second component of a type is shown as "Type#1", a third "Type#2".
        std::string key = ti->name;
        for (int n = 1; comps.contains(key); ++n) key = ti->name + "#" + std::to_string(n);
        comps[key] = std::move(f);
    }
    n["components"] = std::move(comps);
    json kids = json::array();
    for (Transform* c : obj->transform()->children()) kids.push_back(c->gameObject()->name());
    n["children"] = std::move(kids);
    return n;
}

}  // namespace kb
