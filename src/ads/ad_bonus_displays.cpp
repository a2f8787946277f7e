/*
 * Goes through the modifiers that are not permanent once per call, keeps one display entry for
 * each bonus id and drops those whose time is used up from both the display map and the modifier
 * map. It only reads the elapsed time and does not advance it.
 */
#include "ads/ad_bonus_displays.h"

#include <algorithm>
#include <vector>

#include "config/config.h"
#include "foundation/vx_time.h"
#include "progression/modifiers.h"

namespace quorrel {

namespace {

std::string StatIcon(Stat stat) {
    for (const auto& display : Config::Instance().StatDisplays)
        if (display.Stat == stat)
            return display.Sprite;
    return "";
}

} // namespace

void AdBonusDisplays::UpdateDisplays() {
    Modifiers* modifiers = Modifiers::TryInstance();
    if (!modifiers)
        return;
    std::vector<std::string> toRemove;
    for (auto& [stat, byId] : modifiers->AllMultiplers) {
        for (auto& [id, modifier] : byId) {
            if (modifier.Permanent)
                continue;
            auto found = Displays.find(id);
            if (found != Displays.end()) {
                Display& display = found->second;
                // Held at zero, because the last frame can overshoot: 300 seconds with 300.02
                // elapsed would otherwise leave -0.02.
                const double left = std::max(modifier.Duration - modifier.CurrentTime, 0.0);
                const DHMS shown = VxTime::GetDHMS(left);
                if (!display.HasShown || shown != display.Shown) {
                    display.Timer = VxTime::MakeLetterDHMS(left, 2, false);
                    display.Shown = shown;
                    display.HasShown = true;
                }
            } else
                Displays[id] = Display{stat, StatIcon(stat), "", {}, false};
            if (modifier.CurrentTime >= modifier.Duration) {
                // Only noted here, as erasing from byId inside its own loop would invalidate the
                // iterator the loop stands on.
                toRemove.push_back(id);
                Displays.erase(id);
            }
        }
        for (const std::string& id : toRemove)
            byId.erase(id);
        // Announced after the erasing, at most once per stat, so whoever reacts finds the expired
        // bonuses already gone.
        if (!toRemove.empty())
            Modifiers::SourcesChanged();
        toRemove.clear();
    }
}

} // namespace quorrel
