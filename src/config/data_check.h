#pragma once
// Checks the packaged content before it ships: the settings sheet and every configuration sheet go through the
// real loaders, then the loaded tables go through the rules play relies on, then any extra checkers run (the map
// files, for one). Every problem is reported, not only the first.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/game_enums.h"

namespace quorrel {

struct GameSettings;

// One more kind of packaged file: returns one text per problem, each naming the file and the place in it.
using DataChecker = std::function<std::vector<std::string>(const std::string& dataDir)>;

struct NamedDataChecker {
    std::string Name;
    DataChecker Check;
};

struct DataCheckResult {
    std::vector<std::string> Checked;  // what was looked at, in order
    std::vector<std::string> Problems; // each names the file or sheet, the row and the column
    bool Clean() const { return Problems.empty(); }
};

DataCheckResult CheckPackagedData(const std::string& dataDir, const std::vector<NamedDataChecker>& extraCheckers = {});

// Rules on the loaded tables (Config's) that loading alone does not catch: references between sheets, handler
// data every grant can parse, enemies for every round, and the like.
std::vector<std::string> CheckContentRules(const GameSettings& settings);

// One problem per "Bundles" row that closes a circle: a bundle that contains itself, directly or through others.
std::vector<std::string> CheckBundleCircles(std::string_view bundlesSheet);

// Whether the game has a handler of its own for items of that kind (other kinds need one set up in the scene).
bool HasCodeHandler(HandlerType type);

// Empty when handler data of that kind parses as its handler reads it, else why not.
std::string CheckHandlerData(HandlerType type, const std::string& data, int turretLevels);

} // namespace quorrel
