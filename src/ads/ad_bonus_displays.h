#pragma once
// Every running timed bonus with its time left, for the heads-up display, and the end of the bonuses that have
// run out: a timed bonus leaves the stat registry in the first update that finds its time used up.
#include <map>
#include <string>

#include "config/game_enums.h"
#include "foundation/vx_time.h"
#include "platform/singleton.h"

namespace quorrel {

class AdBonusDisplays : public Singleton<AdBonusDisplays> {
public:
    struct Display {
        quorrel::Stat Stat = quorrel::Stat::INVALID;
        std::string Icon;  // the stat's icon
        std::string Timer; // time left, e.g. "4m 59s"
        // The whole days, hours, minutes and seconds Timer was written from: the text is written again only
        // when one of them changes, not every frame.
        DHMS Shown;
        bool HasShown = false;
    };

    // By bonus id.
    std::map<std::string, Display> Displays;

    // Once per frame from the game controller.
    void UpdateDisplays();
};

} // namespace quorrel
