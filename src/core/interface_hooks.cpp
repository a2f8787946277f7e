#include "core/interface_hooks.h"

#include <memory>

#include "board/board_hooks.h"
#include "board/new_item_unlocked_screen.h"
#include "board/plot_purchase.h"
#include "combat/turret_shop.h"
#include "config/config.h"
#include "core/game.h"
#include "core/game_animations.h"
#include "core/game_hooks.h"
#include "core/game_life_cycle.h"
#include "outlets/combat_outlets.h"
#include "platform/camera.h"
#include "platform/effects/particle_effect.h"
#include "platform/game_pause.h"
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

Vector2 ScreenOf(Vector3 world) {
    Camera* camera = Camera::Main();
    return camera ? camera->WorldToScreen(world) : Vector2(Screen::Width() / 2.0f, Screen::Height() / 2.0f);
}

Vector2 ScreenCentre() {
    return {Screen::Width() / 2.0f, Screen::Height() / 2.0f};
}

template <class W> W* FindWindow() {
    WindowManager* manager = WindowManager::TryInstance();
    if (!manager)
        return nullptr;
    auto it = manager->TypeToWindowMapping.find(std::type_index(typeid(W)));
    return it == manager->TypeToWindowMapping.end() ? nullptr : static_cast<W*>(it->second);
}

// Shows or hides the interface window that draws a piece of logic, when the logic opens or closes.
void Mirror(Window* window, bool shown) {
    WindowManager* manager = WindowManager::TryInstance();
    if (!manager || !window)
        return;
    if (shown)
        manager->ShowWindow(window);
    else if (window->IsOpen) {
        window->IsForcedOpen = false;
        manager->HideWindow(window);
    }
}

Color ParseColour(const std::string& hex, Color fallback) {
    Color c;
    return Color::TryParseHex(hex.c_str(), c) ? c : fallback;
}

// The game's feedback as the world's interface gives it.
class InterfaceFeedback : public FeedbackOutlet {
public:
    void PlaySound(const std::string& clip, float basePitch, PitchVariation variation) override {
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
        if (!ui || !sprayer || !ui->DynamicCanvas || !ui->MiddleRound) {
            if (onArrived)
                onArrived();
            return;
        }
        Canvas* canvas = Canvas::Of(ui->DynamicCanvas);
        Vector2 from = canvas->ScreenToLocal(ScreenOf(worldFrom));
        Vector2 to = canvas->ScreenToLocal(ui->MiddleRound->Rect()->ScreenPosition());
        sprayer->Spray(from, to, 1, "Skull", {}, std::move(onArrived), ui->DynamicCanvas, true);
    }
    void FloatingText(Vector3 worldAt, const std::string& text, const std::string& colourHex) override {
        if (ScrollingText* scrolling = ScrollingText::TryInstance())
            scrolling->SpawnText("", text, worldAt + Vector3(0, 0.6f, 0), {0, 1.0f, 0.8f},
                                 ParseColour(colourHex, Color::White()));
    }
    void FadeRoundFailOverlay(float alpha, float seconds) override {
        GameUI* ui = GameUI::TryInstance();
        if (!ui || !ui->RoundFailOverlay)
            return;
        Tweens::Kill(ui->RoundFailOverlay);
        if (seconds <= 0)
            ui->RoundFailOverlay->Colour.a = alpha;
        else
            Tweens::Fade(ui->RoundFailOverlay, alpha, seconds).SetUpdate(true);
    }
    void SetNonstopLook(bool nonstop) override {
        if (GameUI* ui = GameUI::TryInstance())
            ui->SetNonStopUi(!nonstop);
    }
    void ShowNonstopSummary(int roundNumber) override {
        if (auto* summary = FindWindow<NonstopSummaryWindow>())
            summary->DisplaySummary(roundNumber);
    }
};

void InstallBoardHooks() {
    BoardHooks& board = BoardHooks::Get();
    board.IsOnBoxButton = [](Vector2 screen) {
        GameUI* ui = GameUI::TryInstance();
        auto* rect = ui && ui->BoxButtonRoot ? ui->BoxButtonRoot->GetComponent<RectTransform>() : nullptr;
        return rect && ui->BoxButtonRoot->ActiveInHierarchy() && rect->ContainsScreenPoint(screen);
    };
    board.ShowPointerDrag = [](Node* from, Node* to, int repeats, float scale, float alpha) -> Node* {
        TutorialManager* tutorial = TutorialManager::TryInstance();
        return tutorial ? tutorial->ShowPointerDrag(from, to, repeats, scale, alpha) : nullptr;
    };
    board.HidePointer = [](Node* pointer) {
        if (TutorialManager* tutorial = TutorialManager::TryInstance())
            tutorial->HidePointer(pointer);
    };
    board.IsLevelUpScreenOpen = [] {
        LevelUpScreen* screen = LevelUpScreen::TryInstance();
        return screen && screen->IsVisible();
    };
    board.EarnExperienceAnimation = [](int amount, Vector3 worldFrom) {
        if (GameUI* ui = GameUI::TryInstance())
            ui->EarnExperienceAnimation(amount, ScreenOf(worldFrom));
    };
    board.CoinString = [] {
        GameUI* ui = GameUI::TryInstance();
        return ui ? ui->GetCoinString() : std::string("<sprite name=Coin_" + Player::ActiveCurrency().ID + ">");
    };
    board.WindowShown = [](Component& logic, bool shown) {
        if (dynamic_cast<NewItemUnlockedScreen*>(&logic))
            Mirror(FindWindow<NewItemWindow>(), shown);
        else if (dynamic_cast<PurchaseGroundTileWindow*>(&logic))
            Mirror(FindWindow<PlotPurchaseWindow>(), shown);
    };
    TurretShop::WindowShown = [](TurretShop&, bool shown) { Mirror(FindWindow<TurretShopWindow>(), shown); };
}

// A chapter without its script yet: its feature's button opens and the chapter counts as seen.
void OpenFeature(Node* GameUI::*button, bool& completed) {
    if (GameUI* ui = GameUI::TryInstance(); ui && ui->*button)
        if (LeadTutorial* lead = LeadTutorial::TryInstance())
            lead->UnlockButton(ui->*button);
    completed = true;
}

void InstallGameHooks() {
    GameHooks& hooks = GameHooks::Get();
    hooks.SetCoinIcon = [](const std::string& currency) {
        if (GameUI* ui = GameUI::TryInstance(); ui && ui->CoinImage)
            ui->CoinImage->Sprite = "Coin_" + currency;
    };
    hooks.InitializeUi = [] {
        if (GameLifeCycle* lifeCycle = GameLifeCycle::TryInstance())
            lifeCycle->OnBeforeWorldUnload = [] {
                if (ScrollingText* scrolling = ScrollingText::TryInstance())
                    scrolling->KillAll();
                if (SpriteSprayer* sprayer = SpriteSprayer::TryInstance())
                    sprayer->KillAll();
            };
        if (GameUI* ui = GameUI::TryInstance())
            ui->Initialize();
        if (LevelUpScreen* screen = LevelUpScreen::TryInstance()) {
            screen->ScreenHooks.IsNewTurretScreenOpen = [] {
                NewItemUnlockedScreen* item = NewItemUnlockedScreen::TryInstance();
                return item && item->IsOpen;
            };
            screen->ScreenHooks.PlaySound = [](const std::string& clip) { SoundEffects::PlayAtPitch(clip, 1); };
            screen->ScreenHooks.ShowWindow = [](LevelUpScreen&) {
                if (auto* window = FindWindow<LevelUpWindow>()) {
                    Mirror(window, true);
                    window->IsForcedOpen = true;
                }
            };
        }
    };
    hooks.UpdateUi = [] {
        if (GameUI* ui = GameUI::TryInstance())
            ui->UpdateUI();
    };
    hooks.InitializeWindows = [] {
        if (WindowManager* manager = WindowManager::TryInstance())
            manager->Initialize();
    };
    hooks.UpdateWindows = [](float dt) {
        if (WindowManager* manager = WindowManager::TryInstance())
            manager->UpdateWindowManager(dt);
    };
    hooks.TryStartOpeningTutorial = [] {
        if (LeadTutorial* lead = LeadTutorial::TryInstance())
            lead->TryStartTutorial();
    };
    // Until the feature chapters have their scripts, a due chapter of a feature that already plays opens its
    // button and counts as seen, so the chain goes on to the next one; the others wait for their features.
    hooks.StartTutorial = [](GameHooks::Chapter chapter) {
        auto& global = Player::GlobalData;
        switch (chapter) {
        case GameHooks::Chapter::Hero:
            global.HeroTutorialCompleted = true;
            break;
        case GameHooks::Chapter::Shop:
            if (GameUI* ui = GameUI::TryInstance(); ui && ui->ShopButtonRoot)
                if (LeadTutorial* lead = LeadTutorial::TryInstance())
                    lead->UnlockButton(ui->ShopButtonRoot);
            global.ShopTutorialCompleted = true;
            break;
        case GameHooks::Chapter::Prestige:
            OpenFeature(&GameUI::PrestigeButtonRoot, global.PrestigeTutorialCompleted);
            break;
        case GameHooks::Chapter::PrestigeShop:
            OpenFeature(&GameUI::PrestigeButtonRoot, global.PrestigeShopTutorialCompleted);
            break;
        case GameHooks::Chapter::Worlds:
            OpenFeature(&GameUI::WorldButtonRoot, global.WorldsTutorialCompleted);
            break;
        case GameHooks::Chapter::DailyRewards:
            if (GameUI* ui = GameUI::TryInstance())
                if (LeadTutorial* lead = LeadTutorial::TryInstance())
                    lead->UnlockButton(ui->DailyRewardButtonRoot);
            global.DailyRewardsTutorialCompleted = true;
            break;
        case GameHooks::Chapter::Boosts:
            if (GameUI* ui = GameUI::TryInstance())
                if (LeadTutorial* lead = LeadTutorial::TryInstance())
                    lead->UnlockButton(ui->BoostsButtonRoot);
            // The chapter hands out a first boost to try.
            if (global.BoostInventory.empty())
                BoostsHandler().HandlePurchase("", "tutorial_boost");
            global.BoostsTutorialCompleted = true;
            break;
        default:
            break;
        }
    };
}

void InstallPlayerHooks() {
    PlayerHooks& player = Player::Hooks();
    player.PlayGemAnimation = [](int amount) {
        if (GameUI* ui = GameUI::TryInstance())
            ui->EarnGemsAnimation(amount, ScreenCentre());
    };
    player.ShowWarningMessage = [](const std::string& text) {
        if (MessagePopup* popup = MessagePopup::TryInstance())
            popup->ShowMessage(text, MessageLevel::WARNING, "");
    };
}

} // namespace

void InstallInterface() {
    FeedbackOutlet::SetCurrent(std::make_shared<InterfaceFeedback>());
    InstallBoardHooks();
    InstallGameHooks();
    InstallPlayerHooks();
}

} // namespace quorrel
