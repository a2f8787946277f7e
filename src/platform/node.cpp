/*
 * Builds the scene tree and keeps the engine's component lists in step with it. Attaching a
 * component gives it slots in those lists, and its destructor empties them again. Transform
 * setters write local values and mark the subtree dirty; world matrices are rebuilt on the next
 * read, parents first. SetParent ties these together: it moves the node between sibling lists,
 * carries scene and destroy flags down the subtree, then refreshes transform and active state.
 * Changes of active state walk down the tree and reach the components through EngineState.
 */
#include "platform/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "foundation/log_stream.h"
#include "platform/engine_state.h"
#include "platform/scene.h"

namespace quorrel {

namespace {

// Same bits: writing them again would change nothing (and -0 stays apart from +0).
template <class T> bool SameBits(const T& a, const T& b) {
    // A NaN equals itself here, so storing the same NaN again does not count as a change, as it
    // would with ==.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Source of transform versions, shared by every node so that no two ever hold the same one.
uint64_t TransformChanges = 0;

const Matrix4x4& IdentityMatrix() {
    static const Matrix4x4 identity;
    return identity;
}

// The inverse that InverseAffine gives the identity, so a node under an unmoved parent gets the same bits.
const Matrix4x4& IdentityInverse() {
    static const Matrix4x4 inverse = Matrix4x4::Identity().InverseAffine();
    return inverse;
}

// The identity times `local`: every entry unchanged except that a -0 sums to +0, as the full product does.
Matrix4x4 UnderIdentity(const Matrix4x4& local) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = local.m[c][row] + 0.0f;
    return r;
}

} // namespace

EngineObject::~EngineObject() {
    // The token exists only if someone asked for one. Holders share it, so it outlives the object
    // and they can still read Alive.
    if (life)
        life->Alive = false;
}

std::shared_ptr<const ObjectLife> EngineObject::LifeToken() const {
    if (!life)
        life = std::make_shared<ObjectLife>();
    return life;
}

// ---- Component ----

Component::~Component() {
    // Without a current engine there are no lists left to leave.
    Engine* engine = Engine::TryCurrent();
    if (!engine)
        return;
    EngineState& s = engine->State();
    // A component that was never attached still has slot 0, so the pointer comparison keeps it
    // from emptying another component's entry.
    if (slot < s.Components.size() && s.Components[slot] == this) {
        // The entry is emptied, not erased, because erasing would shift the slots that later
        // components have stored.
        s.Components[slot] = nullptr;
        ++s.DeadSlots;
    }
    if (!noUpdate && updateSlot < s.Updaters.size() && s.Updaters[updateSlot] == this) {
        s.Updaters[updateSlot] = nullptr;
        // The run bit goes with the pointer, so no bit stays set for an empty entry.
        s.UpdateRun.Set(updateSlot, false);
    }
    if (!noLateUpdate && lateSlot < s.LateUpdaters.size() && s.LateUpdaters[lateSlot] == this) {
        s.LateUpdaters[lateSlot] = nullptr;
        s.LateRun.Set(lateSlot, false);
    }
    // The pending queues hold plain pointers, so a deleted component must not remain in them.
    if (startQueued)
        std::erase(s.PendingStart, this);
    if (awakePending)
        std::erase(s.PendingAwake, this);
}

const std::string& Component::Name() const {
    static const std::string none;
    return node ? node->Name : none;
}

void Component::SetEnabled(bool value) {
    if (enabled == value)
        return;
    // Stored before the refresh, so that RefreshEnabled sees the new value.
    enabled = value;
    if (node)
        Engine::Current().State().RefreshEnabled(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && node && node->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutine(std::move(routine), this);
}

void Component::StopAllRoutines() {
    if (routineCount > 0)
        Engine::Current().State().StopRoutinesOf(this);
}

// ---- Node ----

Node* Node::Create(std::string name, Node* parent) {
    EngineState& s = Engine::Current().State();
    Node* node = new Node(std::move(name));
    // Starts from the shared counter rather than 0, so a node allocated at a deleted node's
    // address cannot match a version kept from the old one.
    node->transformVersion = ++TransformChanges;
    if (parent) {
        node->parent = parent;
        node->scene = parent->scene;
        // Copied without notifying anyone, since a new node has no components or children yet.
        node->activeInHierarchy = parent->activeInHierarchy;
        node->destroying = parent->destroying;
        parent->children.push_back(node);
    } else {
        Scene* scene = s.TargetSceneForRoot();
        node->scene = scene;
        scene->roots.push_back(node);
    }
    return node;
}

Node::~Node() {
    // A child's destructor does not touch its parent's list, so the loop may delete while it
    // iterates. Components of the subtree go before this node's own.
    for (Node* child : children)
        delete child;
    children.clear();
    for (Component* c : components)
        delete c;
    components.clear();
}

void Node::Attach(std::unique_ptr<Component> owned) {
    EngineState& s = Engine::Current().State();
    Component* c = owned.release();
    SceneManager::NoteFindableChange();
    c->node = this;
    c->destroying = destroying;
    // Read before the push_back, so it is the index of the new entry: with 3 components listed,
    // this one gets slot 3.
    c->slot = uint32_t(s.Components.size());
    components.push_back(c);
    s.Components.push_back(c);
    if (!c->noUpdate) {
        c->updateSlot = uint32_t(s.Updaters.size());
        s.Updaters.push_back(c);
        s.UpdateRun.Resize(s.Updaters.size());
    }
    if (!c->noLateUpdate) {
        c->lateSlot = uint32_t(s.LateUpdaters.size());
        s.LateUpdaters.push_back(c);
        s.LateRun.Resize(s.LateUpdaters.size());
    }
    // Comes last because Awake may run here, and it needs the node link and the list entries in
    // place.
    s.TryAwake(c);
}

void Node::ChangeActive(bool active) {
    activeSelf = active;
    // A root has no parent to hold it back, so it counts as being under an active one.
    RefreshActive(parent ? parent->activeInHierarchy : true);
}

void Node::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf;
    // Ends the walk where the effective state stays the same. A child switched off itself stays
    // inactive when its parent is activated, and its subtree is not visited.
    if (now == activeInHierarchy)
        return;
    activeInHierarchy = now;
    EngineState& s = Engine::Current().State();
    // Callbacks may add components or children during the walk; an index survives the vector
    // growing, an iterator would not.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (now)
            s.TryAwake(c);
        else
            s.RefreshEnabled(c);
    }
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->RefreshActive(now);
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent)
        return;
    // A cycle would make walks up the parents, such as Root and LossyScale, run forever.
    if (newParent && (newParent == this || newParent->IsChildOf(this))) {
        LogStream::Get().Write(LogLevel::Error,
                               "Cannot parent node " + Name + " under its own descendant " + newParent->Name);
        return;
    }
    Vector3 worldPosition, worldScale;
    Quaternion worldRot;
    // The world pose must be read while the old parent is still linked, since it is computed
    // through that parent.
    if (worldPositionStays) {
        worldPosition = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    EngineState& s = Engine::Current().State();
    Scene* oldScene = scene;
    if (parent)
        std::erase(parent->children, this);
    else
        s.DetachRoot(this);
    parent = newParent;
    if (newParent) {
        newParent->children.push_back(this);
        scene = newParent->scene;
    } else {
        // A node taken out of its parent stays in the scene it was in.
        scene = oldScene;
        scene->roots.push_back(this);
    }
    if (scene != oldScene) {
        SceneManager::NoteFindableChange();
        // Each node stores its own scene pointer, so the whole subtree has to be rewritten.
        std::vector<Node*> stack{this};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            n->scene = scene;
            for (Node* child : n->children)
                stack.push_back(child);
        }
    }
    // A node queued for destruction itself stays doomed wherever it is moved.
    if (!destroyQueued) {
        // Moving under a node about to be destroyed dooms this one too, and moving out of one saves it.
        bool doomed = newParent && newParent->destroying;
        if (doomed != destroying) {
            std::vector<Node*> stack{this};
            while (!stack.empty()) {
                Node* n = stack.back();
                stack.pop_back();
                // A descendant queued in its own right keeps its flag, and so does everything
                // below it.
                if (n != this && n->destroyQueued)
                    continue;
                n->destroying = doomed;
                for (Component* c : n->components)
                    c->destroying = doomed;
                for (Node* child : n->children)
                    stack.push_back(child);
            }
        }
    }
    if (worldPositionStays) {
        if (newParent) {
            localPosition = newParent->InverseTransformPoint(worldPosition);
            // World rotation is parent times local, so local is the parent's inverse times world:
            // 120 degrees under a parent turned 90 about the same axis leaves 30.
            localRotation = (newParent->Rotation().Inverse() * worldRot).Normalized();
            Vector3 ps = newParent->LossyScale();
            // World scale 6 under a parent scale of 2 gives 3. An axis the parent flattens to 0
            // gets 0 instead of a division by zero.
            localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition = worldPosition;
            localRotation = worldRot;
            localScale = worldScale;
        }
    }
    // Needed even when the local values did not change, because the cached matrix was built from
    // the old parent.
    MarkDirty();
    // Runs last, so callbacks see the final parent, scene and transform.
    RefreshActive(newParent ? newParent->activeInHierarchy : true);
}

std::vector<Node*>& Node::SiblingList() {
    return parent ? parent->children : scene->roots;
}

size_t Node::SiblingCount() const {
    return const_cast<Node*>(this)->SiblingList().size();
}

int Node::SiblingIndex() const {
    auto& list = const_cast<Node*>(this)->SiblingList();
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    list.erase(it);
    // The index counts positions after the removal. With 4 siblings the list now holds 3, so 9
    // becomes 3 (last) and a negative index becomes 0.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Takes the first child of that name and never goes back: with two children named Panel,
        // "Panel/Button" searches only the first.
        const Node* next = nullptr;
        for (Node* child : current->children)
            if (child->Name == part) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // Still being at the start means the path was empty, which counts as not found.
    return const_cast<Node*>(current == this ? nullptr : current);
}

Node* Node::FindDeep(std::string_view name) const {
    // Direct children are checked before any subtree, so a direct child wins over a deeper node of
    // the same name under an earlier sibling.
    for (Node* child : children)
        if (child->Name == name)
            return child;
    for (Node* child : children)
        if (Node* found = child->FindDeep(name))
            return found;
    return nullptr;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = parent; n; n = n->parent)
        if (n == ancestor)
            return true;
    return false;
}

// ---- Transform ----

void Node::MarkDirty() {
    // A dirty node's whole subtree is dirty already.
    if (dirty)
        return;
    // Holds because RefreshWorld cleans the parents first, so a clean node has no dirty ancestor.
    // Several moves without a world read between them therefore cost one walk and one new version.
    dirty = true;
    transformVersion = ++TransformChanges;
    for (Node* child : children)
        child->MarkDirty();
}

void Node::SetLocalPosition(Vector3 p) {
    // An unchanged value keeps the cached matrices and the version of the whole subtree.
    if (SameBits(p, localPosition))
        return;
    localPosition = p;
    MarkDirty();
}

void Node::SetLocalRotation(Quaternion q) {
    if (SameBits(q, localRotation))
        return;
    localRotation = q;
    MarkDirty();
}

void Node::SetLocalScale(Vector3 s) {
    if (SameBits(s, localScale))
        return;
    localScale = s;
    MarkDirty();
}

void Node::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    if (SameBits(p, localPosition) && SameBits(q, localRotation))
        return;
    localPosition = p;
    localRotation = q;
    MarkDirty();
}

const Matrix4x4& Node::RefreshWorld() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    if (parent) {
        // This call must come first: it refreshes any dirty ancestors, and with them the parent's
        // worldIsIdentity and worldRotation used below.
        const Matrix4x4& above = parent->LocalToWorldMatrix();
        world = parent->worldIsIdentity ? UnderIdentity(local) : above * local;
        worldRotation = parent->worldRotation * localRotation;
    } else {
        world = local;
        worldRotation = localRotation;
    }
    worldIsIdentity = SameBits(world, IdentityMatrix());
    // The inverse is only dropped here and rebuilt when someone asks for it.
    inverseValid = false;
    dirty = false;
    return world;
}

const Matrix4x4& Node::RefreshInverse() const {
    // Also brings worldIsIdentity up to date, so it must precede the test below.
    const Matrix4x4& m = LocalToWorldMatrix();
    inverseWorld = worldIsIdentity ? IdentityInverse() : m.InverseAffine();
    inverseValid = true;
    return inverseWorld;
}

void Node::SetPosition(Vector3 p) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quaternion Node::Rotation() const {
    // Called for its effect: worldRotation is refreshed together with the matrix.
    LocalToWorldMatrix();
    return worldRotation;
}

void Node::SetRotation(Quaternion q) {
    // Normalising removes the rounding error of the product.
    SetLocalRotation(parent ? (parent->Rotation().Inverse() * q).Normalized() : q);
}

Vector3 Node::LossyScale() const {
    Vector3 s = localScale;
    for (const Node* n = parent; n; n = n->parent)
        s = Scale(s, n->localScale);
    return s;
}

void Node::LookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 d = worldTarget - Position();
    // A squared length of 1e-12 is a distance of one millionth; any closer gives no usable
    // direction, so the rotation is kept.
    if (d.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(d, up));
}

// ---- Free functions ----

void Destroy(Node* node) {
    if (node)
        Engine::Current().State().QueueDestroy(node);
}

void Destroy(Component* component) {
    if (component)
        Engine::Current().State().QueueDestroy(component);
}

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below. On failure the mangled
    // name is used.
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = status == 0 && raw ? raw : type.name();
    std::free(raw);
    // Drop every namespace or enclosing-class qualifier, keeping template arguments readable too.
    std::string out;
    out.reserve(full.size());
    size_t i = 0;
    // Reads one token at a time and skips those followed by "::", so
    // "quorrel::Singleton<quorrel::GamePause>" becomes "Singleton<GamePause>".
    while (i < full.size()) {
        size_t j = i;
        // Matched as one token of 21 characters, since its brackets and space are not identifier
        // characters.
        if (full.compare(i, 21, "(anonymous namespace)") == 0)
            j = i + 21;
        else
            while (j < full.size() && (std::isalnum(static_cast<unsigned char>(full[j])) || full[j] == '_'))
                ++j;
        if (j + 1 < full.size() && full[j] == ':' && full[j + 1] == ':' && j > i) {
            i = j + 2;
            continue;
        }
        // Any other character, such as "<" or a comma, is copied singly, which also keeps the loop
        // moving.
        if (j == i)
            j = i + 1;
        out.append(full, i, j - i);
        i = j;
    }
    return out;
}

} // namespace quorrel
