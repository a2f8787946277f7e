#pragma once
// Scene nodes with transforms, and the components they own.
//
// Lifecycle of a component (every call is guarded: an exception is logged at the Exception level and only that
// call is lost):
//   Awake      once, when it is added to a node that is active in the hierarchy (or when the node first becomes
//              so). Inside a BuildScope (scene builders, templates) Awake waits until the outermost scope ends,
//              so the builder can fill the fields first.
//   OnEnable   after Awake, and whenever it becomes enabled and active in the hierarchy again.
//   Start      once, at the start phase of the first frame in which it is enabled and active.
//   Update     every frame while enabled and active, in creation order; LateUpdate likewise.
//   OnDisable  when it stops being enabled and active, and before OnDestroy.
//   OnDestroy  at the end of the frame in which Destroy was called; its routines are stopped just before.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "foundation/vector_types.h"
#include "platform/quaternion.h"
#include "platform/routine.h"

namespace quorrel {

class Node;
class Scene;
class Engine;

struct ObjectLife {
    bool Alive = true;
};

// Base of nodes and components: knows whether it still exists, for WeakRef.
class EngineObject {
public:
    EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;
    virtual ~EngineObject();

    std::shared_ptr<const ObjectLife> LifeToken() const;

private:
    mutable std::shared_ptr<ObjectLife> life;
};

// A pointer that reads as null once its object has been deleted.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) : ptr(object), life(object ? object->LifeToken() : nullptr) {}
    T* Get() const { return life && life->Alive ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* ptr = nullptr;
    std::shared_ptr<const ObjectLife> life;
};

// One address per concrete component class: a lookup of a final class compares this key instead of casting.
template <class T> inline constexpr char ComponentTypeKey = 0;

// A class whose LateUpdate only changes how things look (tints, placement of looks) says so with
// `using LateUpdateOnlyShowsOf = ThatClass;`. The engine then leaves it out while nobody watches
// (Presentation::Shown() false). A subclass keeps the mark only while it keeps that class's LateUpdate.
template <class T> constexpr bool LateUpdateOnlyShows() {
    if constexpr (requires { typename T::LateUpdateOnlyShowsOf; })
        return std::is_same_v<decltype(&T::LateUpdate), void (T::LateUpdateOnlyShowsOf::*)()>;
    else
        return false;
}

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return node; }
    const std::string& Name() const;
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;
    // True from Destroy (of it or of its node) until it is gone at the end of the frame.
    bool IsDestroying() const { return destroying; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // dt is the scaled frame time. Classes that do not override Update/LateUpdate cost the frame nothing.
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Engine;
    friend struct EngineState;
    Node* node = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool awakePending = false;
    bool started = false;
    bool enabledNotified = false; // OnEnable was the last of OnEnable/OnDisable to run
    bool destroying = false;
    bool startQueued = false;
    bool noUpdate = false;      // the class does not override Update
    bool noLateUpdate = false;  // nor LateUpdate
    bool lateOnlyShows = false; // its LateUpdate only changes how things look
    int routineCount = 0;
    uint32_t slot = 0;             // index in the engine's creation-ordered list
    uint32_t updateSlot = 0;       // index in its list of components with Update, when the class has one
    uint32_t lateSlot = 0;         // likewise for LateUpdate
    const void* typeKey = nullptr; // &ComponentTypeKey of the class it was added as

    template <class T> friend T* ComponentAs(Component* c);
};

// `c` as a T, or null (also for null). Final classes (most engine components) are matched by their key, without a cast;
// other classes take the exact-class shortcut when it applies, else a dynamic_cast, as interfaces do.
template <class T> T* ComponentAs(Component* c) {
    using Plain = std::remove_cv_t<T>;
    if (!c)
        return nullptr;
    if constexpr (!std::is_base_of_v<Component, Plain>) {
        return dynamic_cast<T*>(c); // an interface some components implement
    } else if constexpr (std::is_final_v<Plain>) {
        return c->typeKey == &ComponentTypeKey<Plain> ? static_cast<T*>(c) : nullptr;
    } else {
        if (c->typeKey == &ComponentTypeKey<Plain>)
            return static_cast<T*>(c);
        return dynamic_cast<T*>(c);
    }
}

class Node final : public EngineObject {
public:
    // A new node under `parent`; without a parent, a root of the scene being built, else of the active scene.
    static Node* Create(std::string name, Node* parent = nullptr);
    Node* CreateChild(std::string name) { return Create(std::move(name), this); }

    std::string Name;
    // Physics layer, 0..31, matched against ray-cast layer masks.
    int Layer = 0;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active) {
        if (activeSelf != active)
            ChangeActive(active);
    }
    bool IsDestroying() const { return destroying; }

    Node* Parent() const { return parent; }
    void SetParent(Node* newParent, bool worldPositionStays = true);
    const std::vector<Node*>& Children() const { return children; }
    size_t ChildCount() const { return children.size(); }
    Node* GetChild(size_t index) const { return index < children.size() ? children[index] : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(int(SiblingCount()) - 1); }
    // Child by name, or a path of names "Panel/Button"; null when missing.
    Node* Find(std::string_view path) const;
    // First node of this name in the subtree below (depth first), null when missing.
    Node* FindDeep(std::string_view name) const;
    Node* Root();
    bool IsChildOf(const Node* ancestor) const;
    Scene* GetScene() const { return scene; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s);
    void SetLocalScale(float uniform) { SetLocalScale({uniform, uniform, uniform}); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Position() const { return LocalToWorldMatrix().Translation(); }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale, exact for unrotated parents.
    Vector3 LossyScale() const;

    // Both kept until the node or one of its parents moves.
    const Matrix4x4& LocalToWorldMatrix() const { return dirty ? RefreshWorld() : world; }
    const Matrix4x4& WorldToLocalMatrix() const { return dirty || !inverseValid ? RefreshInverse() : inverseWorld; }
    // Changes whenever the world transform may have changed, and no two nodes share one: a holder that read
    // the position and kept this number knows, while it still matches, that the position is the same.
    uint64_t TransformVersion() const { return transformVersion; }
    // The world matrix is exactly the identity (every bit), as for the map's unmoved containers.
    bool WorldIsIdentity() const {
        LocalToWorldMatrix();
        return worldIsIdentity;
    }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    // Rotation only: no scale.
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    // Turns about the node's own axes by Euler degrees.
    void Rotate(Vector3 degrees) { SetLocalRotation(localRotation * Quaternion::Euler(degrees)); }
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

    template <class T, class... A> T* AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        owned->noUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
        owned->noLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        owned->lateOnlyShows = LateUpdateOnlyShows<T>();
        owned->typeKey = &ComponentTypeKey<T>;
        Attach(std::move(owned));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (Component* c : components)
            if (auto* t = ComponentAs<T>(c))
                return t;
        return nullptr;
    }
    // Depth first, this node first; inactive subtrees are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Node* child : children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent)
            if (T* t = n->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<Component*>& Components() const { return components; }

private:
    friend class Engine;
    friend struct EngineState;
    friend class Scene;
    friend class SceneManager;
    explicit Node(std::string name) : Name(std::move(name)) {}
    ~Node() override;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy)
            return;
        for (Component* c : components)
            if (auto* t = ComponentAs<T>(c))
                out.push_back(t);
        for (Node* child : children)
            child->CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> component);
    void MarkDirty();
    void ChangeActive(bool active);
    void RefreshActive(bool parentActive);
    size_t SiblingCount() const;
    std::vector<Node*>& SiblingList();

    const Matrix4x4& RefreshWorld() const;
    const Matrix4x4& RefreshInverse() const;

    // The transform's state first: most frames read only these.
    mutable bool dirty = true;
    mutable bool inverseValid = false;
    mutable bool worldIsIdentity = false; // world is exactly the identity, so children skip the product
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool destroyQueued = false;
    Node* parent = nullptr;
    uint64_t transformVersion = 0;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    mutable Matrix4x4 world;
    mutable Quaternion worldRotation;
    mutable Matrix4x4 inverseWorld; // valid while inverseValid
    Scene* scene = nullptr;
    std::vector<Node*> children;        // owned
    std::vector<Component*> components; // owned
};

template <class T> T* Component::GetComponent() const {
    return node->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return node->GetComponentInChildren<T>(includeInactive);
}

// Deferred to the end of the frame: OnDisable, routines stopped, OnDestroy, then the object is deleted.
// Destroying a node destroys its subtree. Null is ignored.
void Destroy(Node* node);
void Destroy(Component* component);

// Readable class name of an object or type: demangled, without namespaces ("GameBoard").
std::string ReadableTypeName(const std::type_info& type);

} // namespace quorrel
