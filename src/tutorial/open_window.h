#pragma once
// The window of a type when it is open now; the chapters wait on it frame by frame.
#include "ui/window_manager.h"

namespace quorrel {

template <class T> T* OpenWindow() {
    WindowManager* windows = WindowManager::TryInstance();
    T* window = windows ? windows->TryGetWindow<T>() : nullptr;
    return window && window->IsOpen ? window : nullptr;
}

} // namespace quorrel
