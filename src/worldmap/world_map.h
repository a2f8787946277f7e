#pragma once
// The world map: a window with one area per regular world and one for the event island. The world being
// played says "You are Here", an owned world can be entered, the next world of a chain can be bought with the
// currency of the world that unlocks it, later worlds are greyed out. Everything is rebuilt from the
// configuration, the global record and the timed events whenever the map is shown or a world is bought.
#include <functional>
#include <string>
#include <vector>

#include "foundation/vector_types.h"
#include "progression/timed_events.h"
#include "ui/window.h"

namespace quorrel {

class Canvas;
class Image;
class Text;
class VxButton;
struct WorldDefinition;

struct SectionalWorldArea {
    std::string Name;
    Node* Root = nullptr;
    Image* Background = nullptr;
    // The area's own colour; greyed areas take the map's disabled colour instead.
    Color BaseColour = Color::White();
    quorrel::Text* Text = nullptr;
    Node* IconPanel = nullptr;
    Image* Icon = nullptr;
    VxButton* Button = nullptr;
    quorrel::Text* ButtonText = nullptr;
    Node* TextInBGPanel = nullptr;
    quorrel::Text* TextInBG = nullptr;
    // What the button does now; the button has this one listener, so rebuilding never stacks actions.
    std::function<void()> Action;
    // What the area shows, for tests and tools.
    bool Disabled = false;
};

class SectionalWorldMap : public Window {
public:
    static constexpr const char* InsufficientFunds = "Insufficient Funds!";
    static constexpr const char* InsufficientFundsText = "You cannot afford to do that";

    std::string YouAreHereSprite = "Finger";
    std::string LockedSprite = "Lock";
    std::string QuestionMark = "Question";
    Color DisabledAreaColor{0.32f, 0.34f, 0.38f, 1};
    SectionalWorldArea Event, Forest, Graveyard, Desert, Snow, Volcanic, City, Beach;
    Image* CurrencyIcon = nullptr;
    Text* CurrencyAmount = nullptr;
    Node* Content = nullptr;
    // Opens the badges window.
    VxButton* BadgesButton = nullptr;

    void Initialize() override;
    void UpdateMap(bool recenter);
    void UpdateIfOpen(float dt) override;
    void SetYouAreHere(const WorldDefinition& definition, SectionalWorldArea& area, bool recenter);

    // The area of a regular world id; null for an id without one.
    SectionalWorldArea* AreaOf(const std::string& worldId);
    std::vector<SectionalWorldArea*> Areas();

    void EnterWorld(const std::string& worldId);
    // Pays the world's price in its predecessor's currency; false (with the warning) when it cannot be paid.
    bool BuyWorld(const WorldDefinition& world, const WorldDefinition& predecessor);

    void OnDestroy() override;

private:
    static void ResetArea(SectionalWorldArea& area);
    void UpdateEventArea();
    int eventsToken = 0;
    WeakRef<Events> events;
};

class WindowManager;

// Builds the world map window onto the manager's front canvas and lists it; the HUD's world button opens it.
SectionalWorldMap* BuildWorldMap(WindowManager& manager);

} // namespace quorrel
