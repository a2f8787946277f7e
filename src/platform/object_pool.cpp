/*
 * Keeps idle copies of each prepared template and lends them out. PreparePool has to come before
 * Get or GetMany for a template, since those two report an error when it has no pool. A copy moves
 * between two places: the pool's idle list and TakenObjects, which remembers the pool it must go
 * back to. Return, directly or through DelayReturn and ReturnAll, makes the reverse move.
 */
#include "platform/object_pool.h"

#include "foundation/vx.h"

namespace quorrel {

// `count` is the idle total to reach, not the number to add: with 3 idle and a count of 5, two are
// made. A failed copy ends the loop and keeps those already made.
void ObjectPool::TopUp(Pool& pool, size_t count) {
    while (pool.Objects.size() < count) {
        Node* copy = pool.PoolTemplate->Instantiate(pool.Parent);
        if (!copy) {
            Vx::LogError("Could not make a copy of %", pool.PoolTemplate->Path());
            return;
        }
        copy->SetActive(false);
        pool.Objects.push_back(copy);
    }
}

void ObjectPool::PreparePool(const Template* poolTemplate, int count) {
    Vx::Assert(poolTemplate != nullptr, "PreparePool was given no template");
    auto it = Pools.find(poolTemplate);
    if (it == Pools.end()) {
        Pool pool;
        pool.PoolTemplate = poolTemplate;
        std::string name = poolTemplate->Path();
        if (auto slash = name.rfind('/'); slash != std::string::npos)
            name = name.substr(slash + 1);
        pool.Parent = GetNode()->CreateChild(name + "_Pool");
        it = Pools.emplace(poolTemplate, std::move(pool)).first;
    }
    // Only idle copies count, so preparing 5 again while all 5 are taken makes 5 more. A negative
    // count becomes 0 first, as the cast would turn it into a huge size.
    TopUp(it->second, size_t(std::max(count, 0)));
}

Node* ObjectPool::Get(const Template* poolTemplate) {
    Vx::Assert(poolTemplate != nullptr, "Get was given no template");
    auto it = Pools.find(poolTemplate);
    if (it == Pools.end()) {
        Vx::LogError("No pool was prepared for %", poolTemplate->Path());
        return nullptr;
    }
    Pool& pool = it->second;
    if (pool.Objects.empty())
        TopUp(pool, GrowBy);
    if (pool.Objects.empty())
        return nullptr;
    Node* object = pool.Objects.back();
    pool.Objects.pop_back();
    // The pointer stays good as more pools are added, because an unordered_map does not move its
    // elements when it rehashes.
    TakenObjects[object] = &pool;
    return object;
}

void ObjectPool::GetMany(const Template* poolTemplate, int needed, std::vector<Node*>& outList) {
    Vx::Assert(poolTemplate != nullptr, "GetMany was given no template");
    // Checked once here, or Get would log the same error `needed` times.
    if (!Pools.contains(poolTemplate)) {
        Vx::LogError("No pool was prepared for %", poolTemplate->Path());
        return;
    }
    for (int i = 0; i < needed; ++i)
        if (Node* object = Get(poolTemplate))
            outList.push_back(object);
}

void ObjectPool::Return(Node* object) {
    Vx::Assert(object != nullptr, "Return was given no object");
    auto it = TakenObjects.find(object);
    if (it == TakenObjects.end()) {
        Vx::LogError("Attempted to return something that was never in the pool. " + object->Name);
        return;
    }
    Pool* pool = it->second;
    // Dropping the entry makes a second Return of the same object end in the error above instead
    // of listing it as idle twice.
    TakenObjects.erase(it);
    object->SetActive(false);
    object->SetParent(pool->Parent, false);
    pool->Objects.push_back(object);
}

void ObjectPool::DelayReturn(Node* object, float delay) {
    StartRoutine(ReturnLater(WeakRef<Node>(object), delay));
}

Routine ObjectPool::ReturnLater(WeakRef<Node> object, float delay) {
    co_await WaitSeconds{delay};
    // The node may have been destroyed during the wait; then there is nothing to return.
    if (Node* alive = object.Get())
        Return(alive);
}

void ObjectPool::ReturnAll(std::vector<Node*>& list) {
    for (Node* object : list)
        Return(object);
    list.clear();
}

} // namespace quorrel
