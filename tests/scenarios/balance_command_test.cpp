// quorrel-cli balance end to end: two seeds of two game-minutes, each ending where `play --headless` ends for
// the same seed, well-formed tables, plots that parse with one line per seed and the median, and refused settings.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/balance_report.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, with no error of its own, so
// callers have to check for content they expect.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when the text is well-formed XML as far as a plot can go wrong: every element closed in order, every
// attribute quoted, no stray '<' or '&' in text. `elements` counts the start tags of each name.
bool WellFormed(const std::string& xml, std::string& error, std::map<std::string, int>& elements) {
    // Names of the elements still open, innermost last. An empty text passes with nothing counted,
    // `error` is written only on failure, and `elements` is added to rather than cleared, so
    // callers pass a fresh map.
    std::vector<std::string> open;
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos) {
        // The first '>' ends the tag even inside a quoted attribute value, so the plots must write
        // that character as an entity there. The returns below use the comma operator: they set
        // `error`, then return false.
        const size_t end = xml.find('>', at);
        if (end == std::string::npos)
            return error = "unclosed tag", false;
        std::string tag = xml.substr(at + 1, end - at - 1);
        const size_t textEnd = xml.find('<', end);
        // The text between this tag and the next '<', or the end of the file after the last tag.
        // An '&' in it passes once a ';' follows somewhere in the same stretch.
        const std::string text = xml.substr(end + 1, (textEnd == std::string::npos ? xml.size() : textEnd) - end - 1);
        for (size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', amp + 1))
            if (text.find(';', amp) == std::string::npos)
                return error = "bare & in text", false;
        at = end + 1;
        // Declarations and comments such as <?xml ...?> have no closing tag, so they must not
        // reach the stack or the counts.
        if (tag.front() == '?' || tag.front() == '!')
            continue;
        if (tag.front() == '/') {
            // The name must equal the innermost open one exactly: <g><text></g> fails because
            // "text" is on top when "g" closes.
            if (open.empty() || open.back() != tag.substr(1))
                return error = "</" + tag.substr(1) + "> closes nothing open", false;
            open.pop_back();
            continue;
        }
        const bool selfClosed = tag.back() == '/';
        // The slash goes before the name is cut, so that <g/> counts as "g" and not "g/".
        if (selfClosed)
            tag.pop_back();
        const std::string name = tag.substr(0, tag.find_first_of(" \n\t"));
        ++elements[name];
        // Attributes: name="value" pairs only.
        for (size_t eq = tag.find('='); eq != std::string::npos; eq = tag.find('=', tag.find('"', eq + 2) + 1))
            if (eq + 1 >= tag.size() || tag[eq + 1] != '"' || tag.find('"', eq + 2) == std::string::npos)
                return error = "unquoted attribute in <" + name + ">", false;
        // A self-closed element is counted above but has no end tag to wait for.
        if (!selfClosed)
            open.push_back(name);
    }
    if (!open.empty())
        return error = "<" + open.back() + "> never closed", false;
    return true;
}

TEST(BalanceCommand, TwoSeedsOfTwoMinutesEndWherePlayEndsAndPlotOneLinePerSeedAndTheMedian) {
    const quorrel::testing::TempFolder temp("balance-cli");
    const fs::path& folder = temp.Path();
    const quorrel::testing::ProgramRun balance =
        quorrel::testing::RunCli("balance --out " + (folder / "report").string() +
                                 " --seeds 2 --minutes 2 --jobs 2 --set PresentChance=0.25 --round-tracking");
    ASSERT_EQ(balance.ExitCode, 0) << balance.Output;
    EXPECT_NE(balance.Output.find("2/2 games done"), std::string::npos) << balance.Output;

    // The report names its run files by seed, counting from 1, so --seeds 2 gives seed-1 and
    // seed-2.
    for (int seed : {1, 2}) {
        std::vector<quorrel::BalanceSample> samples;
        std::string error;
        ASSERT_TRUE(quorrel::BalanceReport::ReadRunCsv(
            ReadAll(folder / "report" / "runs" / ("seed-" + std::to_string(seed) + ".csv")), samples, error))
            << error;
        // 120 / 30 = 4 steps, plus the sample at 0, makes 5. It is an ASSERT because back() below
        // needs a sample to exist.
        ASSERT_EQ(samples.size(), 5u) << "every 30 game-seconds from 0 to 2 minutes";
        const quorrel::BalanceSample& last = samples.back();
        EXPECT_EQ(last.Seconds, 120);

        // The seed and the PresentChance override must match the balance run, or the end states
        // could not be compared. Each seed has a save folder of its own, so no game picks up
        // another's progress.
        const quorrel::testing::ProgramRun play = quorrel::testing::RunCli(
            "play --headless --autoplay --minutes 2 --start-time 1767225600 --seed " + std::to_string(seed) +
            " --set PresentChance=0.25 --save-dir " + (folder / ("play-" + std::to_string(seed))).string());
        ASSERT_EQ(play.ExitCode, 0) << play.Output;
        // When no line after the first starts with '{', find gives npos and adding 1 wraps to 0,
        // so the first line is tried instead.
        const size_t json = play.Output.find("\n{") + 1; // the summary line among the log's warnings
        const std::string line = play.Output.substr(json, play.Output.find('\n', json) - json);
        // With exceptions off, text that isn't JSON gives a discarded value, which the is_object
        // check turns into a failure showing the whole output.
        const nlohmann::json status = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(status.is_object()) << play.Output;
        EXPECT_EQ(last.Round, status["round"].get<int>()) << seed;
        // Compared without tolerance: both outputs must read back as the same double, so even a
        // tiny drift between the two games fails.
        EXPECT_EQ(last.Money, status["money"].get<double>()) << seed;
        EXPECT_EQ(last.Gems, status["gems"].get<int>()) << seed;
        EXPECT_EQ(last.Level, status["level"].get<int>()) << seed;
        EXPECT_EQ(last.RoundsWon, status["rounds_won"].get<int>()) << seed;
        EXPECT_EQ(last.RoundsLost, status["rounds_lost"].get<int>()) << seed;
        EXPECT_EQ(last.BossesWon, status["bosses_won"].get<int>()) << seed;
        EXPECT_EQ(last.BossesLost, status["bosses_lost"].get<int>()) << seed;
        EXPECT_EQ(last.HighestTurretLevel, status["highest_merger"].get<int>()) << seed;
        // Guards the comparisons above, which would also hold if both games had stood still at
        // round 1.
        EXPECT_GE(last.Round, 2) << "two minutes of the autoplayer win a round";
        const std::string rounds =
            ReadAll(folder / "report" / "runs" / ("seed-" + std::to_string(seed) + "-rounds") / "Rounds-P0.csv");
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        EXPECT_EQ(rounds.rfind("Round, StartTime, TimeToComplete,", 0), 0u) << "the round tracker's table";
        // The header's newline stands in for the round still being played: at round 3, two closed
        // rounds and the header make 3. Replayed rounds may add rows, hence at least.
        EXPECT_GE(std::count(rounds.begin(), rounds.end(), '\n'), last.Round) << "a row per round closed";
    }

    for (const char* plot : {"round.svg", "money.svg"}) {
        std::string error;
        std::map<std::string, int> elements;
        const std::string svg = ReadAll(folder / "report" / plot);
        ASSERT_TRUE(WellFormed(svg, error, elements)) << plot << ": " << error;
        // Also catches a missing plot, since the empty text it reads as counts as well-formed.
        EXPECT_EQ(elements["svg"], 1) << plot;
        int series = 0;
        for (size_t at = svg.find("class=\"series\""); at != std::string::npos;
             at = svg.find("class=\"series\"", at + 1))
            ++series;
        EXPECT_EQ(series, 3) << plot << ": two seeds and the median";
        // Together with the series count, this means no axis or grid line is drawn as a polyline.
        EXPECT_EQ(elements["polyline"], 3) << plot;
    }
    const std::string settings = ReadAll(folder / "report" / "settings.csv");
    // The newlines on both sides make it match a whole row, so neither a longer name ending in
    // PresentChance nor a value like 0.255 would do.
    EXPECT_NE(settings.find("\nPresentChance,0.25\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nRoundsBetweenBosses,10\n"), std::string::npos) << "the sheet's settings too";
    EXPECT_NE(ReadAll(folder / "report" / "summary.md").find("`PresentChance=0.25`"), std::string::npos);
    const std::string summary = ReadAll(folder / "report" / "summary.csv");
    EXPECT_EQ(summary.rfind("Seconds,Runs,RoundMin,RoundMedian,RoundMax,", 0), 0u);
    // The header and one row for each of the 5 sample times, 0 to 120 seconds, each ended by a
    // newline.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 6);
}

TEST(BalanceCommand, RefusesABadSettingBeforeAnyGameStartsAndSaysWhyAGameFailed) {
    const quorrel::testing::TempFolder temp("balance-refused");
    const fs::path& folder = temp.Path();
    // One case for each way to go wrong: a name that doesn't exist, a value that isn't a number,
    // and no '=' at all. The second message stops after the colon, leaving the wording of the
    // reason free.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NoSuchSetting=1", "unknown setting \"NoSuchSetting\""},
        {"RoundsBetweenBosses=ten", "--set RoundsBetweenBosses=ten: "},
        {"PresentChance", "--set needs Name=Value"},
    };
    for (const auto& [set, message] : cases) {
        const quorrel::testing::ProgramRun ran = quorrel::testing::RunCli(
            "balance --out " + (folder / "report").string() + " --seeds 1 --minutes 1 --set " + set);
        EXPECT_EQ(ran.ExitCode, 1) << set;
        EXPECT_NE(ran.Output.find(message), std::string::npos) << ran.Output;
        // The cases share one report folder, so a runs folder made by one would fail the later
        // ones too. The game that is meant to fail therefore comes after this loop.
        EXPECT_FALSE(fs::exists(folder / "report" / "runs")) << set;
    }

    // A game that fails tells why: the failing game's own last lines.
    const quorrel::testing::ProgramRun unknownWorld = quorrel::testing::RunCli(
        "balance --out " + (folder / "report").string() + " --seeds 2 --minutes 1 --world nosuch");
    EXPECT_EQ(unknownWorld.ExitCode, 1);
    // The newline after the colon matters: the failing game's own lines start on the next line,
    // and the check below finds its reason among the output.
    EXPECT_NE(unknownWorld.Output.find(" failed:\n"), std::string::npos) << unknownWorld.Output;
    EXPECT_NE(unknownWorld.Output.find("unknown world \"nosuch\""), std::string::npos) << unknownWorld.Output;
}

} // namespace
