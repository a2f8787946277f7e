#pragma once
// A list of listeners with no arguments, such as a button's click.
#include <functional>
#include <utility>
#include <vector>

namespace quorrel {

class UiEvent {
public:
    // Returns a token for RemoveListener.
    int AddListener(std::function<void()> listener) {
        listeners.emplace_back(nextToken, std::move(listener));
        return nextToken++;
    }
    void RemoveListener(int token) {
        std::erase_if(listeners, [token](const auto& l) { return l.first == token; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }
    // Listeners added or removed by a listener take effect from the next Invoke.
    void Invoke() const {
        auto copy = listeners;
        for (auto& [token, listener] : copy)
            if (listener)
                listener();
    }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextToken = 1;
};

} // namespace quorrel
