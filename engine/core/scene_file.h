// Scene and prefab files, and copying object trees.
//
// A scene file is {"objects": [object...]}, a prefab file {"object": object}:
//
//   {"id": "bus", "name": "Bus", "tag": "Player", "layer": 0, "active": true,
//    "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//    "components": [{"type": "Rigidbody", "enabled": true, "mass": 12000,
//                    "target": {"ref": "stop1"}}],
//    "children": [object...]}
//
// or a prefab instance {"prefab": "prefabs/Stop", "id": ..., "name": ...,
// "position": ..., "rotation": ..., "active": ...}. Ids are unique within a file;
// references name ids of the same file and may point forward. A prefab file
// may instead be a description {"kind": ...}, which its template generator
// (platform/assets.h) turns into the prefab document first.
//
// What must stay true: a file that is malformed, names an unknown component
// type or field, gives a field the wrong type, repeats an id or leaves a
// reference dangling fails as a whole with an error naming the file and the
// element; nothing of it stays in any scene. A value that is well formed but
// names nothing the game has (a mesh that is no primitive and no model file)
// is logged with the file and the element, and the file still loads: its
// component stands in as it would at run time. Building takes memory linear in
// the file: an element's place ("objects[2] 'Bus' children[0]") is worked out
// only when an error names it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect.h"

namespace kb {

class Scene;

// Builds the objects of a parsed file into a scene, a chunk at a time. Awake
// is held back until the caller activates what was built.
class SceneBuilder {
  public:
    SceneBuilder(std::string fileName, json doc, Scene* target, Transform* parent = nullptr);
    ~SceneBuilder();
    // Builds up to `maxObjects` more objects; false on error (see error()).
    bool Step(int maxObjects);
    bool done() const { return failed_ || toBuild_.empty(); }
    // Resolves references once everything is built; false on error.
    bool Finish();
    float fraction() const;
    const std::string& error() const { return error_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Deletes everything built so far (after a failure).
    void Discard();
    // Objects outside the file that "@n" references name (used by copies).
    void SetExternalRefs(std::vector<GameObject*> objs);
    // Copies of objects already checked when their file was read skip the
    // load checks, so an instance does not log its template's faults again.
    void SkipLoadChecks() { checks_ = false; }

  private:
    // One object met in the file: its node, the object built for it (once
    // built), and where it sits (its parent's entry and its index there).
    struct Site {
        const json* node;
        int parent;  // index into sites_, -1 for the file's top-level objects
        uint32_t index;
        Transform* built = nullptr;
    };
    std::string Where(int site) const;
    std::string ComponentWhere(int site, size_t index, const std::string& type) const;
    bool BuildOne(int site);
    bool Fail(const std::string& where, const std::string& msg);
    class Context;
    std::string file_;
    json doc_;
    Scene* target_;
    Transform* parent_ = nullptr;  // where the file's top-level objects go (null: scene roots)
    std::vector<Site> sites_;
    std::vector<int> toBuild_;  // sites still to build, the next one last
    size_t builtCount_ = 0;
    bool topIsList_ = true;  // "objects": [...] rather than "object": {...}
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> built_;
    std::unique_ptr<Context> ctx_;
    std::string error_;
    bool failed_ = false;
    bool checks_ = true;
};

// A check of what a component's fields name, run once a file's component is
// read: empty when all is well, else what is wrong (logged with the file and
// the element, see above). One per component type, registered before main.
using LoadCheck = std::string (*)(const Component& c);
bool RegisterLoadCheck(const std::string& type, LoadCheck check);

// Parses a scene or prefab text; false with an error naming the file.
bool ParseSceneText(const std::string& fileName, const std::string& text, json& out,
                    std::string& err);

// Loads (once) the prefab at a resource path as a template in the template scene.
GameObject* LoadPrefabTemplate(const std::string& resource, std::string& err);

// Writes an object tree in the file format (for copies and the inspector).
json WriteObjectTree(const GameObject* root);

// The inspector's view of one object: its fields by component, children's names.
json DumpObject(const GameObject* obj);

}  // namespace kb
