/*
 * Chooses which configured event is running and which comes next, keeps the related display flags
 * up to date, and pays event rewards for won rounds. ReifyCurrentEvents does the choosing from the
 * clock; UpdateEvents calls it again once the chosen event no longer fits the time, then fires
 * OnEventsChanged. Initialize makes the first choice and subscribes to round ends and world
 * switches, and OnDestroy undoes the subscriptions. CurrentEvent and NextEvent point into
 * Config::Events, so those entries must stay in place while they are held.
 */
#include "progression/timed_events.h"

#include <algorithm>
#include <limits>

#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"
#include "progression/world_travel.h"

namespace quorrel {

bool Events::InEventWorld() {
    // The id is checked first so that GetWorld is asked only about a known world.
    return Config::IsWorld(Player::WorldId) && Config::GetWorld(Player::WorldId).IsEventWorld;
}

void Events::Initialize(GameEvent<bool>& roundEnd, Component* roundEndOwner, GameEvent<>& worldSwitched,
                        Component* worldSwitchedOwner) {
    ReifyCurrentEvents();
    // The callbacks hold a weak reference, so one that fires after this object is gone does
    // nothing.
    WeakRef<Events> self(this);
    Subscription ended;
    ended.Owner = WeakRef<Component>(roundEndOwner);
    ended.RoundEnd = &roundEnd;
    ended.Token = roundEnd.Subscribe([self](bool won) {
        if (Events* events = self.Get())
            events->OnRoundEnd(won);
    });
    subscriptions.push_back(ended);
    Subscription switched;
    switched.Owner = WeakRef<Component>(worldSwitchedOwner);
    switched.Switched = &worldSwitched;
    switched.Token = worldSwitched.Subscribe([self] {
        if (Events* events = self.Get())
            events->OnWorldSwitched();
    });
    subscriptions.push_back(switched);
}

void Events::OnDestroy() {
    for (const Subscription& subscription : subscriptions) {
        // RoundEnd and Switched are raw pointers to events that live with their owner. Once the
        // owner is gone they must not be followed, and there is nothing left to unsubscribe from.
        if (!subscription.Owner)
            continue;
        if (subscription.RoundEnd)
            subscription.RoundEnd->Unsubscribe(subscription.Token);
        if (subscription.Switched)
            subscription.Switched->Unsubscribe(subscription.Token);
    }
    subscriptions.clear();
}

// Rebuilds the choice from scratch. An event counts as running from StartTime through EndTime,
// both included. A next event can be chosen while another is running, as the two are picked
// independently.
void Events::ReifyCurrentEvents() {
    const double now = VxTime::GetSeconds();
    CurrentEvent = nullptr;
    // An ended or replaced upcoming event must not linger: it would be announced as starting after its end.
    NextEvent = nullptr;
    EventShopTimerShown = false;
    ActiveEventBubbleShown = false;
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& [id, event] : Config::Events) {
        if (now > event.EndTime)
            continue;
        if (now < event.StartTime) {
            // Of the events announced within MaxEventTimer, the one starting first comes next.
            if (event.StartTime < earliest && event.StartTime - now < MaxEventTimer) {
                NextEvent = &event;
                earliest = event.StartTime;
            }
            continue;
        }
        // The first running event met in Config::Events wins; an overlapping one is logged and
        // ignored.
        if (CurrentEvent) {
            Vx::LogError(
                Vx::MakeLogString("Cannot run multiple events. \nRunning: % \nTried: %", CurrentEvent->EventId, id));
            continue;
        }
        const bool inEventWorld = InEventWorld();
        // An event world of another event is left for the last regular world; the running event's own world
        // keeps its player.
        if (inEventWorld && Player::WorldId != event.WorldId)
            WorldTravel::Current().SwitchToWorld(Player::GlobalData.LastPlayedWorld);
        Vx::LogWarning("Starting event: " + id);
        CurrentEvent = &event;
        auto loaded = Player::LoadedWorlds.find(event.WorldId);
        EventWorld = loaded != Player::LoadedWorlds.end() ? loaded->second : nullptr;
        // The search keeps the world from being added again each time the same event is picked.
        auto& unlocked = Player::GlobalData.UnlockedWorlds;
        if (std::find(unlocked.begin(), unlocked.end(), event.WorldId) == unlocked.end())
            unlocked.push_back(event.WorldId);
        ActiveEventBubbleShown =
            !inEventWorld && EventWorld && EventWorld->RoundNumber <= 1 && Player::GlobalData.WorldsTutorialCompleted;
        EventShopTimerShown = true;
    }
}

void Events::UpdateEvents() {
    if (!GameSettings::Instance().EventsEnabled)
        return;
    const double now = VxTime::GetTime();
    if (Player::GlobalData.UnlockedWorldButton) {
        if (CurrentEvent) {
            EventShopTimerShown = true;
            // A clock set back before the start makes the event not yet running again.
            if (CurrentEvent->EndTime - now > 0 && now >= CurrentEvent->StartTime) {
                CurrentFormattedTime = VxTime::MakeLetterDHMS(CurrentEvent->EndTime - now, 2, false);
                return;
            }
            ReifyCurrentEvents();
            OnEventsChanged.Fire();
            return;
        }
        if (NextEvent) {
            // The announced event is still ahead, so nothing changes. Once its start is reached,
            // the choice below turns it into the current event.
            if (NextEvent->StartTime > now && NextEvent->EndTime >= now)
                return;
            ReifyCurrentEvents();
            OnEventsChanged.Fire();
            return;
        }
    }
    // Reached when the world button is still locked, or when there is neither a running nor a
    // coming event.
    EventShopTimerShown = false;
}

void Events::OnWorldSwitched() {
    if (!CurrentEvent) {
        EventTimerShown = false;
        return;
    }
    auto loaded = Player::LoadedWorlds.find(CurrentEvent->WorldId);
    // If the event's world isn't loaded, the earlier EventWorld value stays.
    if (loaded != Player::LoadedWorlds.end())
        EventWorld = loaded->second;
    EventTimerShown = InEventWorld();
}

void Events::OnRoundEnd(bool won) {
    if (!CurrentEvent || !won || Player::WorldId != CurrentEvent->EventId)
        return;
    PlayerWorldData& world = *Player::WorldData;
    // With a best round of 12, winning round 9 again stops here, while winning round 12 itself
    // goes on to the checks below.
    const int round = world.RoundNumber;
    // Rounds replayed below the best one (after a boss set-back) earn nothing again.
    if (world.HighestRoundAchieved > round)
        return;
    // Several rows may name the same round, and all of them are paid together. Gathering them
    // first also keeps rounds without a reward out of GivenEventRewards.
    std::vector<const EventRewardItem*> rows;
    for (const EventRewardItem& row : CurrentEvent->Rewards)
        if (row.Round == round)
            rows.push_back(&row);
    if (rows.empty())
        return;
    auto& given = world.GivenEventRewards;
    if (std::find(given.begin(), given.end(), round) != given.end())
        return;
    // Recorded before anything is handed out, so the round pays at most once even if an item fails
    // or a handler causes this method to run again.
    given.push_back(round);
    RewardHandlers* handlers = RewardHandlers::Instance();
    for (const EventRewardItem* row : rows) {
        auto item = Config::Items.find(row->ItemId);
        Vx::Assert(item != Config::Items.end(), "Couldn't find item: " + row->ItemId);
        std::vector<std::string> failed;
        if (item != Config::Items.end() && handlers)
            handlers->GiveItem(item->second, failed, RewardSource);
    }
}

void Events::TeleportToCurrentWorld() {
    if (!CurrentEvent)
        return;
    WorldTravel::Travel(CurrentEvent->WorldId);
}

std::string Events::TimerVerb() const {
    if (CurrentEvent)
        return "Ends";
    return NextEvent ? "Starts" : "";
}

// Counts towards the same moment TimerVerb names: the end of the running event, else the start of
// the next. It stops at zero while the clock has passed that moment and UpdateEvents has yet to
// choose again.
double Events::SecondsLeft() const {
    const double now = VxTime::GetTime();
    if (CurrentEvent)
        return std::max(0.0, CurrentEvent->EndTime - now);
    if (NextEvent)
        return std::max(0.0, NextEvent->StartTime - now);
    return 0;
}

// Runs from 1 at previousRound down to 0 at round. From 10 to 20 with progress 13 it is 1 - 3/10 =
// 0.7; progress 25 would give -0.5 and is clamped to 0.
float EventRewardBarAnchor(int progress, int previousRound, int round) {
    const int span = round - previousRound;
    // Avoids dividing by zero when both rounds are equal, and a reversed scale when they are out
    // of order; the bar is then simply full or empty.
    if (span <= 0)
        return progress >= round ? 0.0f : 1.0f;
    float anchor = 1.0f - float(progress - previousRound) / float(span);
    return std::clamp(anchor, 0.0f, 1.0f);
}

} // namespace quorrel
