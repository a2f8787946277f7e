#pragma once
// The settings window: music and sound on or off, the player's backend id and the app version, the privacy page,
// the news, and help and support (a snapshot of the save for support, then a pre-filled mail).
#include <string>

#include "ui/window.h"

namespace quorrel {

class Canvas;
class Text;
class VxButton;

class Settings : public Window {
public:
    // The toggle button's looks in its two states; the label says "On" or "Off" as well.
    std::string ButtonOn = "Check";
    std::string ButtonOnPressed = "Check";
    std::string ButtonOff = "Close";
    std::string ButtonOffPressed = "Close";
    // Each row holds a child "label" (text) and a child "button" (a VxButton with an image).
    Node* MusicParent = nullptr;
    Node* SoundParent = nullptr;
    VxButton* HelpSupportButton = nullptr;
    VxButton* PrivacyPolicyButton = nullptr;
    // Opens the change log.
    VxButton* NewsButton = nullptr;
    Text* PlayFabIdText = nullptr;
    Text* VersionText = nullptr;
    // The snapshot id of this showing of the window.
    std::string UID;

    void Initialize() override;
    void HelpAndSupportClicked();
    void PrivacyPolicyClicked();
    // Flips the saved flag and refreshes the row, which mutes or restores the player.
    void ToggleMusic();
    void ToggleSound();
    bool CanSendSnapshot() const { return canSendSnapshot; }

private:
    void RefreshMusic();
    void RefreshSound();
    void RefreshRow(Node* row, bool on);
    void OnShown();

    bool canSendSnapshot = true;
    int onShowToken = 0;
    bool wired = false;
};

// Builds the settings window under `canvas` and the button that opens it on the HUD's `hudRoot`.
Settings* BuildSettingsWindow(Canvas* canvas, Node* hudRoot);
// The settings window with its button, the change log and the review prompt.
void BuildShellWindows(Canvas* canvas, Node* hudRoot);

} // namespace quorrel
