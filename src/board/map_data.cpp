/*
 * Reads a world's map from its JSON file and gives back either a complete MapData or one error
 * text naming the field at fault. Load reads the file, Parse checks bounds and syntax, and
 * ParseMap takes the fields in turn through a Reader that throws MapFieldError at the first
 * problem, which Parse turns into the error text. Good maps go into a cache keyed by file path,
 * from which Cached answers without touching the disk again. The two check functions run the same
 * Load over a list of worlds and collect the errors.
 */
#include "board/map_data.h"

#include "foundation/bounded_json.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "config/config.h"
#include "config/csv.h"
#include "foundation/vx.h"

namespace quorrel {
namespace {

using Json = nlohmann::json;

// Thrown inside the parser with the field's path; turned into the result's error text.
struct MapFieldError {
    // Path from the top level down, such as Locations[3].Radius.
    std::string Field;
    std::string Problem;
};

// An empty path stands for the top level, so its members read "Points" and not ".Points".
std::string Join(const std::string& path, const std::string& member) {
    return path.empty() ? member : path + "." + member;
}

std::string Indexed(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Typed access to JSON members. The path arguments serve only to name the field in an error or
// warning. Several getters return references into the parsed document, which must outlive their
// use.
class Reader {
public:
    explicit Reader(std::string source) : source(std::move(source)) {}

    const Json& Member(const Json& object, const std::string& path, const char* name) {
        auto it = object.find(name);
        if (it == object.end())
            throw MapFieldError{Join(path, name), "missing"};
        return *it;
    }

    const Json* OptionalMember(const Json& object, const char* name) {
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    // Called before an object's members are read. On any other JSON type find just returns end, so
    // Member would report a missing field instead of the real problem.
    void RequireObject(const Json& value, const std::string& path) {
        if (!value.is_object())
            throw MapFieldError{path, "expected an object"};
    }

    // Members the format does not know are reported and skipped, so a typo does not pass unseen.
    void WarnUnknown(const Json& object, const std::string& path, std::initializer_list<const char*> known) {
        // The list must name each member the parser reads, or a valid field would be reported. A
        // misspelt required field shows up twice: "Raduis" is warned about here, then Member
        // throws because "Radius" is missing.
        std::set<std::string> names(known.begin(), known.end());
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!names.count(it.key()))
                Vx::LogWarning("%: unknown map field % skipped", source, Join(path, it.key()));
    }

    float Number(const Json& value, const std::string& path) {
        // Whole numbers pass as well as fractions; a number written in quotes does not.
        if (!value.is_number())
            throw MapFieldError{path, "expected a number"};
        return value.get<float>();
    }

    float Number(const Json& object, const std::string& path, const char* name) {
        return Number(Member(object, path, name), Join(path, name));
    }

    float PositiveNumber(const Json& object, const std::string& path, const char* name) {
        float v = Number(object, path, name);
        // Written as a negation so that NaN is refused along with zero and negative values.
        if (!(v > 0))
            throw MapFieldError{Join(path, name), "must be above 0"};
        return v;
    }

    std::string Text(const Json& object, const std::string& path, const char* name) {
        const Json& v = Member(object, path, name);
        if (!v.is_string())
            throw MapFieldError{Join(path, name), "expected a text"};
        return v.get<std::string>();
    }

    Vector3 Vector(const Json& value, const std::string& path) {
        // Exactly three entries; a two-part position is refused rather than filled up with a zero.
        if (!value.is_array() || value.size() != 3)
            throw MapFieldError{path, "expected [x, y, z]"};
        return {Number(value[0], Indexed(path, 0)), Number(value[1], Indexed(path, 1)),
                Number(value[2], Indexed(path, 2))};
    }

    Vector3 Vector(const Json& object, const std::string& path, const char* name) {
        return Vector(Member(object, path, name), Join(path, name));
    }

    Color Colour(const Json& object, const std::string& path, const char* name) {
        std::string text = Text(object, path, name);
        Color c;
        if (!Color::TryParseHex(text.c_str(), c))
            throw MapFieldError{Join(path, name), "expected a colour \"#RRGGBB\", got \"" + text + "\""};
        return c;
    }

    template <DescribedEnum E> E Enum(const Json& object, const std::string& path, const char* name) {
        std::string text = Text(object, path, name);
        E value{};
        if (!TryParseEnum(text, value)) {
            // The error lists the accepted names, so the map can be corrected without looking up
            // the enum.
            std::string expected;
            for (auto n : EnumNames<E>())
                expected += (expected.empty() ? "" : ", ") + std::string(n);
            throw MapFieldError{Join(path, name), "unknown value \"" + text + "\" (one of " + expected + ")"};
        }
        return value;
    }

    const Json& Array(const Json& object, const std::string& path, const char* name) {
        const Json& v = Member(object, path, name);
        if (!v.is_array())
            throw MapFieldError{Join(path, name), "expected a list"};
        return v;
    }

    MapZone Zone(const Json& object, const std::string& path, const char* name) {
        const Json& v = Member(object, path, name);
        std::string p = Join(path, name);
        RequireObject(v, p);
        WarnUnknown(v, p, {"Position", "Scale"});
        MapZone zone{Vector(v, p, "Position"), Vector(v, p, "Scale")};
        // Only the extent on the ground has to be positive; the y scale is read but not limited.
        if (!(zone.Scale.x > 0 && zone.Scale.z > 0))
            throw MapFieldError{Join(p, "Scale"), "x and z must be above 0"};
        return zone;
    }

private:
    std::string source;
};

// Fields are read in a fixed order and the first bad one ends the parse, so a file with several
// mistakes reports them one run at a time. A new field needs both a read below and an entry in the
// list of known names.
MapData ParseMap(const Json& root, Reader& r) {
    r.RequireObject(root, "(top level)");
    r.WarnUnknown(root, "",
                  {"Id",
                   "BackgroundColour",
                   "PathColour",
                   "TileColour",
                   "CameraHeight",
                   "OrthographicSize",
                   "PlanePosition",
                   "Locations",
                   "EnemyMovementBehaviour",
                   "EnemyMovementDirection",
                   "BreachEnemySpeedModifier",
                   "EnemySpawnPoints",
                   "Points",
                   "TargettableZone",
                   "HomeZone",
                   "RoundLevelHardCoding",
                   "Mines",
                   "SlowZones",
                   "Flags",
                   "Hero"});
    MapData map;
    map.Id = r.Text(root, "", "Id");
    map.BackgroundColour = r.Colour(root, "", "BackgroundColour");
    map.PathColour = r.Colour(root, "", "PathColour");
    map.TileColour = r.Colour(root, "", "TileColour");
    map.CameraHeight = r.PositiveNumber(root, "", "CameraHeight");
    map.OrthographicSize = r.PositiveNumber(root, "", "OrthographicSize");
    map.PlanePosition = r.Vector(root, "", "PlanePosition");

    const Json& locations = r.Array(root, "", "Locations");
    for (size_t i = 0; i < locations.size(); ++i) {
        // The indexed path goes into each read, so an error points at the exact entry, for example
        // Locations[3].TileType.
        std::string p = Indexed("Locations", i);
        const Json& l = locations[i];
        r.RequireObject(l, p);
        r.WarnUnknown(l, p, {"Position", "Scale", "TileType", "PathSide", "Radius"});
        MapLocation loc;
        loc.Position = r.Vector(l, p, "Position");
        loc.Scale = r.Vector(l, p, "Scale");
        loc.TileType = r.Enum<TileType>(l, p, "TileType");
        loc.PathSide = r.Enum<PathSide>(l, p, "PathSide");
        loc.Radius = r.PositiveNumber(l, p, "Radius");
        map.Locations.push_back(loc);
    }
    // Checked after the loop, so a faulty entry is reported before a list that is too short.
    if (map.Locations.size() < MapFiles::MinLocations)
        throw MapFieldError{"Locations", "has " + std::to_string(map.Locations.size()) + " entries, at least " +
                                             std::to_string(MapFiles::MinLocations) + " are needed"};

    map.EnemyMovementBehaviour = r.Enum<EnemyBehaviour>(root, "", "EnemyMovementBehaviour");
    map.EnemyMovementDirection = r.Vector(root, "", "EnemyMovementDirection");
    // A vector this short gives no usable direction: [0, 0, 0] is refused and [0, 0, -1] passes.
    // The vector is stored as written, not scaled to length 1.
    if (map.EnemyMovementDirection.Magnitude() <= 0.1f)
        throw MapFieldError{"EnemyMovementDirection", "must be longer than 0.1"};
    map.BreachEnemySpeedModifier = r.PositiveNumber(root, "", "BreachEnemySpeedModifier");

    const Json& spawns = r.Array(root, "", "EnemySpawnPoints");
    for (size_t i = 0; i < spawns.size(); ++i)
        map.EnemySpawnPoints.push_back(r.Vector(spawns[i], Indexed("EnemySpawnPoints", i)));
    if (map.EnemySpawnPoints.empty())
        throw MapFieldError{"EnemySpawnPoints", "needs at least one point"};

    const Json& points = r.Array(root, "", "Points");
    for (size_t i = 0; i < points.size(); ++i)
        map.Points.push_back(r.Vector(points[i], Indexed("Points", i)));
    // The order of the list is kept and its last point is the home, so a path needs at least one
    // more point to start from.
    if (map.Points.size() < 2)
        throw MapFieldError{"Points", "needs at least two points (the last is the home)"};

    map.TargettableZone = r.Zone(root, "", "TargettableZone");
    map.HomeZone = r.Zone(root, "", "HomeZone");

    const Json& factors = r.Array(root, "", "RoundLevelHardCoding");
    for (size_t i = 0; i < factors.size(); ++i) {
        // List entries have no member name, so PositiveNumber cannot be used and its test is
        // repeated here with the indexed path.
        float f = r.Number(factors[i], Indexed("RoundLevelHardCoding", i));
        if (!(f > 0))
            throw MapFieldError{Indexed("RoundLevelHardCoding", i), "must be above 0"};
        map.RoundLevelHardCoding.push_back(f);
    }
    if (map.RoundLevelHardCoding.empty())
        throw MapFieldError{"RoundLevelHardCoding", "needs at least one factor"};

    // The lists of mines, slow zones and flags must be present but may be empty, unlike the lists
    // above, which need entries.
    const Json& mines = r.Array(root, "", "Mines");
    for (size_t i = 0; i < mines.size(); ++i) {
        std::string p = Indexed("Mines", i);
        r.RequireObject(mines[i], p);
        r.WarnUnknown(mines[i], p, {"Position", "DetectionRadius", "DPSDamageMultiplier", "DamageRadius"});
        // The values are matched to the struct's members by position, so this order has to follow
        // its declaration. The three numbers are all floats, and a mix-up would compile without
        // complaint.
        map.Mines.push_back({r.Vector(mines[i], p, "Position"), r.PositiveNumber(mines[i], p, "DetectionRadius"),
                             r.PositiveNumber(mines[i], p, "DPSDamageMultiplier"),
                             r.PositiveNumber(mines[i], p, "DamageRadius")});
    }
    const Json& zones = r.Array(root, "", "SlowZones");
    for (size_t i = 0; i < zones.size(); ++i) {
        std::string p = Indexed("SlowZones", i);
        r.RequireObject(zones[i], p);
        r.WarnUnknown(zones[i], p, {"Position", "DetectionRadius"});
        map.SlowZones.push_back({r.Vector(zones[i], p, "Position"), r.PositiveNumber(zones[i], p, "DetectionRadius")});
    }
    const Json& flags = r.Array(root, "", "Flags");
    for (size_t i = 0; i < flags.size(); ++i) {
        std::string p = Indexed("Flags", i);
        r.RequireObject(flags[i], p);
        r.WarnUnknown(flags[i], p, {"Position", "Forward"});
        map.Flags.push_back({r.Vector(flags[i], p, "Position"), r.Vector(flags[i], p, "Forward")});
    }
    // Required on each map, as a single object rather than a list.
    const Json& hero = r.Member(root, "", "Hero");
    r.RequireObject(hero, "Hero");
    r.WarnUnknown(hero, "Hero", {"Position", "ShotLocation"});
    map.Hero = {r.Vector(hero, "Hero", "Position"), r.Vector(hero, "Hero", "ShotLocation")};
    return map;
}

// Created on first use. A std::map keeps its elements in place when others are added, so pointers
// handed out by Cached survive later loads.
std::map<std::string, MapData>& Cache() {
    static std::map<std::string, MapData> cache;
    return cache;
}

} // namespace

// For the directory "data" and the world "w1" this gives data/maps/w1.json with the platform's
// separators. The same text is the cache key, so a world loaded from two directories has two
// entries.
std::string MapFiles::PathFor(const std::string& dataDir, const std::string& worldId) {
    return (std::filesystem::path(dataDir) / "maps" / (worldId + ".json")).string();
}

// Works on text alone and does not touch the cache. The source name only leads the messages.
MapLoadResult MapFiles::Parse(const std::string& text, const std::string& sourceName) {
    MapLoadResult result;
    Json root;
    // Text that fails the bounds check never reaches the JSON parser.
    if (std::string problem = JsonBoundsProblem(text); !problem.empty()) {
        result.Error = sourceName + ": " + problem;
        return result;
    }
    try {
        root = Json::parse(text);
    } catch (const std::exception& e) {
        // Out-of-range numbers (1e400) arrive as another library exception than a syntax error.
        result.Error = sourceName + ": not valid JSON: " + e.what();
        return result;
    }
    Reader reader(sourceName);
    try {
        // Assigned only once ParseMap has returned, so a field error never leaves a half-filled
        // map in the result.
        result.Map = ParseMap(root, reader);
    } catch (const MapFieldError& e) {
        // MapFieldError does not derive from std::exception, so it needs its own handler; the one
        // below takes what the libraries throw.
        result.Error = sourceName + ": " + e.Field + ": " + e.Problem;
    } catch (const std::exception& e) {
        result.Error = sourceName + ": " + e.what();
    }
    return result;
}

// Reads the file on every call, even when the map is cached, and replaces the cached copy on
// success. That makes it the way to pick up an edited file.
MapLoadResult MapFiles::Load(const std::string& dataDir, const std::string& worldId) {
    std::string path = PathFor(dataDir, worldId);
    std::string name = "maps/" + worldId + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        MapLoadResult missing;
        missing.Error = name + ": cannot read " + path;
        return missing;
    }
    std::stringstream text;
    text << in.rdbuf();
    MapLoadResult result = Parse(text.str(), name);
    // Catches a map copied under a new name: w2.json that still says "w1" inside is refused. The
    // map is dropped as well, so the caller cannot use it by mistake.
    if (result.Ok() && result.Map->Id != worldId) {
        result.Error = name + ": Id: \"" + result.Map->Id + "\" does not match the file's world \"" + worldId + "\"";
        result.Map.reset();
    }
    // Assigning to an existing entry changes it in place, so pointers from earlier Cached calls
    // see the new contents. A failed load leaves an older entry as it was.
    if (result.Ok())
        Cache()[path] = *result.Map;
    return result;
}

// An empty result means that all the maps loaded. A world adds at most one text, since its load
// stops at the first problem, and the good maps end up in the cache as a side effect.
std::vector<std::string> MapFiles::CheckMaps(const std::string& dataDir, const std::vector<std::string>& worldIds) {
    std::vector<std::string> problems;
    for (const auto& id : worldIds) {
        MapLoadResult r = Load(dataDir, id);
        if (!r.Ok())
            problems.push_back(r.Error);
    }
    return problems;
}

std::vector<std::string> MapFiles::CheckPackagedMaps(const std::string& dataDir) {
    std::vector<std::string> ids;
    // The packaged Worlds sheet says which maps must exist; the loaded tables or the files present stand in
    // when that sheet cannot be read (check-data names its problems).
    std::ifstream sheet(std::filesystem::path(dataDir) / "sheets" / "Worlds.csv", std::ios::binary);
    if (sheet) {
        std::stringstream text;
        text << sheet.rdbuf();
        try {
            for (const WorldDefinition& world : CSV::LoadSheet<WorldDefinition>(text.str(), "Worlds"))
                ids.push_back(world.Id);
        } catch (const std::exception&) {
            // Names gathered before a failure are dropped, so that the fallbacks below take over
            // instead of a partial list being checked.
            ids.clear();
        }
    }
    if (ids.empty())
        for (const WorldDefinition& world : Config::Worlds)
            ids.push_back(world.Id);
    // Last resort: the files themselves supply the names, "w2" from w2.json. This way malformed
    // maps are still found, but a missing one cannot be.
    if (ids.empty()) {
        // With an error code the iterator does not throw when the folder is missing; the loop just
        // finds nothing and the message below is returned.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dataDir) / "maps", ec))
            if (entry.path().extension() == ".json")
                ids.push_back(entry.path().stem().string());
        // The order of a directory listing is unspecified, so the names are sorted to report
        // problems in the same order each time.
        std::sort(ids.begin(), ids.end());
        if (ids.empty())
            return {"maps/: no map files under " + (std::filesystem::path(dataDir) / "maps").string()};
    }
    return CheckMaps(dataDir, ids);
}

// Loads a map on first request and answers from memory afterwards. The pointer belongs to the
// cache and is valid until ClearCache. Failures are not remembered, so each further call for a bad
// map reads the file and logs again.
const MapData* MapFiles::Cached(const std::string& dataDir, const std::string& worldId) {
    std::string path = PathFor(dataDir, worldId);
    auto it = Cache().find(path);
    if (it != Cache().end())
        return &it->second;
    MapLoadResult r = Load(dataDir, worldId);
    if (!r.Ok()) {
        Vx::LogError("Failed to load map: %", r.Error);
        return nullptr;
    }
    // The entry is sure to exist, because a successful Load has just stored it under the same
    // PathFor text.
    return &Cache().find(path)->second;
}

// Ends the life of every map handed out by Cached, so no such pointer may be used after this.
void MapFiles::ClearCache() {
    Cache().clear();
}

} // namespace quorrel
