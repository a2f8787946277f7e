#pragma once
// The full-screen loading overlay of the start-up scene, drawn from the lifecycle's overlay state: its opacity,
// whether it takes input, the narration line, the version and the player id.
#include "platform/node.h"

namespace quorrel {

class CanvasGroup;
class Text;
class VxButton;

class LoadingOverlayView : public Component {
public:
    static constexpr int SortOrder = 1000;

    CanvasGroup* Group = nullptr;
    Text* LoadingText = nullptr;
    Text* VersionText = nullptr;
    Text* PlayerIdText = nullptr;
    // Shown once the start-up watchdog gives up waiting for a world; it opens the support mail.
    VxButton* SupportButton = nullptr;

    void LateUpdate() override;
};

// Builds the overlay in the start-up scene; call once the game has booted.
Node* CreateLoadingOverlay();

} // namespace quorrel
