#pragma once
// A fresh engine with the interface hooks, a 720x1280 screen and helpers to build elements.
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/screen.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_hooks.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorrel::testing {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TweenManager::Get().Clear();
        EventSystem::Get() = EventSystem{};
        Audio::Headless().Clear();
        engine = std::make_unique<Engine>();
        InstallUiHooks(*engine);
    }
    void TearDown() override {
        TweenManager::Get().Clear();
        EventSystem::Get().Reset();
        engine.reset();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Step(1.0f / 60);
    }

    static Canvas* MakeCanvas(const char* name, int sortOrder = 0) {
        Node* node = Node::Create(name);
        Canvas* canvas = node->AddComponent<Canvas>();
        canvas->SortOrder = sortOrder;
        return canvas;
    }

    // A centred element of the given size at the given anchored position, with a raycast-target image.
    static Image* MakeImage(Node* parent, const char* name, Vector2 position, Vector2 size) {
        Node* node = parent->CreateChild(name);
        RectTransform* rect = node->AddComponent<RectTransform>();
        rect->SizeDelta = size;
        rect->SetAnchoredPosition(position);
        return node->AddComponent<Image>();
    }

    std::unique_ptr<Engine> engine;
};

} // namespace quorrel::testing
