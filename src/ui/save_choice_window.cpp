/*
 * Lets the player settle which of two saves to go on with, and carries the answer out. OfferIfHeld
 * finds the window of the loaded scene and passes on to Offer, which fills in both progress lines
 * and shows it. Keeping the save in use is settled within the button press, while taking the
 * online one runs as a routine over several frames: fetch, take, reload the records, switch world.
 * The busy flag links the two paths, and while it is set neither button does anything.
 */
#include "ui/save_choice_window.h"

#include "foundation/vx.h"
#include "outlets/world_switcher.h"
#include "persistence/player_save.h"
#include "platform/frame_time.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "progression/record_ranges.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

constexpr const char* FirstWorld = "world1";

// Replaces the first occurrence of each placeholder and leaves a pattern without one as it is.
// With level 12 and round 3, InUseTemplate becomes "This game: level 12, round 3".
std::string ProgressLine(const char* pattern, PlayerSave::CopyProgress progress) {
    std::string line = pattern;
    for (auto [key, value] : {std::pair{"{level}", progress.Level}, std::pair{"{round}", progress.Round}}) {
        const size_t at = line.find(key);
        if (at != std::string::npos)
            line.replace(at, std::string(key).size(), std::to_string(value));
    }
    return line;
}

} // namespace

void SaveChoiceWindow::Initialize() {
    Window::Initialize();
    if (KeepButton)
        KeepButton->OnClick.AddListener([this] {
            // A fetch that is still running would otherwise go on to take the online copy after
            // the player had already kept this one.
            if (busy)
                return;
            PlayerSave::Current().KeepCopyInUse();
            IsForcedOpen = false;
            Hide();
        });
    if (OnlineButton)
        OnlineButton->OnClick.AddListener([this] {
            if (!busy)
                StartRoutine(TakeOnline());
        });
}

void SaveChoiceWindow::Offer() {
    PlayerSave& save = PlayerSave::Current();
    // Checked here as well as in OfferIfHeld, because Offer is public and can be called directly.
    if (!save.CanChooseHeldCopy())
        return;
    if (InUseText)
        InUseText->SetText(ProgressLine(InUseTemplate, save.InUseProgress()));
    if (OnlineText)
        OnlineText->SetText(ProgressLine(OnlineTemplate, save.OnlineProgress()));
    if (StatusText)
        StatusText->SetText(Question);
    // TakeOnline hides the buttons and brings them back only on failure, so each new offer has to
    // show them itself.
    ButtonsShown(true);
    Vx::LogWarning("Offered the choice between the save in use and the online save");
    Show();
}

void SaveChoiceWindow::OfferIfHeld() {
    WindowManager* windows = WindowManager::TryInstance();
    if (!windows || !PlayerSave::Current().CanChooseHeldCopy())
        return;
    if (auto* window = windows->TryGetWindow<SaveChoiceWindow>())
        window->Offer();
}

void SaveChoiceWindow::ButtonsShown(bool shown) {
    for (VxButton* button : {KeepButton, OnlineButton})
        if (button)
            UiKit::SetShown(button->GetNode(), shown);
}

Routine SaveChoiceWindow::TakeOnline() {
    busy = true;
    IsForcedOpen = true;
    ButtonsShown(false);
    if (StatusText)
        StatusText->SetText("Fetching the online save...");
    PlayerSave& save = PlayerSave::Current();
    save.FetchOnlineCopy();
    // Looks at the fetch once per frame. The timeout check belongs inside the loop, so that a
    // request that gets no answer does not keep the routine waiting.
    while (save.OnlineFetchState() == PlayerSave::OnlineFetch::Fetching) {
        co_await WaitFrame{};
        save.CheckOnlineFetchTimeout(Time::RealtimeSinceStartup());
    }
    // Both flags drop before the result is known, so the failure and success paths alike leave the
    // window free to close and its buttons working.
    busy = false;
    IsForcedOpen = false;
    // Any state other than Fetching ends the loop, so this call decides between success and
    // failure. On failure the records are not reloaded and the player can retry or keep this game.
    if (!save.TakeOnlineCopy()) {
        if (StatusText)
            StatusText->SetText(FetchFailedText);
        ButtonsShown(true);
        co_return;
    }
    // Has to come before StartingWorld below, which reads GlobalData and would otherwise choose
    // the world from the old records.
    Player::ReloadRecords();
    Hide();
    // The world scene, and with it this window, is rebuilt from the taken records.
    if (WorldSwitcher* switcher = WorldSwitcher::Find())
        switcher->SwitchWorld(StartingWorld(Player::GlobalData, FirstWorld));
}

void BuildSaveChoiceWindow(Canvas* canvas) {
    using namespace UiKit;
    WindowFrame frame;
    auto* window = MakeWindow<SaveChoiceWindow>(canvas, "SaveChoiceWindow", {640, 620}, SaveChoiceWindow::Title, frame);
    window->InUseText = Label(frame.Panel, "InUseText", "", 30, Palette::Text, Top, {0, -140}, {580, 50});
    window->OnlineText = Label(frame.Panel, "OnlineText", "", 30, Palette::Sky, Top, {0, -195}, {580, 50});
    window->StatusText = Label(frame.Panel, "StatusText", "", 26, Palette::Muted, Centre, {0, 0}, {560, 120},
                               TextAlignment::Center, false);
    window->KeepButton = MakeButton(frame.Panel, "KeepButton", Bottom, {-150, 80}, {270, 90}, "Pill", Palette::Green,
                                    "", "Keep this game", 28);
    window->OnlineButton = MakeButton(frame.Panel, "OnlineButton", Bottom, {150, 80}, {270, 90}, "Pill", Palette::Blue,
                                      "", "Take online save", 28);
}

} // namespace quorrel
