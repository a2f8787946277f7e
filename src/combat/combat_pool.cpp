/*
 * Keeps one list of idle copies per template path, filled on demand. Get takes a copy off the back
 * of its list and Return puts it back, with the PooledObject mark on the copy recording which pool
 * it came from and whether it is out.
 */
#include "combat/combat_pool.h"

#include "foundation/vx.h"
#include "platform/templates.h"

namespace quorrel {

CombatPool::Pool* CombatPool::FindOrCreate(const std::string& templatePath) {
    for (auto& pool : pools)
        if (pool.Path == templatePath)
            return &pool;
    const Template* source = Templates::Find(templatePath);
    if (!source) {
        Vx::LogError("No pool template %", templatePath);
        return nullptr;
    }
    Pool pool;
    pool.Path = templatePath;
    pool.Source = source;
    pool.Holder = Node::Create(templatePath + "_Pool", GetNode());
    pools.push_back(std::move(pool));
    // This pointer is good only until the next pool is added, as the vector may move. Pools are
    // not removed, so copies store an index instead, which stays valid.
    return &pools.back();
}

// Counts idle copies only: with 3 idle and 12 in use, a count of 10 makes 7 more. Stops early if
// the template yields no copy.
void CombatPool::TopUp(Pool& pool, size_t index, size_t count) {
    while (pool.Objects.size() < count) {
        Node* copy = pool.Source->Instantiate(pool.Holder);
        if (!copy)
            return;
        copy->SetActive(false);
        auto* mark = copy->AddComponent<PooledObject>();
        mark->PoolIndex = static_cast<int>(index);
        pool.Objects.push_back(copy);
    }
}

void CombatPool::PreparePool(const std::string& templatePath, int count) {
    Pool* pool = FindOrCreate(templatePath);
    if (pool)
        TopUp(*pool, size_t(pool - pools.data()), size_t(count > 0 ? count : 0));
}

Node* CombatPool::Get(const std::string& templatePath) {
    Pool* pool = FindOrCreate(templatePath);
    if (!pool)
        return nullptr;
    if (pool->Objects.empty())
        TopUp(*pool, size_t(pool - pools.data()), GrowBy);
    if (pool->Objects.empty())
        return nullptr;
    Node* copy = pool->Objects.back();
    pool->Objects.pop_back();
    copy->GetComponent<PooledObject>()->Taken = true;
    return copy;
}

void CombatPool::Return(Node* object) {
    Vx::Assert(object != nullptr, "object != null");
    auto* mark = object->GetComponent<PooledObject>();
    // Taken is cleared on the way in, so returning the same copy twice is rejected here instead of
    // listing it twice and handing it to two callers.
    if (!mark || !mark->Taken || mark->PoolIndex < 0 || size_t(mark->PoolIndex) >= pools.size()) {
        Vx::LogError("Attempted to return something that was never in the pool. %", object->Name);
        return;
    }
    Pool& pool = pools[size_t(mark->PoolIndex)];
    mark->Taken = false;
    object->SetActive(false);
    object->SetParent(pool.Holder, false);
    pool.Objects.push_back(object);
}

size_t CombatPool::IdleCount(const std::string& templatePath) const {
    for (const auto& pool : pools)
        if (pool.Path == templatePath)
            return pool.Objects.size();
    return 0;
}

} // namespace quorrel
