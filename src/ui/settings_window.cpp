/*
 * Runs the settings window: sound and music switches, the user id and version, and buttons for
 * news, help and the privacy policy. The switches keep their state in Player::GlobalData; a toggle
 * flips the flag there, and the matching refresh reads it back to update both the row and the
 * audio. Each showing draws a fresh id, which the help button uses for one uploaded snapshot and
 * for the support mail. The build functions at the end lay out the panel and add the windows that
 * go with it.
 */
#include "ui/settings_window.h"

#include "config/app_version.h"
#include "foundation/vx.h"
#include "persistence/player_login.h"
#include "platform/device_info.h"
#include "platform/device_links.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "ui/change_log_window.h"
#include "ui/feedback_effects.h"
#include "ui/review_prompt.h"
#include "ui/support_request.h"
#include "ui/ui_kit.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

// The child names "button" and "label" must match those given by the row builder in
// BuildSettingsWindow. A missing row or child gives null, which the callers check for.
VxButton* RowButton(Node* row) {
    Node* button = row ? row->Find("button") : nullptr;
    return button ? button->GetComponent<VxButton>() : nullptr;
}

Text* RowLabel(Node* row) {
    Node* label = row ? row->Find("label") : nullptr;
    return label ? label->GetComponent<Text>() : nullptr;
}

} // namespace

void Settings::Initialize() {
    Window::Initialize();
    // Initialize can run more than once, and a second set of listeners would make one press toggle
    // twice, leaving the setting unchanged. The refreshes and texts below are repeated on every
    // call.
    if (!wired) {
        wired = true;
        if (PrivacyPolicyButton)
            PrivacyPolicyButton->OnClick.AddListener([this] { PrivacyPolicyClicked(); });
        if (HelpSupportButton)
            HelpSupportButton->OnClick.AddListener([this] { HelpAndSupportClicked(); });
        // The news window is looked up at the press, not when the listener is added, so it may be
        // built after this one.
        if (NewsButton)
            NewsButton->OnClick.AddListener([] {
                if (WindowManager* windows = WindowManager::TryInstance())
                    if (auto* news = windows->TryGetWindow<ChangeLogModal>())
                        windows->ShowWindow(news);
            });
        if (VxButton* music = RowButton(MusicParent))
            music->OnClick.AddListener([this] { ToggleMusic(); });
        if (VxButton* sound = RowButton(SoundParent))
            sound->OnClick.AddListener([this] { ToggleSound(); });
    }
    // Besides drawing the rows, these two calls pass the stored choice to the music and sound
    // players, so it takes effect before the window is ever opened.
    RefreshMusic();
    RefreshSound();

    const PlayerLogin* login = PlayerLogin::TryInstance();
    if (PlayFabIdText)
        PlayFabIdText->SetText("User ID: " + (login ? login->CachedPlayFabID : std::string("-1")));
    if (VersionText)
        VersionText->SetText(std::string("Version: ") + AppVersion());

    // Removing the listener of the previous call first keeps a single OnShown per showing, however
    // often Initialize runs.
    OnShow.RemoveListener(onShowToken);
    onShowToken = OnShow.AddListener([this] { OnShown(); });
}

// The same UID ends up in the snapshot's key and in the mail body, so a mail can be matched to its
// snapshot. Every press during one showing shares it.
void Settings::OnShown() {
    UID = SupportRequest::NewSnapshotId();
    canSendSnapshot = true;
}

void Settings::ToggleMusic() {
    Player::GlobalData.MusicEnabled = !Player::GlobalData.MusicEnabled;
    RefreshMusic();
}

void Settings::ToggleSound() {
    Player::GlobalData.SoundEnabled = !Player::GlobalData.SoundEnabled;
    RefreshSound();
}

void Settings::RefreshMusic() {
    const bool on = Player::GlobalData.MusicEnabled;
    RefreshRow(MusicParent, on);
    // The row is already updated at this point, so without a Music instance the switch still shows
    // the right state.
    if (Music* music = Music::TryInstance())
        music->MusicToggled(on);
}

void Settings::RefreshSound() {
    const bool on = Player::GlobalData.SoundEnabled;
    RefreshRow(SoundParent, on);
    if (SoundEffects* sounds = SoundEffects::TryInstance())
        sounds->SoundToggled(on);
}

void Settings::RefreshRow(Node* row, bool on) {
    if (VxButton* button = RowButton(row))
        button->SetSprites(on ? ButtonOn : ButtonOff, on ? ButtonOnPressed : ButtonOffPressed);
    if (Text* label = RowLabel(row))
        label->SetText(on ? "On" : "Off");
}

void Settings::PrivacyPolicyClicked() {
    DeviceLinks::OpenUrl(DeviceLinks::Addresses().PrivacyPolicyUrl);
}

void Settings::HelpAndSupportClicked() {
    const PlayerLogin* login = PlayerLogin::TryInstance();
    // The two ids serve different places: PlayFabID goes into the mail's subject, CachedPlayFabID
    // into its body. Without a login the subject is "UserId: " with nothing after it, and the body
    // gets "-1".
    const std::string playerId = login ? login->PlayFabID : "";
    const std::string cachedId = login ? login->CachedPlayFabID : "-1";

    // One snapshot per showing; a failed upload lets the next press try again. The flag drops before the call
    // so an answer that comes at once cannot be overwritten.
    if (canSendSnapshot) {
        canSendSnapshot = false;
        const std::string key = SupportRequest::SnapshotKeyPrefix + UID;
        // The answer can arrive after the window is gone, for instance after a scene change, so
        // the failure callback holds a weak reference and checks it. The success callback needs
        // only the key.
        WeakRef<Settings> self(this);
        Services::Backend().UpdateUserData(
            {{key, SupportRequest::SnapshotPayload().dump()}}, [key] { Vx::Log("Uploaded support snapshot %", key); },
            [self](const BackendError& error) {
                Vx::LogWarning("Support snapshot not uploaded: %", error.ErrorMessage);
                if (Settings* settings = self.Get())
                    settings->canSendSnapshot = true;
            });
    }

    // The mail opens on every press and does not wait for the upload, so the player can still
    // write when the snapshot fails or was already sent.
    const std::string body =
        SupportRequest::MailBody(cachedId, AppVersion(), DeviceInfo::Model(), DeviceInfo::OperatingSystem(),
                                 DeviceInfo::ReachabilityName(DeviceInfo::Reachability()), UID);
    DeviceLinks::OpenMail(DeviceLinks::Addresses().SupportEmail, "UserId: " + playerId, body);
}

Settings* BuildSettingsWindow(Canvas* canvas, Node* hudRoot) {
    WindowFrame frame;
    auto* window = MakeWindow<Settings>(canvas, "Settings", {600, 860}, "Settings", frame);
    Node* panel = frame.Panel;
    // Builds one switch row and returns its root, through which RowButton and RowLabel later find
    // the parts. The "On" text and check sprite are only starting values; RefreshRow sets the real
    // state in Initialize.
    auto row = [panel](const std::string& name, const std::string& caption, float y) {
        Node* root = Element(panel, name, Top, {0, y}, {520, 100});
        Picture(root, "Back", "Panel", Palette::PanelLight, Centre, {0, 0}, {520, 100});
        Label(root, "caption", caption, 34, Palette::Text, Left, {130, 0}, {220, 60}, TextAlignment::Left);
        Label(root, "label", "On", 32, Palette::Text, Right, {-190, 0}, {100, 60});
        VxButton* button = MakeButton(root, "button", Right, {-70, 0}, {84, 84}, "Circle", Palette::Blue, "Check");
        button->PressType = ButtonPressType::Scale;
        button->Pressiness = 0.9f;
        return root;
    };
    // Offsets count down from the panel's top. The rows are 100 high and 120 apart (-160, -280),
    // the buttons below 90 high and 110 apart (-420, -530, -640), so each group keeps gaps of 20.
    window->MusicParent = row("MusicParent", "Music", -160);
    window->SoundParent = row("SoundParent", "Sound", -280);
    window->NewsButton =
        MakeButton(panel, "NewsButton", Top, {0, -420}, {420, 90}, "Pill", Palette::Blue, "", "News", 32);
    window->HelpSupportButton =
        MakeButton(panel, "HelpSupportButton", Top, {0, -530}, {420, 90}, "Pill", Palette::Green, "", "Help", 32);
    window->PrivacyPolicyButton = MakeButton(panel, "PrivacyPolicyButton", Top, {0, -640}, {420, 90}, "Pill",
                                             Palette::PanelLight, "", "Privacy Policy", 30);
    window->PlayFabIdText =
        Label(panel, "PlayFabIdText", "", 24, Palette::Muted, Bottom, {0, 70}, {540, 36}, TextAlignment::Center, false);
    window->VersionText =
        Label(panel, "VersionText", "", 24, Palette::Muted, Bottom, {0, 36}, {540, 36}, TextAlignment::Center, false);

    // Without a HUD root the window is still built, but gets no button to open it from there.
    if (hudRoot) {
        VxButton* open = MakeButton(hudRoot, "SettingsButton", TopLeft, {34, -530}, {62, 62}, "Panel", Palette::Panel,
                                    "QuestionMark");
        open->PressType = ButtonPressType::Scale;
        open->Pressiness = 0.92f;
        window->OpenButton = open;
    }
    return window;
}

void BuildShellWindows(Canvas* canvas, Node* hudRoot) {
    BuildSettingsWindow(canvas, hudRoot);
    BuildChangeLogWindow(canvas);
    BuildReviewPrompt(canvas);
}

} // namespace quorrel
