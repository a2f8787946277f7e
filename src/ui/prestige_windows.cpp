/*
 * Runs the prestige flow from shop to confirmation to prestige, and a reward screen that leads
 * back to the shop when it hides, along with a summary that counts rounds. BuildPrestigeWindows
 * creates the windows and fills their widget pointers, which have to be set before Initialize
 * runs, because Initialize skips the click handler of a null button. The windows find each other
 * through the window manager at the moment of use and keep no pointers to one another. The reward
 * screen's handlers and routines share LatestStars, so it has to be set before the screen is
 * shown.
 */
#include "ui/prestige_windows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analytics/vx_analytics.h"
#include "config/config.h"
#include "foundation/vx.h"
#include "outlets/combat_outlets.h"
#include "platform/frame_time.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/canvas.h"
#include "progression/player.h"
#include "progression/prestige.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"
#include "ui/window_frame.h"
#include "ui/window_manager.h"

namespace quorrel {

using namespace UiKit;

namespace {

// Replaces each occurrence of the key. The search resumes behind the inserted value, so a value
// that contains the key itself is not expanded again and the loop ends. The key must not be empty,
// since an empty one would be found again after each insertion.
std::string Fill(std::string text, std::string_view key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Gives null when there is no window manager, so callers test the result before using it.
template <class W> W* FindWindow() {
    WindowManager* manager = WindowManager::TryInstance();
    return manager ? manager->TryGetWindow<W>() : nullptr;
}

// Serves both as the starting colour of the info label and as the colour the purchase flash fades
// back to, so the two cannot drift apart.
constexpr Color BonusInfoColour = Palette::Text;
constexpr Color UpgradedColour{0.30f, 0.85f, 0.45f, 1};

} // namespace

// Prestige shop.

void PrestigeShopWindow::Initialize() {
    // The opening button belongs to the game UI, not to this window's panel, so it is looked up
    // here and is set before the base class initialises.
    if (GameUI* ui = GameUI::TryInstance(); ui && ui->PrestigeButtonRoot)
        OpenButton = ui->PrestigeButtonRoot->GetComponent<VxButton>();
    Window::Initialize();
    BuildEntries();
    if (PrestigeButton)
        PrestigeButton->OnClick.AddListener([] {
            // Both objects are looked up on each click, and the reward is computed then too, so
            // the confirmation shows the amount as it stands at that moment.
            Prestige* prestige = Prestige::TryInstance();
            auto* confirmation = FindWindow<PrestigeConfirmationWindow>();
            if (prestige && confirmation)
                confirmation->Display(prestige->GetNextPrestigeAmount());
        });
    // Texts are refreshed when the window shows and after a purchase; UpdateIfOpen keeps only the
    // button states and the prestige caption current in between.
    OnShow.AddListener([this] { UpdateDisplay(""); });
}

// Can be called again: the old rows are destroyed before the list is cleared, as the list holds
// only pointers to them. Without a container or bonuses the shop is left with no rows.
void PrestigeShopWindow::BuildEntries() {
    for (Entry& entry : Entries)
        if (entry.Parent)
            quorrel::Destroy(entry.Parent);
    Entries.clear();
    Prestige* prestige = Prestige::TryInstance();
    if (!Container || !prestige || !prestige->AvailableBonuses)
        return;
    // Running offset of the next row's top edge. Subtracting 56, half the row height of 112,
    // places the rows at -56, -178, -300 and so on; the step of 122 leaves a gap of 10 between
    // them.
    float y = 0;
    for (const PrestigeBonus& bonus : *prestige->AvailableBonuses) {
        Entry entry;
        entry.BonusId = bonus.Id;
        entry.Parent = Element(Container, "Bonus_" + bonus.Id, Top, {0, y - 56}, {620, 112});
        Picture(entry.Parent, "Back", "Panel", Palette::PanelLight, Centre, {0, 0}, {620, 112});
        entry.Icon = Picture(entry.Parent, "Icon", bonus.Icon, Color::White(), Left, {58, 0}, {84, 84});
        entry.BonusName =
            Label(entry.Parent, "BonusName", "", 28, Palette::Gold, Left, {230, 30}, {240, 40}, TextAlignment::Left);
        entry.BonusLevel = Label(entry.Parent, "BonusLevel", "", 22, Palette::Muted, Left, {400, 30}, {120, 36},
                                 TextAlignment::Left, false);
        entry.BonusInfo = Label(entry.Parent, "BonusInfo", "", 22, BonusInfoColour, Left, {230, -4}, {300, 34},
                                TextAlignment::Left, false);
        entry.NextBonusInfo = Label(entry.Parent, "NextBonusInfo", "", 20, Palette::Muted, Left, {230, -36}, {300, 30},
                                    TextAlignment::Left, false);
        entry.Button = MakeButton(entry.Parent, "Buy", Right, {-80, 0}, {150, 92}, "Pill", Palette::Green);
        entry.Cost = Label(entry.Button->GetNode(), "Cost", "", 22, Palette::Text, Centre, {0, 0}, {146, 86});
        entry.BuyAnimation =
            Picture(entry.Parent, "BuyAnimation", "Starburst", {1, 1, 1, 0.6f}, Left, {58, 0}, {120, 120})->GetNode();
        entry.BuyAnimation->SetActive(false);
        // The handler outlives this loop and the local entry, so it captures its own copy of the
        // id. A pointer to the entry would dangle once the loop moves on or the list reallocates.
        const std::string id = bonus.Id;
        entry.Button->OnClick.AddListener([this, id] {
            Prestige* owner = Prestige::TryInstance();
            if (owner && owner->TryPurchase(id))
                UpdateDisplay(id);
        });
        // The list stores a copy, so each widget pointer has to be filled in before this line.
        Entries.push_back(entry);
        y -= 122;
    }
}

// The result points into Entries and is valid only until BuildEntries rebuilds the list. Null
// means that no row has this id.
const PrestigeShopWindow::Entry* PrestigeShopWindow::EntryOf(const std::string& bonusId) const {
    for (const Entry& entry : Entries)
        if (entry.BonusId == bonusId)
            return &entry;
    return nullptr;
}

// Polls the prestige state on each update while open, so the buttons follow changes that happen
// without a click in this window. Rows are matched to bonuses by id, not by position.
void PrestigeShopWindow::UpdateIfOpen(float) {
    Prestige* prestige = Prestige::TryInstance();
    if (!prestige)
        return;
    if (PrestigeButton)
        PrestigeButton->Interactable = prestige->CanPrestigeNow();
    if (PrestigeButtonText)
        PrestigeButtonText->SetText(prestige->PrestigeButtonText());
    if (!prestige->AvailableBonuses)
        return;
    for (Entry& entry : Entries)
        for (const PrestigeBonus& bonus : *prestige->AvailableBonuses)
            if (bonus.Id == entry.BonusId && entry.Button)
                entry.Button->Interactable = prestige->CanBuy(bonus);
}

// Rewrites the texts of the rows that still have a bonus, and flashes the row whose id equals
// upgradedId.
void PrestigeShopWindow::UpdateDisplay(const std::string& upgradedId) {
    Prestige* prestige = Prestige::TryInstance();
    if (!prestige)
        return;
    // Rounded down so that a fraction is not shown as a whole token: 12.7 counts as 12.
    if (TokenAmount)
        TokenAmount->SetText(Vx::FormatDouble(std::floor(double(Player::WorldData->PrestigeCurrency))));
    if (RewardAmount)
        RewardAmount->SetText(Vx::FormatDouble(std::floor(prestige->GetNextPrestigeAmount())));
    if (!prestige->AvailableBonuses)
        return;
    for (Entry& entry : Entries) {
        auto bonus = std::find_if(prestige->AvailableBonuses->begin(), prestige->AvailableBonuses->end(),
                                  [&](const PrestigeBonus& b) { return b.Id == entry.BonusId; });
        // A row whose bonus is no longer in the list keeps its last texts.
        if (bonus == prestige->AvailableBonuses->end())
            continue;
        PrestigeEntryTexts texts = Prestige::EntryTexts(*bonus);
        entry.BonusName->SetText(texts.BonusName);
        SetShown(entry.BonusLevel->GetNode(), texts.LevelShown);
        entry.BonusLevel->SetText(texts.BonusLevel);
        entry.BonusInfo->SetText(texts.BonusInfo);
        entry.NextBonusInfo->SetText(texts.NextBonusInfo);
        entry.Cost->SetText(texts.Cost);
        entry.Icon->Sprite = bonus->Icon;
        if (entry.BonusId != upgradedId)
            continue;
        // One sequence is shared by all rows. Finishing the running one first brings its icon and
        // label to their end state; otherwise two quick purchases of the same bonus would leave
        // two sequences working on the same icon.
        if (CurrentSequence.IsActive())
            CurrentSequence.Complete();
        // The label jumps to green at once and then fades back over one second, alongside the
        // shorter punch of the icon.
        entry.BonusInfo->Colour = UpgradedColour;
        Sequence sequence = Tweens::NewSequence();
        sequence.Append(Tweens::PunchScale(entry.Icon->GetNode(), -0.15f, 0.35f, 10, 1))
            .Join(Tweens::ColourTo(entry.BonusInfo, BonusInfoColour, 1.0f))
            .SetUpdate(true);
        CurrentSequence = sequence;
    }
}

// Confirmation.

void PrestigeConfirmationWindow::Initialize() {
    Window::Initialize();
    if (PrestigeButton)
        PrestigeButton->OnClick.AddListener([this] {
            // This window and the shop are closed before TryPrestige runs, so whatever the
            // prestige sets off does not find them still open.
            Hide();
            if (auto* shop = FindWindow<PrestigeShopWindow>())
                shop->Hide();
            if (Prestige* prestige = Prestige::TryInstance())
                prestige->TryPrestige();
        });
    if (CancelButton)
        CancelButton->OnClick.AddListener([this] { Hide(); });
}

void PrestigeConfirmationWindow::Display(double stars) {
    if (CurrencyIcon)
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage)
            CurrencyIcon->Sprite = ui->CoinImage->Sprite;
    // The lookup is guarded because the current id may not be a configured world; in that case the
    // raw id is shown instead of a display name.
    const std::string world =
        Config::IsWorld(Player::WorldId) ? Config::GetWorld(Player::WorldId).DisplayName : Player::WorldId;
    // The amount goes in first, so a world name that happened to contain the amount key would be
    // left as it is.
    if (RewardText)
        RewardText->SetText(Fill(Fill(RewardTemplate, "{amount}", Vx::FormatDouble(stars)), "{world id}", world));
    Show();
}

// Reward screen.

std::string PrestigeScreenWindow::EarningsLine(double stars) {
    return "You earned " + Vx::FormatDouble(stars) + " Stars!";
}

void PrestigeScreenWindow::Initialize() {
    Window::Initialize();
    // Reads LatestStars, which is why DoAnimation stores the stars before it calls Show. The offer
    // is logged on each show, whether or not the player then picks the ad.
    OnShow.AddListener([this] { VxAnalytics::LogAdOffered(AdSource, Vx::FormatDouble(LatestStars, 4, 2)); });
    // Runs on each way out of the screen: the continue button, a declined ad and the end of
    // CountUp. The shop is reopened first, so a missing sprayer or canvas costs only the flying
    // stars.
    OnHide.AddListener([this] {
        auto* shop = FindWindow<PrestigeShopWindow>();
        if (shop)
            shop->Show();
        // The stars fly from the middle of the screen to the shop's star.
        SpriteSprayer* sprayer = SpriteSprayer::TryInstance();
        GameUI* ui = GameUI::TryInstance();
        if (!sprayer || !ui || !ui->DynamicCanvas || !shop || !shop->PrestigeTokenImage)
            return;
        Canvas* canvas = Canvas::Of(ui->DynamicCanvas);
        if (!canvas)
            return;
        Vector2 to = canvas->ScreenToLocal(shop->PrestigeTokenImage->Rect()->ScreenPosition());
        // Limits the sprites, not the reward: 500 stars spray 30, 12.7 spray 12, and anything
        // below 1 sprays none.
        int count = int(std::clamp(LatestStars, 0.0, 30.0));
        if (count > 0)
            sprayer->Spray({0, 0}, to, count, "PrestigeToken", {}, {}, ui->DynamicCanvas, true);
    });
    if (DoubleItButton)
        DoubleItButton->OnClick.AddListener([this] {
            // Hidden before the request goes out, so neither button can be pressed while the ad is
            // pending.
            ButtonsShown(false);
            RewardedAdRequest request;
            request.AnalyticId = AdSource;
            request.Placement = AdPlacement;
            // The ad's answer may arrive after this window is gone, so the callback holds a weak
            // reference and does nothing when it no longer resolves.
            WeakRef<PrestigeScreenWindow> self(this);
            request.OnReward = [self](bool rewarded) {
                PrestigeScreenWindow* window = self.Get();
                if (!window)
                    return;
                if (!rewarded) {
                    window->Hide();
                    return;
                }
                // The grant has to come before the doubling. With 5 stars it adds 5 more, then
                // LatestStars becomes 10, which is what CountUp counts to and what the spray uses
                // on hiding.
                if (Prestige* prestige = Prestige::TryInstance())
                    prestige->EarnPrestigeTokens(window->LatestStars, false);
                double from = window->LatestStars;
                window->LatestStars *= 2;
                window->StartRoutine(window->CountUp(from, window->LatestStars));
            };
            AdOutlet::Current().ShowRewardedAd(std::move(request));
        });
    if (ContinueButton)
        ContinueButton->OnClick.AddListener([this] {
            ButtonsShown(false);
            Hide();
        });
}

void PrestigeScreenWindow::ButtonsShown(bool shown) {
    SetShown(ButtonsRoot, shown);
}

// Resets the screen for a new run: the stars are stored, the pieces are shrunk to nothing and the
// buttons are hidden, all before Show, so no frame shows the finished layout.
void PrestigeScreenWindow::DoAnimation(double stars) {
    LatestStars = stars;
    SoundEffects::PlayAtPitch("Level_Up", 1);
    if (EarningsText)
        EarningsText->SetText(EarningsLine(stars));
    ButtonsShown(false);
    for (Node* node : {TitleText ? TitleText->GetNode() : nullptr, EarningsText ? EarningsText->GetNode() : nullptr,
                       Star, Starburst})
        if (node) {
            // A tween left over from an earlier run would go on scaling the node and undo the
            // reset to zero.
            Tweens::Kill(node);
            node->SetLocalScale(0.0f);
        }
    Show();
    StartRoutine(Appear());
}

// Reveals the pieces in turn: the title after 0.25 s, the star at 0.75 s, the earnings and the
// buttons at 1.75 s. The waits use real time, so a slowed or paused game does not hold them up.
Routine PrestigeScreenWindow::Appear() {
    co_await WaitRealtime{0.25};
    if (TitleText)
        Tweens::Scale(TitleText->GetNode(), 1.0f, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
    co_await WaitRealtime{0.5};
    if (Star) {
        Tweens::Scale(Star, 1.0f, 1.0f).SetEase(Ease::OutBack).SetUpdate(true);
        Tweens::LocalRotate(Star, {0, 720, 0}, 1.0f).SetUpdate(true);
    }
    // Matches the one second the star takes to grow, so the punch starts from its full size.
    co_await WaitRealtime{1.0};
    if (Star)
        Tweens::PunchScale(Star, 0.25f, 0.5f, 10, 1).SetUpdate(true);
    if (EarningsText)
        Tweens::Scale(EarningsText->GetNode(), 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
    if (Starburst)
        Tweens::Scale(Starburst, 1.0f, 0.15f).SetUpdate(true);
    ButtonsShown(true);
}

// Advances by 2 per second, so the count takes about half a second whatever the amount. Halfway
// from 5 to 10 gives 7.5, shown as 7.
Routine PrestigeScreenWindow::CountUp(double from, double to) {
    float t = 0;
    while (t < 1) {
        t += 2 * Time::UnscaledDeltaTime();
        if (EarningsText)
            EarningsText->SetText(EarningsLine(std::floor(Vx::DoubleLerp(from, to, std::min(t, 1.0f)))));
        co_await WaitFrame{};
    }
    // Writes the exact target once more, because the loop shows rounded-down values.
    if (EarningsText) {
        EarningsText->SetText(EarningsLine(to));
        Tweens::PunchScale(EarningsText->GetNode(), 0.25f, 0.5f, 10, 1).SetUpdate(true);
    }
    co_await WaitRealtime{1.0};
    // The buttons were hidden when the ad was requested and stay so, hence the routine closes the
    // window itself. Its OnHide handler then reopens the shop.
    Hide();
}

// Non-stop summary.

Node* NonstopSummaryWindow::SpawnImage(const std::string& sprite, float scale) {
    // Images start in the middle and are moved out by UpdateIfOpen. Without a spawn point they
    // hang on the window's own node.
    Node* parent = SpawnPoint ? SpawnPoint : GetNode();
    Image* image = Picture(parent, sprite, sprite, Color::White(), Centre, {0, 0}, {56, 56});
    // Keeps the circling pictures from catching clicks meant for what lies beneath them.
    image->RaycastTarget = false;
    image->GetNode()->SetLocalScale(scale);
    return image->GetNode();
}

void NonstopSummaryWindow::DisplaySummary(int advanced) {
    // A negative count is treated as zero, so CountRounds still shows one step.
    CurrentMax = std::max(0, advanced);
    Shown = 0;
    if (SummaryText)
        SummaryText->SetText(Fill(SummaryTemplate, "{amount}", "0"));
    // The vectors hold plain pointers, so the nodes are destroyed before the lists are cleared;
    // clearing alone would leave the old pictures on screen.
    for (Node* node : ZombieHeads)
        quorrel::Destroy(node);
    for (Node* node : Stars)
        quorrel::Destroy(node);
    ZombieHeads.clear();
    Stars.clear();
    OpenTime = 0;
    Show();
    StartRoutine(CountRounds(CurrentMax));
}

Routine NonstopSummaryWindow::CountRounds(int advanced) {
    // Both ends are included: 3 rounds show 0, 1, 2 and 3. At 0.04 s a step, 100 rounds take about
    // 4 s.
    for (int i = 0; i <= advanced; ++i) {
        Shown = i;
        if (SummaryText)
            SummaryText->SetText(Fill(SummaryTemplate, "{amount}", std::to_string(i)));
        // Past the cap the number keeps counting but no more pictures are added.
        if (i < ImageCap) {
            ZombieHeads.push_back(SpawnImage("Skull", 1.0f));
            Stars.push_back(SpawnImage("PrestigeToken", 1.3f));
        }
        co_await WaitRealtime{0.04};
    }
}

void NonstopSummaryWindow::UpdateIfOpen(float) {
    OpenTime += Time::UnscaledDeltaTime();
    // Spacing follows the final count, not the pictures spawned so far, so a slot does not shift
    // as others appear. The lower bound of 1 avoids dividing by zero.
    const int n = std::max(1, std::min(ImageCap, CurrentMax));
    const float turn = 2 * std::numbers::pi_v<float>;
    auto orbit = [&](std::vector<Node*>& images, float radius, float direction) {
        for (size_t k = 0; k < images.size(); ++k) {
            auto* rect = images[k]->GetComponent<RectTransform>();
            if (!rect)
                continue;
            // Slots are spread evenly over the circle: with n at 4, the first picture sits a
            // quarter turn ahead. OpenTime adds one radian per second, so a full turn takes about
            // 6.3 s, and a direction of -1 turns the stars the other way.
            float angle = direction * (OpenTime + turn * float(k + 1) / float(n));
            Vector2 target{std::cos(angle) * radius, std::sin(angle) * radius};
            Vector2 at = rect->AnchoredPosition();
            // Each call covers a tenth of the remaining distance: 100 away becomes 90, then 81.
            // This makes new pictures glide out from the centre instead of jumping to their slot.
            rect->SetAnchoredPosition(at + (target - at) * 0.1f);
        }
    };
    orbit(ZombieHeads, HeadsRadius, 1);
    orbit(Stars, StarsRadius, -1);
}

// Building.

void BuildPrestigeWindows(Canvas* front, Canvas* back) {
    WindowFrame frame;
    auto* shop = MakeWindow<PrestigeShopWindow>(front, "PrestigeShopWindow", {680, 1100}, "Prestige", frame);
    Node* panel = frame.Panel;
    shop->PrestigeTokenImage = Picture(panel, "StarIcon", "PrestigeToken", Color::White(), Top, {-220, -120}, {52, 52});
    shop->TokenAmount =
        Label(panel, "TokenAmount", "0", 36, Palette::Text, Top, {-90, -120}, {200, 50}, TextAlignment::Left);
    // The pivot is at the top edge, so the rows BuildEntries adds run downwards from there. Six
    // rows take 722 of the 760 height; a seventh would run past the end.
    shop->Container = Element(panel, "Container", Top, {0, -170}, {640, 760}, {0.5f, 1});
    Label(panel, "RewardLabel", "Prestige reward:", 26, Palette::Muted, Bottom, {-110, 190}, {300, 40});
    Picture(panel, "RewardStar", "PrestigeToken", Color::White(), Bottom, {70, 190}, {40, 40});
    shop->RewardAmount =
        Label(panel, "RewardAmount", "0", 30, Palette::Gold, Bottom, {170, 190}, {160, 44}, TextAlignment::Left);
    shop->PrestigeButton = MakeButton(panel, "PrestigeButton", Bottom, {0, 90}, {380, 100}, "Pill", Palette::Purple);
    // The caption is made apart from the button because UpdateIfOpen rewrites it and needs a
    // pointer to the label.
    shop->PrestigeButtonText =
        Label(shop->PrestigeButton->GetNode(), "Caption", "Prestige", 34, Palette::Text, Centre, {0, 0}, {370, 90});

    WindowFrame confirmFrame;
    auto* confirm = MakeWindow<PrestigeConfirmationWindow>(front, "PrestigeConfirmationWindow", {600, 560}, "Prestige?",
                                                           confirmFrame);
    confirm->CurrencyIcon =
        Picture(confirmFrame.Panel, "CurrencyIcon", "Coin", Color::White(), Top, {0, -130}, {60, 60});
    // Left empty here; Display fills it from the template before each show.
    confirm->RewardText = Label(confirmFrame.Panel, "RewardText", "", 28, Palette::Text, Centre, {0, 10}, {540, 220},
                                TextAlignment::Center, false);
    confirm->PrestigeButton = MakeButton(confirmFrame.Panel, "PrestigeButton", Bottom, {-135, 80}, {240, 90}, "Pill",
                                         Palette::Purple, "", "Prestige", 32);
    confirm->CancelButton = MakeButton(confirmFrame.Panel, "CancelButton", Bottom, {135, 80}, {240, 90}, "Pill",
                                       Palette::PanelLight, "", "Cancel", 32);

    WindowFrame screenFrame;
    // The frame gets an empty title, since this screen has its own title label that Appear scales
    // in.
    auto* screen = MakeWindow<PrestigeScreenWindow>(back, "PrestigeScreenWindow", {620, 760}, "", screenFrame, false);
    screen->Starburst =
        Picture(screenFrame.Panel, "Starburst", "Starburst", Color::White(), Centre, {0, 60}, {560, 560})->GetNode();
    screen->TitleText = Label(screenFrame.Panel, "TitleText", "Prestige!", 62, Palette::Gold, Top, {0, -80}, {540, 90});
    screen->Star =
        Picture(screenFrame.Panel, "Star", "PrestigeToken", Color::White(), Centre, {0, 60}, {260, 260})->GetNode();
    screen->EarningsText = Label(screenFrame.Panel, "EarningsText", "", 40, Palette::Text, Bottom, {0, 210}, {560, 70});
    // Both buttons share this parent, so ButtonsShown can switch them together.
    screen->ButtonsRoot = Element(screenFrame.Panel, "ButtonsRoot", Bottom, {0, 90}, {560, 100});
    screen->DoubleItButton = MakeButton(screen->ButtonsRoot, "DoubleItButton", Centre, {-140, 0}, {260, 90}, "Pill",
                                        Palette::Green, "Video", "Double it!", 30);
    screen->ContinueButton = MakeButton(screen->ButtonsRoot, "ContinueButton", Centre, {140, 0}, {260, 90}, "Pill",
                                        Palette::Blue, "", "Continue", 30);

    WindowFrame summaryFrame;
    auto* summary =
        MakeWindow<NonstopSummaryWindow>(back, "NonstopSummaryWindow", {640, 900}, "Non-stop!", summaryFrame);
    summary->SummaryText = Label(summaryFrame.Panel, "SummaryText", "", 40, Palette::Text, Centre, {0, 0}, {520, 120});
    // Lies at the same centre as the summary text, so the heads and stars circle around the
    // number.
    summary->SpawnPoint = Element(summaryFrame.Panel, "SpawnPoint", Centre, {0, 0}, {10, 10});
}

} // namespace quorrel
