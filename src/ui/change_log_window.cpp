/*
 * Pages through news items fetched from the backend and decides whether the window opens by
 * itself. Showing the window, paging and ForceOpen can each lead to UpdateNewsList, which replaces
 * News as a whole and then runs the caller's callback. ShowNewsItemBasedOnIndex turns
 * CurrentNewsIndex into text and button states. Replies may come after the window is gone, so the
 * callbacks hold a WeakRef and look it up first. The version and timestamp last seen sit in
 * Player::GlobalData and keep ForceOpen from repeating itself.
 */
#include "ui/change_log_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "config/app_version.h"
#include "foundation/vx.h"
#include "persistence/player_login.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

ChangeLogModal* ChangeLogModal::TryInstance() {
    WindowManager* windows = WindowManager::TryInstance();
    return windows ? windows->TryGetWindow<ChangeLogModal>() : nullptr;
}

void ChangeLogModal::Initialize() {
    Window::Initialize();
    // Initialize may run again: the buttons are wired a single time, as a second set of listeners
    // would move two pages per press, while the OnShow listener is dropped by its token and added
    // anew.
    if (!wired) {
        wired = true;
        if (PreviousButton)
            PreviousButton->OnClick.AddListener([this] {
                CurrentNewsIndex -= 1;
                ShowNewsItemBasedOnIndex();
            });
        if (NextButton)
            NextButton->OnClick.AddListener([this] {
                CurrentNewsIndex += 1;
                ShowNewsItemBasedOnIndex();
            });
        if (FinishButton)
            FinishButton->OnClick.AddListener([this] { Hide(); });
    }
    OnShow.RemoveListener(onShowToken);
    onShowToken = OnShow.AddListener([this] { OnShown(); });
}

// The size of the reply tells whether there may be more: with 3 held it asks for 4, and 4 items
// back leave moreNewsToLoad true, while 3 back clear it. On failure News and moreNewsToLoad stay
// as they were.
void ChangeLogModal::UpdateNewsList(std::function<void()> onUpdate, std::function<void()> onError) {
    const int count = News ? int(News->size()) + 1 : 1;
    WeakRef<ChangeLogModal> self(this);
    Services::Backend().GetTitleNews(
        count,
        [self, count, onUpdate](const std::vector<TitleNewsItem>& items) {
            ChangeLogModal* window = self.Get();
            if (!window)
                return;
            window->News = items;
            window->moreNewsToLoad = int(items.size()) == count;
            // ForceOpen takes front() as the newest item, so the order has to hold before onUpdate
            // runs.
            std::stable_sort(window->News->begin(), window->News->end(),
                             [](const TitleNewsItem& a, const TitleNewsItem& b) { return a.Timestamp > b.Timestamp; });
            if (onUpdate)
                onUpdate();
        },
        [self, onError](const BackendError&) {
            if (self.Get() && onError)
                onError();
        });
}

void ChangeLogModal::OnShown() {
    const std::string amounts[] = {Vx::FormatDouble(Player::ActiveCurrency().Amount, 4, 2, "", false),
                                   Vx::FormatDouble(double(int(Player::GlobalData.GemCount)), 4, 2, "", false)};
    if (CurrencyAmount)
        CurrencyAmount->SetText(amounts[0]);
    if (GemsAmount)
        GemsAmount->SetText(amounts[1]);
    if (CurrencyIcon)
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage)
            CurrencyIcon->Sprite = ui->CoinImage->Sprite;

    // A list fetched earlier is shown at once, at the page last viewed. An empty one is treated as
    // not fetched, so the next showing asks again.
    if (News && !News->empty()) {
        ShowNewsItemBasedOnIndex();
        return;
    }
    if (Text)
        Text->SetText("Getting change logs...");
    WeakRef<ChangeLogModal> self(this);
    UpdateNewsList(
        [self] {
            if (ChangeLogModal* window = self.Get()) {
                window->ShowNewsItemBasedOnIndex();
                // Marks the running version as seen, as ForceOpen does, so that ForceOpen stays
                // quiet for it. A failed fetch leaves the mark alone.
                Player::GlobalData.LastViewedChangeLog = AppVersion();
            }
        },
        [self] {
            if (ChangeLogModal* window = self.Get(); window && window->Text)
                window->Text->SetText("Could not load news :(");
        });
}

void ChangeLogModal::ShowNewsItemBasedOnIndex() {
    const int held = News ? int(News->size()) : 0;
    if (CurrentNewsIndex >= 0 && CurrentNewsIndex < held) {
        // On the last held item one more is fetched ahead. With 3 held and index 2, Next stays off
        // until the reply; if 4 items come back, SetButtons finds last = 3 and turns it on.
        if (CurrentNewsIndex == held - 1) {
            WeakRef<ChangeLogModal> self(this);
            UpdateNewsList(
                [self] {
                    if (ChangeLogModal* window = self.Get())
                        window->SetButtons();
                },
                {});
        }
        ShowNews((*News)[size_t(CurrentNewsIndex)]);
        SetButtons();
        return;
    }

    // Paged past what is held: ask for more.
    CurrentNewsIndex = std::max(CurrentNewsIndex, 0);
    if (Text)
        Text->SetText("Loading...");
    if (PreviousButton)
        PreviousButton->Interactable = false;
    if (NextButton)
        NextButton->Interactable = false;
    WeakRef<ChangeLogModal> self(this);
    UpdateNewsList(
        [self] {
            ChangeLogModal* window = self.Get();
            if (!window)
                return;
            // The page buttons were turned off before the request, so with no news, as after an
            // error, they stay off.
            if (window->News->empty()) {
                if (window->Text)
                    window->Text->SetText("No news to report!");
                return;
            }
            // The backend may have had nothing further: index 3 with 3 items back becomes 2, the
            // oldest item.
            const int count = int(window->News->size());
            if (window->CurrentNewsIndex >= count)
                window->CurrentNewsIndex = count - 1;
            window->ShowNews((*window->News)[size_t(window->CurrentNewsIndex)]);
            window->SetButtons();
        },
        [self] {
            if (ChangeLogModal* window = self.Get(); window && window->Text)
                window->Text->SetText("Could not load older news :(");
        });
}

void ChangeLogModal::ShowNews(const TitleNewsItem& item) {
    if (Text)
        Text->SetText(item.Body);
}

void ChangeLogModal::SetButtons() {
    const int last = News ? int(News->size()) - 1 : -1;
    if (PreviousButton)
        PreviousButton->Interactable = CurrentNewsIndex != 0;
    if (NextButton)
        NextButton->Interactable = CurrentNewsIndex != last;
}

// Moves `at` past each number and its dot. "1.4" ends where the second dot is due and "1.4.2b"
// leaves text over, so both give none. from_chars skips no spaces and reports overflow as an
// error, but accepts a minus sign, hence the check for negatives.
std::optional<std::array<int, 3>> ChangeLogModal::ParseVersion(const std::string& text) {
    std::array<int, 3> parts{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || next == at || parts[i] < 0)
            return std::nullopt;
        at = next;
        if (i + 1 < parts.size()) {
            if (at == end || *at != '.')
                return std::nullopt;
            ++at;
        }
    }
    if (at != end)
        return std::nullopt;
    return parts;
}

bool ChangeLogModal::IsNewerThanSeen(const std::string& running, const std::string& stored) {
    if (stored.empty())
        return true;
    std::optional<std::array<int, 3>> now = ParseVersion(running);
    if (!now) {
        Vx::LogError("The app version \"%\" is not major.minor.patch", running);
        return false;
    }
    std::optional<std::array<int, 3>> seen = ParseVersion(stored);
    if (!seen) {
        Vx::LogWarning("Saved change log version \"%\" is not major.minor.patch; taken as older", stored);
        return true;
    }
    // The parts compare as numbers, so 1.10.0 is newer than 1.9.9, which comparing the strings
    // would get wrong. Equal versions give false.
    return *now > *seen; // major first, then minor, then patch
}

void ChangeLogModal::ForceOpen() {
    const PlayerLogin* login = PlayerLogin::TryInstance();
    if (!login || !login->IsLoggedIn)
        return;
    const std::string running = AppVersion();
    if (!IsNewerThanSeen(running, Player::GlobalData.LastViewedChangeLog))
        return;
    WeakRef<ChangeLogModal> self(this);
    UpdateNewsList(
        [self, running] {
            ChangeLogModal* window = self.Get();
            if (!window)
                return;
            auto& global = Player::GlobalData;
            // Stored before the checks below, so an update without fresh news is not asked about
            // again. A failed fetch never gets here, and the next ForceOpen tries again.
            global.LastViewedChangeLog = running;
            if (window->News->empty())
                return;
            const double newest = window->News->front().Timestamp;
            // The timestamps are doubles and are matched within 1: 1000.4 against a stored 1000 is
            // the same item, 1001 is a new one.
            if (std::abs(newest - global.LastViewedChangeLogTimestamp) < 1)
                return; // this item was shown already
            global.LastViewedChangeLogTimestamp = newest;
            window->StartRoutine(window->ShowWhenNoWindowIsOpen());
        },
        {});
}

Routine ChangeLogModal::ShowWhenNoWindowIsOpen() {
    // The fetch can finish while another window is up, so the routine waits its turn. A vanished
    // window manager also ends the wait, which is why it is looked up again before ShowWindow.
    co_await WaitUntil{[] {
        WindowManager* windows = WindowManager::TryInstance();
        return !windows || !windows->AnyWindowOpen();
    }};
    if (WindowManager* windows = WindowManager::TryInstance())
        windows->ShowWindow(this);
}

// Sets the layout and the window's fields only: the amounts and the news text stay empty until
// OnShown, and the buttons do nothing until Initialize has wired them.
ChangeLogModal* BuildChangeLogWindow(Canvas* canvas) {
    WindowFrame frame;
    auto* window = MakeWindow<ChangeLogModal>(canvas, "ChangeLogModal", {640, 900}, "News", frame);
    Node* panel = frame.Panel;
    window->CurrencyIcon = Picture(panel, "CurrencyIcon", "Coin", Color::White(), Top, {-250, -130}, {44, 44});
    window->CurrencyAmount =
        Label(panel, "CurrencyAmount", "", 30, Palette::Text, Top, {-120, -130}, {220, 46}, TextAlignment::Left);
    Picture(panel, "GemIcon", "Gem", Color::White(), Top, {110, -130}, {40, 40});
    window->GemsAmount =
        Label(panel, "GemsAmount", "", 30, Palette::Text, Top, {210, -130}, {160, 46}, TextAlignment::Left);
    Picture(panel, "Page", "Panel", Palette::PanelLight, Centre, {0, -10}, {560, 520});
    window->Text =
        Label(panel, "Text", "", 30, Palette::Text, Centre, {0, -10}, {520, 480}, TextAlignment::TopLeft, false);
    window->PreviousButton =
        MakeButton(panel, "PreviousButton", Bottom, {-200, 90}, {120, 90}, "Pill", Palette::Blue, "ArrowUp");
    window->NextButton =
        MakeButton(panel, "NextButton", Bottom, {200, 90}, {120, 90}, "Pill", Palette::Blue, "ArrowDown");
    window->FinishButton =
        MakeButton(panel, "FinishButton", Bottom, {0, 90}, {200, 90}, "Pill", Palette::Green, "", "Done", 32);
    return window;
}

} // namespace quorrel
