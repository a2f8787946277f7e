/*
 * Starts a headless game on a save folder, gives one item to its player through the running
 * world's reward handlers, saves, and prints the outcome as JSON on stdout. Error messages go to
 * stderr, so stdout can be read by a program. The status is 2 for wrong usage and 1 when the game
 * cannot start, a check fails or the grant is not fully successful.
 */
#include <cstdio>

#include <nlohmann/json.hpp>

#include "cli_args.h"
#include "commands.h"
#include "config/config.h"
#include "core/game.h"
#include "foundation/log_stream.h"
#include "headless_game.h"
#include "progression/player.h"
#include "progression/reward_handlers.h"

namespace {

using namespace quorrel;

// Grants one item to the saved player of a save folder through the game's own handlers, saves, and prints what
// was granted; for support and tests.
int RunGrant(const std::vector<std::string>& argv) {
    cli::Args args(argv);
    cli::HeadlessSetup setup;
    try {
        setup = cli::ReadGameFlags(args);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "quorrel-cli grant: %s\n", error.what());
        return 2;
    }
    // Called after the game options are taken out, so exactly the item's name should be left.
    const std::vector<std::string> rest = args.Rest();
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: quorrel-cli grant ITEM [--save-dir DIR] [--data-dir DIR] [--offline]\n");
        return 2;
    }
    const std::string& itemId = rest[0];
    LogStream::Get().SetEcho(false, true);
    cli::HeadlessGame game(setup);
    std::string error;
    if (!game.Start(&error)) {
        std::fprintf(stderr, "quorrel-cli grant: start-up failed: %s\n", error.c_str());
        return 1;
    }
    // From here on the game is running, so each early return calls Quit first.
    if (!Config::Items.contains(itemId)) {
        std::fprintf(stderr, "quorrel-cli grant: there is no item \"%s\" in the Items sheet\n", itemId.c_str());
        game.Quit();
        return 1;
    }
    if (!Player::GlobalData.TutorialCompleted) {
        std::fprintf(stderr,
                     "quorrel-cli grant: the player in %s has not finished the opening tutorial, and nothing is "
                     "saved before it\n",
                     setup.Options.SaveDir.c_str());
        game.Quit();
        return 1;
    }
    // Both come from the started world and may be null, so they are tested before anything is
    // granted.
    RewardHandlers* handlers = RewardHandlers::TryInstance();
    Game* controller = Game::TryInstance();
    if (!handlers || !controller) {
        std::fprintf(stderr, "quorrel-cli grant: the world did not start\n");
        game.Quit();
        return 1;
    }
    // The order matters: handlers must be registered before Grant can use them, the game then runs
    // one frame with the result, and the save follows while the world is still open.
    handlers->RegisterDefaultHandlers();
    GrantResult result = handlers->Grant(itemId, "Support");
    game.Step();
    controller->DoGlobalSave();
    game.Quit();

    // Starts as an array so that a grant that yields nothing prints [] and not null.
    nlohmann::json granted = nlohmann::json::array();
    for (const RewardAnnouncement& reward : result.Granted)
        granted.push_back({{"name", reward.Name}, {"kind", std::string(HandlerTypeName(reward.Type))}});
    // The counts are read after the grant and the save, so they show the player's new totals, not
    // the change.
    nlohmann::json report = {{"item", itemId},
                             {"granted", granted},
                             {"failed", result.Failed},
                             {"gems", int(Player::GlobalData.GemCount)},
                             {"boost_inventory", Player::GlobalData.BoostInventory.size()},
                             {"queued_boxes", Player::WorldData->QueuedMergers.size()},
                             {"world", Player::WorldId}};
    std::printf("%s\n", report.dump().c_str());
    // The report is printed in both cases; a caller tells success from failure by the status, and
    // "failed" holds the detail.
    return result.Ok() ? 0 : 1;
}

const cli::CliCommand grantCommand{"grant",
                                   "grant ITEM [--save-dir DIR] [--data-dir DIR] [--offline]\n"
                                   "                          grant an item of the Items sheet to a saved player "
                                   "through the game's reward handlers and save",
                                   RunGrant};

} // namespace
