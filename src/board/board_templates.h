#pragma once
// The board's object templates: tiles, plot markers, boxes, mergers and effects ("Board/..."), the turret
// models ("Towers/Turret_01"...), and one map per world ("Maps/<world id>") built from data/maps/<world id>.json.
// Call Register once at start-up, before the configuration links the turret models.
#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"

namespace quorrel {

struct MapData;
class GameBoard;

class BoardTemplates {
public:
    // Highest turret model number registered under "Towers/Turret_NN".
    static constexpr int TowerModelCount = 99;
    static constexpr int GroundTileLayer = 8;

    // Registers every board template, and a map template for each world id (every map file under dataDir's
    // maps/ folder when the list is empty).
    static void Register(const std::string& dataDir, const std::vector<std::string>& worldIds);

    // Builds a map under `root`: the board with its locations, plane and background. The map hooks then add
    // what other parts need (the wave spawner, area weapons, the hero's place).
    static GameBoard* BuildMap(Node& root, const MapData& map);

    using MapHook = std::function<void(Node& mapRoot, GameBoard& board, const MapData& map)>;
    static void AddMapHook(MapHook hook);
    static void ClearMapHooks();
};

} // namespace quorrel
