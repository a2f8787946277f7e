#pragma once
// What the board asks of controllers that live elsewhere in the world scene (pause, tutorial pointers, the
// hero, the level-up screen, reward and ad windows, the HUD). Every hook is optional: an unset hook acts as if
// that part were absent, so the board runs headless and in tests on its own. The world scene wires them.
#include <functional>
#include <string>

#include "config/game_enums.h"
#include "foundation/vector_types.h"

namespace quorrel {

class Node;
class Component;
struct MergerDefinition;

struct BoardHooks {
    // The pause set is not empty (windows, ads).
    std::function<bool()> IsPaused;
    // A prestige non-stop run is under way.
    std::function<bool()> IsPrestigeNonstop;
    // The tutorial has begun its plot-purchase chapter.
    std::function<bool()> StartedPlotPurchaseTutorial;
    // The screen point lies on the HUD's box button (its rectangle scaled by the board's scale).
    std::function<bool(Vector2 screenPoint)> IsOnBoxButton;
    // A press on empty ground: the hero shoots when it can.
    std::function<void()> HeroTryShoot;
    // Tutorial pointers: a finger dragging from one object to another, and hiding it again.
    std::function<Node*(Node* from, Node* to, int maxRepeats, float scale, float alpha)> ShowPointerDrag;
    std::function<void(Node* pointer)> HidePointer;
    // The level-up screen is showing; the new-turret screen waits for it.
    std::function<bool()> IsLevelUpScreenOpen;
    // Experience icons flying from a world point to the HUD's experience bar.
    std::function<void(int amount, Vector3 worldFrom)> EarnExperienceAnimation;
    // One merge counted for the current round's statistics.
    std::function<void()> CountMerge;
    // The base-level bonus of owned items lifts the board's lowest level; returns the lifted index.
    std::function<int(int baseIndex)> ProcessBaseLevel;
    // Seconds between the world's last save and entering it (the time away).
    std::function<float()> TimeSinceLastPlay;
    // The sprite tag of the active currency inside texts.
    std::function<std::string()> CoinString;
    // A board window was shown (true) or hidden (false); the window manager pauses the game meanwhile.
    std::function<void(Component& window, bool shown)> WindowShown;

    static BoardHooks& Get();
    // Unsets every hook (tests).
    static void Reset();
};

} // namespace quorrel
