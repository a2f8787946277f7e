#pragma once
// Reuse of missile carriers, missile looks and other short-lived copies per template, so shots and effects
// never create or destroy objects once their pool is warm. Lives on the world's map and dies with it.
#include <string>
#include <vector>

#include "platform/singleton.h"

namespace quorrel {

class Template;

class CombatPool : public Singleton<CombatPool> {
public:
    // Copies made whenever a pool runs dry.
    static constexpr int GrowBy = 10;

    // Makes sure the template's pool holds at least `count` idle copies.
    void PreparePool(const std::string& templatePath, int count);
    // An idle copy, still hidden and under its holder: the caller places and shows it. Null (logged) for a
    // template that does not exist.
    Node* Get(const std::string& templatePath);
    // Hides the copy and keeps it for the next Get; logs an error for anything that did not come from here.
    void Return(Node* object);
    size_t IdleCount(const std::string& templatePath) const;

private:
    struct Pool {
        std::string Path;
        const Template* Source = nullptr;
        Node* Holder = nullptr;
        std::vector<Node*> Objects;
    };
    Pool* FindOrCreate(const std::string& templatePath);
    void TopUp(Pool& pool, size_t index, size_t count);
    std::vector<Pool> pools;
};

// Marks a copy with the pool it belongs to.
class PooledObject : public Component {
public:
    int PoolIndex = -1;
    bool Taken = false;
};

} // namespace quorrel
