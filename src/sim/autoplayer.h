#pragma once
// A balancing tool that plays a world on its own inside the running game: it opens boxes, merges turrets, buys in
// the turret shop, asks for new boxes and answers ad offers at random, while the wave spawner's bot loop starts
// the rounds back to back. Switched off it does nothing and the normal round loop runs.
#include <cstdint>
#include <string_view>

#include "platform/node.h"
#include "platform/singleton.h"
#include "sim/round_score.h"

namespace quorrel {

class Enemies;
class GameBoard;
class GroundTile;
class Merger;

// What the scene sets on the autoplayer.
struct AutoplayerSettings {
    bool SwitchedOn = false;
    float ActionDelay = 0.5f;    // seconds between two action batches
    bool PlayAnimations = false; // whether its merges play their animations
    float AdWatchChance = 0.5f;  // probability of accepting an ad offer

    // Sets the field of that name (ActionDelay, PlayAnimations, AdWatchChance) from its text as sheet cells
    // read; false for another name. Throws CsvValueError for a value that does not convert.
    bool SetField(std::string_view name, std::string_view value);
};

class Autoplayer : public Singleton<Autoplayer> {
public:
    // The scene data every new world scene gives its autoplayer; the booted game sets it from its options.
    static inline AutoplayerSettings SceneData;

    bool SwitchedOn = false;
    float ActionDelay = 0.5f;
    bool PlayAnimations = false;
    float AdWatchChance = 0.5f;
    float actionTimer = 0;
    bool adWatchDecided = false;

    // What it did, and the rounds it saw the bot loop win and lose.
    RoundScore Score;
    int Batches = 0;
    int Merges = 0;
    int Moves = 0;
    int Purchases = 0;
    int BoxPresses = 0;
    int AdsWatched = 0;
    int AdsDeclined = 0;
    int DialogsClosed = 0;

    void Awake() override;
    // Once per frame from the game controller, after the waves.
    void Play(float dt);
    // True while it plays: switched on and active.
    bool Playing() const { return SwitchedOn && IsActiveAndEnabled(); }

    // The parts of one batch, in their order.
    void CheckAdOffer();
    // A reward's dialog or the rewards window waits for its button while it pauses the game; the autoplayer
    // presses it as a person would, or the game would stay paused for good after a rewarded ad.
    void CloseRewardDialogs();
    void RunBatch();
    bool MergeOnce(GameBoard& board);
    bool Buy(GameBoard& board);
    void PressBoxButton();

private:
    // With no merge to make, one waiting turret goes to the attack: onto a free attacking tile, or in place of a
    // weaker attacking turret.
    bool MoveToAttack(GameBoard& board);
    void FollowRounds();

    WeakRef<Enemies> followed;
    int lastRound = 0;
    float lastBotDelay = 0;
    bool lastRoundBegun = false;
    bool noBoxButtonSaid = false;
};

} // namespace quorrel
