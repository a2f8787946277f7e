#pragma once
// An event that a service raises on the main thread and that game objects subscribe to for as long as they
// live. A handler may subscribe or unsubscribe others while the event is being raised.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log_stream.h"

namespace quorrel {

template <class... Args> class ServiceEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    explicit ServiceEvent(std::string name = "service event") : name(std::move(name)) {}

    // Returns a token for Unsubscribe.
    int Subscribe(Handler handler) {
        int token = nextToken++;
        handlers.emplace_back(token, std::move(handler));
        return token;
    }

    // False when the token was not subscribed.
    bool Unsubscribe(int token) {
        return std::erase_if(handlers, [token](const auto& h) { return h.first == token; }) > 0;
    }

    size_t SubscriberCount() const { return handlers.size(); }

    // A throwing handler is logged and the remaining handlers still run.
    void Raise(const Args&... args) const {
        auto copy = handlers;
        for (auto& [token, handler] : copy) {
            try {
                handler(args...);
            } catch (const std::exception& e) {
                LogStream::Get().Write(LogLevel::Error, "Exception in " + name + " handler: " + e.what());
            }
        }
    }

private:
    std::string name;
    std::vector<std::pair<int, Handler>> handlers;
    int nextToken = 1;
};

} // namespace quorrel
