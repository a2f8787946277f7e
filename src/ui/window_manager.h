#pragma once
// Owns every window of the world scene: shows and hides them, keeps the latest in front (its canvas becomes
// the active one), pauses the game while any is open and updates the open ones once per frame.
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/vx.h"
#include "platform/singleton.h"
#include "platform/ui/canvas.h"
#include "ui/window.h"
#include "ui/window_queue.h"

namespace quorrel {

class WindowManager : public Singleton<WindowManager> {
public:
    static constexpr int ActiveSortOrder = 100;
    static constexpr int InactiveSortOrder = 50;

    // Every window of the world scene, in a fixed order.
    std::vector<Window*> Windows;
    std::unordered_map<std::type_index, Window*> TypeToWindowMapping;
    Canvas* ActiveCanvas = nullptr;
    Canvas* InactiveCanvas = nullptr;
    // Windows that wait for the player's drag to end before they open.
    WindowQueue Queue;

    // Takes a window of the scene; it stays out of sight (and lets taps through) until it is shown.
    void Add(Window* window);
    void Initialize();
    // False when the window is open or waiting to open already. While a turret is dragged the window waits
    // and opens when the drag ends.
    bool ShowWindow(Window* window);
    void HideWindow(Window* window);
    bool AnyWindowOpen() const;
    void UpdateWindowManager(float dt);

    template <class T> T* GetWindow() const {
        auto it = TypeToWindowMapping.find(std::type_index(typeid(T)));
        Vx::Assert(it != TypeToWindowMapping.end(), "Failed to find window of type " + ReadableTypeName(typeid(T)));
        return static_cast<T*>(it->second);
    }
    // The window of that type; null when the scene has none.
    template <class T> T* TryGetWindow() const {
        auto it = TypeToWindowMapping.find(std::type_index(typeid(T)));
        return it == TypeToWindowMapping.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T> T* ShowWindow() {
        T* window = GetWindow<T>();
        ShowWindow(window);
        return window;
    }
    template <class T> void HideWindow() { HideWindow(GetWindow<T>()); }
    template <class T> bool IsWindowOpen() const { return GetWindow<T>()->IsOpen; }
};

} // namespace quorrel
