/*
 * Keeps the engine's scene list: a registered builder fills a new scene, and that scene stays in
 * Scenes until an unload moves it to UnloadingScenes. Two pointers in the shared EngineState steer
 * where root nodes go: BuildingScene, set while a builder or CreateNode runs, wins over
 * ActiveScene. Code that sets BuildingScene puts the previous value back, so builds can nest.
 * Unloading takes two steps: UnloadSceneAsync queues the roots for destruction, and a later
 * CompleteUnloads frees the scene once its root list is empty.
 */
#include "platform/scene.h"

#include <algorithm>
#include <map>

#include "foundation/log_stream.h"
#include "platform/engine_state.h"

namespace quorrel {

namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
    // Built on first use, so registration works even from another file's static initialiser.
    static std::map<std::string, SceneManager::Builder, std::less<>> builders;
    return builders;
}

void LogError(std::string text) {
    LogStream::Get().Write(LogLevel::Error, std::move(text));
}

EngineState& State() {
    return Engine::Current().State();
}

Node* FindNodeIn(Node* n, std::string_view name, bool includeInactive) {
    // A skipped node hides its whole subtree: children of a destroying or inactive node are not
    // searched.
    if (n->IsDestroying() || (!includeInactive && !n->ActiveInHierarchy()))
        return nullptr;
    if (n->Name == name)
        return n;
    for (Node* child : n->Children())
        if (Node* found = FindNodeIn(child, name, includeInactive))
            return found;
    return nullptr;
}

Component* VisitComponents(Node* n, const std::function<bool(Component*)>& visit, bool includeInactive) {
    if (n->IsDestroying() || (!includeInactive && !n->ActiveInHierarchy()))
        return nullptr;
    // A node's own components come before its children's; a true result from visit ends the whole
    // walk.
    for (Component* c : n->Components())
        if (!c->IsDestroying() && visit(c))
            return c;
    for (Node* child : n->Children())
        if (Component* found = VisitComponents(child, visit, includeInactive))
            return found;
    return nullptr;
}
} // namespace

Node* Scene::CreateNode(std::string nodeName) {
    EngineState& s = State();
    Scene* previous = s.BuildingScene;
    // Node::Create takes no scene, so the target is passed through BuildingScene and put back
    // afterwards for an enclosing builder.
    s.BuildingScene = this;
    Node* node = Node::Create(std::move(nodeName));
    s.BuildingScene = previous;
    return node;
}

// ---- Engine side ----

Scene* EngineState::CreateScene(const std::string& name) {
    SceneManager::NoteFindableChange();
    Scenes.push_back(std::unique_ptr<Scene>(new Scene(name)));
    Scene* scene = Scenes.back().get();
    // The persistent scene must not become active here, or new roots would land in it by default.
    if (!ActiveScene && name != SceneManager::PersistentSceneName)
        ActiveScene = scene;
    return scene;
}

Scene* EngineState::TargetSceneForRoot() {
    if (BuildingScene)
        return BuildingScene;
    if (!ActiveScene)
        CreateScene("Untitled");
    return ActiveScene;
}

void EngineState::DetachRoot(Node* node) {
    // Leaves node->scene unchanged; the caller must assign the new scene and root list.
    if (node->scene)
        std::erase(node->scene->roots, node);
}

void EngineState::CompleteUnloads() {
    if (UnloadingScenes.empty())
        return;
    for (auto& u : UnloadingScenes) {
        if (u.Scene->roots.empty())
            u.Operation->Done = true;
        else // something was put into the scene while it went away: it goes next frame
            for (Node* root : u.Scene->roots)
                QueueDestroy(root);
    }
    // Erasing the entry frees the Scene; the caller's SceneOperation shares the Done flag and can
    // still read it.
    std::erase_if(UnloadingScenes, [](const Unloading& u) { return u.Operation->Done; });
}

// ---- SceneManager ----

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    Builders()[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Builders().count(name) > 0;
}

void SceneManager::ClearRegistered() {
    Builders().clear();
}

Scene* SceneManager::LoadSceneAdditive(const std::string& name) {
    EngineState& s = State();
    if (Scene* loaded = GetSceneByName(name)) {
        LogError("Scene " + name + " is already loaded");
        return loaded;
    }
    auto it = Builders().find(name);
    // The persistent name is refused even if a builder was registered under it.
    if (it == Builders().end() || name == PersistentSceneName) {
        LogError("Unknown scene " + name);
        return nullptr;
    }
    Scene* scene = s.CreateScene(name);
    // Declared outside the try block, so it ends on return, after BuildingScene has been restored.
    BuildScope scope;
    Scene* previous = s.BuildingScene;
    s.BuildingScene = scene;
    try {
        it->second(*scene);
    } catch (...) {
        // A failed builder is logged but not rolled back: the scene stays loaded with the nodes
        // made so far, and the caller still gets it.
        LogCaughtException("builder of scene " + name, std::current_exception());
    }
    s.BuildingScene = previous;
    return scene;
}

SceneOperation SceneManager::UnloadSceneAsync(const std::string& name) {
    EngineState& s = State();
    if (name == PersistentSceneName) {
        LogError(std::string("Cannot unload ") + PersistentSceneName);
        return {};
    }
    auto it = std::find_if(s.Scenes.begin(), s.Scenes.end(), [&](const auto& sc) { return sc->name == name; });
    if (it == s.Scenes.end()) {
        LogError("Scene " + name + " is not loaded");
        return {};
    }
    auto operation = std::make_shared<SceneOperationState>();
    // Ownership moves out before the erase, which would otherwise destroy the scene while its
    // roots still need it.
    std::unique_ptr<Scene> scene = std::move(*it);
    s.Scenes.erase(it);
    scene->loaded = false;
    for (Node* root : scene->roots)
        s.QueueDestroy(root);
    // The first remaining non-persistent scene in load order takes over. With A, B and C loaded
    // and B active, unloading B activates A; with none left, it stays null.
    if (s.ActiveScene == scene.get()) {
        s.ActiveScene = nullptr;
        for (auto& other : s.Scenes)
            if (other->name != PersistentSceneName) {
                s.ActiveScene = other.get();
                break;
            }
    }
    // Covers a builder that unloads its own scene: later roots must not join it.
    if (s.BuildingScene == scene.get())
        s.BuildingScene = nullptr;
    s.UnloadingScenes.push_back({std::move(scene), operation});
    return SceneOperation(operation);
}

bool SceneManager::IsLoaded(const std::string& name) {
    return GetSceneByName(name) != nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& scene : State().Scenes)
        if (scene->name == name)
            return scene.get();
    return nullptr;
}

Scene* SceneManager::GetActiveScene() {
    return State().ActiveScene;
}

bool SceneManager::SetActiveScene(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    if (!scene || name == PersistentSceneName) {
        LogError("Cannot make scene " + name + " active: it is not loaded");
        return false;
    }
    State().ActiveScene = scene;
    return true;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : State().Scenes)
        out.push_back(scene.get());
    return out;
}

void SceneManager::DontDestroyOnLoad(Node* node) {
    if (!node)
        return;
    EngineState& s = State();
    Node* root = node->Root();
    if (!s.PersistentScene)
        s.PersistentScene = s.CreateScene(PersistentSceneName);
    if (root->GetScene() == s.PersistentScene)
        return;
    // Must precede the loop below, because DetachRoot finds the old root list through root->scene.
    s.DetachRoot(root);
    SceneManager::NoteFindableChange();
    // Each node stores its own scene pointer, so the whole tree is updated, with an explicit stack
    // instead of recursion.
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        n->scene = s.PersistentScene;
        for (Node* child : n->Children())
            stack.push_back(child);
    }
    s.PersistentScene->roots.push_back(root);
}

Node* SceneManager::FindNode(std::string_view name, bool includeInactive) {
    for (auto& scene : State().Scenes)
        for (Node* root : scene->roots)
            if (Node* found = FindNodeIn(root, name, includeInactive))
                return found;
    return nullptr;
}

Component* SceneManager::FindComponent(const std::function<bool(Component*)>& visit, bool includeInactive) {
    ++searches;
    for (auto& scene : State().Scenes)
        for (size_t i = 0; i < scene->roots.size(); ++i)
            if (Component* found = VisitComponents(scene->roots[i], visit, includeInactive))
                return found;
    return nullptr;
}

} // namespace quorrel
