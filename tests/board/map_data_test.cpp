// The packaged world maps and the errors a broken map gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/map_data.h"
#include "config/config.h"
#include "foundation/log_stream.h"
#include "support/temp_folder.h"

namespace quorrel::board_testing {
namespace {

using quorrel::testing::TempFolder;

// Checks that the packaged world maps load and are playable, and that a damaged map yields an
// error naming the file and the field. World IDs come from the packaged config sheets, and each is
// loaded through MapFiles. The error cases start from the text of a good map, change it in memory
// and parse it again. The last test runs the command-line check on a damaged copy of the data,
// then on the original.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills the shared Config, which keeps its contents after the call. A failed initialization is
// reported but does not stop the function, so the caller checks the number of IDs before using
// them.
std::vector<std::string> PackagedWorldIds() {
    Config& config = Config::Instance();
    config.LoadPackagedSheets(QUORREL_TEST_DATA_DIR);
    EXPECT_TRUE(config.TryInitialize()) << config.InitializeError;
    std::vector<std::string> ids;
    for (const auto& world : Config::Worlds)
        ids.push_back(world.Id);
    return ids;
}

TEST(MapFiles, EveryWorldHasAPlayableMap) {
    LogStream::Get().SetEcho(false, true);
    std::vector<std::string> ids = PackagedWorldIds();
    ASSERT_GE(ids.size(), 8u);
    EXPECT_EQ(MapFiles::CheckPackagedMaps(QUORREL_TEST_DATA_DIR), std::vector<std::string>{});
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        MapLoadResult r = MapFiles::Load(QUORREL_TEST_DATA_DIR, id);
        ASSERT_TRUE(r.Ok()) << r.Error;
        const MapData& map = *r.Map;
        // This must stop the test on failure, because the loop below reads the first ten places
        // without checking the size.
        ASSERT_GE(map.Locations.size(), MapFiles::MinLocations);
        // The first ten places form the starting board: boxes need merging tiles, turrets attacking ones.
        int merging = 0, attacking = 0;
        // A place that is not MERGING counts as attacking, so the two counts add up to ten.
        for (size_t i = 0; i < 10; ++i)
            (map.Locations[i].TileType == TileType::MERGING ? merging : attacking) += 1;
        EXPECT_GE(merging, 4);
        EXPECT_GE(attacking, 2);
        // Places never overlap, and every one is on screen (portrait, half height OrthographicSize).
        float halfWidth = map.OrthographicSize * 720.0f / 1280.0f;
        // The margin of 0.5 keeps a whole tile of width 1 on screen: a size of 16 gives a half
        // width of 9, so x must stay below 8.5. Distances are compared squared, which needs no
        // root, and j stops before i so that a pair is tested once.
        for (size_t i = 0; i < map.Locations.size(); ++i) {
            Vector3 p = map.Locations[i].Position;
            EXPECT_LT(std::abs(p.x) + 0.5f, halfWidth) << i;
            EXPECT_LT(std::abs(p.z) + 0.5f, map.OrthographicSize) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_GE((p - map.Locations[j].Position).SqrMagnitude(), 1.0f) << i << " and " << j;
        }
    }
}

TEST(MapFiles, ABrokenMapNamesTheFileAndTheField) {
    LogStream::Get().SetEcho(false, true);
    const std::string good = ReadFile(MapFiles::PathFor(QUORREL_TEST_DATA_DIR, "world1"));
    struct Case {
        std::string pointer; // JSON pointer of the member to change
        nlohmann::json value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/Locations/3/TileType", "ATTACKIN", "maps/world1.json: Locations[3].TileType: unknown value \"ATTACKIN\""},
        {"/Locations/0/Radius", -1, "maps/world1.json: Locations[0].Radius: must be above 0"},
        {"/Locations/5/Position", nlohmann::json::array({1, 2}), "Locations[5].Position: expected [x, y, z]"},
        {"/HomeZone/Scale", nlohmann::json::array({0, 1, 0}), "HomeZone.Scale: x and z must be above 0"},
        {"/EnemyMovementBehaviour", "Teleport", "EnemyMovementBehaviour: unknown value \"Teleport\""},
        {"/Points", nlohmann::json::array(), "Points: needs at least two points"},
        {"/BackgroundColour", "green", "BackgroundColour: expected a colour"},
        {"/Hero", nullptr, "Hero: expected an object"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so the single changed value is the only cause of
        // the error.
        nlohmann::json map = nlohmann::json::parse(good);
        map[nlohmann::json::json_pointer(c.pointer)] = c.value;
        MapLoadResult r = MapFiles::Parse(map.dump(), "maps/world1.json");
        EXPECT_FALSE(r.Ok()) << c.pointer;
        // Searching for a part of the message lets most cases leave out the file name.
        EXPECT_NE(r.Error.find(c.expected), std::string::npos) << r.Error;
    }
    nlohmann::json shortMap = nlohmann::json::parse(good);
    // Entries are removed from the end, so those that remain are still valid and only their number
    // is wrong.
    while (shortMap["Locations"].size() > 5)
        shortMap["Locations"].erase(shortMap["Locations"].size() - 1);
    EXPECT_NE(MapFiles::Parse(shortMap.dump(), "m").Error.find("Locations: has 5 entries, at least 22"),
              std::string::npos);
    nlohmann::json missing = nlohmann::json::parse(good);
    missing.erase("PlanePosition");
    EXPECT_EQ(MapFiles::Parse(missing.dump(), "m").Error, "m: PlanePosition: missing");
    EXPECT_NE(MapFiles::Parse("{ \"Id\": ", "m").Error.find("m: not valid JSON"), std::string::npos);
}

TEST(MapFiles, CheckMapsCommandReportsEveryBadFile) {
    LogStream::Get().SetEcho(false, true);
    TempFolder folder;
    // The damage is done to a copy, because other tests read the packaged folder.
    std::filesystem::copy(QUORREL_TEST_DATA_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder.File("maps/world2.json"));
    {
        // The inner scope closes the stream, so the text is on disk before the command reads it.
        std::ofstream broken(folder.File("maps/world1-desert.json"));
        broken << "{\"Id\": \"world1-desert\"}";
    }
    std::string out = folder.File("out.txt");
    // Both output streams go to one file, so an error is found whichever stream carries it.
    std::string command =
        std::string(QUORREL_CLI_PATH) + " check-maps " + folder.Path().string() + " > " + out + " 2>&1";
    int status = std::system(command.c_str());
    std::string text = ReadFile(out);
    EXPECT_NE(status, 0);
    // Both files must show up in one run: the check goes on after the first bad map.
    EXPECT_NE(text.find("maps/world2.json: cannot read"), std::string::npos) << text;
    EXPECT_NE(text.find("maps/world1-desert.json: BackgroundColour: missing"), std::string::npos) << text;
    EXPECT_EQ(
        std::system((std::string(QUORREL_CLI_PATH) + " check-maps " + QUORREL_TEST_DATA_DIR + " > " + out).c_str()), 0)
        << ReadFile(out);
}

} // namespace
} // namespace quorrel::board_testing
