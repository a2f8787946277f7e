#pragma once
// A scripted player for balancing runs and scenario tests. It plays the loaded world through the world's own
// board and turret shop: opens every box, merges whenever it can, keeps its strongest turrets on the attacking
// tiles and buys the best turret it can afford. It also keeps the score of the rounds it saw end.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/node.h"
#include "sim/round_score.h"

namespace quorrel {

class BoxButton;
class Enemies;
class GameBoard;
struct MergerDefinition;

// One round as the test player saw it end.
struct PlayedRound {
    int Round = 0;
    bool Won = false;
    bool Boss = false;
};

class TestPlayer {
public:
    // Frames between two batches of actions; 1 or less acts every frame.
    int FramesPerAction = 30;
    // Most merges in one batch.
    int MergesPerAction = 8;
    // Keeps the score but leaves the board as it stands: no box opened, no merge, no purchase.
    bool Frozen = false;

    TestPlayer() = default;
    ~TestPlayer();
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    // Puts the player where a returning player stands once the opening tutorial is done: the tutorial marked
    // complete, two second-level turrets (one of them attacking) and a little money. A booted game whose world
    // began with the tutorial still open enters that world again first, so no tutorial script runs; the turrets
    // come once it is back. With `world` named, the player starts there instead (entering it when it is not the
    // world being played).
    void StartAfterTutorial(const std::string& world = "");
    // True once the start is in place; the player acts only then.
    bool Ready() const { return !startPending; }

    // Once before every frame: follows the world's round ends and acts every FramesPerAction frames.
    void Frame();
    // One batch: open boxes, merge, place the strongest turrets, buy.
    void Act();

    RoundScore Score;
    std::vector<PlayedRound> Rounds;
    int Merges = 0;
    int Purchases = 0;
    // Money paid in the shop.
    double MoneySpent = 0;

private:
    static void PlaceStart();
    void Listen();
    // A world without the heads-up display has nobody to give the free box every 10 s; the player keeps that
    // box button itself there, so its runs see the game's own economy.
    void KeepFreeBoxes();
    void OnRoundEnd(bool won);
    void PlaceStrongestOnAttackingTiles();
    // The highest level the shop sells now that the active currency can pay; null when none.
    static const MergerDefinition* BestAffordable();

    WeakRef<Enemies> spawner;
    WeakRef<BoxButton> ownBoxButton;
    WeakRef<GameBoard> boxButtonBoard;
    int roundEndToken = 0;
    int64_t frames = 0;
    bool startPending = false;
    int switchesBeforeStart = 0;
};

} // namespace quorrel
