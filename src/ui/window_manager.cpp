/*
 * Keeps each window's visibility, open flag, canvas order and pause request in step. Windows are
 * added first, then Initialize builds the type lookups and sets the windows up; after that
 * ShowWindow and HideWindow change their state. A show asked for during a turret drag goes to
 * Queue, and the per-frame UpdateWindowManager lets it out later through ShowWindow again.
 */
#include "ui/window_manager.h"

#include <algorithm>

#include "platform/game_pause.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"

namespace quorrel {

namespace {

void Conceal(CanvasGroup* group) {
    if (!group)
        return;
    group->Alpha = 0;
    group->Interactable = false;
    group->BlocksRaycasts = false;
}

} // namespace

void WindowManager::Add(Window* window) {
    Windows.push_back(window);
    // Asks the node for the group, because window->Group may not be set before the window's own
    // Initialize.
    Conceal(window->GetComponent<CanvasGroup>());
}

Window* WindowManager::WindowOfType(const std::type_info& type) const {
    for (const auto& [info, window] : byTypeAddress)
        if (info == &type)
            return window;
    // Another copy of the same class's type_info (or a class with no window) goes by the map.
    auto it = TypeToWindowMapping.find(std::type_index(type));
    return it == TypeToWindowMapping.end() ? nullptr : it->second;
}

void WindowManager::Initialize() {
    TypeToWindowMapping.clear();
    byTypeAddress.clear();
    for (Window* window : Windows) {
        TypeToWindowMapping[std::type_index(typeid(*window))] = window;
        // Two windows of one class: the later one is the one found, as in the map.
        auto same = std::find_if(byTypeAddress.begin(), byTypeAddress.end(),
                                 [&](const auto& entry) { return entry.first == &typeid(*window); });
        if (same != byTypeAddress.end())
            same->second = window;
        else
            byTypeAddress.emplace_back(&typeid(*window), window);
        window->Initialize();
        // Has to follow the window's Initialize, which may be what finds the group.
        Conceal(window->Group);
    }
}

bool WindowManager::ShowWindow(Window* window) {
    if (!window || window->IsOpen || Queue.IsWaiting(window))
        return false;
    // A held window counts as accepted: the caller gets true although IsOpen stays false until the
    // queue releases it.
    if (Queue.Hold(window))
        return true;
    Node* node = window->GetNode();
    // Finishes animations left from an earlier show before the scale and alpha are set afresh
    // below.
    Tweens::Complete(node);
    if (window->Group)
        Tweens::Complete(window->Group);
    node->SetAsLastSibling();

    Canvas* canvas = Canvas::Of(node);
    if (canvas && canvas == InactiveCanvas) {
        // The two canvases trade places: the window's own rises from 50 to 100 and the other drops
        // to 50, behind it. A window on the active canvas needs no swap, as being the last sibling
        // puts it in front.
        std::swap(ActiveCanvas, InactiveCanvas);
        if (InactiveCanvas)
            InactiveCanvas->SortOrder = InactiveSortOrder;
        ActiveCanvas->SortOrder = ActiveSortOrder;
    }

    node->SetLocalScale(1.0f);
    if (CanvasGroup* group = window->Group) {
        group->Alpha = 0;
        Sequence sequence = Tweens::NewSequence();
        sequence.Append(Tweens::Fade(group, 1, 0.05f))
            .Append(Tweens::PunchScale(node, 0.075f, 0.15f, 10, 1))
            .AppendCallback([node] { node->SetLocalScale(1.0f); })
            .SetUpdate(true);
        Tweens::Bind(sequence, node, node);
        group->Interactable = true;
        group->BlocksRaycasts = true;
    }
    // Set before the pause request and OnShow, so that handlers already see the window as open.
    window->IsOpen = true;
    if (GamePause* pause = GamePause::TryInstance())
        pause->PauseRequest(window);
    window->OnShow.Invoke();
    return true;
}

void WindowManager::HideWindow(Window* window) {
    // A window still waiting is just dropped: it was not shown, so there is no OnHide to fire and
    // no pause to lift.
    if (!window || Queue.Drop(window))
        return;
    Conceal(window->Group);
    window->IsOpen = false;
    // Handlers run while this window's pause request still stands, so one that opens another
    // window leaves no unpaused gap between the two.
    window->OnHide.Invoke();
    if (GamePause* pause = GamePause::TryInstance())
        pause->RemovePauseRequest(window, false);
}

bool WindowManager::AnyWindowOpen() const {
    for (const Window* window : Windows)
        if (window->IsOpen)
            return true;
    return false;
}

void WindowManager::UpdateWindowManager(float dt) {
    // Runs before the loop, so a window let out now gets its first update in this same frame.
    Queue.Release(*this);
    for (Window* window : Windows)
        if (window->IsOpen)
            window->UpdateIfOpen(dt);
}

} // namespace quorrel
