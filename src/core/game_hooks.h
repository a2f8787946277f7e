#pragma once
// The per-world calls the game controller makes in its fixed orders, supplied by the subsystems that own them
// when the world scene is built. The controller owns the order; each subsystem owns what its call does. A call
// nobody supplied is skipped.
#include <functional>
#include <string>

namespace quorrel {

struct GameHooks {
    using Call = std::function<void()>;
    using FrameCall = std::function<void(float dt)>;

    // Game.Initialize, in order.
    std::function<void(const std::string& currency)> SetCoinIcon;
    Call InitializeUi, InitializeEffects, InitializeRemoteLogging, InitializeAudio, InitializeMap,
        InitializePrestige, InitializeRoundTracking,
        InitializeSupercharging, InitializeHero;
    Call FillBoardWithLowestMerger;
    Call InitializeWindows, TryStartOpeningTutorial, InitializeEvents;
    Call ForceOpenChangeLog;

    // GameFrame, in order.
    std::function<bool()> IsMergerSelected;
    FrameCall UpdateBoard, UpdateHero, VisualUpdateMergers;
    Call UpdateUi;
    FrameCall UpdateEnemies;
    FrameCall Autoplay, TrackRounds, UpdateWindows;
    Call UpdateEvents;
    // The feature tutorials the tutorial check starts, and what it asks of the board and the shop.
    enum class Chapter { Hero, Shop, DailyRewards, PlotPurchase, Boosts, Prestige, PrestigeShop, Worlds };
    std::function<void(Chapter)> StartTutorial;
    Call CheckEventTutorial;
    Call UnlockWorldButton;
    std::function<int()> CurrentHighestMerger;
    std::function<int()> EmptyTileCount;
    std::function<int()> GroundTileCount;
    std::function<double(int mergerIndex)> ShopCost;

    // DoGlobalSave, in order (modifiers first, the player records last, both by the controller itself).
    Call PrestigeBeforeSave, BoardBeforeSave;


    static GameHooks& Get();
    static void Reset();

    static void Run(const Call& call) {
        if (call)
            call();
    }
    static void RunFrame(const FrameCall& call, float dt) {
        if (call)
            call(dt);
    }
};

} // namespace quorrel
