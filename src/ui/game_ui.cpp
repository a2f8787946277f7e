/*
 * Drives the heads-up display by copying game state into its texts, images and badges. Initialize
 * must come first: it picks one of two box button variants and points the shared members at its
 * parts, and UpdateUI does nothing until it has run. UpdateUI then refreshes currencies, level,
 * box button, badges and trash can, while LateUpdate shows the wave message and the round display.
 * The earn animations all go through DoSprayThing, which sends sprites from a screen point to a
 * counter and makes its icon bounce on each arrival.
 */
#include "ui/game_ui.h"

#include <algorithm>

#include "board/box_button.h"
#include "board/game_board.h"
#include "board/trash_can_button.h"
#include "combat/wave_text.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/formatted_number.h"
#include "foundation/vx.h"
#include "outlets/call_trace.h"
#include "persistence/leaderboard.h"
#include "platform/frame_time.h"
#include "platform/tween/node_tweens.h"
#include "platform/ui/canvas.h"
#include "progression/daily_rewards.h"
#include "progression/player.h"
#include "progression/prestige.h"
#include "progression/timed_events.h"
#include "ui/event_windows.h"
#include "ui/feedback_effects.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

// A point of the screen, or the place of an element, in the local units of a canvas node.
Vector2 CanvasPoint(Node* canvasNode, Vector2 screen) {
    Canvas* canvas = canvasNode ? Canvas::Of(canvasNode) : nullptr;
    // Without a canvas the screen point is returned unchanged.
    return canvas ? canvas->ScreenToLocal(screen) : screen;
}

Vector2 ScreenPlace(Node* element) {
    if (auto* rect = element ? element->GetComponent<RectTransform>() : nullptr)
        return rect->ScreenPosition();
    // An element that is null or has no RectTransform counts as being at the origin.
    return {};
}

void ShowBadge(HudBadge& badge, bool shown, const std::string& count) {
    UiKit::SetShown(badge.Root, shown);
    // The count is left alone while the badge is hidden, since nobody sees it.
    if (shown && badge.CountText)
        badge.CountText->SetText(count);
}

} // namespace

void GameUI::Initialize() {
    // The rest of the class mostly uses the shared members set here, so it need not ask which
    // variant is in use. The other variant's root is hidden below.
    bool buy = GameSettings::Instance().EnableChestBuysTurret;
    BoxButtonRoot = buy ? BuyBoxButtonRoot : CountdownBoxButtonRoot;
    BoxButton = buy ? BuyBoxButton : CountdownBoxButton;
    QueuedBoxesBadge = buy ? BuyQueuedBoxesBadge : CountdownQueuedBoxesBadge;
    BoxButtonImage = buy ? BuyBoxButtonImage : CountdownBoxButtonImage;
    BoxButtonTutorialHand = buy ? BuyBoxButtonTutorialHand : CountdownBoxButtonTutorialHand;
    BoxButtonText = buy ? BuyBoxButtonCost : CountdownText;
    UiKit::SetShown(BoxButtonRoot, true);
    UiKit::SetShown(buy ? CountdownBoxButtonRoot : BuyBoxButtonRoot, false);

    if (EventTimerLook* timer = FindObjectOfType<EventTimerLook>(true)) {
        timer->Bind(*this);
        CallTrace::Reached("GameUI.Initialize -> EventTimerLook.Bind", "ui/EventTimerLook");
    } else {
        CallTrace::Missing("GameUI.Initialize -> EventTimerLook.Bind", "ui/EventTimerLook");
    }

    // Initialize may run again, for instance to choose the variant anew, but a second round of
    // AddListener would make each click act twice.
    if (!initialized) {
        if (LeaderboardButton)
            LeaderboardButton->OnClick.AddListener([] {
                if (Leaderboard* leaderboard = Leaderboard::TryInstance())
                    leaderboard->DisplayLeaderboard();
                else
                    Vx::LogError("The leaderboard button found no Leaderboard");
            });
        // Both variants are wired, because this block runs once and a later Initialize may switch
        // to the other button.
        for (VxButton* button : {BuyBoxButton, CountdownBoxButton})
            if (button)
                button->OnClick.AddListener([this] { OnBoxButtonClicked(); });
    }
    if (BoxState)
        BoxState->Initialize();
    initialized = true;
}

// Gives 0 when there is no BoxState; the setter then does nothing.
double GameUI::TimeOfNextChestSpawn() const {
    return BoxState ? BoxState->TimeOfNextChestSpawn : 0;
}

void GameUI::SetTimeOfNextChestSpawn(double time) {
    if (BoxState)
        BoxState->TimeOfNextChestSpawn = time;
}

void GameUI::OnBoxButtonClicked() {
    if (BoxState)
        BoxState->OnBoxButtonClicked();
}

const MergerDefinition& GameUI::GetPurchaseTurret() {
    // The qualified name is needed because the member BoxButton hides the class.
    return quorrel::BoxButton::GetPurchaseTurret();
}

float GameUI::ExperienceBarTarget(int experience, int need) {
    // The fill is held between 0 and 1, and the bar never gets shorter than 0.2. With 30 of 120
    // the fill is 0.25 and the result 0.2 + 0.8 * 0.25 = 0.4. A need of 0 or less gives a full
    // bar.
    float fill = need > 0 ? std::clamp(float(experience) / float(need), 0.0f, 1.0f) : 1.0f;
    return 0.2f + 0.8f * fill;
}

std::string GameUI::ExperienceString(int experience, int need) {
    // A negative need is shown as a dash, so 30 with -1 reads "30/-".
    return std::to_string(experience) + "/" + (need < 0 ? std::string("-") : std::to_string(need));
}

void GameUI::UpdateUI() {
    if (!initialized)
        return;
    if (MoneyText) {
        static FormattedNumber money(4, 2);
        MoneyText->SetText(money.Of(Player::ActiveCurrency().Amount));
    }
    if (GemsText)
        GemsText->SetText(std::to_string(int(Player::GlobalData.GemCount)));

    PresentBoxButton();

    int experience = int(Player::GlobalData.Experience);
    int need = Player::CurLevelDefinition.XP;
    if (ExperienceText)
        ExperienceText->SetText(ExperienceString(experience, need));
    if (LevelText)
        LevelText->SetText(std::to_string(int(Player::GlobalData.Level)));
    if (ExperienceBar) {
        float target = ExperienceBarTarget(experience, need);
        // The bar covers a share of the remaining distance each frame. At 0.02 seconds that is a
        // fifth: from 0.2 towards 0.4 it moves to 0.24. The cap of 1 keeps a frame longer than 0.1
        // seconds from overshooting the target.
        float step = std::min(1.0f, Time::DeltaTime() * 10);
        ExperienceBar->AnchorMax = {ExperienceBar->AnchorMax.x + (target - ExperienceBar->AnchorMax.x) * step, 1};
    }

    UpdateBadges();
    if (TrashCan)
        TrashCan->UpdateTrashCan();
}

void GameUI::PresentBoxButton() {
    if (!BoxState || !GameBoard::TryInstance())
        return;
    // Has to run before the lines below, which only read the state it refreshes.
    BoxState->UpdateBoxButton();
    if (BoxButtonImage && !BoxState->BuyVariant)
        BoxButtonImage->SetFillAmount(BoxState->FillAmount);
    // Vermillion stands in when there is no message pop-up to ask for its warning colour.
    Color warning = Palette::Vermillion;
    if (MessagePopup* popup = MessagePopup::TryInstance())
        warning = popup->LevelColour(MessageLevel::WARNING);
    if (BoxState->BuyVariant) {
        if (BoxButton)
            BoxButton->Interactable = BoxState->ShowsFull || BoxState->Interactable;
        if (BuyBoxButtonTurret)
            BuyBoxButtonTurret->Sprite = BoxState->TurretIcon;
        if (BuyBoxButtonCost) {
            // While full, the cost gives way to the state's text in the warning colour.
            BuyBoxButtonCost->SetText(BoxState->ShowsFull ? BoxState->Text : BoxState->CostText);
            BuyBoxButtonCost->Colour = BoxState->ShowsFull ? warning : Palette::Text;
        }
    } else if (CountdownText) {
        CountdownText->SetText(BoxState->Text);
        CountdownText->Colour = BoxState->ShowsFull ? warning : Palette::Text;
    }
    if (BoxButtonRoot)
        BoxButtonRoot->SetLocalScale(BoxState->ButtonScale);
}

void GameUI::UpdateBadges() {
    auto& global = Player::GlobalData;
    UiKit::SetShown(QueuedBoxesBadge, false);
    ShowBadge(DailyRewardBadge, global.DailyRewardsTutorialCompleted && DailyRewards::ClaimAvailable(), "1");
    bool prestige = false;
    if (Prestige* world = Prestige::TryInstance()) {
        // The badge shows from the prestige round onwards, including that round itself. Without
        // world data it stays hidden.
        prestige = Player::WorldData && Player::WorldData->RoundNumber >= world->GetCurrentPrestigeRound();
        CallTrace::Reached("GameUI.UpdateUI -> Prestige.GetCurrentPrestigeRound", "progression/Prestige");
    } else {
        CallTrace::Missing("GameUI.UpdateUI -> Prestige.GetCurrentPrestigeRound", "progression/Prestige");
    }
    ShowBadge(PrestigeMenuBadge, prestige, "1");
    // Shown from the end of the worlds tutorial until the flag says the world menu was opened
    // since the last unlock.
    bool worlds = global.WorldsTutorialCompleted && !global.OpenedWorldMenuSinceUnlockedNewWorld;
    ShowBadge(WorldsMenuBadge, worlds, "1");
    ShowBadge(TurretShopBadge, false, "");
}

std::string GameUI::GetCoinString() const {
    if (Config::IsWorld(Player::WorldId))
        return GetCoinString(Config::GetWorld(Player::WorldId));
    // Used when the current world id isn't in the config, so there is no currency name to add.
    return "<sprite name=Coin_>";
}

std::string GameUI::GetCoinString(const WorldDefinition& world) {
    // An event world pays in the running event's own coin.
    if (world.IsEventWorld) {
        Events* events = Events::TryInstance();
        if (events && events->CurrentEvent) {
            CallTrace::Reached("GameUI.GetCoinString -> Events.CurrentEvent", "progression/Events");
            return "<sprite name=Coin_" + events->CurrentEvent->EventId + ">";
        }
    }
    // An event world also ends up here when no event is running, and shows the currency of its own
    // definition.
    return "<sprite name=Coin_" + world.Currency + ">";
}

void GameUI::DoSprayThing(double amount, Vector2 from, Image* icon, Node* lerpTarget, int amountOverride) {
    SpriteSprayer* sprayer = SpriteSprayer::TryInstance();
    if (!sprayer || !icon || !lerpTarget)
        return;
    // An override above 0 wins. Otherwise an amount of 3.7 gives 3 sprites and 1000 gives 5; below
    // 1 the count is 0 and Spray shows nothing. The limit is applied before the cast because a
    // huge amount wouldn't fit an int.
    int count = amountOverride > 0 ? amountOverride : int(std::min(5.0, amount));
    // Both ends are converted to DynamicCanvas's local units, which Spray expects as its last
    // argument is true.
    Vector2 start = CanvasPoint(DynamicCanvas, from);
    Vector2 end = CanvasPoint(DynamicCanvas, ScreenPlace(lerpTarget));
    // Sprites arrive long after this call returns, when the icon may be gone, so both callbacks
    // check a weak reference.
    WeakRef<Image> held(icon);
    auto arrive = [held] {
        if (Image* image = held.Get()) {
            Node* node = image->GetNode();
            // Arrivals can follow each other faster than the 0.4 second punch. Ending the running
            // one and resetting the scale keeps each bounce starting from 1, or the icon would
            // drift in size.
            Tweens::Kill(node, true);
            node->SetLocalScale(1.0f);
            Tweens::PunchScale(node, 0.1f, 0.4f, 10, 1).SetUpdate(true);
        }
    };
    auto complete = [held] {
        if (Image* image = held.Get())
            image->GetNode()->SetLocalScale(1.0f);
    };
    sprayer->Spray(start, end, count, icon->Sprite, arrive, complete, DynamicCanvas, true);
}

void GameUI::EarnMoneyAnimation(double amount, Vector2 from, int amountOverride) {
    DoSprayThing(amount, from, CoinImage, CoinLerpTarget, amountOverride);
}

void GameUI::EarnGemsAnimation(int amount, Vector2 from) {
    // The amount is also the override, so there is one sprite per gem up to the sprayer's HardMax,
    // not the limit of 5 that coins and experience have.
    DoSprayThing(amount, from, GemsImage, GemsLerpTarget, amount);
}

void GameUI::EarnExperienceAnimation(int amount, Vector2 from) {
    DoSprayThing(amount, from, ExperienceImage, ExperienceLerpTarget, 0);
}

// False hides the children of Root and shows the flashy text; true brings them back. The calls
// have to alternate, since a second false would store the hidden states as the ones to restore.
void GameUI::SetNonStopUi(bool enable) {
    if (Root) {
        for (Node* child : Root->Children()) {
            // The countdown and the wave text stay as they are in both modes.
            if (child == RoundCountdown || child == WaveTextParent)
                continue;
            if (!enable) {
                OriginalState[child] = child->ActiveSelf();
                child->SetActive(false);
            } else {
                auto it = OriginalState.find(child);
                // A child with no stored state, such as one added while the others were hidden, is
                // shown.
                child->SetActive(it == OriginalState.end() || it->second);
            }
        }
    }
    UiKit::SetShown(FlashyNonstopText, !enable);
}

void GameUI::LateUpdate() {
    PresentRounds();
}

void GameUI::PresentRounds() {
    if (WaveText* wave = WaveText::TryInstance(); wave && WaveMessageText) {
        WaveMessageText->SetText(wave->CurrentMessage);
        Color c = wave->CurrentColour;
        // An empty message is made transparent whatever the wave's alpha says.
        WaveMessageText->Colour = {c.r, c.g, c.b, wave->CurrentMessage.empty() ? 0.0f : wave->Alpha};
        // The text grows from 0.6 to full size over MoveInSeconds; halfway through it stands at
        // 0.8.
        float grow = std::min(1.0f, wave->Age / WaveText::MoveInSeconds);
        WaveMessageText->GetNode()->SetLocalScale(0.6f + 0.4f * grow);
        const float shown = wave->CurrentMessage.empty() ? 0.0f : wave->Alpha;
        if (WaveBanner)
            WaveBanner->Colour.a = 0.88f * shown;
        if (WaveSubText) {
            WaveSubText->SetText(wave->CurrentSubMessage);
            // The second line fades with the message and also disappears when it has no text of
            // its own.
            WaveSubText->Colour.a = wave->CurrentSubMessage.empty() ? 0.0f : shown;
        }
    }
    RoundDisplay* rounds = RoundDisplay::TryInstance();
    if (!rounds)
        return;
    Text* slots[3] = {LeftRound, MiddleRound, RightRound};
    for (const RoundEntry* entry : {&rounds->Left, &rounds->Middle, &rounds->Right}) {
        // The text is chosen by the entry's Slot, not by which of the three entries it is, so
        // entries can trade places. Clamping keeps a slot outside 0 to 2 within the array.
        Text* text = slots[std::clamp(entry->Slot, 0, 2)];
        if (!text)
            continue;
        text->SetText(entry->BossImage ? "<sprite name=Skull>" + entry->RoundText : entry->RoundText);
        // A boss entry is shown even without round text, because it still has its skull.
        UiKit::SetShown(text->GetNode(), entry->Visible && (entry->BossImage || !entry->RoundText.empty()));
        text->GetNode()->SetLocalScale(entry->Slot == 1 ? MiddleEntryScale : SideEntryScale);
    }
}

} // namespace quorrel
