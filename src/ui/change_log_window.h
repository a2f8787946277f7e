#pragma once
// The change log: pages through the title's news from the backend, newest first. It opens by itself once after
// an update of the app (logged-in players only, and only for a news item they have not been shown), and the
// settings window opens it at any time. Its header shows the world's currency and the gems.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/services/backend.h"
#include "ui/window.h"

namespace quorrel {

class Canvas;
class Image;
class Text;
class VxButton;

class ChangeLogModal : public Window {
public:
    VxButton* PreviousButton = nullptr;
    VxButton* NextButton = nullptr;
    VxButton* FinishButton = nullptr;
    // One news body or a status line.
    quorrel::Text* Text = nullptr;
    quorrel::Text* CurrencyAmount = nullptr;
    Image* CurrencyIcon = nullptr;
    quorrel::Text* GemsAmount = nullptr;
    // Newest first; absent until the first fetch.
    std::optional<std::vector<TitleNewsItem>> News;
    int CurrentNewsIndex = 0;

    // The window of the loaded world scene, if it has one.
    static ChangeLogModal* TryInstance();

    void Initialize() override;
    // The automatic opening at world start.
    void ForceOpen();
    // Asks for one item more than held; on success replaces the list.
    void UpdateNewsList(std::function<void()> onUpdate, std::function<void()> onError);
    void ShowNewsItemBasedOnIndex();
    void ShowNews(const TitleNewsItem& item);
    void SetButtons();
    bool MoreNewsToLoad() const { return moreNewsToLoad; }

    // Major, minor and patch of "M.m.p"; none when the text is not three integers.
    static std::optional<std::array<int, 3>> ParseVersion(const std::string& text);
    // Whether the change log of `running` is still to be seen by a player who last saw it at `stored`. A stored
    // version that does not read counts as older, so a damaged save never keeps the news away or stops the world.
    static bool IsNewerThanSeen(const std::string& running, const std::string& stored);

private:
    void OnShown();
    Routine ShowWhenNoWindowIsOpen();

    bool moreNewsToLoad = true;
    int onShowToken = 0;
    bool wired = false;
};

ChangeLogModal* BuildChangeLogWindow(Canvas* canvas);

} // namespace quorrel
