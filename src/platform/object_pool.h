#pragma once
// Ready-made hidden copies of effect and projectile templates, handed out and taken back instead of being
// created and destroyed many times a second.
#include <unordered_map>
#include <vector>

#include "platform/routine.h"
#include "platform/singleton.h"
#include "platform/templates.h"

namespace quorrel {

struct Pool {
    const Template* PoolTemplate = nullptr;
    // Holder of the idle copies, named after the template with "_Pool".
    Node* Parent = nullptr;
    // Idle, hidden copies; the last one added is handed out first.
    std::vector<Node*> Objects;
};

class ObjectPool : public Singleton<ObjectPool> {
public:
    // Copies made at once when a Get finds its pool empty.
    static constexpr int GrowBy = 10;

    std::unordered_map<const Template*, Pool> Pools;
    std::unordered_map<Node*, Pool*> TakenObjects;

    void PreparePool(const Template* poolTemplate, int count);
    // A hidden copy still under its holder; the caller places and shows it. Null (with an error) when the
    // template has no pool.
    Node* Get(const Template* poolTemplate);
    void GetMany(const Template* poolTemplate, int needed, std::vector<Node*>& outList);
    void Return(Node* object);
    // Returns it after `delay` seconds of scaled game time.
    void DelayReturn(Node* object, float delay);
    void ReturnAll(std::vector<Node*>& list);

private:
    void TopUp(Pool& pool, size_t count);
    Routine ReturnLater(WeakRef<Node> object, float delay);
};

} // namespace quorrel
