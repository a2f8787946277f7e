#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

// The summary line of twenty game minutes of the test player in `world` from a fresh board.
nlohmann::json PlayWorld(const std::string& world, const std::string& saveDir) {
    return quorrel::testing::LastJsonLine(
        quorrel::testing::RunCli("play --headless --offline --test-player --seed 1 --minutes 20 --world " + world +
                                     " --save-dir " + saveDir,
                                 false)
            .Output);
}

// Every world is winnable from a fresh board, and each one along the chain is at least as hard as the one
// before it: the test player reaches no further in it in the same time.
TEST(BalanceWorlds, EveryWorldIsWinnableAndNoEasierThanTheOneBefore) {
    const quorrel::testing::TempFolder temp("balance-worlds");
    const std::vector<std::string> chain = {"world1",          "world1-graveyard", "world1-desert", "world1-arctic",
                                            "world1-volcanic", "world2",           "world2-beach",  "event-harvest"};
    std::vector<nlohmann::json> results(chain.size());
    // Four games at a time: the machine is shared.
    for (size_t first = 0; first < chain.size(); first += 4) {
        std::vector<std::future<nlohmann::json>> running;
        for (size_t i = first; i < std::min(chain.size(), first + 4); ++i)
            running.push_back(std::async(std::launch::async, PlayWorld, chain[i], (temp.Path() / chain[i]).string()));
        for (size_t i = 0; i < running.size(); ++i)
            results[first + i] = running[i].get();
    }
    int previous = 1 << 30;
    for (size_t i = 0; i < chain.size(); ++i) {
        const nlohmann::json& played = results[i];
        ASSERT_TRUE(played.is_object()) << chain[i];
        EXPECT_GE(played["rounds_won"].get<int>(), 4) << chain[i];
        const int highest = played["highest_round"].get<int>();
        EXPECT_GE(highest, 5) << chain[i];
        if (chain[i] != "event-harvest") {
            EXPECT_LE(highest, previous) << chain[i];
            previous = highest;
        }
    }
    EXPECT_LT(results[6]["highest_round"].get<int>(), results[0]["highest_round"].get<int>());
}

} // namespace
