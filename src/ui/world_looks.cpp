/*
 * Carries the state of enemies, the home, turrets and placed weapons over to the shapes and
 * sprites that draw them, once per frame in LateUpdate. Missing visual nodes are made on first
 * need and found again by child name, so those names must stay unique under their parent. Values
 * that get overwritten for show are kept aside first (a shape's colour, a model's picture, a
 * barrel's resting place), and each frame starts from the kept value, so effects do not pile up.
 */
#include "ui/world_looks.h"

#include <algorithm>
#include <cmath>

#include "board/game_board.h"
#include "board/merger.h"
#include "combat/area_weapons.h"
#include "combat/board_weapons.h"
#include "combat/enemies.h"
#include "combat/enemy.h"
#include "combat/supercharge.h"
#include "combat/turret_attack.h"
#include "platform/frame_time.h"
#include "platform/presentation.h"
#include "platform/render/art_names.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "ui/ui_kit.h"

namespace quorrel {

namespace {

constexpr float BarWidth = 0.8f;
constexpr float BarDepth = 0.12f;

// The own colour of a model's shape, kept so hit flashes can tint it and return to it.
class BaseColour final : public Component {
public:
    Color Colour = Color::White();
};

// A bar made of a dark track (the node's own shape) and a coloured fill child that shrinks from the right.
ShapeRenderer* BarFill(Node* bar, float width) {
    // The "Fill" child marks the bar as built, so the track takes its size from the first call's
    // width. The track is 0.06 larger than a full fill both ways, which leaves a rim of 0.03: for
    // a width of 0.8 it measures 0.86 by 0.18. The fill lies a little higher and sorts later, so
    // it shows on top.
    if (!bar)
        return nullptr;
    Node* fill = bar->Find("Fill");
    if (!fill) {
        auto* track = bar->GetComponent<ShapeRenderer>();
        if (!track)
            track = bar->AddComponent<ShapeRenderer>();
        track->Shape = ShapeKind::Quad;
        track->Size = {width + 0.06f, 0.01f, BarDepth + 0.06f};
        track->Colour = {0.08f, 0.08f, 0.1f, 0.85f};
        track->SortingOrder = 5;
        fill = bar->CreateChild("Fill");
        fill->SetLocalPosition({0, 0.01f, 0});
        auto* shape = fill->AddComponent<ShapeRenderer>();
        shape->Shape = ShapeKind::Quad;
        shape->SortingOrder = 6;
    }
    return fill->GetComponent<ShapeRenderer>();
}

void ShowBar(Node* bar, float width, float share, Color colour) {
    ShapeRenderer* fill = BarFill(bar, width);
    if (!fill)
        return;
    share = std::clamp(share, 0.0f, 1.0f);
    // The fill is centred on its node, so it has to move left by half of what it loses. With width
    // 0.8 and share 0.25 it is 0.2 wide and centred at -0.3, reaching from -0.4 to -0.2: the left
    // end stays put.
    fill->Size = {width * share, 0.01f, BarDepth};
    fill->Colour = colour;
    fill->GetNode()->SetLocalPosition({-width * (1 - share) / 2, 0.01f, 0});
}

void Tint(Node* model, Color tint) {
    if (!model)
        return;
    for (WorldVisual* shape : model->GetComponentsInChildren<WorldVisual>(true)) {
        auto* base = shape->GetComponent<BaseColour>();
        // The colour is recorded before the first tint. Later calls multiply this kept colour and
        // not the current one, so a white tint gives the own look back. A colour set directly on
        // the shape afterwards is overwritten by the next call.
        if (!base) {
            base = shape->GetNode()->AddComponent<BaseColour>();
            base->Colour = shape->Colour;
        }
        Color c = base->Colour;
        shape->Colour = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
}

// A flat shape on a child of `node` named `name`, made the first time it is asked for.
ShapeRenderer* Look(Node* node, const char* name, ShapeKind kind, Vector3 size, Color colour, int order,
                    Vector3 at = {}) {
    // An existing child is returned as it is: size, colour, order and place count on the first
    // call alone.
    if (Node* existing = node->Find(name))
        return existing->GetComponent<ShapeRenderer>();
    Node* child = node->CreateChild(name);
    child->SetLocalPosition(at);
    auto* shape = child->AddComponent<ShapeRenderer>();
    shape->Shape = kind;
    shape->Size = size;
    shape->Colour = colour;
    shape->SortingOrder = order;
    return shape;
}

// The picture a model was built with, kept while a boss wears the boss's picture.
class OwnArt : public Component {
public:
    // Both are copied from the sprite before PresentBossArt first changes it, and are not updated
    // later.
    std::string Sprite;
    Vector2 Size;
};

// The boss is already drawn at twice its kind's scale; its own figure is broad, so it stands a little smaller.
constexpr float BossArtShare = 0.7f;

} // namespace

void WorldLooks::LateUpdate() {
    // With no picture shown, nothing below runs, so game rules must not depend on nodes or values
    // made here.
    if (!Presentation::Shown())
        return;
    PresentEnemies();
    PresentHome();
    PresentTurrets(Time::DeltaTime());
    PresentMines();
}

void WorldLooks::PresentSupercharge(Merger& merger, const SuperchargableTurret* turret) {
    // A null turret means one that cannot be charged and is treated as uncharged. The bolt is made
    // at the first charge, then hidden and shown again.
    bool charged = turret && turret->Supercharged;
    Node* look = merger.GetNode()->Find("SuperchargeLook");
    if (!look) {
        if (!charged)
            return;
        look = merger.GetNode()->CreateChild("SuperchargeLook");
        look->SetLocalPosition({0.32f, 0.9f, 0.32f});
        auto* bolt = look->AddComponent<SpriteRenderer>();
        bolt->Sprite = "Bolt";
        bolt->Size = {0.45f, 0.45f};
        bolt->SortingOrder = 20;
    }
    UiKit::SetShown(look, charged);
    // While flashing, the alpha swings between 0.1 and 1.0, close to twice a second (12 radians
    // per second). Otherwise it is set back to 1, so a flash cannot leave the bolt half faded.
    if (charged)
        if (auto* bolt = look->GetComponent<SpriteRenderer>())
            bolt->Colour.a =
                turret->Flashing ? 0.55f + 0.45f * float(std::sin(Time::RealtimeSinceStartup() * 12)) : 1.0f;
}

void WorldLooks::PresentTurretHead(TowerVisual& visual, float kick) {
    Node* art = visual.GetNode()->Find("HeadArt");
    if (!art || !visual.Head)
        return;
    // The aim is a turn of the head about its z axis; the drawn head lies on the ground, so it turns about the
    // up axis the other way round to point the same way, and kicks back along its barrel.
    Quaternion aim = visual.Head->LocalRotation();
    // For a turn about z alone, z and w are the sine and cosine of half the angle, so twice their
    // atan2 is the full angle. At 90 degrees both are 0.7071, atan2 gives 0.7854, and the result
    // is 90; the art then turns by -90 about y.
    float degrees = 2 * std::atan2(aim.z, aim.w) * 57.29578f;
    Quaternion turn = Quaternion::Euler(0, -degrees, 0);
    art->SetLocalRotation(turn);
    // Just the height is kept from the current position. Taking x and z from it as well would add
    // each frame's kick to the one before.
    Vector3 rest = art->LocalPosition();
    art->SetLocalPosition(Vector3(0, rest.y, 0) - (turn * Vector3::Forward()) * kick);
}

void WorldLooks::PresentBossArt(Enemy& enemy) {
    if (!enemy.MeshParent)
        return;
    for (SpriteRenderer* sprite : enemy.MeshParent->GetComponentsInChildren<SpriteRenderer>(true)) {
        auto* own = sprite->GetComponent<OwnArt>();
        if (!own) {
            own = sprite->GetNode()->AddComponent<OwnArt>();
            own->Sprite = sprite->Sprite;
            own->Size = sprite->Size;
        }
        // Written for bosses and others alike, so an enemy that stops being a boss gets its own
        // picture back. The size comes from the kept one: 2 becomes 1.4 for a boss, however many
        // frames pass.
        sprite->Sprite = enemy.IsBoss ? ArtNames::Boss : own->Sprite;
        sprite->Size = enemy.IsBoss ? own->Size * BossArtShare : own->Size;
    }
}

void WorldLooks::PresentMines() {
    BoardWeapons* weapons = BoardWeapons::TryInstance();
    if (!weapons)
        return;
    for (Mine* mine : weapons->Mines) {
        // The case doubles as the mark that this mine is already dressed.
        if (!mine->Display || mine->Display->Find("Case"))
            continue;
        Look(mine->Display, "Case", ShapeKind::Cylinder, {0.55f, 0.12f, 0.55f}, {0.23f, 0.23f, 0.25f, 1}, 2);
        Look(mine->Display, "Light", ShapeKind::Circle, {0.2f, 0.01f, 0.2f}, {0.84f, 0.37f, 0, 1}, 3, {0, 0.08f, 0});
    }
    for (SlowZone* zone : weapons->SlowZones) {
        // The shapes are sized by diameter: a detection radius of 1.5 gives a field and an edge 3
        // across. Their negative sorting orders put them under the other looks made here.
        float d = zone->DetectionRadius * 2;
        Look(zone->GetNode(), "Field", ShapeKind::Circle, {d, 0.01f, d}, {0.34f, 0.71f, 0.91f, 0.18f}, -4);
        Look(zone->GetNode(), "Edge", ShapeKind::Ring, {d, 0.01f, d}, {0.34f, 0.71f, 0.91f, 0.6f}, -3);
    }
    for (Flag* flag : weapons->Flags) {
        // The pole stands at half its 0.9 height, so its foot is at the flag's origin. The cloth
        // sits at the top, moved sideways by half its 0.4 width so that one side meets the pole.
        Look(flag->GetNode(), "Pole", ShapeKind::Cylinder, {0.08f, 0.9f, 0.08f}, {0.35f, 0.28f, 0.2f, 1}, 4,
             {0, 0.45f, 0});
        Look(flag->GetNode(), "Cloth", ShapeKind::Triangle, {0.4f, 0.01f, 0.35f}, {0.84f, 0.37f, 0, 1}, 5,
             {0.2f, 0.9f, 0});
    }
}

void WorldLooks::PresentEnemies() {
    Enemies* enemies = Enemies::TryInstance();
    if (!enemies)
        return;
    for (Enemy* enemy : enemies->ActiveEnemies) {
        // An enemy that is no longer alive is passed over and keeps the look it had last.
        if (!enemy || !enemy->Alive)
            continue;
        ShowBar(enemy->HealthBarCanvas, BarWidth, enemy->HealthBarWidth, enemy->HealthBarColour);
        Tint(enemy->MeshParent, enemy->MaterialColour);
        PresentBossArt(*enemy);
        // Set after Tint, which rewrites the alpha of the shapes it reaches under MeshParent.
        if (enemy->CritRing)
            if (auto* ring = enemy->CritRing->GetComponent<ShapeRenderer>())
                ring->Colour.a = enemy->CritRingAlpha;
        if (enemy->BurningIndicator && enemy->BurningIndicator->ActiveSelf() != enemy->BurningShown)
            enemy->BurningIndicator->SetActive(enemy->BurningShown);
    }
}

void WorldLooks::PresentHome() {
    Enemies* enemies = Enemies::TryInstance();
    if (!enemies || !enemies->TownHallHealthBar)
        return;
    // Same bar as the enemies', but 1.4 wide; the depth is shared.
    ShowBar(enemies->TownHallHealthBar, 1.4f, enemies->HomeHealthBarWidth, enemies->HomeHealthBarColour);
}

void WorldLooks::PresentTurrets(float dt) {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    for (Merger* merger : board->Mergers) {
        // A merger whose Combat is not a TurretAttack gives null here and is skipped, as is one
        // without a barrel.
        auto* attack = merger ? dynamic_cast<TurretAttack*>(merger->Combat) : nullptr;
        Node* barrel = merger && merger->Visual ? merger->Visual->Barrel : nullptr;
        if (!attack || !barrel)
            continue;
        Recoil& recoil = recoils[barrel];
        // Catches both a new entry and a new barrel at the address of a destroyed one. Starting
        // from the current shot count means that shots fired earlier cause no kick, and the
        // barrel's present place becomes its rest.
        if (recoil.Barrel.Get() != barrel) {
            recoil = Recoil{attack->ShotsFired(), 0, barrel->LocalPosition(), WeakRef<Node>(barrel)};
        }
        // Compares counts, so several shots within one frame give a single kick, and a shot during
        // a recoil starts it over at full time.
        if (attack->ShotsFired() != recoil.Shots) {
            recoil.Shots = attack->ShotsFired();
            recoil.Time = RecoilSeconds;
        }
        recoil.Time = std::max(0.0f, recoil.Time - dt);
        // The kick fades in a straight line: with half of RecoilSeconds left it is half of
        // RecoilDistance. It is taken off the kept rest position, so the barrel ends where it
        // began.
        float kick = RecoilDistance * (recoil.Time / RecoilSeconds);
        barrel->SetLocalPosition(recoil.Rest - Vector3(0, 0, kick));
        PresentTurretHead(*merger->Visual, kick);
        PresentSupercharge(*merger, attack->Superchargable());
    }
    // Entries of removed barrels stay in the map, so it is emptied once it outgrows the board:
    // with 10 mergers, at more than 56 entries.
    if (recoils.size() > 4 * board->Mergers.size() + 16)
        recoils.clear();
}

} // namespace quorrel
