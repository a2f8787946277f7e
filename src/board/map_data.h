#pragma once
// A world's map as packaged in data/maps/<world id>.json: the board's tile locations, the enemy path and zones,
// the area weapons and the hero's place. The loader checks every field and names the file and the field in its
// error, so a broken map is found by check-data before anyone plays it.
//
// Format (every position is [x, y, z] on the ground plane seen from above: x to the right, z up the screen):
//   "Id": world id (must equal the file name),
//   "BackgroundColour", "PathColour", "TileColour": "#RRGGBB",
//   "CameraHeight", "OrthographicSize": the camera looking down on the board (half the visible height),
//   "PlanePosition": a point of the plane on which dragged turrets move,
//   "Locations": [{"Position", "Scale", "TileType": "ATTACKING"|"MERGING",
//                  "PathSide": "Above"|"Below"|"Right"|"Left", "Radius": attack radius}, ...] in tile order,
//   "EnemyMovementBehaviour": "SingleDirection"|"MoveToDamageZone"|"FollowPath",
//   "EnemyMovementDirection", "BreachEnemySpeedModifier",
//   "EnemySpawnPoints": [positions], "Points": [path positions, the last is the home],
//   "TargettableZone", "HomeZone": {"Position", "Scale"} (x and z of Scale are the zone's size),
//   "RoundLevelHardCoding": [health factor per round level],
//   "Mines": [{"Position", "DetectionRadius", "DPSDamageMultiplier", "DamageRadius"}],
//   "SlowZones": [{"Position", "DetectionRadius"}],
//   "Flags": [{"Position", "Forward"}],
//   "Hero": {"Position", "ShotLocation"}.
#include <optional>
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "foundation/enum_traits.h"
#include "foundation/vector_types.h"

namespace quorrel {

// One place of the board; tile i always stands at location i.
struct MapLocation {
    Vector3 Position;
    Vector3 Scale = Vector3::One();
    quorrel::TileType TileType = quorrel::TileType::ATTACKING;
    quorrel::PathSide PathSide = quorrel::PathSide::Above;
    float Radius = 0;
};

// A positioned, scaled box on the ground; its x and z scale are its size.
struct MapZone {
    Vector3 Position;
    Vector3 Scale = Vector3::One();
};

struct MapMine {
    Vector3 Position;
    float DetectionRadius = 0;
    float DPSDamageMultiplier = 0;
    float DamageRadius = 0;
};

struct MapSlowZone {
    Vector3 Position;
    float DetectionRadius = 0;
};

struct MapFlag {
    Vector3 Position;
    Vector3 Forward = Vector3::Forward();
};

struct MapHero {
    Vector3 Position;
    Vector3 ShotLocation;
};

struct MapData {
    std::string Id;
    Color BackgroundColour = Color::White();
    Color PathColour = Color::White();
    Color TileColour = Color::White();
    float CameraHeight = 20;
    float OrthographicSize = 9;
    Vector3 PlanePosition;
    std::vector<MapLocation> Locations;
    EnemyBehaviour EnemyMovementBehaviour = EnemyBehaviour::FollowPath;
    Vector3 EnemyMovementDirection = {0, 0, -1};
    float BreachEnemySpeedModifier = 1;
    std::vector<Vector3> EnemySpawnPoints;
    std::vector<Vector3> Points;
    MapZone TargettableZone;
    MapZone HomeZone;
    std::vector<float> RoundLevelHardCoding;
    std::vector<MapMine> Mines;
    std::vector<MapSlowZone> SlowZones;
    std::vector<MapFlag> Flags;
    MapHero Hero;
};

// The outcome of reading one map: the data, or an error naming the file and the field.
struct MapLoadResult {
    std::optional<MapData> Map;
    std::string Error;
    bool Ok() const { return Map.has_value(); }
};

class MapFiles {
public:
    // A map has at least this many locations so that the board can grow with the player's level.
    static constexpr size_t MinLocations = 22;

    // data/maps/<worldId>.json under dataDir.
    static std::string PathFor(const std::string& dataDir, const std::string& worldId);

    // Parses map text; sourceName ("maps/world1.json") prefixes every error.
    static MapLoadResult Parse(const std::string& text, const std::string& sourceName);
    static MapLoadResult Load(const std::string& dataDir, const std::string& worldId);

    // Loads the map of every world id; returns one message per bad or missing map (empty when all are sound).
    static std::vector<std::string> CheckMaps(const std::string& dataDir, const std::vector<std::string>& worldIds);
    // The map of every world of the loaded configuration, or of every file under maps/ when none is loaded;
    // fits the data checker of check-data.
    static std::vector<std::string> CheckPackagedMaps(const std::string& dataDir);

    // The maps read so far, by world id; Load fills it so each file is read once per run.
    static const MapData* Cached(const std::string& dataDir, const std::string& worldId);
    static void ClearCache();
};

} // namespace quorrel
