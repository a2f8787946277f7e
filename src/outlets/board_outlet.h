#pragma once
// What the board asks of controllers above it in the world scene (tutorial pointers, the hero, the HUD, reward
// and board windows, round statistics, items). The null object answers as if that part were absent, so the
// board runs on its own in tests; the booted game installs the real one.
#include <string>

#include "config/game_enums.h"
#include "foundation/vector_types.h"
#include "outlets/outlet_slot.h"

namespace quorrel {

class Node;
class Component;

// A line for the reward window: title, text, icon and the kind of reward shown.
struct BoardReward {
    std::string Title;
    std::string Text;
    std::string Icon;
    HandlerType Type = HandlerType::MONEY;
};

class BoardOutlet {
public:
    virtual ~BoardOutlet() = default;

    // A prestige non-stop run is under way.
    virtual bool IsPrestigeNonstop() { return false; }
    // The tutorial has begun its plot-purchase chapter.
    virtual bool StartedPlotPurchaseTutorial() { return false; }
    // The screen point lies on the HUD's box button.
    virtual bool IsOnBoxButton(Vector2 screenPoint) { return false; }
    // A press on empty ground: the hero shoots when it can.
    virtual void HeroTryShoot() {}
    // Tutorial pointers: a finger dragging from one object to another, and hiding it again.
    virtual Node* ShowPointerDrag(Node* from, Node* to, int maxRepeats, float scale, float alpha) { return nullptr; }
    virtual void HidePointer(Node* pointer) {}
    virtual void ShowReward(const BoardReward& reward) {}
    // Experience icons flying from a world point to the HUD's experience bar.
    virtual void EarnExperienceAnimation(int amount, Vector3 worldFrom) {}
    // One merge counted for the current round's statistics.
    virtual void CountMerge() {}
    // The base-level bonus of owned items lifts the board's lowest level; returns the lifted index.
    virtual int ProcessBaseLevel(int baseIndex) { return baseIndex; }
    // Seconds between the world's last save and entering it (the time away).
    virtual float TimeSinceLastPlay() { return 0; }
    // The sprite tag of the active currency inside texts; empty when nothing draws it.
    virtual std::string CoinString() { return std::string(); }
    // A board window was shown (true) or hidden (false); the interface shows its window, which pauses the game.
    virtual void WindowShown(Component& window, bool shown) {}

    static BoardOutlet& Current() { return OutletSlot<BoardOutlet>::Current(); }
    static void SetCurrent(std::shared_ptr<BoardOutlet> outlet) { OutletSlot<BoardOutlet>::SetCurrent(outlet); }
    static bool Installed() { return OutletSlot<BoardOutlet>::Installed(); }
};

} // namespace quorrel
