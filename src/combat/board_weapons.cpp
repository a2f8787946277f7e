/*
 * Places the map's mines, slow zones and flags as child nodes and keeps plain pointers to their
 * components in the public lists that the other calls walk. CreateFromMap appends to those lists,
 * so run it once per instance; until then the area-weapon calls find nothing to act on. Missiles
 * come and go separately through AddMissile and RemoveMissile. Slow zones act by writing a speed
 * multiplier onto active enemies, while flags and mines do their own work when called.
 */
#include "combat/board_weapons.h"

#include <algorithm>

#include "board/game_board.h"
#include "board/map_data.h"
#include "combat/area_weapons.h"
#include "combat/enemies.h"
#include "combat/missile.h"
#include "progression/player.h"

namespace quorrel {

void BoardWeapons::CreateFromMap(const MapData& map) {
    Node* root = GetNode();
    for (size_t i = 0; i < map.Mines.size(); ++i) {
        const MapMine& data = map.Mines[i];
        Node* node = Node::Create("Mine_" + std::to_string(i), root);
        node->SetPosition(data.Position);
        auto* mine = node->AddComponent<Mine>();
        mine->DetectionRadius = data.DetectionRadius;
        mine->DPSDamageMultiplier = data.DPSDamageMultiplier;
        mine->DamageRadius = data.DamageRadius;
        mine->Display = Node::Create("Display", node);
        Mines.push_back(mine);
    }
    for (size_t i = 0; i < map.SlowZones.size(); ++i) {
        const MapSlowZone& data = map.SlowZones[i];
        Node* node = Node::Create("SlowZone_" + std::to_string(i), root);
        node->SetPosition(data.Position);
        auto* zone = node->AddComponent<SlowZone>();
        zone->DetectionRadius = data.DetectionRadius;
        SlowZones.push_back(zone);
    }
    for (size_t i = 0; i < map.Flags.size(); ++i) {
        const MapFlag& data = map.Flags[i];
        Node* node = Node::Create("Flag_" + std::to_string(i), root);
        node->SetPosition(data.Position);
        // LookAt takes a point, not a direction, so the forward vector is added to the position: a
        // flag at (2, 0, 3) facing (0, 0, 1) looks at (2, 0, 4).
        node->LookAt(data.Position + data.Forward);
        Flags.push_back(node->AddComponent<Flag>());
    }
}

void BoardWeapons::AddMissile(Missile* missile) {
    Missiles.push_back(missile);
}

// Only drops the pointer from the list and does not destroy the missile; one that is not listed is
// ignored.
void BoardWeapons::RemoveMissile(Missile* missile) {
    auto found = std::find(Missiles.begin(), Missiles.end(), missile);
    if (found != Missiles.end())
        Missiles.erase(found);
}

// Walks from the back because a Tick may take missiles out of the list. The index is checked again
// since more than one can go at once: if the missile at index 4 of 5 removes three, indices 3 and
// 2 are skipped and the walk resumes at 1.
void BoardWeapons::TickMissiles(float dt) {
    for (size_t i = Missiles.size(); i-- > 0;)
        if (i < Missiles.size())
            Missiles[i]->Tick(dt);
}

void BoardWeapons::UpdateSlowZones() {
    if (!Player::GlobalData.SlowZoneUnlocked || SlowZones.empty())
        return;
    Enemies* spawner = Enemies::TryInstance();
    if (!spawner)
        return;
    for (Enemy* enemy : spawner->ActiveEnemies) {
        Vector3 position = enemy->Position();
        bool inside = std::any_of(SlowZones.begin(), SlowZones.end(),
                                  [position](const SlowZone* zone) { return zone->IsInside(position); });
        // Written for each active enemy on each call, so one that leaves a zone returns to full
        // speed. Overlapping zones do not stack: inside two of them the multiplier is still 0.5,
        // not 0.25.
        enemy->CurrentSpeedMultiplier = inside ? SlowZone::SlowZoneSpeedModifier : 1.0f;
    }
}

void BoardWeapons::UpdateFlags(float dt) {
    for (Flag* flag : Flags)
        flag->UpdateFlag(dt);
}

void BoardWeapons::InitializeFlags() {
    for (Flag* flag : Flags)
        flag->Initialize();
}

void BoardWeapons::EnableMines(bool active) {
    for (Mine* mine : Mines)
        mine->GetNode()->SetActive(active);
}

void BoardWeapons::EnableSlowZones(bool active) {
    for (SlowZone* zone : SlowZones)
        zone->GetNode()->SetActive(active);
}

void BoardWeapons::EnableBurningFlags(bool active) {
    for (Flag* flag : Flags)
        flag->GetNode()->SetActive(active);
}

void BoardWeapons::RegenerateMines() {
    if (!Player::GlobalData.MinefieldUnlocked)
        return;
    for (Mine* mine : Mines)
        mine->Regenerate();
}

// Without a board the result is 0, so any share taken of it is 0 as well.
double BoardWeapons::BoardDps() {
    GameBoard* board = GameBoard::TryInstance();
    return board ? board->GetCurrentDps() : 0;
}

} // namespace quorrel
