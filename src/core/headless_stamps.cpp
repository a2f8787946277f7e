/*
 * Moves "last played" stamps that lie later than the given device time back to that time, and if
 * at least one moved, saves the global record and every collected world record, moved or not.
 */
#include "core/headless_stamps.h"

#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "progression/player.h"
#include "progression/player_store.h"

namespace quorrel {

int BringSaveStampsBack(double deviceNowUtc) {
    const std::string now = LocalDateTime::FromUtcSeconds(deviceNowUtc).ToInvariantString();
    int moved = 0;
    auto bringBack = [&](std::string& stamp) {
        LocalDateTime saved;
        // A stamp that does not parse, or that is not later than the device's time, stays as it
        // is.
        if (LocalDateTime::TryParseInvariant(stamp, saved) && saved.ToUtcSeconds() > deviceNowUtc) {
            stamp = now;
            ++moved;
        }
    };
    bringBack(Player::GlobalData.LastPlayedTime);
    std::vector<std::pair<std::string, PlayerWorldData*>> worlds;
    for (auto& [id, world] : Player::LoadedWorlds)
        if (world)
            worlds.emplace_back(id, world.get());
    // The active world can be absent from LoadedWorlds; the contains test keeps it from being
    // collected twice.
    if (!Player::WorldId.empty() && !Player::LoadedWorlds.contains(Player::WorldId))
        worlds.emplace_back(Player::WorldId, Player::WorldData.get());
    for (auto& [id, world] : worlds)
        bringBack(world->LastPlayedTime);
    if (moved == 0)
        return 0;
    Vx::LogWarning("The run's clock was ahead of the device's; % saved stamps set back to %", moved, now);
    PlayerStore& store = PlayerStore::Current();
    store.SaveGlobal(Player::GlobalData);
    for (auto& [id, world] : worlds)
        store.SaveWorld(*world, id);
    store.Flush();
    return moved;
}

} // namespace quorrel
