#pragma once
// Keeps the tutorial's speech bubble off the close button of every open window. The tutorial is drawn above
// the windows, so a window that opened under the bubble (the new-turret window during the opening) could not be
// closed; the bubble steps above or below the window instead and goes back to its place once the way is clear.
#include "platform/node.h"

namespace quorrel {

class TutorialManager;

class DialogPlacement : public Component {
public:
    using LateUpdateOnlyShowsOf = DialogPlacement;
    // Canvas units kept between the bubble and the window.
    static constexpr float Margin = 12;

    TutorialManager* Manager = nullptr;

    void LateUpdate() override;
    // The bubble stands away from its usual place.
    bool Moved() const { return moved; }

private:
    bool moved = false;
    // Where the tutorial put the bubble, and where it stands now.
    Vector3 home;
    Vector3 placed;
};

} // namespace quorrel
