#pragma once
// Puts back everything a combat world installs process-wide (hooks, templates, outlets, clocks, records), so
// the next test in the same process starts clean.
#include "analytics/vx_analytics.h"
#include "board/board_combat.h"
#include "board/board_hooks.h"
#include "board/board_templates.h"
#include "combat/enemies.h"
#include "core/game_hooks.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "persistence/player_save.h"
#include "platform/frame_time.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "progression/player.h"

namespace quorrel::testing {

inline void ResetCombatGlobals() {
    Enemies::AutoplayerEnabled = nullptr;
    VxAnalytics::SetStateFiller(nullptr);
    GameHooks::Reset();
    Templates::Clear();
    BoardHooks::Reset();
    BoardTemplates::ClearMapHooks();
    MergerCombat::Factory() = nullptr;
    FeedbackOutlet::SetCurrent(nullptr);
    AdOutlet::SetCurrent(nullptr);
    TweenManager::Get().Clear();
    Player::Reset();
    VxTime::SetClock(nullptr);
    PlayerSave::SetCurrent(nullptr);
    Time::SetTimeScale(1);
}

} // namespace quorrel::testing
