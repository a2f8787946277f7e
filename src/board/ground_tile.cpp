/*
 * Carries one tile through its life: it places the tile, rebuilds its occupant from the save text,
 * glides that occupant home each frame and merges two equal turrets into the next one. Occupant is
 * the state everything turns on: spawning fills it, merges and swaps move it between tiles, and
 * GetSaveableContents turns it back into text. An animated merge runs TryMerge, DoMerge and, a
 * quarter second later, CompleteMerge, with the merging flag of both tiles set throughout so that
 * no second merge starts on them. Turrets are also listed in the board's Mergers, so taking one
 * off the board has to go through ClearOccupant, while moving one must not.
 */
#include "board/ground_tile.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "analytics/vx_analytics.h"
#include "board/board_combat.h"
#include "board/game_board.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "board/new_item_unlocked_screen.h"
#include "board/occupant_codes.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/random.h"
#include "foundation/vx.h"
#include "outlets/board_outlet.h"
#include "outlets/combat_outlets.h"
#include "platform/effects/particle_effect.h"
#include "platform/frame_time.h"
#include "platform/render/shape_renderer.h"
#include "platform/templates.h"
#include "platform/tween/node_tweens.h"
#include "progression/player.h"

namespace quorrel {
namespace {

bool NonstopRun() {
    return BoardOutlet::Current().IsPrestigeNonstop();
}

// The low 31 bits of the address, enough to match log lines about the same object but not
// guaranteed to be unique.
std::string HashText(const void* object) {
    return std::to_string(reinterpret_cast<uintptr_t>(object) & 0x7fffffff);
}

// The star burst above a tile: fades in, spins to (90, 720, 0) at constant speed, fades out, then goes.
void SpawnStarBurst(Node* parent, Vector3 at) {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    Node* burst = Templates::Instantiate(board->StarBurstTemplate, parent ? parent : board->GameBoardParent);
    if (!burst)
        return;
    burst->SetPosition(at);
    Tweens::Rotate(burst, {90, 720, 0}, 4.0f).SetEase(Ease::Linear);
    auto* effect = burst->GetComponent<ParticleEffect>();
    // A template without a ParticleEffect still spins; just the fades are skipped.
    if (!effect)
        return;
    // The fades write through a raw effect pointer, so they are tied to the burst's life token and
    // stop once its node is gone.
    auto alive = [life = burst->LifeToken()] { return life->Alive; };
    auto alpha = [effect] { return effect->Colour.a; };
    auto setAlpha = [effect](float a) { effect->Colour.a = a; };
    effect->Colour.a = 0;
    Tweens::To(alpha, setAlpha, 1, 0.5f).SetLink(alive);
    // Starts at 3.5 s and lasts 0.5 s, so the burst is fully transparent at 4 s, just as the spin
    // ends.
    Tweens::To(alpha, setAlpha, 0, 0.5f).SetDelay(3.5f).SetLink(alive);
}

} // namespace

Vector3 GroundTile::Position() const {
    return GetNode()->Position();
}
Vector3 GroundTile::LocalScale() const {
    return GetNode()->LocalScale();
}
// Without an anchor, effects appear one unit above the tile's own position.
Vector3 GroundTile::TopPositionWorld() const {
    return TopPosition ? TopPosition->Position() : Position() + Vector3(0, 1, 0);
}

// Null when a box stands here; callers use this and OccupantBox to tell the two kinds apart.
Merger* GroundTile::OccupantMerger() const {
    return ComponentAs<Merger>(Occupant);
}
MergerBox* GroundTile::OccupantBox() const {
    return ComponentAs<MergerBox>(Occupant);
}

// The position is set before the occupant is restored, because spawned turrets and boxes are
// placed from Position(). Index is assigned only afterwards, which is why RestoreOccupant takes
// the index as an argument.
void GroundTile::Initialize(int index, Vector3 position, int totalTiles, GroundTileDefinition* definition) {
    Definition = definition;
    GetNode()->SetLocalPosition(position);
    UpdateVisual();
    RestoreOccupant(index, totalTiles);
    Index = index;
    // A location without a definition is shown as an attacking tile.
    bool attacking = !Definition || Definition->TileType == TileType::ATTACKING;
    if (TileImage)
        TileImage->SetActive(attacking);
    if (MergingTileImage)
        MergingTileImage->SetActive(!attacking);
    if (ExclamationMark) {
        // Drawn once per tile, so each mark keeps its own rhythm and the marks do not hop in step.
        // One loop is 0.5 s up, 0.5 s down and 1 to 3 s of rest, so between 2 and 4 s.
        markPause = VxRandom::Cosmetic().Range(1.0f, 3.0f);
        Vector3 rest = ExclamationMark->LocalPosition();
        Tweens::SleepWhileHidden(Tweens::NewSequence()
                                     .Append(Tweens::LocalMoveY(ExclamationMark, rest.y + 0.5f, 0.5f))
                                     .Append(Tweens::LocalMoveY(ExclamationMark, rest.y, 0.5f).SetEase(Ease::OutBounce))
                                     .AppendInterval(markPause)
                                     .SetLoops(InfiniteLoops)
                                     .SetTarget(ExclamationMark)
                                     .SetLink([life = ExclamationMark->LifeToken()] { return life->Alive; }),
                                 ExclamationMark);
    }
}

// Turns the saved text for this index into a turret, a box or nothing. Text that cannot be used
// costs at most this tile's occupant: it is logged and the rest of the board still loads.
void GroundTile::RestoreOccupant(int index, int totalTiles) {
    const auto& occupants = Player::WorldData->GroundTileOccupants;
    std::optional<std::string> entry;
    // The board can have more tiles than the save has entries. With 6 saved entries, index 6
    // leaves entry unset instead of reading past the end.
    if (index >= 0 && index < int(occupants.size()))
        entry = occupants[size_t(index)];
    OccupantCode code = OccupantCodes::Parse(entry);
    GameBoard* board = GameBoard::Instance();
    switch (code.Kind) {
    case OccupantKind::Empty:
        break;
    // The turret inside is not read from the save text for this kind; the box gets the lowest one
    // the board gives for this many tiles, and without one the tile stays empty.
    case OccupantKind::LegacyBox:
        if (const MergerDefinition* lowest = board->GetLowestPossibleMerger(totalTiles))
            SpawnBox(*lowest, MergerSpawnSource::DEFAULT);
        break;
    case OccupantKind::Box: {
        const MergerDefinition* merger = GameBoard::FindMerger(code.MergerId);
        if (!merger) {
            Vx::LogWarning("Couldn't find definition for boxed occupant % on tile %", code.MergerId, index);
            break;
        }
        // An unreadable source does not cost the player the box: it keeps its turret and falls
        // back to DEFAULT. An unknown turret ID, above, does leave the tile empty.
        MergerSpawnSource source = MergerSpawnSource::DEFAULT;
        if (auto parsed = OccupantCodes::ParseBoxSource(code.SourceText))
            source = *parsed;
        else
            Vx::LogWarning("Failed to parse MergerSpawnSource: " + code.SourceText);
        SpawnBox(*merger, source);
        break;
    }
    case OccupantKind::Merger:
        SpawnMerger(code.MergerId);
        break;
    case OccupantKind::Malformed:
        // Reads entry directly, so Parse may report Malformed only for text that was there.
        Vx::LogWarning("Malformed occupant \"%\" on tile % left empty", *entry, index);
        break;
    }
}

void GroundTile::UpdateVisual() {
    GameBoard* board = GameBoard::TryInstance();
    if (!board)
        return;
    TileSprite = board->GroundTileSprite;
    if (TileGraphic)
        if (auto* shape = TileGraphic->GetComponent<ShapeRenderer>())
            shape->Colour = board->TileColour;
}

void GroundTile::ShowGuideOpacity() {
    // Called for its side effect: guideAlwaysSeen must belong to the current guide sprite before
    // it is used below, and LearnGuide has to read the sprite's alpha before the loop overwrites
    // it.
    GuideSeen();
    for (Node* node : {GlowSprite, MergeGuideSprite})
        if (node)
            if (auto* shape = node->GetComponent<ShapeRenderer>())
                shape->Colour.a = GuideOpacity;
    guideSeen = guideAlwaysSeen || GuideOpacity > 0;
    // A guide that has just become visible catches up on the pulse it skipped while hidden, so it
    // does not show for a frame at an old scale.
    if (guidePulseDue && guideSeen)
        PulseGuide();
}

// Works out once per guide sprite whether its alpha decides if it can be seen; GuideSeen calls
// this again only when MergeGuideSprite has been changed.
bool GroundTile::LearnGuide() {
    guideKnown = MergeGuideSprite;
    const auto* shape = MergeGuideSprite ? MergeGuideSprite->GetComponent<ShapeRenderer>() : nullptr;
    // A guide without a shape, or with children, may draw something its own alpha does not
    // control, so it counts as seen at any opacity. With no guide at all shape is null, and the
    // test ends before ChildCount is reached.
    guideAlwaysSeen = !shape || MergeGuideSprite->ChildCount() > 0;
    guideSeen = guideAlwaysSeen || shape->Colour.a > 0;
    return guideSeen;
}

// The scale swings between 0.8 and 1.0 times MergeGuideScale (0.9 plus or minus 0.1). At the
// default speed of 4 a full swing takes 2 pi / 4, about 1.57 s.
void GroundTile::PulseGuide() {
    guidePulseDue = false;
    if (MergeGuideSprite)
        MergeGuideSprite->SetLocalScale(MergeGuideScale *
                                        (0.9f + 0.1f * std::sin(guidePulseAt * MergeGuidePulseSpeed)));
}

void GroundTile::UpdateGroundTile(float dt) {
    PulseTime += dt;
    if (MergeGuideSprite) {
        // The pulse time is noted even while the guide is hidden, but the scale is written only
        // when it can be seen, which spares a transform change per hidden tile and frame.
        guidePulseAt = PulseTime;
        guidePulseDue = true;
        if (GuideSeen())
            PulseGuide();
    }
    // Only an empty attacking tile shows the mark, and only with the OriginalPath setting on.
    // Nothing can glide here, so the update ends.
    if (!Occupant) {
        if (ExclamationMark) {
            bool attacking = Definition && Definition->TileType == TileType::ATTACKING;
            ExclamationMark->SetActive(attacking && GameSettings::Instance().OriginalPath);
        }
        return;
    }
    if (ExclamationMark)
        ExclamationMark->SetActive(false);
    GameBoard* board = GameBoard::TryInstance();
    if (board) {
        Merger* dragged = board->SelectedMerger.Get();
        // The drag steers these two itself.
        if (dragged && (dragged->ParentTile == this || board->CurrentMergeTarget == this))
            return;
    }
    Node* node = Occupant->GetNode();
    // Each frame covers a share of the remaining way, so the glide slows as it nears the tile. The
    // step is compared bit for bit with the one stored at rest, so even a tiny change runs the
    // lerp again.
    const float step = GameBoard::GlideStep();
    // At rest the glide changes nothing until the occupant, the tile or the step does.
    if (node->TransformVersion() == restOccupantVersion && GetNode()->TransformVersion() == restTileVersion &&
        std::bit_cast<uint32_t>(step) == std::bit_cast<uint32_t>(restStep))
        return;
    // An unchanged version after SetPosition means the lerp moved nothing. Both versions and the
    // step are then remembered, and later frames return early until one of them differs.
    const uint64_t before = node->TransformVersion();
    node->SetPosition(Lerp(node->Position(), Position(), step));
    if (node->TransformVersion() == before) {
        restOccupantVersion = before;
        restTileVersion = GetNode()->TransformVersion();
        restStep = step;
    }
}

// A turret is saved as its bare ID and a box as a code holding the ID and the spawn source, the
// forms RestoreOccupant takes apart again. An occupant without a definition is saved as an empty
// tile.
std::optional<std::string> GroundTile::GetSaveableContents() const {
    if (!Occupant)
        return std::nullopt;
    if (Merger* merger = OccupantMerger())
        return merger->Definition ? std::optional<std::string>(merger->Definition->ID) : std::nullopt;
    if (MergerBox* box = OccupantBox())
        return box->Merger ? std::optional<std::string>(OccupantCodes::BoxCode(box->Merger->ID, box->SpawnSource))
                           : std::nullopt;
    Vx::LogError("Had an occupant but no merger or merger box");
    return std::nullopt;
}

// Unlinks the occupant without destroying its node; the caller decides what becomes of it. A
// turret also leaves the board's Mergers here.
void GroundTile::ClearOccupant() {
    if (Merger* merger = OccupantMerger()) {
        if (GameBoard* board = GameBoard::TryInstance())
            std::erase(board->Mergers, merger);
    }
    Occupant = nullptr;
}

// Tests whether other can merge into the turret standing here, without changing anything. The
// order matters, since later tests use pointers the earlier ones have checked. With silent set,
// the reason for a refusal is not logged.
bool GroundTile::CanMerge(Merger& other, bool silent) const {
    auto refuse = [silent](const char* reason) {
        if (!silent)
            Vx::Log(reason);
        return false;
    };
    if (merging)
        return refuse("merging");
    if (!Occupant)
        return refuse("Occupant == null");
    Merger* merger = OccupantMerger();
    if (!merger)
        return refuse("merger == null");
    if (!merger->Alive)
        return refuse("merger is not alive");
    // The last turret has nothing to become. With 20 definitions, index 19 is refused because 19 +
    // 1 >= 20.
    if (!merger->Definition || merger->Definition->Index + 1 >= int(Config::Mergers.size()))
        return refuse("merger.Definition.Index + 1 >= Game.Instance.Configurations.Mergers.Count");
    if (&other == merger)
        return refuse("other == merger");
    // Compared by address, so both turrets must point at the same definition object, not merely at
    // equal ones.
    if (other.Definition != merger->Definition)
        return refuse("other.Definition != merger.Definition");
    if (other.ParentTile && other.ParentTile->merging)
        return refuse("other.ParentTile.merging");
    return true;
}

// Puts other down on this tile with one of three results: it moves in if the tile is empty, merges
// if CanMerge allows it, or else swaps places with whatever stands here. Nothing happens while
// either tile is in a merge.
void GroundTile::TryMerge(Merger& other, bool animate) {
    GroundTile* oldTile = other.ParentTile;
    if (merging || (oldTile && oldTile->merging))
        return;
    if (!Occupant) {
        // Set directly rather than through ClearOccupant, because the turret only moves and must
        // stay in the board's Mergers.
        if (oldTile)
            oldTile->Occupant = nullptr;
        other.SetParentTile(this);
        Occupant = &other;
        return;
    }
    if (CanMerge(other, true)) {
        // Both tiles are locked before the merge starts; CompleteMerge unlocks them.
        merging = true;
        if (oldTile)
            oldTile->merging = true;
        DoMerge(other, animate);
        return;
    }
    // Two equal turrets of the highest level get a message explaining why they did not merge, and
    // then still swap places below.
    Merger* standing = OccupantMerger();
    if (standing && standing->Definition == other.Definition && other.Definition &&
        other.Definition->Index == int(Config::Mergers.size()) - 1)
        FeedbackOutlet::Current().ShowMessage(FeedbackOutlet::MessageLevel::WARNING, "Can't Merge!",
                                              "Turrets Max Level");
    // The standing occupant goes to the tile other came from, and its parent tile is changed along
    // with it. This has to be done before Occupant is overwritten, because OccupantBox reads it.
    // When other already belongs to this tile, the swap puts everything back as it was.
    Component* mine = Occupant;
    if (oldTile) {
        oldTile->Occupant = mine;
        if (standing)
            standing->SetParentTile(oldTile);
        else if (MergerBox* box = OccupantBox())
            box->ParentTile = oldTile;
    }
    Occupant = &other;
    other.SetParentTile(this);
}

// The turret on this tile survives and is upgraded in place, while other is used up.
void GroundTile::DoMerge(Merger& other, bool animate) {
    if (!Occupant) {
        Vx::LogError("Occupant was null on " + HashText(this));
        return;
    }
    Merger* merger = OccupantMerger();
    GameBoard* board = GameBoard::Instance();
    board->LastMerge = WeakRef<Merger>(merger);
    // The source tile is emptied at once, but other keeps its ParentTile pointer, through which
    // CompleteMerge later unlocks that tile.
    if (other.ParentTile)
        other.ParentTile->ClearOccupant();
    const MergerDefinition& newDefn = GameBoard::MergerAt(merger->Definition->Index + 1);
    // Decided before OnMerge runs and passed on to the completion. With a highest index of 4,
    // merging two turrets of index 4 gives 5 and counts as new.
    bool isNewTurret = newDefn.Index > int(board->CurrentHighestMerger);
    if (!animate) {
        CompleteMerge(merger, &other, false, isNewTurret, newDefn);
        return;
    }
    Vector3 target = Position();
    Tweens::Move(merger->GetNode(), target, 0.25f).SetEase(Ease::InBack);
    Tweens::Move(other.GetNode(), target, 0.25f).SetEase(Ease::InBack);
    // Either turret may be destroyed during the quarter second, so the completion holds weak
    // references and CompleteMerge checks what they return.
    WeakRef<Merger> stays(merger), goes(&other);
    const MergerDefinition* defn = &newDefn;
    // Not linked to the mergers: the completion must run even when one vanished, to unlock both tiles.
    Tweens::DelayedCall(0.25f, [this, stays, goes, isNewTurret, defn] {
        // An exception is logged here and does not travel on into the code that runs the tweens.
        try {
            CompleteMerge(stays.Get(), goes.Get(), true, isNewTurret, *defn);
        } catch (const std::exception& e) {
            Vx::LogError("Merge completion failed: %", e.what());
        }
    }).SetLink([life = LifeToken()] { return life->Alive; });
}

void GroundTile::CompleteMerge(Merger* merger, Merger* other, bool animate, bool isNewTurret,
                               const MergerDefinition& newDefn) {
    // Unlocked before anything can return, so this tile is open again whichever way the merge
    // ends.
    merging = false;
    GameBoard* board = GameBoard::Instance();
    if (!merger || !other || merger->IsDestroying() || other->IsDestroying()) {
        Vx::LogError("Something terrible has happened that gave us a null merger: this:%, other:%. Resetting all "
                     "ground tiles to not softlock the game",
                     merger ? "merger" : "null", other ? "merger" : "null");
        // With other gone, the tile it came from can no longer be found, so every tile is unlocked
        // rather than leaving one stuck.
        for (GroundTile* tile : board->GroundTiles)
            tile->merging = false;
        return;
    }
    if (other->ParentTile)
        other->ParentTile->merging = false;
    merger->SetData(newDefn);
    merger->JustMerged = true;
    Occupant = merger;
    board->OnMerge(*merger);
    FeedbackOutlet::Current().PlaySound("Merge", 1, FeedbackOutlet::PitchVariation::Ascending);

    Vector3 otherPosition = other->GetNode()->Position();
    if (animate) {
        // The first upgrade, to index 1, is not celebrated; index 2 and above are.
        if (isNewTurret && newDefn.Index > 1) {
            auto& global = Player::GlobalData;
            // The seen index is kept in the global data, apart from the board's own highest. If 6
            // has been seen and this board reaches 5 for the first time, the star burst plays but
            // the unlock screen does not. A nonstop run skips the screen without marking it as
            // seen.
            if (global.HighestTurretAnimationSeen < newDefn.Index && !NonstopRun()) {
                VxAnalytics::LogEvent("highest-turret", {{"turret-id", newDefn.ID}});
                global.HighestTurretAnimationSeen = newDefn.Index;
                NewItemUnlockedScreen::Get().DoUnlockAnimation(newDefn);
            }
            SpawnStarBurst(nullptr, TopPositionWorld());
        }
        FeedbackOutlet::Current().FloatingText(
            otherPosition, "<sprite name=Experience> " + std::to_string(newDefn.MergeXP), "#6FB3FF");
        BoardOutlet::Current().EarnExperienceAnimation(newDefn.MergeXP, otherPosition);
        FeedbackOutlet::Current().Puff(otherPosition, Vector3::One());
    }
    // A supercharge on the turret being used up passes to the survivor with its end time, so
    // merging does not cut it short.
    if (other->Combat && merger->Combat && other->Combat->IsSupercharged())
        merger->Combat->ActivateSupercharge(other->Combat->SuperchargeTimeEnd());
    Destroy(other->GetNode());
    // Outside the animate branch, so a merge without animation earns the same amount.
    Player::EarnExperience(newDefn.MergeXP, animate);
    BoardOutlet::Current().CountMerge();
}

void GroundTile::FadeGuide(float to) {
    // A fade still running is stopped first, or two tweens would write GuideOpacity against each
    // other. The new one starts from the opacity reached so far.
    guideTween.Kill();
    WeakRef<GroundTile> self(this);
    guideTween = Tweens::To([this] { return GuideOpacity; },
                            [this](float v) {
                                GuideOpacity = v;
                                ShowGuideOpacity();
                            },
                            to, 0.2f)
                     .SetLink([self] { return bool(self); });
}

// Shows or hides this tile's merge guide for the turret being carried. Null, or a turret that
// cannot merge here, turns it off; tiles with a box are left alone.
void GroundTile::HighlightIfMergable(Merger* other) {
    if (OccupantBox())
        return;
    if (other && CanMerge(*other, true)) {
        isHighlighted = true;
        // At the default pulse speed of 4 the sine starts at sin(2 pi) = 0, so the guide appears
        // at the middle of its swing, 0.9 times its scale.
        PulseTime = std::numbers::pi_v<float> / 2;
        GuideOpacity = 0;
        FadeGuide(MergeGuideVisibleOpacity);
        if (Merger* merger = OccupantMerger())
            merger->ScaleVisualRoot(GameBoard::PickedUpScale, 0.2f);
        return;
    }
    isHighlighted = false;
    FadeGuide(0);
    Merger* merger = OccupantMerger();
    // The carried turret itself is skipped, so this does not undo its scale while it is held.
    if (merger && merger != other)
        merger->ScaleVisualRoot(1.0f, 0.2f);
}

// Expects an empty tile: unlike SpawnMerger, it overwrites Occupant without removing what stood
// there. Sources without a template of their own use BoxTemplate.
MergerBox* GroundTile::SpawnBox(const MergerDefinition& merger, MergerSpawnSource source) {
    GameBoard* board = GameBoard::Instance();
    std::string path = BoxTemplate;
    switch (source) {
    case MergerSpawnSource::SHOP_PURCHASE:
        path = board->ShopBoxTemplate;
        break;
    case MergerSpawnSource::PRESENT:
        path = board->PresentBoxTemplate;
        break;
    case MergerSpawnSource::SHOP_AD:
    case MergerSpawnSource::SHOP_GEMS:
        path = board->PremiumShopBoxTemplate;
        break;
    default:
        break;
    }
    Node* node = Templates::Instantiate(path, board->GameBoardParent);
    Vx::Assert(node != nullptr, "Failed to create a box from " + path);
    MergerBox* box = node->GetComponent<MergerBox>();
    Vx::Assert(box != nullptr, "The box template " + path + " has no MergerBox");
    node->SetPosition(Position());
    node->SetRotation(Quaternion::Identity());
    box->SpawnSource = source;
    // Boxes bought with gems share the premium template, but only those from an ad get the burst,
    // which hangs on the box and moves with it.
    if (source == MergerSpawnSource::SHOP_AD)
        SpawnStarBurst(node, TopPositionWorld());
    box->Initialize(this, &merger);
    board->NumBoxesSpawned += 1;
    Tweens::PunchPosition(node, {0, 1, 0}, 0.25f, 10, 1);
    Occupant = box;
    node->SetLocalScale(LocalScale());
    box->StartWiggle();
    return box;
}

// Clears the tile before looking up the ID, so an unknown ID leaves it empty and returns null.
Merger* GroundTile::SpawnMerger(const std::string& id) {
    GameBoard* board = GameBoard::Instance();
    if (Occupant) {
        // ClearOccupant sets Occupant to null, so the pointer is kept for Destroy. Clearing first
        // also takes an old turret out of Mergers before its node goes.
        Component* old = Occupant;
        ClearOccupant();
        Destroy(old->GetNode());
    }
    const MergerDefinition* defn = GameBoard::FindMerger(id);
    if (!defn) {
        Vx::LogError("Couldn't find definition for occupant type " + id);
        return nullptr;
    }
    Node* node = Templates::Instantiate(MergerTemplate, board->GameBoardParent);
    Vx::Assert(node != nullptr, "Failed to create a merger from " + MergerTemplate);
    Merger* merger = node->GetComponent<Merger>();
    Vx::Assert(merger != nullptr, "The merger template has no Merger");
    node->SetPosition(Position() + Vector3(0, Merger::StandHeight, 0));
    merger->Initialize(defn, this);
    Occupant = merger;
    // Restored turrets pass through here too, so they also set LastOpenedMerger and raise the
    // spawn count.
    board->LastOpenedMerger = WeakRef<Merger>(merger);
    board->NumBoxesSpawned += 1;
    return merger;
}

} // namespace quorrel
