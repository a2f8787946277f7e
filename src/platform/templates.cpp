/*
 * Maps resource paths to node factories in one process-wide registry and builds nodes from them.
 * Instantiating by path looks the template up, creates a root node and lets the factory fill it.
 */
#include "platform/templates.h"

#include <map>
#include <memory>

#include "foundation/log_stream.h"
#include "platform/engine.h"
#include "platform/engine_state.h"

namespace quorrel {

namespace {
std::map<std::string, std::unique_ptr<Template>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> registry;
    return registry;
}
} // namespace

Node* Template::Instantiate(Node* parent) const {
    // "Towers/Lvl_001" names the root "Lvl_001"; a path without a slash is used whole.
    size_t slash = path.rfind('/');
    Node* root = Node::Create(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    bool failed = false;
    {
        // The catch sits inside the scope, so a half-built root is already passed to Destroy when
        // the scope ends.
        BuildScope scope;
        try {
            factory(*root);
        } catch (...) {
            LogCaughtException("template " + path, std::current_exception());
            Destroy(root);
            failed = true;
        }
    }
    return failed ? nullptr : root;
}

const Template* Templates::Register(const std::string& path, Template::Factory factory) {
    auto& slot = Registry()[path];
    // Only the factory is swapped, which keeps the Template's address for those who hold it.
    if (slot)
        slot->factory = std::move(factory);
    else
        slot.reset(new Template(path, std::move(factory)));
    return slot.get();
}

const Template* Templates::Find(const std::string& path) {
    auto it = Registry().find(path);
    return it == Registry().end() ? nullptr : it->second.get();
}

Node* Templates::Instantiate(const std::string& path, Node* parent) {
    const Template* t = Find(path);
    if (!t) {
        LogStream::Get().Write(LogLevel::Error, "Missing template " + path);
        return nullptr;
    }
    return t->Instantiate(parent);
}

std::vector<std::string> Templates::List(const std::string& prefix) {
    std::vector<std::string> out;
    // The map is sorted, so matching paths lie side by side and the first mismatch ends the walk.
    // An empty prefix lists everything.
    for (auto it = Registry().lower_bound(prefix); it != Registry().end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

void Templates::Clear() {
    Registry().clear();
}

} // namespace quorrel
