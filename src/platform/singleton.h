#pragma once
// Base of every controller that exists once: `class Game : public Singleton<Game> { ... };`, or with another
// component base: `class Hud : public Singleton<Hud, Canvas>`. The lookup searches the loaded scenes (inactive
// nodes included) and caches the result; the cache reads empty once its object is deleted, so after a scene
// reload the new object is found.
#include <string>

#include "platform/node.h"
#include "platform/scene.h"

namespace quorrel {

// Raises the assertion "Couldn't find singleton <className>".
void ReportMissingSingleton(const std::string& className);

template <class T, class Base = Component> class Singleton : public Base {
public:
    using Base::Base;

    static T* TryInstance() {
        if (T* cached = cache.Get())
            return cached;
        // Nothing new could be found since the last search came back empty.
        const uint64_t version = SceneManager::FindableVersion();
        if (missedAt == version)
            return nullptr;
        cache = WeakRef<T>(FindObjectOfType<T>(true));
        T* found = cache.Get();
        missedAt = found ? 0 : version;
        return found;
    }

    static T* Instance() {
        T* found = TryInstance();
        if (!found)
            ReportMissingSingleton(ClassName());
        return found;
    }

    static const std::string& ClassName() {
        static const std::string name = ReadableTypeName(typeid(T));
        return name;
    }

private:
    static inline WeakRef<T> cache;
    static inline uint64_t missedAt = 0; // FindableVersion of the last empty search; 0: none
};

} // namespace quorrel
