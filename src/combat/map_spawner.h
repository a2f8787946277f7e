#pragma once
// Loads the world's map (board, spawner, path and area weapons) when a world starts, once per world scene.
#include <string>
#include <vector>

#include "platform/singleton.h"
#include "progression/game_event.h"

namespace quorrel {

class MapSpawner : public Singleton<MapSpawner> {
public:
    // Raised with the world's display name once the map is in place.
    GameEvent<std::string> MapSpawned;

    void Initialize();
    void SpawnMapImmediate();

    Node* Map() const { return map; }

private:
    Node* map = nullptr;
};

// Colours the path sprite after the world whose display name the map spawner announces.
class PathColourChanger : public Component {
public:
    struct WorldColour {
        std::string MapId;
        Color Colour;
    };
    std::vector<WorldColour> WorldColours;
    Color Current = Color::White();

    void Awake() override;
    void OnMapSpawned(const std::string& mapId);

private:
    int token = 0;
};

// Turns its node about z by Degrees every TimeBetweenRotates seconds.
class QuantizedRotator : public Component {
public:
    float Degrees = 45;
    float TimeBetweenRotates = 0.5f;
    float CurTime = 0;

    void Update(float dt) override;
};

} // namespace quorrel
