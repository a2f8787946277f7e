#pragma once
// The names of the drawn pictures the game puts in the world (turrets by family, enemies, boxes, badges), shared
// by the templates that ask for them and the window that draws them. Pure names: no run loads a picture
// because of them; only the window driver looks them up.
#include <algorithm>
#include <string>

namespace quorrel::ArtNames {

// Turret levels come in families of five that share a silhouette and a colour; the level number tells the
// levels of one family apart.
inline constexpr int LevelsPerTurretFamily = 5;
inline constexpr int TurretFamilyCount = 6;

// 0-based family of a 0-based level; past the last family they start over.
inline int TurretFamily(int levelIndex) {
    return (std::max(0, levelIndex) / LevelsPerTurretFamily) % TurretFamilyCount;
}
// Position of a level inside its family, 0-based.
inline int RankInFamily(int levelIndex) {
    return std::max(0, levelIndex) % LevelsPerTurretFamily;
}
inline std::string TurretHead(int family) {
    return "Turret_Head_" + std::to_string(family + 1);
}
inline std::string TurretBase(int family) {
    return "Turret_Base_" + std::to_string(family + 1);
}

// An enemy kind's picture by its sheet's asset name; the boss has its own.
inline std::string Enemy(const std::string& assetPath) {
    return "Enemy_" + assetPath;
}
inline constexpr const char* Boss = "Enemy_Boss";

inline constexpr const char* BossAdBadge = "Badge_BossAd";

} // namespace quorrel::ArtNames
