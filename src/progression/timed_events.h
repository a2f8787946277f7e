#pragma once
// Timed events: special worlds open between the start and end times of the "Events" sheet. Events decides which
// event runs and which one comes next, keeps the event timers' state that the heads-up display shows, opens the
// event world to the player and grants the event's reward items for won rounds there. One lives in each world
// scene; at most one event runs at a time.
#include <memory>
#include <string>
#include <vector>

#include "config/definitions.h"
#include "platform/node.h"
#include "platform/singleton.h"
#include "progression/game_event.h"
#include "progression/player_records.h"

namespace quorrel {

class Events : public Singleton<Events> {
public:
    static constexpr const char* RewardSource = "Event Reward";
    // How far ahead an upcoming event is announced.
    static constexpr double DefaultMaxEventTimer = 3 * 24 * 3600.0;

    const EventData* CurrentEvent = nullptr;
    const EventData* NextEvent = nullptr;
    // The loaded record of the running event's world, when there is one.
    std::shared_ptr<PlayerWorldData> EventWorld;
    double MaxEventTimer = DefaultMaxEventTimer;
    // The remaining time of the running event, as the timers show it.
    std::string CurrentFormattedTime;

    // What the heads-up display shows: the shop timer (root and text), the event timer in an event world and
    // the hint pointing a new player to the event.
    bool EventShopTimerShown = false;
    bool EventTimerShown = false;
    bool ActiveEventBubbleShown = false;
    // Fired when the running or the next event changed; the world map rebuilds then.
    GameEvent<> OnEventsChanged;

    // Re-evaluates the events and follows the world's round ends and world switches while this scene lives.
    void Initialize(GameEvent<bool>& roundEnd, Component* roundEndOwner, GameEvent<>& worldSwitched,
                    Component* worldSwitchedOwner);
    void ReifyCurrentEvents();
    // Once per frame.
    void UpdateEvents();
    // Travels to the running event's world.
    void TeleportToCurrentWorld();

    // A round of the current world ended (before its counter moves on).
    void OnRoundEnd(bool won);
    void OnWorldSwitched();

    // The event the rewards window shows: the running one, else the next one.
    const EventData* ShownEvent() const { return CurrentEvent ? CurrentEvent : NextEvent; }
    // The verb of the rewards window's timer: "Ends", "Starts" or empty.
    std::string TimerVerb() const;
    // Seconds until the shown event ends (running) or starts (next); 0 without one.
    double SecondsLeft() const;

    void OnDestroy() override;

private:
    struct Subscription {
        WeakRef<Component> Owner;
        GameEvent<bool>* RoundEnd = nullptr;
        GameEvent<>* Switched = nullptr;
        int Token = 0;
    };
    std::vector<Subscription> subscriptions;
    static bool InEventWorld();
};

// The lower anchor of a reward entry's progress bar: the share of the way from the previous reward's round to
// this one still ahead, clamped to 0..1. Two rows with the same round count as reached once passed.
float EventRewardBarAnchor(int progress, int previousRound, int round);

} // namespace quorrel
