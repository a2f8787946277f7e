#pragma once
// Owns every window of the world scene: shows and hides them, keeps the latest in front (its canvas becomes
// the active one), pauses the game while any is open and updates the open ones once per frame.
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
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
    // Filled by Initialize; change it only there.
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
        Window* window = WindowOfType(typeid(T));
        Vx::Assert(window != nullptr, "Failed to find window of type " + ReadableTypeName(typeid(T)));
        return static_cast<T*>(window);
    }
    // The window of that type; null when the scene has none.
    template <class T> T* TryGetWindow() const { return static_cast<T*>(WindowOfType(typeid(T))); }
    // The window whose class is exactly `type`, or null.
    Window* WindowOfType(const std::type_info& type) const;
    template <class T> T* ShowWindow() {
        T* window = GetWindow<T>();
        ShowWindow(window);
        return window;
    }
    template <class T> void HideWindow() { HideWindow(GetWindow<T>()); }
    template <class T> bool IsWindowOpen() const { return GetWindow<T>()->IsOpen; }

private:
    // The windows by the address of their class's type_info, looked through before the map: a few pointer
    // compares instead of hashing and comparing the class name, for the lookups of every frame.
    std::vector<std::pair<const std::type_info*, Window*>> byTypeAddress;
};

} // namespace quorrel
