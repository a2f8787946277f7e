/*
 * Runs the waves: it spawns enemies, judges whether a round is won or lost, pays rewards and moves
 * the round number. ConfigureFromMap() must come first, then Initialize(), which starts
 * StartRoundLoop(). That routine and UpdateEnemies() work side by side: BeginNextRound() sets
 * IsSpawning and RoundBegun, the frame update spawns until the target is met, and the routine
 * waits for the home to fall or the field to empty. With AutoplayerEnabled, BotGameLoop() takes
 * the routine's place. Removed enemies go to a pool and are used again.
 */
#include "combat/enemies.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analytics/analytics_catalogue.h"
#include "analytics/vx_analytics.h"
#include "board/game_board.h"
#include "board/map_data.h"
#include "board/merger.h"
#include "combat/boss_ad_badge.h"
#include "combat/combat_context.h"
#include "combat/combat_setup.h"
#include "combat/enemy.h"
#include "combat/round_tracking.h"
#include "combat/wave_text.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/collections.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/combat_outlets.h"
#include "persistence/leaderboard.h"
#include "platform/frame_time.h"
#include "platform/templates.h"
#include "platform/tween/easing.h"
#include "progression/modifiers.h"
#include "progression/player.h"

namespace quorrel {

namespace {

// Analytics parameters are strings, so flags are sent as these capitalised words.
const char* BoolText(bool value) {
    return value ? "True" : "False";
}

// Pieces of a comma-separated setting, untrimmed, as the settings sheet writes them.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

// Invariant float in any number style: blanks around it, a sign, decimals, an exponent, thousands commas.
bool TryParseInvariantFloat(const std::string& piece, float& out) {
    std::string text;
    for (char c : piece)
        if (c != ',' && c != ' ' && c != '\t')
            text += c;
    if (text.empty())
        return false;
    if (text[0] == '+')
        text.erase(0, 1);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

FeedbackOutlet& Feedback() {
    return FeedbackOutlet::Current();
}

// Null when the configuration has no "kickstart" entry; callers then offer or apply nothing.
const StatBonuses* KickstartBonuses() {
    auto found = Config::StatBonuses.find("kickstart");
    return found == Config::StatBonuses.end() ? nullptr : &found->second;
}

// Takes members rather than values, so the text and colour are read only once a WaveText is known
// to exist.
void ShowWave(const std::string WaveText::*text, Color WaveText::*colour) {
    if (WaveText* wave = WaveText::TryInstance())
        wave->ShowMessage(wave->*text, wave->*colour);
}

} // namespace

void Enemies::ConfigureFromMap(const MapData& map) {
    // The enum is converted by number, so both enums must keep their values in the same order.
    EnemyMovementBehaviour = static_cast<EnemyBehaviour>(static_cast<int>(map.EnemyMovementBehaviour));
    EnemyMovementDirection = map.EnemyMovementDirection;
    RoundLevelHardCoding = map.RoundLevelHardCoding;
    BreachEnemySpeedModifier = map.BreachEnemySpeedModifier;
    EnemySpawnPoints = map.EnemySpawnPoints;
    Points = map.Points;
    TargettableZonePosition = map.TargettableZone.Position;
    TargettableZoneScale = map.TargettableZone.Scale;
    HomeZonePosition = map.HomeZone.Position;
    HomeZoneScale = map.HomeZone.Scale;
}

const WorldDefinition& Enemies::World() const {
    return CombatContext::World();
}

bool Enemies::InBreachGameplay() const {
    return CombatContext::InBreachGameplay();
}

// Needs the map's values in place: it overlays the remote level tuning on them and derives the
// rectangles and the unit direction from them. It also fills the model cache and, unless the
// autoplayer is on, starts the round loop.
void Enemies::Initialize() {
    const GameSettings& settings = CombatContext::Settings();
    if (!settings.RoundLevelHardCoding.empty()) {
        auto pieces = SplitCommas(settings.RoundLevelHardCoding);
        // Values are matched by position. With "1.2,,0.9" the second piece is reported and keeps
        // the map's value, while 0.9 still lands on the third level.
        for (size_t i = 0; i < pieces.size(); ++i) {
            float value = 0;
            if (!TryParseInvariantFloat(pieces[i], value)) {
                Vx::LogError("Failed to parse round level modification from remote settings: RoundLevel: %, "
                             "String: %",
                             int(i + 1), pieces[i]);
                continue;
            }
            if (i >= RoundLevelHardCoding.size()) {
                // The map's table fixes how many levels are tuned; extra values have nowhere to go.
                Vx::LogError("Round level modification % from remote settings has no round level on this map",
                             int(i + 1));
                continue;
            }
            RoundLevelHardCoding[i] = value;
        }
    }

    // A direction close to zero has no usable heading and could not be normalized meaningfully.
    Vx::Assert(EnemyMovementDirection.Magnitude() > 0.1f, "");
    EnemyMovementDirection = EnemyMovementDirection.Normalized();

    HomeHealth = MaxHealthOfHome();
    lossesRequired = settings.KickstartRoundLossBase;

    TargettableRect = GroundRect::Centred(TargettableZonePosition, TargettableZoneScale);
    HomeRect = GroundRect::Centred(HomeZonePosition, HomeZoneScale);

    // Must run before the cache is filled, since the loop below can only find templates that are
    // registered.
    CombatSetup::RegisterEnemyModels();
    for (const auto& definition : Config::Enemies) {
        // Kinds sharing an asset share one cache entry.
        if (enemyAssetCache.count(definition.AssetPath))
            continue;
        std::string path = "Enemies/" + definition.AssetPath;
        std::vector<std::string> models;
        for (auto& candidate : Templates::List(path))
            if (candidate == path || candidate.rfind(path + "/", 0) == 0)
                models.push_back(std::move(candidate));
        if (models.empty()) {
            Vx::LogError("Failed to load asset `%` for enemy `%`", definition.AssetPath, definition.Id);
            continue;
        }
        enemyAssetCache[definition.AssetPath] = std::move(models);
    }

    if (AutoplayerEnabled)
        return;
    UpdateRoundDisplay(false);
    roundLoop = StartRoutine(StartRoundLoop());
}

const std::vector<std::string>* Enemies::ModelTemplatesFor(const std::string& assetPath) const {
    auto found = enemyAssetCache.find(assetPath);
    return found == enemyAssetCache.end() ? nullptr : &found->second;
}

int Enemies::CurrentRoundNumber() const {
    return CombatContext::RoundNumber();
}

// Nonstop play raises CurrentRoundOverride to harden enemies without touching the player's stored
// round; 0 means no override.
int Enemies::RoundOrOverride() const {
    return CurrentRoundOverride > 0 ? CurrentRoundOverride : CurrentRoundNumber();
}

int Enemies::RoundLevel() const {
    return WaveFormulas::RoundLevel(RoundOrOverride(), World().RoundDifficultyStep);
}

int Enemies::CalculateEnemyCount(int roundOverride) const {
    int round = roundOverride > 0 ? roundOverride : CurrentRoundNumber();
    return WaveFormulas::EnemyCount(round, World().RoundDifficultyStep, RoundLevel(),
                                    CombatContext::Settings().RoundLevelEnemyCountOverrideEnabled);
}

// Gathers the inputs for the formula. The level follows the override, while RoundNumber stays the
// player's own round.
double Enemies::CalculateRawEnemyHealth() const {
    const WorldDefinition& world = World();
    const GameSettings& settings = CombatContext::Settings();
    EnemyHealthInputs in;
    in.RoundLevel = RoundLevel();
    in.RoundNumber = CurrentRoundNumber();
    in.EnemyHealthScaling = world.EnemyHealthScaling;
    in.SettingsHealthMultiplier = settings.EnemyHealthMultiplier;
    in.WorldHealthMultiplier = world.EnemyHealthMultiplier;
    in.OriginalPath = settings.OriginalPath;
    in.BreachGameplay = InBreachGameplay();
    in.RoundLevelHardCoding = RoundLevelHardCoding;
    return WaveFormulas::RawEnemyHealth(in);
}

double Enemies::CalculateCurrentEnemyHealth() const {
    return CombatContext::ProcessStat(Stat::ENEMY_HEALTH, CalculateRawEnemyHealth());
}

// Based on the raw health, so the ENEMY_HEALTH stat does not change the payout. Raw health 100
// with a gold multiplier of 2 pays 100 * 0.4 * 2 = 80.
double Enemies::CalculateMonsterReward() const {
    return CalculateRawEnemyHealth() * 0.4 * World().GoldMultiplier;
}

// Pays only for a round not beaten before. Winning round 10 raises HighestRoundAchieved to 11, so
// a second win of round 10 finds 11 > 10 and gives nothing. The caller must therefore ask before
// it advances the round.
GemReward Enemies::CalculateGemReward(int roundOverride) const {
    int round = roundOverride < 1 ? CurrentRoundNumber() : roundOverride;
    if (Player::WorldData->HighestRoundAchieved > round)
        return {0, "already beaten"};
    const GameSettings& settings = CombatContext::Settings();
    if (IsBossRound(round))
        return {VxRandom::Game().Range(settings.BossGemsMin, settings.BossGemsMax), "Boss"};
    if (IsMiniBossRound(round))
        return {VxRandom::Game().Range(settings.MiniBossGemsMin, settings.MiniBossGemsMax), "MiniBoss"};
    return {0, "normal round"};
}

bool Enemies::IsBossRound(int roundOverride) const {
    int round = roundOverride > 0 ? roundOverride : CurrentRoundNumber();
    return WaveFormulas::IsPeriodRound(round, CombatContext::Settings().RoundsBetweenBosses);
}

// A boss round takes precedence. With bosses every 10 rounds and mini bosses every 5, round 15 is
// a mini boss round and round 20 is not.
bool Enemies::IsMiniBossRound(int roundOverride) const {
    int round = roundOverride > 0 ? roundOverride : CurrentRoundNumber();
    return !IsBossRound(round) && WaveFormulas::IsPeriodRound(round, CombatContext::Settings().RoundsBetweenMiniBosses);
}

// The result keeps the configuration's order and points into Config::Enemies, so it is valid only
// as long as that table is not rebuilt. List entries are compared untrimmed: in "a, b" the second
// id is " b" with its blank.
std::vector<const EnemyDefinition*> Enemies::GetRoundEnemies(int round) const {
    auto ids = SplitCommas(CombatContext::Settings().EnemyList);
    std::vector<const EnemyDefinition*> result;
    for (const auto& definition : Config::Enemies) {
        if (definition.InitialRound > round)
            continue;
        if (std::find(ids.begin(), ids.end(), definition.Id) != ids.end())
            result.push_back(&definition);
    }
    return result;
}

// Reads the current round number for the enemy kinds and the count, so the number must be set
// before this call. It also restores the home's health, which means the outcome of the previous
// round has to be judged first.
void Enemies::BeginNextRound() {
    IsSpawning = true;
    RoundBegun = true;
    availableRoundEnemies = GetRoundEnemies(CurrentRoundNumber());
    // Kept in step with availableRoundEnemies: the same index names a kind and its weight.
    spawnWeights.clear();
    for (const auto* definition : availableRoundEnemies)
        spawnWeights.push_back(definition->Weight);
    HomeHealth = MaxHealthOfHome();
    spawned = 0;
    spawnTarget = CalculateEnemyCount(-1);
}

void Enemies::UpdateEnemies(float dt) {
    if (!ActiveEnemies.empty()) {
        const EnemyFrame frame = EnemyFrame::Now();
        // Walks backwards because an update may remove its enemy, which shifts only entries
        // already visited. The check against the size covers updates that remove several at once.
        for (size_t i = ActiveEnemies.size(); i-- > 0;) {
            if (i < ActiveEnemies.size())
                ActiveEnemies[i]->UpdateEnemy(dt, frame);
        }
    }

    if (AutoplayerEnabled)
        BotGameLoop(dt);

    UpdateHomeHealthBar(dt);

    // Between rounds RoundBegun is false, so nothing spawns while messages play, yet enemies and
    // the health bar above are still updated.
    if (botRoundDelay > 0 || !RoundBegun || !IsSpawning)
        return;

    if (spawnTimer <= 0) {
        SpawnNext();
        // The timer is set anew rather than topped up, so at most one enemy spawns per call. A
        // SpawnDelay of 2 at EnemySpeed 1 gives 3.5 seconds, and at EnemySpeed 2 it gives 1.75.
        // The GAME_SPEED stat scales how fast the time runs off.
        float seed = IsPrestigeNonstop ? NonstopSpawnSeed : SpawnDelay;
        spawnTimer = seed * 1.75f / World().EnemySpeed;
    }
    spawnTimer -= static_cast<float>(CombatContext::ProcessStat(Stat::GAME_SPEED, dt));
}

// One step of the wave: an ordinary enemy while the target is not met, and after that the boss or
// mini boss, if the round has one, before spawning ends. The boss therefore comes last.
void Enemies::SpawnNext() {
    bool boss = IsBossRound(-1) && !IsPrestigeNonstop;
    bool mini = IsMiniBossRound(-1) && !IsPrestigeNonstop;
    // The boss's health grows with the size of its wave. With 20 enemies a boss gets 0.3 * 20 = 6
    // times an ordinary enemy's health and a mini boss 3 times, before the world's boss
    // multiplier.
    double bossHealthFactor = boss ? 0.3 * spawnTarget : (mini ? 0.15 * spawnTarget : 0.0);
    if (IsPrestigeNonstop)
        spawnTarget = PrestigeSpawnCount;

    if (spawned < spawnTarget) {
        if (availableRoundEnemies.empty()) {
            // A round nobody can walk in would never end; it is reported and closed instead.
            Vx::LogError("No enemy kind can appear in round %; check the EnemyList setting", CurrentRoundNumber());
            IsSpawning = false;
            return;
        }
        // Weighted draw by running sum. With weights 3 and 1 the total is 4: a draw of 2.5 is
        // within the first sum of 3 and picks kind 0, while 3.5 passes it and picks kind 1. If no
        // sum reaches the draw, kind 0 stays picked.
        size_t pick = 0;
        {
            float total = 0;
            for (float w : spawnWeights)
                total += w;
            float r = VxRandom::Game().Range(0.0f, total);
            float sum = 0;
            pick = 0;
            for (size_t i = 0; i < spawnWeights.size(); ++i) {
                sum += spawnWeights[i];
                if (r <= sum) {
                    pick = i;
                    break;
                }
            }
        }
        double health = -1;
        if (IsPrestigeNonstop) {
            // Each nonstop enemy stands for a further round and carries a tenth of that round's
            // combined health. At 50 health and 20 enemies it gets 50 * 20 / 10 = 100. The
            // override must be raised first, as both calculations read it.
            CurrentRoundOverride += 1;
            health = CalculateCurrentEnemyHealth() * CalculateEnemyCount(CurrentRoundOverride) / 10.0;
        }
        SpawnEnemy(*availableRoundEnemies[pick], health, 1.0f);
        spawned += 1;
        return;
    }

    if (boss || mini) {
        const EnemyDefinition* bossDefinition = nullptr;
        for (const auto* definition : availableRoundEnemies)
            if (definition->CanBoss) {
                bossDefinition = definition;
                break;
            }
        if (!bossDefinition && !availableRoundEnemies.empty()) {
            // Without a boss kind the round's first kind stands in, so the boss round keeps its boss.
            Vx::LogError("No enemy of round % can be a boss; the first kind stands in", CurrentRoundNumber());
            bossDefinition = availableRoundEnemies.front();
        }
        if (bossDefinition) {
            double health = CalculateCurrentEnemyHealth() * bossHealthFactor * World().BossHealthMultiplier;
            if (boss) {
                Enemy* enemy = SpawnEnemy(*bossDefinition, health, 2.0f);
                enemy->IsBoss = true;
                if (Templates::Has(BossAdBadgeTemplate)) {
                    // The badge becomes a child of the boss's node, so a zero local position puts
                    // it at the boss and it moves along. Boss and badge are given references to
                    // each other, which the badge's click handler uses.
                    if (Node* badge = Templates::Instantiate(BossAdBadgeTemplate, enemy->GetNode())) {
                        badge->SetLocalPosition({});
                        enemy->BossBadge = badge;
                        if (auto* canvas = badge->GetComponent<BossAdCanvas>())
                            canvas->Enemy = EnemyRef(enemy);
                    }
                }
                VxAnalytics::LogAdOffered("BossAd", "");
            } else {
                SpawnEnemy(*bossDefinition, health, 1.35f);
            }
        }
    }
    IsSpawning = false;
}

// A negative healthOverride means the current round's normal health. The start is the path's first
// point in OriginalPath mode, otherwise a random spawn point; without either list the position
// stays at its default.
Enemy* Enemies::SpawnEnemy(const EnemyDefinition& definition, double healthOverride, float scale) {
    Vector3 position;
    if (CombatContext::Settings().OriginalPath && !Points.empty())
        position = Points.front();
    else if (!EnemySpawnPoints.empty())
        position = EnemySpawnPoints[size_t(VxRandom::Game().Range(0, int(EnemySpawnPoints.size())))];

    Enemy* enemy = nullptr;
    // Pooled enemies are taken first and a new one is created only when none is left, so
    // Initialize() has to set up a used enemy as fully as a new one.
    if (!enemyPool.empty()) {
        enemy = enemyPool.back();
        enemyPool.pop_back();
    } else {
        Node* node = Templates::Instantiate(EnemyTemplate, GetNode());
        Vx::Assert(node != nullptr, "Failed to create enemy from " + EnemyTemplate);
        enemy = node->GetComponent<Enemy>();
        Vx::Assert(enemy != nullptr, "Enemy template has no Enemy");
    }
    Node* node = enemy->GetNode();
    enemy->SetPosition(position);
    node->SetActive(true);
    node->Name = "Enemy_" + std::to_string(spawned);
    double health = healthOverride < 0 ? CalculateCurrentEnemyHealth() : healthOverride;
    enemy->Initialize(definition, health, scale);
    ActiveEnemies.push_back(enemy);
    return enemy;
}

// Removing an enemy that is null or no longer active does nothing. Without that check a second
// removal would put the same enemy in the pool twice, and two later spawns would share it.
void Enemies::RemoveEnemy(Enemy* enemy) {
    if (!enemy)
        return;
    auto found = std::find(ActiveEnemies.begin(), ActiveEnemies.end(), enemy);
    if (found == ActiveEnemies.end())
        return;
    // Taken off the list before Retire(), so a removal triggered from there would find nothing
    // left to do.
    ActiveEnemies.erase(found);
    enemy->Retire();
    // The object is put away rather than deleted: a retired enemy reads as gone to every holder of it.
    enemyPool.push_back(enemy);
}

void Enemies::RemoveEnemies() {
    while (!ActiveEnemies.empty())
        RemoveEnemy(ActiveEnemies.back());
}

void Enemies::UpdateHomeHealthBar(float dt) {
    // The home's full health counts as 10 in breach gameplay and 1 otherwise. At 5 of 10 the ratio
    // is 0.5, which is not above 0.5, so the bar is yellow; at 2 of 10 it is red.
    float ratio = static_cast<float>(HomeHealth) / static_cast<float>(InBreachGameplay() ? 10 : 1);
    if (ratio >= 1 || ratio <= 0) {
        // The width goes back to full while the bar is hidden, so on its next appearance it slides
        // down from full.
        HomeHealthBarWidth = 1;
        HomeHealthBarShown = false;
    } else {
        HomeHealthBarShown = true;
        HomeHealthBarColour =
            ratio > 0.5f ? Color(0, 1, 0) : (ratio > 0.25f ? Color(1, 0.92f, 0.016f) : Color(1, 0, 0));
        // Closes a share of the gap on each call: 20% at dt 0.02, and all of it from dt 0.1
        // upwards. The clamp keeps long frames from overshooting.
        float t = std::clamp(dt * 10, 0.0f, 1.0f);
        HomeHealthBarWidth += (ratio - HomeHealthBarWidth) * t;
    }
    if (HealthBarCanvas)
        HealthBarCanvas->SetActive(HomeHealthBarShown);
}

// Called once per lost round to decide whether to offer the kickstart bonus. The loss is counted
// even while an earlier bonus is running, but no offer is made then.
void Enemies::CheckKickstart() {
    currentLosses += 1;
    if (const Modifiers* modifiers = Modifiers::TryInstance())
        if (modifiers->GetTimeRemaining(Stat::DAMAGE, "kickstart") > 0)
            return;
    // An offer is due at each multiple of lossesRequired. Zero would divide by zero, so it yields
    // the loss count instead, which is at least 1 here and means no offer.
    int due = lossesRequired == 0 ? currentLosses : currentLosses % lossesRequired;
    if (due != 0)
        return;
    AdOutlet& ads = AdOutlet::Current();
    if (!ads.OpenBonusWindow())
        return;
    // Cleared only once an offer is really made. If the window was refused at loss 3 of 3, the
    // count runs on and the next chance is loss 6.
    currentLosses = 0;

    AdBonusOffer offer;
    if (const StatBonuses* bonuses = KickstartBonuses())
        for (const auto& bonus : bonuses->Bonuses)
            offer.Items.push_back(AdOfferItem{bonus.Description, bonus.GetStatDisplay().Sprite});
    offer.SinkId = "kickstart";
    offer.RewardAnalyticId = "";
    offer.PlacementId = "Kickstart";
    offer.Free = false;
    offer.NoPopUp = false;
    offer.OnReward = [] {
        // Both are looked up again when the reward arrives, as the configuration or the modifiers
        // may have changed since the offer was shown.
        const StatBonuses* bonuses = KickstartBonuses();
        Modifiers* modifiers = Modifiers::TryInstance();
        if (bonuses && modifiers)
            modifiers->Apply(*bonuses);
    };
    WeakRef<Enemies> self(this);
    offer.OnCancel = [self] {
        // Each refusal spaces the offers further apart. With a base of 3 the requirement goes from
        // 3 to 3 * 3 - 1 = 8. A base of 1 gives 0, which stops the offers until a win resets the
        // requirement.
        if (Enemies* spawner = self.Get())
            spawner->lossesRequired = spawner->lossesRequired * CombatContext::Settings().KickstartRoundLossBase - 1;
    };
    ads.DisplayBonusOffer(std::move(offer));
}

void Enemies::UpdateRoundDisplay(bool doCycleAnimation) {
    RoundDisplay* display = RoundDisplay::TryInstance();
    if (!display)
        return;
    if (doCycleAnimation)
        display->Cycle();
    int round = CurrentRoundNumber();
    RoundDisplay::SetRoundText(display->Middle, round, IsBossRound(round));
    // The test for a positive round matters at round 1: IsBossRound(0) would fall back to the
    // current round and mark the empty left slot by it.
    RoundDisplay::SetRoundText(display->Left, round - 1, round - 1 > 0 && IsBossRound(round - 1));
    RoundDisplay::SetRoundText(display->Right, round + 1, IsBossRound(round + 1));
}

void Enemies::BotGameLoop(float dt) {
    botRoundDelay -= dt;
    if (botRoundDelay > 0)
        return;
    RoundTracking* tracking = RoundTracking::TryInstance();
    // On entering a world no round has begun yet: begin the current one instead of counting it won.
    if (!RoundBegun) {
        BeginNextRound();
        if (tracking)
            tracking->CurrentRound.Attempts += 1;
        UpdateRoundDisplay(false);
        botRoundDelay = 4.1f;
        return;
    }
    if (HomeHealth <= 0) {
        BeginNextRound();
        if (tracking)
            tracking->CurrentRound.Attempts += 1;
        botRoundDelay = 4.1f;
        RemoveEnemies();
        CheckKickstart();
        return;
    }
    if (!ActiveEnemies.empty() || IsSpawning)
        return;
    // Advanced before BeginNextRound(), which chooses kinds and count from the stored number.
    CombatContext::SetRoundNumber(CurrentRoundNumber() + 1);
    BeginNextRound();
    if (tracking)
        tracking->CurrentRound.Attempts += 1;
    UpdateRoundDisplay(false);
    botRoundDelay = 4.1f;
    currentLosses = 0;
    lossesRequired = 2;
}

// The flag is set before the round begins. SpawnNext() then replaces the computed target with
// PrestigeSpawnCount, leaves out bosses and hardens each enemy.
void Enemies::StartPrestigeNonstop(int spawnCount) {
    IsPrestigeNonstop = true;
    PrestigeSpawnCount = spawnCount;
    Feedback().SetNonstopLook(true);
    BeginNextRound();
}

void Enemies::EndNonstop() {
    Vx::LogWarning("Turn off nonstop");
    IsPrestigeNonstop = false;
    // Must return to 0, or later rounds would keep the level reached in nonstop play.
    CurrentRoundOverride = 0;
    Feedback().SetNonstopLook(false);
    Feedback().ShowNonstopSummary(CurrentRoundNumber());
}

// Boss rounds have a sound of their own and skip the ordinary start sound. Nonstop rounds get no
// "new wave" text.
void Enemies::AnnounceRound() {
    if (IsBossRound(-1)) {
        ShowWave(&WaveText::BossText, &WaveText::BossColour);
        Feedback().PlaySound("Boss_Round");
        return;
    }
    Feedback().PlaySound("Wave_Start");
    if (IsMiniBossRound(-1)) {
        ShowWave(&WaveText::MiniBossText, &WaveText::MiniBossColour);
    } else if (!IsPrestigeNonstop) {
        if (WaveText* wave = WaveText::TryInstance())
            wave->ShowMessage(wave->NewWaveText + " " + std::to_string(CurrentRoundNumber()), wave->NewWaveColour);
    }
}

// Plays the defeat and clears the field, but leaves the round number alone: the caller lowers it
// afterwards. In breach gameplay the town hall first shakes, explodes and gives way to rubble.
Routine Enemies::LoseRoundSequence() {
    if (InBreachGameplay() && TownHallParent) {
        // Every shake offsets from this remembered position, so the offsets do not add up and the
        // town hall can be put back exactly.
        Vector3 home = TownHallParent->LocalPosition();
        for (double shaken = 0; shaken < 0.75; shaken += Time::DeltaTime()) {
            float fade = 1.0f;
            TownHallParent->SetLocalPosition(home +
                                             Vector3(0.2f * fade * VxRandom::Cosmetic().Range(-1.0f, 1.0f), 0, 0));
            co_await WaitFrame{};
        }
        TownHallParent->SetLocalPosition(home);
        co_await WaitSeconds{0.05};
        Feedback().Explosion(TownHallParent->Position() + Vector3::Up(), Vector3(2, 2, 2));
        co_await WaitSeconds{0.1};
        if (TownHallHealthBar)
            TownHallHealthBar->SetActive(false);
        if (TownHallVisual)
            TownHallVisual->SetActive(false);
        if (Rubble)
            Rubble->SetActive(true);
        co_await WaitSeconds{1};
    }

    // Slow motion on real time while the overlay fades in; the time scale comes back before the clean-up.
    float rememberedScale = Time::TimeScale();
    Feedback().FadeRoundFailOverlay(1, 1);
    // Counts unscaled time, because the loop slows the game clock itself and would otherwise
    // stretch its own duration. From scale 1, a progress of 0.5 gives 1 + (0.1 - 1) * 0.5 = 0.55;
    // after 0.75 seconds the scale stays at 0.1.
    for (double t = 0; t < 1.0; t += Time::UnscaledDeltaTime()) {
        if (t < 0.75) {
            float progress = Evaluate(Ease::OutCirc, static_cast<float>(t / 0.75));
            Time::SetTimeScale(rememberedScale + (0.1f - rememberedScale) * progress);
        } else {
            Time::SetTimeScale(0.1f);
        }
        co_await WaitFrame{};
    }
    Time::SetTimeScale(rememberedScale);
    RemoveEnemies();
    if (WaveText* wave = WaveText::TryInstance()) {
        // The stored round is still the lost one here, so the comparison tells whether the player
        // is about to be set back, and the extra line appears only then.
        const int after = RoundAfterLoss();
        wave->ShowMessage(wave->FailedText, wave->FailedColour,
                          after < CurrentRoundNumber() ? WaveText::SetBackText(after) : "");
    }
    co_await WaitRealtime{2};
    Feedback().FadeRoundFailOverlay(0, 0.75f);
    co_await WaitRealtime{0.75};
}

// A lost boss round sends the player back two rounds, from 10 to 8 for example, but never below 1.
// Other rounds are repeated.
int Enemies::RoundAfterLoss() const {
    return IsBossRound(-1) ? std::max(1, CurrentRoundNumber() - 2) : CurrentRoundNumber();
}

// Brings dead mergers back one by one, 0.2 seconds apart; living ones cost no time. Merging is
// switched off meanwhile, as the walk over the list spans many frames. After a lost round the town
// hall replaces its rubble again.
Routine Enemies::BreachRevive(bool lostRound) {
    GameBoard* board = GameBoard::TryInstance();
    if (board) {
        board->MergingEnabled = false;
        for (size_t i = 0; i < board->Mergers.size(); ++i) {
            Merger* merger = board->Mergers[i];
            if (!merger || merger->Alive)
                continue;
            Feedback().Puff(merger->GetNode()->Position(), Vector3::One());
            merger->Alive = true;
            co_await WaitSeconds{0.2};
        }
        if (GameBoard* again = GameBoard::TryInstance())
            again->MergingEnabled = true;
    }
    if (lostRound) {
        if (TownHallVisual)
            Feedback().Puff(TownHallVisual->Position() + Vector3::Up(), Vector3(2, 2, 2));
        if (TownHallHealthBar)
            TownHallHealthBar->SetActive(true);
        if (TownHallVisual)
            TownHallVisual->SetActive(true);
        if (Rubble)
            Rubble->SetActive(false);
    }
    co_await WaitSeconds{0.5};
}

// Each pass settles the round that just ended, then announces and begins the next. The first pass
// has no round behind it, so firstPass suppresses rewards, losses and their events and the pass
// goes straight to the announcement.
Routine Enemies::StartRoundLoop() {
    Vx::LogWarning("Start round loop");
    co_await WaitFrame{};
    firstPass = true;
    while (true) {
        co_await WaitUntil{[this] {
            // A round ends when the home has fallen, or when no enemy is active and none is still
            // to come. Testing only for active enemies would end it in a gap between two spawns.
            // Nothing begins before the tutorial is completed.
            return CombatContext::TutorialCompleted() && !(HomeHealth >= 1 && (!ActiveEnemies.empty() || IsSpawning));
        }};
        // Remembered now, because BeginNextRound() refills the home's health further down while
        // the result is still needed for the revival and the display.
        bool won = HomeHealth >= 1;

        OnRoundEnd.Fire(won && !firstPass);
        RoundBegun = false;

        if (!firstPass) {
            if (won) {
                // Asked while the stored number is still the round just won, since both the boss
                // test and the check for an earlier win depend on it.
                GemReward reward = CalculateGemReward(-1);
                if (reward.Gems >= 1) {
                    Player::EarnGems(reward.Gems, false, reward.Source, "");
                    Feedback().FlyGems(GetNode()->Position(), reward.Gems);
                }
                PlayerWorldData& world = *Player::WorldData;
                int round = CurrentRoundNumber() + 1;
                CombatContext::SetRoundNumber(round);
                ShowWave(&WaveText::CompleteText, &WaveText::CompleteColour);
                if (round > world.HighestRoundAchieved)
                    world.HighestRoundAchieved = round;
                Feedback().PlaySound("Wave_Complete");

                // `round` is already the next round, so the one just won is round - 1.
                AnalyticsParameters parameters{{"round", std::to_string(round - 1)},
                                               {"is-boss", BoolText(IsBossRound(-1))}};
                VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RoundWon), parameters);

                currentLosses = 0;
                RoundAttempts = 0;
                lossesRequired = CombatContext::Settings().KickstartRoundLossBase;

                if (round == 1 || round % 10 == 0)
                    AudioAnalytic::LogAudioAnalytic(round);

                co_await WaitSeconds{2.1};
                if (CombatContext::Settings().InPrestigeTestBucket && IsPrestigeNonstop)
                    EndNonstop();
            } else {
                // Waits for the whole defeat to play out before the round is set back and a
                // kickstart offer can appear.
                co_await LoseRoundSequence();
                Feedback().PlaySound("Wave_Failed");
                Feedback().Haptic(FeedbackOutlet::HapticPulse::Failure);
                CombatContext::SetRoundNumber(RoundAfterLoss());
                AnalyticsParameters parameters{{"round", std::to_string(CurrentRoundNumber())},
                                               {"is-boss", BoolText(IsBossRound(-1))}};
                VxAnalytics::LogEvent(std::string(AnalyticsCatalogue::RoundLoss), parameters);
                CheckKickstart();
                if (CombatContext::Settings().InPrestigeTestBucket && IsPrestigeNonstop)
                    EndNonstop();
            }
        }

        if (InBreachGameplay())
            co_await BreachRevive(!firstPass && !won);

        AnnounceRound();
        UpdateRoundDisplay(won && !firstPass);
        co_await WaitSeconds{1};

        // Looked up on each pass rather than held, since the loop outlives many waits and there
        // may be no board.
        if (GameBoard* board = GameBoard::TryInstance())
            board->RegenerateMines();
        BeginNextRound();
        OnRoundStart.Fire(CurrentRoundNumber());
        if (Leaderboard* leaderboard = Leaderboard::TryInstance())
            leaderboard->ReportRound(CurrentRoundNumber());
        // Counts the tries at the current stretch: a win sets it to 0 and each start adds one, so
        // it reads 3 during the third try after a win.
        RoundAttempts += 1;
        co_await WaitSeconds{1};

        firstPass = false;
    }
}

// Drops the subscribers, so that no handler stays attached to a spawner that is going away.
void Enemies::OnDestroy() {
    OnRoundStart.UnsubscribeAll();
    OnRoundEnd.UnsubscribeAll();
}

} // namespace quorrel
