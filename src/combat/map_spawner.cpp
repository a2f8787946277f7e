/*
 * Puts the current world's map under the spawner's node, initializes the board and then the enemy
 * spawner, and announces the world's display name. PathColourChanger listens for that name to
 * choose its colour; QuantizedRotator works on its own.
 */
#include "combat/map_spawner.h"

#include "board/game_board.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "foundation/collections.h"
#include "foundation/vx.h"
#include "platform/templates.h"
#include "progression/player.h"

namespace quorrel {

void MapSpawner::Initialize() {
    SpawnMapImmediate();
}

void MapSpawner::SpawnMapImmediate() {
    const std::string& worldId = Player::WorldId;
    Vx::Assert(Config::IsWorld(worldId), "Game.Instance.CurrentWorld != null");
    const WorldDefinition& world = Config::GetWorld(worldId);

    // An existing board means the map is loaded, so a repeated call only refreshes the visuals and
    // fires MapSpawned again.
    if (!GameBoard::TryInstance()) {
        std::string path = "Maps/" + world.Id;
        bool found = Templates::Has(path);
        Vx::LogWarning("Found map %: %", world.Id, found);
        map = found ? Templates::Instantiate(path, GetNode()) : nullptr;
        if (GameBoard* board = GameBoard::TryInstance())
            board->Initialize();
        if (Enemies* spawner = Enemies::TryInstance())
            spawner->Initialize();
    }
    if (GameBoard* board = GameBoard::TryInstance())
        board->UpdateMapVisuals();
    MapSpawned.Fire(world.DisplayName);
}

void PathColourChanger::Awake() {
    // The spawner must already exist here, as the subscription is not tried again later.
    if (MapSpawner* spawner = MapSpawner::TryInstance()) {
        WeakRef<PathColourChanger> self(this);
        token = spawner->MapSpawned.Subscribe([self](const std::string& mapId) {
            if (PathColourChanger* changer = self.Get())
                changer->OnMapSpawned(mapId);
        });
    }
}

void PathColourChanger::OnMapSpawned(const std::string& mapId) {
    Current = Get(WorldColours, &WorldColour::MapId, mapId).Colour;
}

void QuantizedRotator::Update(float dt) {
    CurTime += dt;
    if (CurTime > TimeBetweenRotates) {
        // Restarting from zero drops the excess: a 1.3 second frame with a 0.5 second interval
        // gives one turn, not two.
        CurTime = 0;
        GetNode()->Rotate({0, 0, Degrees});
    }
}

} // namespace quorrel
