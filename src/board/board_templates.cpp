/*
 * Builds the board's node trees in code: tiles, plot markers, boxes, turrets, effects and whole
 * maps. Register files a builder under each template path, and a builder runs when its template is
 * instantiated, adding components and storing the child nodes in the fields that the board classes
 * read. A map template fetches its map data and passes it to BuildMap, which sets up the camera,
 * board, background, path and location markers, then runs the map hooks. Hooks therefore have to
 * be added before the map is built, though not before Register.
 */
#include "board/board_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/map_data.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "board/plot_purchase.h"
#include "foundation/vx.h"
#include "platform/camera.h"
#include "platform/effects/particle_effect.h"
#include "platform/physics.h"
#include "platform/render/art_names.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_label.h"
#include "platform/templates.h"

namespace quorrel {
namespace {

std::vector<BoardTemplates::MapHook>& MapHooks() {
    // Created on first use, so a hook can be added from another file's static initialisation
    // without depending on the order in which files are initialised.
    static std::vector<BoardTemplates::MapHook> hooks;
    return hooks;
}

Color Hex(const char* text) {
    Color c;
    Color::TryParseHex(text, c);
    return c;
}

ShapeRenderer* AddShape(Node& node, ShapeKind kind, Vector3 size, Color colour, int sortingOrder = 0) {
    auto* shape = node.AddComponent<ShapeRenderer>();
    shape->Shape = kind;
    shape->Size = size;
    shape->Colour = colour;
    shape->SortingOrder = sortingOrder;
    return shape;
}

Node* ShapeChild(Node& parent, const char* name, ShapeKind kind, Vector3 size, Color colour, int sortingOrder,
                 Vector3 at = {}) {
    Node* child = parent.CreateChild(name);
    child->SetLocalPosition(at);
    AddShape(*child, kind, size, colour, sortingOrder);
    return child;
}

// A drawn picture at a child of `parent`: standing up to face the camera, or lying on the ground and turning
// with its node.
Node* ArtChild(Node& parent, const char* name, const std::string& art, Vector2 size, int sortingOrder, Vector3 at,
               bool standing) {
    Node* child = parent.CreateChild(name);
    child->SetLocalPosition(at);
    auto* sprite = child->AddComponent<SpriteRenderer>();
    sprite->Sprite = art;
    sprite->Size = size;
    sprite->SortingOrder = sortingOrder;
    sprite->Billboard = standing;
    return child;
}

void BuildGroundTile(Node& root) {
    auto* tile = root.AddComponent<GroundTile>();
    auto* collider = root.AddComponent<BoxCollider>();
    // The collider covers the full unit square while the picture below is 0.94 wide, so tiles
    // placed one unit apart show a 0.06 gap but leave none for a press to fall through.
    collider->Size = {1, 0.2f, 1};
    // The flat layers are stacked by both height and sorting order: graphic at 0, the two tile
    // images at 0.01, glow at 0.02, guide ring at 0.03. A new layer needs a place in both, or it
    // may be hidden or flicker against its neighbour.
    tile->TileGraphic = ShapeChild(root, "TileGraphic", ShapeKind::Quad, {0.94f, 0.02f, 0.94f}, Color::White(), 0);
    tile->TileImage =
        ShapeChild(root, "TileImage", ShapeKind::Ring, {0.8f, 0.02f, 0.8f}, Hex("#C0503A"), 1, {0, 0.01f, 0});
    tile->MergingTileImage =
        ShapeChild(root, "MergingTileImage", ShapeKind::Quad, {0.8f, 0.02f, 0.8f}, Hex("#FFFFFF40"), 1, {0, 0.01f, 0});
    tile->GlowSprite =
        ShapeChild(root, "Glow", ShapeKind::Circle, {1.1f, 0.02f, 1.1f}, Hex("#FFF2A000"), 2, {0, 0.02f, 0});
    tile->MergeGuideSprite =
        ShapeChild(root, "MergeGuide", ShapeKind::Ring, {1.0f, 0.02f, 1.0f}, Hex("#FFFFFF00"), 3, {0, 0.03f, 0});
    Node* mark = root.CreateChild("ExclamationMark");
    mark->SetLocalPosition({0, 0.6f, 0});
    auto* label = mark->AddComponent<WorldLabel>();
    label->SetText("!");
    label->FontSize = 0.6f;
    label->Colour = Hex("#FFD23F");
    label->Bold = true;
    // The mark starts hidden and is reached later through the tile's ExclamationMark field.
    mark->SetActive(false);
    tile->ExclamationMark = mark;
    tile->TopPosition = root.CreateChild("TopPosition");
    tile->TopPosition->SetLocalPosition({0, 1, 0});
}

void BuildPlotMarker(Node& root) {
    auto* plot = root.AddComponent<PurchasableGroundTile>();
    auto* collider = root.AddComponent<BoxCollider>();
    collider->Size = {1, 0.2f, 1};
    // The frame is drawn on the root itself, so only the arrow is a separate node that can be
    // moved or hidden without the frame.
    auto* frame = AddShape(root, ShapeKind::Quad, {0.9f, 0.02f, 0.9f}, Hex("#FFFFFF30"), 0);
    frame->Outline = {true, Hex("#FFFFFFC0"), 0.05f};
    frame->Label = "+";
    plot->Arrow = ShapeChild(root, "Arrow", ShapeKind::Triangle, {0.4f, 0.05f, 0.4f}, Hex("#FFD23F"), 4, {0, 0.5f, 0});
}

void BuildBox(Node& root, const char* art) {
    auto* box = root.AddComponent<MergerBox>();
    // The picture stands up to face the camera and sorts at 5, over the flat outline ring at 4.
    // Only the art name differs between the box templates.
    box->Image = ArtChild(root, "Image", art, {0.78f, 0.78f}, 5, {0, 0.02f, -0.3f}, true);
    box->Outline =
        ShapeChild(root, "Outline", ShapeKind::Ring, {0.85f, 0.02f, 0.85f}, Hex("#FFFFFF90"), 4, {0, 0.02f, 0});
}

void BuildMerger(Node& root) {
    auto* merger = root.AddComponent<Merger>();
    // Left empty here: the turret models are templates of their own under "Towers/", one for each
    // level, so a level change can swap the model and keep the merger. The label likewise gets no
    // text yet.
    merger->VisualRoot = root.CreateChild("VisualRoot");
    merger->LevelCanvas = root.CreateChild("LevelCanvas");
    auto* label = merger->LevelCanvas->AddComponent<WorldLabel>();
    label->FontSize = 0.35f;
    label->Bold = true;
    label->OutlineColour = Color::Black();
    merger->RubbleVisual =
        ShapeChild(root, "Rubble", ShapeKind::Hexagon, {0.6f, 0.1f, 0.6f}, Hex("#6B6259"), 5, {0, 0.05f, 0});
    merger->RubbleVisual->SetActive(false);
}

// A turret is a base plate and a head that turns to aim, drawn in its family's silhouette and colour; the
// level's number is drawn over it by the merger.
void BuildTower(Node& root, int level) {
    // Levels count from 1 in template names but from 0 in LevelIndex and in the family lookup, so
    // "Towers/Turret_01" carries index 0.
    int index = level - 1;
    int family = ArtNames::TurretFamily(index);
    auto* visual = root.AddComponent<TowerVisual>();
    visual->LevelIndex = index;
    ArtChild(root, "BaseArt", ArtNames::TurretBase(family), {0.94f, 0.94f}, 5, {0, 0.02f, 0}, false);
    ArtChild(root, "HeadArt", ArtNames::TurretHead(family), {0.86f, 0.86f}, 6, {0, 0.3f, 0}, false);
    Node* head = root.CreateChild("Head");
    head->SetLocalPosition({0, 0.25f, 0});
    visual->Head = head;
    // The barrel hangs under the head, so turning the head swings it round. Unturned, it sits 0.25
    // + 0.05 = 0.3 above the root and 0.3 forward.
    visual->Barrel = head->CreateChild("Barrel");
    visual->Barrel->SetLocalPosition({0, 0.05f, 0.3f});
}

void BuildEffect(Node& root, const char* kind, float duration, const char* colour) {
    auto* effect = root.AddComponent<ParticleEffect>();
    effect->Kind = kind;
    effect->Duration = duration;
    // The effect removes itself when its duration is over, so whoever spawns one should not hold
    // on to its node beyond that.
    effect->DestroyOnEnd = true;
    effect->Colour = Hex(colour);
}

// A flat strip from a to b on the ground.
void AddPathStrip(Node& parent, Vector3 a, Vector3 b, Color colour) {
    Vector3 d = b - a;
    // Only the ground distance counts; a height difference between the points is ignored.
    float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Two points in the same place give no direction to turn the strip towards, so they add
    // nothing.
    if (length < 1e-4f)
        return;
    Node* strip = parent.CreateChild("PathStrip");
    strip->SetLocalPosition({(a.x + b.x) / 2, -0.02f, (a.z + b.z) / 2});
    strip->SetLocalRotation(Quaternion::LookRotation({d.x, 0, d.z}, Vector3::Up()));
    // The strip is 0.8 wide and runs 0.4 past both ends, which fills the corner where two strips
    // meet. From (0, 0, 0) to (3, 0, 4) the length is 5, so the strip is 5.8 long and centred at
    // (1.5, -0.02, 2).
    AddShape(*strip, ShapeKind::Quad, {0.8f, 0.01f, length + 0.8f}, colour, -5);
}

void FrameCamera(Node& root, const MapData& map) {
    // An existing main camera is reused and moved to suit this map; one is created under the map's
    // root only when there is none.
    Camera* camera = Camera::Main();
    if (!camera) {
        Node* node = root.CreateChild("MapCamera");
        camera = node->AddComponent<Camera>();
    }
    Node* node = camera->GetNode();
    node->SetPosition({0, map.CameraHeight, 0});
    // Looking straight down with +z up the screen.
    node->SetRotation(Quaternion::Euler(90, 0, 0));
    camera->OrthographicSize = map.OrthographicSize;
}

} // namespace

GameBoard* BoardTemplates::BuildMap(Node& root, const MapData& map) {
    FrameCamera(root, map);
    Node* boardNode = root.CreateChild("GameBoard");
    auto* board = boardNode->AddComponent<GameBoard>();
    board->GameBoardParent = boardNode;
    board->GroundTileLayer = LayerBit(GroundTileLayer);
    board->TileColour = map.TileColour;
    board->BackgroundColour = map.BackgroundColour;

    Node* background = root.CreateChild("Background");
    background->SetLocalPosition({0, -0.1f, 0});
    // A square twice the orthographic size plus one unit of margin on each side: a size of 5 gives
    // 12. It lies at -0.1 with sorting order -10, beneath the path strips at -0.02 and -5.
    float height = map.OrthographicSize * 2 + 2;
    board->Background = AddShape(*background, ShapeKind::Quad, {height, 0.01f, height}, map.BackgroundColour, -10);

    Node* plane = root.CreateChild("PlanePosition");
    plane->SetLocalPosition(map.PlanePosition);
    board->PlanePosition = plane;

    Node* path = root.CreateChild("Path");
    // One strip for each pair of neighbouring points, so four points give three strips. Writing i
    // + 1 < size rather than i < size - 1 matters for an empty list, where the unsigned
    // subtraction would wrap round to a huge count.
    for (size_t i = 0; i + 1 < map.Points.size(); ++i)
        AddPathStrip(*path, map.Points[i], map.Points[i + 1], map.PathColour);

    Node* locations = boardNode->CreateChild("Locations");
    for (size_t i = 0; i < map.Locations.size(); ++i) {
        const MapLocation& location = map.Locations[i];
        // These are markers only, no tiles are made here. They are pushed in the map's order, so
        // an index into GameboardLocations is also the index into the map's Locations and the
        // number in the node's name.
        Node* marker = locations->CreateChild("Location_" + std::to_string(i));
        marker->SetLocalPosition(location.Position);
        marker->SetLocalScale(location.Scale);
        auto* definition = marker->AddComponent<GroundTileDefinition>();
        definition->TileType = location.TileType;
        definition->PathSide = location.PathSide;
        definition->Radius = location.Radius;
        board->GameboardLocations.push_back(marker);
    }
    // Hooks run last, in the order they were added, so each one finds the board's fields and
    // markers filled in. A hook must not add or clear hooks itself, since this loop is walking the
    // same vector.
    for (auto& hook : MapHooks())
        hook(root, *board, map);
    return board;
}

void BoardTemplates::AddMapHook(MapHook hook) {
    // Hooks are not checked for duplicates: one added twice runs twice for each map.
    MapHooks().push_back(std::move(hook));
}
void BoardTemplates::ClearMapHooks() {
    // BuildMap reads the list each time, so clearing it also affects map templates that are
    // already registered.
    MapHooks().clear();
}

void BoardTemplates::Register(const std::string& dataDir, const std::vector<std::string>& worldIds) {
    Templates::Register("Board/GroundTile", BuildGroundTile);
    Templates::Register("Board/PlotMarker", BuildPlotMarker);
    Templates::Register("Board/Box", [](Node& root) { BuildBox(root, "Box_Plain"); });
    Templates::Register("Board/ShopBox", [](Node& root) { BuildBox(root, "Box_Shop"); });
    Templates::Register("Board/PremiumShopBox", [](Node& root) { BuildBox(root, "Box_Premium"); });
    Templates::Register("Board/PresentBox", [](Node& root) { BuildBox(root, "Box_Present"); });
    Templates::Register("Board/Merger", BuildMerger);
    Templates::Register("Board/StarBurst", [](Node& root) { BuildEffect(root, EffectKind::StarBurst, 4, "#FFE066"); });
    Templates::Register("Board/Smoke", [](Node& root) { BuildEffect(root, EffectKind::Smoke, 5, "#D8D8D8"); });
    // The level is captured by value, so each template keeps its own; the number is padded to two
    // digits, making level 3 "Towers/Turret_03".
    for (int level = 1; level <= TowerModelCount; ++level) {
        char path[32];
        std::snprintf(path, sizeof path, "Towers/Turret_%02d", level);
        Templates::Register(path, [level](Node& root) { BuildTower(root, level); });
    }
    std::vector<std::string> ids = worldIds;
    // With no ids given, each .json file in the data directory's maps folder becomes a world named
    // after the file: maps/forest.json registers as "Maps/forest".
    if (ids.empty()) {
        // With the error code passed in, a folder that cannot be opened yields an empty range
        // instead of an exception, and no map templates are registered.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dataDir) / "maps", ec))
            if (entry.path().extension() == ".json")
                ids.push_back(entry.path().stem().string());
    }
    for (const std::string& id : ids) {
        // The directory and id are captured by value because the builder outlives this call. The
        // map data is fetched only when the template is built, so an unusable map shows up at the
        // assertion then, not during registration.
        Templates::Register("Maps/" + id, [dataDir, id](Node& root) {
            const MapData* map = MapFiles::Cached(dataDir, id);
            Vx::Assert(map != nullptr, "No usable map for world " + id);
            BuildMap(root, *map);
        });
    }
}

} // namespace quorrel
