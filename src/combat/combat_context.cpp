#include "combat/combat_context.h"

#include "combat/modifiers.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/frame_time.h"
#include "progression/player.h"

namespace quorrel::CombatContext {

const WorldDefinition& World() {
    // The world of a scene never changes, so the lookup is kept until the id or the table changes.
    static std::string cachedId;
    static const WorldDefinition* cached = nullptr;
    static const WorldDefinition* cachedTable = nullptr;
    static size_t cachedTableSize = 0;
    const std::string& id = Player::WorldId;
    if (!cached || id != cachedId || Config::Worlds.data() != cachedTable || Config::Worlds.size() != cachedTableSize ||
        cached->Id != id) {
        cached = Config::IsWorld(id) ? &Config::GetWorld(id) : nullptr;
        cachedId = id;
        cachedTable = Config::Worlds.data();
        cachedTableSize = Config::Worlds.size();
    }
    Vx::Assert(cached != nullptr, "world != null");
    return *cached;
}

const GameSettings& Settings() { return GameSettings::Instance(); }

double ProcessStat(Stat stat, double value) {
    const Modifiers* modifiers = Modifiers::TryInstance();
    return modifiers ? modifiers->ProcessStat(stat, value) : value;
}

double Now() { return VxTime::GetTime(); }

float GameClock() { return static_cast<float>(Time::GameTime()); }

bool InBreachGameplay() { return Player::GlobalData.BreachTestGroup == BreachTestGroup::BreachGameplay; }

bool TutorialCompleted() { return Player::GlobalData.TutorialCompleted; }

int RoundNumber() { return Player::WorldData->RoundNumber; }

void SetRoundNumber(int round) { Player::WorldData->RoundNumber = round; }

} // namespace quorrel::CombatContext
