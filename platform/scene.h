// Scenes: a build list of (index, name, file); loading at once (it takes effect
// at the end of the frame) or in the background with progress and held
// activation. Objects marked with DontDestroyOnLoad survive every switch.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kb {

class GameObject;

class Scene {
  public:
    Scene();
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    // Top-level objects in creation order (destroyed ones excluded).
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every object, roots and children, in creation order (destroyed ones included
    // until the end of the frame).
    const std::vector<std::unique_ptr<GameObject>>& allObjects() const { return objects_; }

  private:
    friend class Engine;
    friend class SceneLoader;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    // Every object of the scene, roots and children alike, in creation order.
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Progress of a background load. progress climbs to 0.9 while the scene is read
// and built, stays there while allowSceneActivation is false, and reaches 1 with
// isDone once the scene has replaced the previous one.
class AsyncOperation {
  public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string error;
};

struct BuildEntry {
    int index = 0;
    std::string name;
    std::string file;  // resource path under content/
};

class SceneManager {
  public:
    static bool LoadScene(int buildIndex);  // false (and a log line) when unknown
    static bool LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    static int sceneCountInBuildSettings();
    static const BuildEntry* FindInBuildList(const std::string& name);
    static const BuildEntry* FindInBuildList(int index);
};

}  // namespace kb
