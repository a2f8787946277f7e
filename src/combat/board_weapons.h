#pragma once
// The board's missiles and area weapons: the live missile list, the map's mines, slow zones and burning flags,
// run from the board's frame in its order. Lives on the world's map next to the board.
#include <vector>

#include "board/board_combat.h"
#include "platform/singleton.h"

namespace quorrel {

struct MapData;
class Missile;
class Mine;
class SlowZone;
class Flag;

class BoardWeapons : public Singleton<BoardWeapons>, public BoardCombat {
public:
    std::vector<Missile*> Missiles;
    std::vector<Mine*> Mines;
    std::vector<SlowZone*> SlowZones;
    std::vector<Flag*> Flags;

    // Builds the map's mines, zones and flags under this node.
    void CreateFromMap(const MapData& map);

    void AddMissile(Missile* missile);
    void RemoveMissile(Missile* missile);

    void TickMissiles(float dt) override;
    void UpdateSlowZones() override;
    void UpdateFlags(float dt) override;
    void InitializeFlags() override;
    void EnableMines(bool active) override;
    void EnableSlowZones(bool active) override;
    void EnableBurningFlags(bool active) override;
    void RegenerateMines() override;

    // The board's damage per second, which mines and flags deal shares of.
    static double BoardDps();
};

} // namespace quorrel
