#pragma once
// Scenes: named builders registered at start-up, loaded on top of each other and unloaded in the background.
// LoadSceneAdditive builds the scene at once, inside the call (Awake of its components runs when the builder
// returns; Start at the next start phase). UnloadSceneAsync takes the scene out of the loaded set at once and
// destroys its nodes at the end of the current frame; its operation reads done from then on, so a routine
// waiting on it resumes on the next frame. Nodes marked DontDestroyOnLoad live in a scene of that name that
// is never unloaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/node.h"

namespace quorrel {

class Scene {
public:
    const std::string& Name() const { return name; }
    bool IsLoaded() const { return loaded; }
    const std::vector<Node*>& RootNodes() const { return roots; }
    // A new root node of this scene.
    Node* CreateNode(std::string nodeName);

private:
    friend class Node;
    friend class SceneManager;
    friend class Engine;
    friend struct EngineState;
    explicit Scene(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<Node*> roots; // owned
    bool loaded = true;
};

struct SceneOperationState {
    bool Done = false;
};

class SceneOperation {
public:
    SceneOperation() : state(std::make_shared<SceneOperationState>()) { state->Done = true; }
    explicit SceneOperation(std::shared_ptr<SceneOperationState> s) : state(std::move(s)) {}
    bool IsDone() const { return state->Done; }

private:
    std::shared_ptr<SceneOperationState> state;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    // Registered once per name; a second registration replaces the builder.
    static void RegisterScene(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    // Forgets every registered builder; loaded scenes stay.
    static void ClearRegistered();

    // Builds the registered scene now; the first loaded scene becomes the active one. Logs an error and
    // returns null for an unknown name; a scene already loaded is not built twice (error, returns it).
    static Scene* LoadSceneAdditive(const std::string& name);
    // Unknown or not loaded: logs an error and returns an operation that is already done.
    static SceneOperation UnloadSceneAsync(const std::string& name);
    static bool IsLoaded(const std::string& name);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(const std::string& name);
    static std::vector<Scene*> LoadedScenes();

    // Moves the node's root into the scene that is never unloaded.
    static void DontDestroyOnLoad(Node* node);
    // First node of that name in the loaded scenes (active ones unless asked), depth first.
    static Node* FindNode(std::string_view name, bool includeInactive = false);

    // Calls `visit` for every component of the loaded scenes, in scene load order and depth first, skipping
    // destroyed ones and inactive nodes unless asked; stops when `visit` returns true and returns that one.
    static Component* FindComponent(const std::function<bool(Component*)>& visit, bool includeInactive);

    // Changes whenever a component may have become findable (a component added, a scene created, a node moved
    // between scenes), so a search that found nothing need not be repeated while it stays the same. Never 0.
    static uint64_t FindableVersion() { return findableVersion; }
    static void NoteFindableChange() { ++findableVersion; }
    // Searches of the loaded scenes so far (FindComponent calls).
    static uint64_t Searches() { return searches; }

private:
    static inline uint64_t findableVersion = 1;
    static inline uint64_t searches = 0;
};

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    Component* found =
        SceneManager::FindComponent([](Component* c) { return ComponentAs<T>(c) != nullptr; }, includeInactive);
    return found ? ComponentAs<T>(found) : nullptr;
}

template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    SceneManager::FindComponent(
        [&out](Component* c) {
            if (auto* t = ComponentAs<T>(c))
                out.push_back(t);
            return false;
        },
        includeInactive);
    return out;
}

} // namespace quorrel
