/*
 * Answers combat code's questions about the current world, round, stats and time from the player's
 * data, the configuration and the clocks. The one piece of state kept here is the last world
 * lookup, with the record and table it was made from: World() refills it when these change and
 * ForgetWorld() empties it. PlaceAt() stands apart from that and moves nodes.
 */
#include "combat/combat_context.h"

#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "platform/frame_time.h"
#include "platform/node.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel::CombatContext {

namespace {
// World() is asked many times a frame: the lookup is kept until the world record (set with the world id) or the
// table changes.
const PlayerWorldData* cachedRecord = nullptr;
const WorldDefinition* cached = nullptr;
const WorldDefinition* cachedTable = nullptr;
size_t cachedTableSize = 0;
} // namespace

void ForgetWorld() {
    cachedRecord = nullptr;
    cached = nullptr;
    cachedTable = nullptr;
    cachedTableSize = 0;
}

const WorldDefinition& World() {
    const PlayerWorldData* record = Player::WorldData.get();
    // The id itself is not compared, so changing it must come with a new record or a call to
    // ForgetWorld(). An id the table does not know leaves `cached` null, and the next call looks
    // it up again.
    if (!cached || record != cachedRecord || Config::Worlds.data() != cachedTable ||
        Config::Worlds.size() != cachedTableSize) {
        const std::string& id = Player::WorldId;
        cached = Config::IsWorld(id) ? &Config::GetWorld(id) : nullptr;
        cachedRecord = record;
        cachedTable = Config::Worlds.data();
        cachedTableSize = Config::Worlds.size();
    }
    if (!cached)
        Vx::Assert(false, "world != null");
    return *cached;
}

const GameSettings& Settings() {
    return GameSettings::Instance();
}

double ProcessStat(Stat stat, double value) {
    const Modifiers* modifiers = Modifiers::TryInstance();
    return modifiers ? modifiers->ProcessStat(stat, value) : value;
}

double Now() {
    return VxTime::GetTime();
}

float GameClock() {
    return static_cast<float>(Time::GameTime());
}

bool InBreachGameplay() {
    return Player::GlobalData.BreachTestGroup == BreachTestGroup::BreachGameplay;
}

bool TutorialCompleted() {
    return Player::GlobalData.TutorialCompleted;
}

int RoundNumber() {
    return Player::WorldData->RoundNumber;
}

void SetRoundNumber(int round) {
    Player::WorldData->RoundNumber = round;
}

void PlaceAt(Node& node, const Vector3& world) {
    Node* parent = node.Parent();
    if (!parent) {
        node.SetLocalPosition(world);
        return;
    }
    // Under an identity parent, local and world coordinates are equal, so writing the local
    // position is enough.
    if (parent->WorldIsIdentity()) {
        node.SetLocalPosition(world);
        return;
    }
    const Matrix4x4& m = parent->LocalToWorldMatrix();
    static const Matrix4x4 identity = Matrix4x4::Identity();
    // All 16 entries are compared exactly: a parent shifted by only 0.001 already goes through
    // SetPosition().
    bool isIdentity = true;
    for (int c = 0; c < 4 && isIdentity; ++c)
        for (int r = 0; r < 4; ++r)
            if (m.m[c][r] != identity.m[c][r]) {
                isIdentity = false;
                break;
            }
    if (isIdentity)
        node.SetLocalPosition(world);
    else
        node.SetPosition(world);
}

} // namespace quorrel::CombatContext
