#pragma once
// A named event other objects subscribe to; subscribers that live in the world scene unsubscribe when destroyed.
#include <functional>
#include <utility>
#include <vector>

namespace quorrel {

template <class... A> class GameEvent {
public:
    using Handler = std::function<void(A...)>;

    // Returns a token for Unsubscribe.
    int Subscribe(Handler handler) {
        handlers.emplace_back(nextToken, std::move(handler));
        return nextToken++;
    }

    void Unsubscribe(int token) {
        std::erase_if(handlers, [token](const auto& entry) { return entry.first == token; });
    }

    void UnsubscribeAll() { handlers.clear(); }

    // A handler may unsubscribe itself or others while the event fires; it runs on a copy of the list.
    void Fire(A... args) const {
        const auto current = handlers;
        for (const auto& entry : current) {
            entry.second(args...);
        }
    }

    size_t Count() const { return handlers.size(); }

private:
    std::vector<std::pair<int, Handler>> handlers;
    int nextToken = 1;
};

} // namespace quorrel
