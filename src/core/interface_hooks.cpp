/*
 * Implements the three outlets through which board, battle and progression code reach the
 * interface, and installs them as the current ones. The outlets hold no state: each call looks up
 * the live singleton or window it needs and forwards to it, so the order in which scene objects
 * appear or vanish does not matter to them. When the target is absent, most calls do nothing or
 * return a neutral value such as false, zero or null. World positions pass through the main camera
 * to become screen positions, and logic that opens or closes is mirrored onto its window through
 * the WindowManager.
 */
#include "core/interface_hooks.h"

#include <memory>

#include "board/game_board.h"
#include "board/new_item_unlocked_screen.h"
#include "board/plot_purchase.h"
#include "combat/board_item_handlers.h"
#include "combat/enemies.h"
#include "combat/hero_dude.h"
#include "combat/round_tracking.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "foundation/vx.h"
#include "outlets/board_outlet.h"
#include "outlets/call_trace.h"
#include "outlets/combat_outlets.h"
#include "outlets/world_outlet.h"
#include "platform/camera.h"
#include "platform/effects/particle_effect.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/canvas.h"
#include "progression/item_handlers.h"
#include "progression/level_up_screen.h"
#include "progression/player.h"
#include "tutorial/lead_tutorial.h"
#include "tutorial/tutorial_manager.h"
#include "ui/feedback_effects.h"
#include "ui/game_ui.h"
#include "ui/game_windows.h"
#include "ui/interface_scene.h"
#include "ui/prestige_windows.h"
#include "ui/window_manager.h"

namespace quorrel {

namespace {

// Falls back to the middle of the screen when there is no main camera, so callers still get a
// usable start point: on a 1080 by 1920 screen that is (540, 960).
Vector2 ScreenOf(Vector3 world) {
    Camera* camera = Camera::Main();
    return camera ? camera->WorldToScreen(world) : Vector2(Screen::Width() / 2.0f, Screen::Height() / 2.0f);
}

Vector2 ScreenCentre() {
    return {Screen::Width() / 2.0f, Screen::Height() / 2.0f};
}

// Null when there is no window manager, so callers test the result or hand it to Mirror, which
// accepts null.
template <class W> W* FindWindow() {
    WindowManager* manager = WindowManager::TryInstance();
    if (!manager)
        return nullptr;
    return manager->TryGetWindow<W>();
}

// Shows or hides the interface window that draws a piece of logic, when the logic opens or closes.
void Mirror(Window* window, bool shown) {
    WindowManager* manager = WindowManager::TryInstance();
    // Lets callers pass FindWindow's result straight in without checking it first.
    if (!manager || !window)
        return;
    if (shown)
        manager->ShowWindow(window);
    else if (window->IsOpen || manager->Queue.IsWaiting(window)) {
        // Reached when the window is open or still waiting in the queue, since its logic may close
        // before its turn comes; a window in neither state is left alone. The forced flag is
        // dropped first, so HideWindow finds a window that is no longer marked as forced open.
        window->IsForcedOpen = false;
        manager->HideWindow(window);
    }
}

// Text that does not parse gives the fallback, whatever the failed attempt may have left in the
// local colour.
Color ParseColour(const std::string& hex, Color fallback) {
    Color c;
    return Color::TryParseHex(hex.c_str(), c) ? c : fallback;
}

// The game's feedback as the world's interface gives it.
class InterfaceFeedback : public FeedbackOutlet {
public:
    void PlaySound(const std::string& clip, float basePitch, PitchVariation variation) override {
        // None plays the clip at exactly the base pitch; the other two hand the base pitch over
        // together with a style that varies it.
        switch (variation) {
        case PitchVariation::None:
            SoundEffects::PlayAtPitch(clip, basePitch);
            break;
        case PitchVariation::Ascending:
            SoundEffects::PlayOneShot(clip, basePitch, PerturbStyle::Ascending);
            break;
        case PitchVariation::Random:
            SoundEffects::PlayOneShot(clip, basePitch, PerturbStyle::Random);
            break;
        }
    }
    void ShowMessage(MessageLevel level, const std::string& title, const std::string& text) override {
        // The level is converted by its number, so the outlet's enum and the interface's must keep
        // matching values; inserting a level in just one of them would change how messages appear.
        if (MessagePopup* popup = MessagePopup::TryInstance())
            popup->ShowMessage(title, quorrel::MessageLevel(int(level)), text);
    }
    void Explosion(Vector3 position, Vector3 scale) override {
        if (GameAnimations* animations = GameAnimations::TryInstance())
            animations->DoExplosion(position, scale);
    }
    void Puff(Vector3 position, Vector3 scale) override {
        if (GameAnimations* animations = GameAnimations::TryInstance())
            animations->DoPuff(position, scale);
    }
    void TapEffect(Vector2 screen) override {
        GameUI* ui = GameUI::TryInstance();
        if (!ui || !ui->TapEffect)
            return;
        Canvas* canvas = Canvas::Of(ui->TapEffect->GetNode());
        // The effect is placed in its canvas's local coordinates; without a canvas the screen
        // point is passed on unchanged.
        Vector2 at = canvas ? canvas->ScreenToLocal(screen) : screen;
        ui->TapEffect->PlayTapEffect(at.x, at.y, {});
    }
    void Smoke(Vector3 position) override {
        ScrollingText* holder = ScrollingText::TryInstance();
        Node* node = Node::Create("Smoke", holder ? holder->GetNode() : nullptr);
        node->SetPosition(position + Vector3(0, 0.3f, 0));
        auto* effect = node->AddComponent<ParticleEffect>();
        effect->Kind = EffectKind::Smoke;
        effect->Duration = 1.1f;
        effect->Size = 1.1f;
        effect->Count = 7;
        effect->Colour = {0.85f, 0.85f, 0.85f, 1};
        effect->Seed = uint32_t(position.x * 1000 + position.z * 7919);
        // This method keeps no pointer to the node it creates, so the effect itself has to remove
        // it when it ends.
        effect->DestroyOnEnd = true;
    }
    void FlyCoin(Vector3 worldFrom) override {
        if (GameUI* ui = GameUI::TryInstance())
            ui->EarnMoneyAnimation(1, ScreenOf(worldFrom), 1);
    }
    void FlyGems(Vector3 worldFrom, int amount) override {
        if (GameUI* ui = GameUI::TryInstance())
            ui->EarnGemsAnimation(amount, ScreenOf(worldFrom));
    }
    void FlySkull(Vector3 worldFrom, std::function<void()> onArrived) override {
        GameUI* ui = GameUI::TryInstance();
        SpriteSprayer* sprayer = SpriteSprayer::TryInstance();
        // The arrival callback still runs, at once, when the flight cannot be drawn. Game logic
        // that waits for the skull to land would otherwise never continue in a world without its
        // interface.
        if (!ui || !sprayer || !ui->DynamicCanvas || !ui->MiddleRound) {
            if (onArrived)
                onArrived();
            return;
        }
        Canvas* canvas = Canvas::Of(ui->DynamicCanvas);
        // Both ends of the flight are converted to the local space of DynamicCanvas, the node
        // handed to the sprayer below. The start goes from world to screen to canvas, while the
        // goal is already a screen position and needs just the last step.
        Vector2 from = canvas->ScreenToLocal(ScreenOf(worldFrom));
        Vector2 to = canvas->ScreenToLocal(ui->MiddleRound->Rect()->ScreenPosition());
        sprayer->Spray(from, to, 1, "Skull", {}, std::move(onArrived), ui->DynamicCanvas, true);
    }
    void FloatingText(Vector3 worldAt, const std::string& text, const std::string& colourHex) override {
        // The text starts 0.6 units above the given point, so (1, 0, 2) becomes (1, 0.6, 2). A
        // colour that does not parse is drawn in white.
        if (ScrollingText* scrolling = ScrollingText::TryInstance())
            scrolling->SpawnText("", text, worldAt + Vector3(0, 0.6f, 0), {0, 1.0f, 0.8f},
                                 ParseColour(colourHex, Color::White()));
    }
    void FadeRoundFailOverlay(float alpha, float seconds) override {
        GameUI* ui = GameUI::TryInstance();
        if (!ui || !ui->RoundFailOverlay)
            return;
        // Stops a fade that is still running; it would otherwise go on changing the alpha set here
        // and fight with the new value.
        Tweens::Kill(ui->RoundFailOverlay);
        // Zero or negative seconds sets the alpha immediately, without a tween.
        if (seconds <= 0)
            ui->RoundFailOverlay->Colour.a = alpha;
        else
            Tweens::Fade(ui->RoundFailOverlay, alpha, seconds).SetUpdate(true);
    }
    void SetNonstopLook(bool nonstop) override {
        // The flag is passed on negated: nonstop being true calls SetNonStopUi with false.
        if (GameUI* ui = GameUI::TryInstance())
            ui->SetNonStopUi(!nonstop);
    }
    void ShowNonstopSummary(int roundNumber) override {
        if (auto* window = FindWindow<NonstopSummaryWindow>())
            window->DisplaySummary(roundNumber);
        else
            Vx::LogError("The window manager has no NonstopSummaryWindow");
    }
    void MoneyEarnedAtBoxButton(double amount) override {
        GameUI* ui = GameUI::TryInstance();
        if (!ui)
            return;
        Node* button = ui->BoxButtonRoot;
        auto* rect = button ? button->GetComponent<RectTransform>() : nullptr;
        // The coins start from the box button, or from the middle of the screen when the button or
        // its RectTransform is missing, so the earning is still animated.
        ui->EarnMoneyAnimation(amount, rect ? rect->ScreenPosition() : ScreenCentre());
    }
    void GemsEarned(int amount) override {
        if (GameUI* ui = GameUI::TryInstance())
            ui->EarnGemsAnimation(amount, ScreenCentre());
    }
};

// What the board asks of the world above it: the tutorial's pointers and chapter, the hero, the HUD, the reward
// and board windows, the round statistics, the items' base-level bonus and the time away.
class WorldBoard : public BoardOutlet {
public:
    bool IsPrestigeNonstop() override {
        Enemies* enemies = Enemies::TryInstance();
        return enemies && enemies->IsPrestigeNonstop;
    }
    bool StartedPlotPurchaseTutorial() override {
        LeadTutorial* tutorial = LeadTutorial::TryInstance();
        return tutorial && tutorial->StartedPlotPurchaseTutorial;
    }
    bool IsOnBoxButton(Vector2 screen) override {
        GameUI* ui = GameUI::TryInstance();
        auto* rect = ui && ui->BoxButtonRoot ? ui->BoxButtonRoot->GetComponent<RectTransform>() : nullptr;
        // A point inside the rectangle is not enough: the button must also be active in the
        // hierarchy, so a hidden button does not claim the point.
        return rect && ui->BoxButtonRoot->ActiveInHierarchy() && rect->ContainsScreenPoint(screen);
    }
    void HeroTryShoot() override {
        // Aims at the pointer position read at the moment of the call, as the outlet's caller
        // passes none.
        if (HeroDude* hero = HeroDude::TryInstance())
            hero->TryShoot(Input::PointerPosition());
    }
    Node* ShowPointerDrag(Node* from, Node* to, int repeats, float scale, float alpha) override {
        TutorialManager* tutorial = TutorialManager::TryInstance();
        // The caller gets null when there is no TutorialManager; otherwise the node is what it can
        // later give to HidePointer.
        return tutorial ? tutorial->ShowPointerDrag(from, to, repeats, scale, alpha) : nullptr;
    }
    void HidePointer(Node* pointer) override {
        if (TutorialManager* tutorial = TutorialManager::TryInstance())
            tutorial->HidePointer(pointer);
    }
    void ShowReward(const BoardReward& reward) override {
        if (auto* dialog = FindWindow<DialogWindow>())
            dialog->ShowDialog(reward.Title, reward.Text);
    }
    void EarnExperienceAnimation(int amount, Vector3 worldFrom) override {
        if (GameUI* ui = GameUI::TryInstance())
            ui->EarnExperienceAnimation(amount, ScreenOf(worldFrom));
    }
    void CountMerge() override {
        if (RoundTracking* tracking = RoundTracking::TryInstance())
            tracking->CurrentRound.MergesToComplete += 1;
    }
    int ProcessBaseLevel(int baseIndex) override { return IncreaseBaseLevelTurretsHandler::Process(baseIndex); }
    float TimeSinceLastPlay() override {
        Game* game = Game::TryInstance();
        // Without a Game the answer is zero, which reads as no time away.
        return game ? game->TimeSinceLastPlay : 0.0f;
    }
    std::string CoinString() override {
        GameUI* ui = GameUI::TryInstance();
        // Without a GameUI the sprite tag is built here from the active currency: an ID of "Gold"
        // names the sprite Coin_Gold.
        return ui ? ui->GetCoinString() : std::string("<sprite name=Coin_" + Player::ActiveCurrency().ID + ">");
    }
    void WindowShown(Component& logic, bool shown) override {
        // The logic's runtime type picks its window, and the first match wins, so a class derived
        // from one listed here would need its test placed before its base. A new kind of board
        // window needs its own branch, or opening and closing it just logs the error below.
        if (dynamic_cast<NewItemUnlockedScreen*>(&logic))
            Mirror(FindWindow<NewItemWindow>(), shown);
        else if (dynamic_cast<PurchaseGroundTileWindow*>(&logic))
            Mirror(FindWindow<PlotPurchaseWindow>(), shown);
        else if (dynamic_cast<TurretShop*>(&logic))
            Mirror(FindWindow<TurretShopWindow>(), shown);
        else
            Vx::LogError("A board window without an interface window was % shown", shown ? "" : "un");
    }
};

// What the player's records and the modifiers ask of the world: the round's kill money, the board's next tile
// and the level-up window.
class WorldProgress : public WorldOutlet {
public:
    double MonsterReward() override {
        Enemies* enemies = Enemies::TryInstance();
        // With no Enemies in the world the kill money is zero, so amounts derived from it must
        // cope with that.
        return enemies ? enemies->CalculateMonsterReward() : 0.0;
    }
    int EnemyCount() override {
        Enemies* enemies = Enemies::TryInstance();
        return enemies ? enemies->CalculateEnemyCount(-1) : 0;
    }
    bool AddNextTile() override {
        GameBoard* board = GameBoard::TryInstance();
        // False can mean that there is no board as well as that the board added no tile.
        return board && board->AddNextTile(true);
    }
    bool IsNewTurretScreenOpen() override {
        NewItemUnlockedScreen* item = NewItemUnlockedScreen::TryInstance();
        return item && item->IsOpen;
    }
    void ShowLevelUpWindow(LevelUpScreen&) override {
        if (auto* window = FindWindow<LevelUpWindow>()) {
            Mirror(window, true);
            // Marks the window after asking for it to be shown; Mirror's closing path clears the
            // same flag before it hides a window.
            window->IsForcedOpen = true;
        }
    }
};

} // namespace

// Each call replaces all three outlets with new objects, and as these hold no state, repeating it
// loses nothing. ResetProcessState sets the same outlets back to null, so the interface is
// disconnected after a reset until this runs again.
void InstallInterface() {
    FeedbackOutlet::SetCurrent(std::make_shared<InterfaceFeedback>());
    BoardOutlet::SetCurrent(std::make_shared<WorldBoard>());
    WorldOutlet::SetCurrent(std::make_shared<WorldProgress>());
}

} // namespace quorrel
