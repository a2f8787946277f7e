/*
 * Collects the state of the player, the round, the board and the login as text parameters for
 * analytics. Install registers Fill with VxAnalytics, and Fill reads the live objects each time it
 * runs. Spawner, board and login may be absent and then have fallback values, but the player's
 * world data must be loaded because it is dereferenced directly.
 */
#include "combat/analytics_state.h"

#include <cmath>

#include "board/game_board.h"
#include "combat/enemies.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/text_form.h"
#include "foundation/vx_time.h"
#include "persistence/player_login.h"
#include "platform/frame_time.h"
#include "progression/player.h"

namespace quorrel {

void AnalyticsState::Fill(AnalyticsParameters& p) {
    const PlayerGlobalData& global = Player::GlobalData;
    const PlayerWorldData& world = *Player::WorldData;
    p["state-breach-test-bucket"] = std::string(EnumName(global.BreachTestGroup));
    p["state-abtestbucket"] = GameSettings::Instance().BucketName;
    p["state-world"] = Player::WorldId;
    p["state-round"] = ToText(int(world.RoundNumber));

    Enemies* spawner = Enemies::TryInstance();
    int attempts = spawner ? spawner->RoundAttempts : 0;
    int count = 0;
    double health = 0;
    // Without a spawner or a configured world, count and health both stay 0, and so does the round
    // health derived from them.
    if (spawner && Config::IsWorld(Player::WorldId)) {
        count = spawner->CalculateEnemyCount(-1);
        health = spawner->CalculateRawEnemyHealth();
    }
    p["state-round-attempts"] = ToText(attempts);
    p["state-level"] = ToText(int(global.Level));
    p["state-money"] = ToText(double(Player::ActiveCurrency().Amount));
    p["state-gems"] = ToText(int(global.GemCount));

    GameBoard* board = GameBoard::TryInstance();
    p["state-highest-merger"] = ToText(board ? int(board->CurrentHighestMerger) : -1);
    p["state-dps"] = ToText(board ? board->GetCurrentDps() : 0.0);
    // Health of one enemy times the number of enemies: 25 health and 40 enemies give 1000.
    p["state-round-health"] = ToText(health * count);
    p["state-enemy-count"] = ToText(count);
    p["state-enemy-health"] = ToText(health);
    p["state-gametime"] = ToText(static_cast<float>(Time::RealtimeSinceStartup()));

    const PlayerLogin* login = PlayerLogin::TryInstance();
    std::string playFabId = login ? login->PlayFabID : std::string();
    p["state-playfabid"] = playFabId.empty() ? "null-playfab-id" : playFabId;
    p["state-prestige"] = ToText(int(world.PrestigeCount));
    p["state-prestige-currency"] = ToText(double(world.PrestigeCurrency));

    LocalDateTime firstLogin;
    if (!global.FirstLogin.empty() && LocalDateTime::TryParseInvariant(global.FirstLogin, firstLogin)) {
        p["sate-total-play-time"] = ToText(global.TotalPlayTime);
        // Whole days since the first login, counted from 0: 1.9 days give 1. Rounding down also
        // turns a clock set half a day before the first login into -1.
        double days = LocalDateTime::Now().SecondsSince(firstLogin) / 86400.0;
        p["state-day"] = ToText(static_cast<int>(std::floor(days)));
    } else {
        // The caller's parameters may already hold these two keys, so they are removed rather than
        // left with stale values.
        p.erase("sate-total-play-time");
        p.erase("state-day");
    }
}

void AnalyticsState::Install() {
    VxAnalytics::SetStateFiller(Fill);
}

} // namespace quorrel
