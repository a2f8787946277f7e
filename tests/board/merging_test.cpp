// Dragging, merging, swapping, the lowest level the board allows, the trash can and the merge hint.
#include "board_fixture.h"

#include "board/new_item_unlocked_screen.h"
#include "board/trash_can_button.h"
#include "platform/effects/particle_effect.h"
#include "progression/level_up_screen.h"

namespace quorrel::board_testing {
namespace {

// Plays drags, merges and trash drops on a live board and checks tiles, experience, sounds and
// screens. Some tests go through the pointer with Drag or FeedPointer, which covers selection and
// snapping, while others call TryMerge directly to look only at what a merge causes. Frames or
// seconds must pass before results that come from updates or animations can be read. Loops that
// build several boards destroy the map root and run a frame before the next one.
class Merging : public BoardFixture {
protected:
    // A trash can that the HUD updates every frame, after the board.
    TrashCanButton* MakeTrashCan() {
        struct Hud : Component {
            TrashCanButton* Trash = nullptr;
            void Update(float) override { Trash->UpdateTrashCan(); }
        };
        Node* node = Node::Create("TrashCan");
        auto* trash = node->AddComponent<TrashCanButton>();
        // The pointer is set before any frame runs, because Update uses it without a null check.
        node->AddComponent<Hud>()->Trash = trash;
        return trash;
    }
    // Searches only below the current board, and each comparison adds 0 or 1 to the count.
    int StarBursts() {
        int n = 0;
        for (auto* fx : board->GetNode()->GetComponentsInChildren<ParticleEffect>())
            n += fx->Kind == EffectKind::StarBurst;
        return n;
    }
};

TEST_F(Merging, TwoEqualTurretsBecomeOneOfTheNextLevelWithItsExperience) {
    Build();
    Spawn(0, 2);
    // Held weakly, so the test can see that the merge destroyed the turret without keeping a
    // dangling pointer.
    WeakRef<Merger> dragged(Spawn(1, 2));
    int experience = int(Player::GlobalData.Experience);
    Drag(Tile(1).Position(), Tile(0).Position());
    Seconds(0.5);
    EXPECT_EQ(Level(0), 3);
    EXPECT_FALSE(Tile(1).HasOccupant());
    EXPECT_EQ(board->Mergers.size(), 1u);
    EXPECT_FALSE(dragged) << "the dragged turret is gone";
    // The experience is that of the new level, 3, and not of the two level 2 turrets that went in.
    EXPECT_EQ(int(Player::GlobalData.Experience), experience + Config::Mergers[3].MergeXP);
    Seconds(1);
    EXPECT_TRUE(Tile(0).OccupantMerger()->JustMerged);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f) << "slow motion ends after the drop";
    EXPECT_EQ(board->LastMerge.Get(), Tile(0).OccupantMerger());
}

TEST_F(Merging, DropsThatCannotMergeMoveOrSwap) {
    Build();
    Spawn(0, 2);
    Spawn(1, 3);
    Drag(Tile(0).Position(), Tile(1).Position());
    // Different levels trade places. The turret's own ParentTile must change along with the tile's
    // occupant, or the next drag would start from the wrong tile.
    EXPECT_EQ(Level(0), 3);
    EXPECT_EQ(Level(1), 2);
    EXPECT_EQ(Tile(0).OccupantMerger()->ParentTile, &Tile(0));

    Drag(Tile(1).Position(), Tile(5).Position());
    EXPECT_FALSE(Tile(1).HasOccupant());
    EXPECT_EQ(Level(5), 2);

    // Far from every tile it glides home.
    Drag(Tile(5).Position(), Tile(5).Position() + Vector3(0, 0, -6));
    Seconds(1);
    // The turret belongs to tile 5 all the while; only its node needs the second to travel back,
    // and a small distance is allowed at the end.
    EXPECT_EQ(Level(5), 2);
    EXPECT_LT((Tile(5).OccupantMerger()->GetNode()->Position() - Tile(5).Position()).Magnitude(), 0.1f);
}

TEST_F(Merging, LastLevelTurretsRefuseToMergeAndSwap) {
    Build();
    int last = int(Config::Mergers.size()) - 1;
    Merger* a = Spawn(0, last);
    Merger* b = Spawn(1, last);
    Drag(Tile(0).Position(), Tile(1).Position());
    ASSERT_TRUE(feedback->Said("Can't Merge!"));
    EXPECT_EQ(feedback->Messages.back().Text, "Turrets Max Level");
    EXPECT_EQ(feedback->Messages.back().Level, FeedbackOutlet::MessageLevel::WARNING);
    // The refused merge still counts as a drop on an occupied tile, so the same two objects swap
    // and neither is lost.
    EXPECT_EQ(Tile(0).OccupantMerger(), b);
    EXPECT_EQ(Tile(1).OccupantMerger(), a);
    EXPECT_EQ(board->Mergers.size(), 2u);
}

// The pointer stops on P; a mergeable tile at squared distance d from P competes with an empty tile nearer by.
TEST_F(Merging, SnappingPrefersMergeableTilesWithinTheirWiderReach) {
    struct Case {
        float mergeableSquared;
        bool expectMerge;
    };
    // The empty tile lies at squared distance 0.25, so it would win on distance alone both times.
    // At 1.9 the mergeable tile is still preferred, at 2.1 it is out of reach and the turret moves
    // to the empty one.
    for (const Case& c : std::vector<Case>{{1.9f, true}, {2.1f, false}}) {
        SCOPED_TRACE(c.mergeableSquared);
        MapData map = MakeGridMap(22);
        Vector3 p{0, 0, 3};
        map.Locations[0].Position = {0, 0, -3};                                       // dragged from here
        map.Locations[1].Position = p + Vector3(std::sqrt(c.mergeableSquared), 0, 0); // same level
        map.Locations[2].Position = p + Vector3(-0.5f, 0, 0);                         // empty, nearer to P
        Build(map);
        Spawn(1, 2);
        Spawn(0, 2);
        Drag(Tile(0).Position(), p);
        Seconds(0.5);
        if (c.expectMerge) {
            EXPECT_EQ(Level(1), 3);
            EXPECT_FALSE(Tile(2).HasOccupant());
        } else {
            EXPECT_EQ(Level(1), 2);
            EXPECT_EQ(Level(2), 2) << "moved to the nearer empty tile";
        }
        Destroy(board->GetNode()->Parent());
        Frames(1);
    }
}

TEST_F(Merging, NewLevelsCelebrateOnlyWhenTheyShouldAndNeverForTheSecondLevel) {
    struct Case {
        int level;         // of the two merged turrets
        int highestBefore; // highest merger index the board has seen
        int animationSeen;
        bool nonstop;
        int bursts;
        bool unlockScreen;
    };
    // The burst needs a result above both index 1 and the board's highest. The screen also needs a
    // result above animationSeen and no non-stop run. In the third row two level 2 turrets give 3,
    // which beats the highest of 2 but not the 5 already seen: a burst without a screen.
    const std::vector<Case> cases = {
        {0, 0, -1, false, 0, false}, // yields index 1: never
        {2, 2, -1, false, 1, true},  // new level, never celebrated
        {2, 2, 5, false, 1, false},  // new on this board, celebrated before
        {2, 2, -1, true, 1, false},  // non-stop run: the star burst only
        {2, 4, -1, false, 0, false}, // the board has had the level before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " highest " << c.highestBefore);
        Player::GlobalData.HighestTurretAnimationSeen = c.animationSeen;
        boardWorld->OnIsPrestigeNonstop = [&c] { return c.nonstop; };
        // Events from an earlier case would otherwise be taken for this one's.
        VxAnalytics::ClearRecorded();
        Build();
        Spawn(0, c.level);
        Spawn(1, c.level);
        // Set after both spawns, so this is the value the merge compares with.
        board->CurrentHighestMerger = c.highestBefore;
        Tile(0).TryMerge(*Tile(1).OccupantMerger(), true);
        Seconds(0.4);
        EXPECT_EQ(Level(0), c.level + 1);
        EXPECT_EQ(StarBursts(), c.bursts);
        auto* screen = NewItemUnlockedScreen::TryInstance();
        // The screen may not exist at all when nothing was unlocked, which counts as closed.
        EXPECT_EQ(screen != nullptr && screen->IsOpen, c.unlockScreen);
        // The check for an empty list comes first because back() on an empty list is undefined.
        bool logged = !VxAnalytics::Recorded().empty() && VxAnalytics::Recorded().back().Name == "highest-turret";
        EXPECT_EQ(logged, c.unlockScreen);
        Destroy(board->GetNode()->Parent());
        Frames(1);
    }
}

TEST_F(Merging, UnlockScreenWaitsForTheLevelUpScreen) {
    Node* levelUpNode = Node::Create("LevelUp");
    levelUpNode->AddComponent<LevelUpScreen>()->DoLevelUpAnimation(2, false);
    Build();
    auto& screen = NewItemUnlockedScreen::Get();
    screen.DoUnlockAnimation(Config::Mergers[4]);
    // The request stays pending for as long as the level-up screen exists, and destroying that
    // node is what lets the unlock screen open.
    Frames(30);
    EXPECT_FALSE(screen.IsOpen);
    Destroy(levelUpNode);
    Frames(2);
    EXPECT_TRUE(screen.IsOpen);
    EXPECT_TRUE(screen.IsForcedOpen);
    EXPECT_EQ(screen.TowerNameText, Config::Mergers[4].DisplayName);
    screen.Hide();
    EXPECT_TRUE(screen.IsOpen) << "forced open until the intro has played";
    // Three seconds cover the intro, after which the image is at full scale and Hide works.
    Seconds(3);
    EXPECT_FALSE(screen.IsForcedOpen);
    EXPECT_FLOAT_EQ(screen.TowerImageScale, 1);
    screen.Hide();
    EXPECT_FALSE(screen.IsOpen);
}

TEST_F(Merging, LowestLevelRisesWithTheHighestOnASmallBoard) {
    Build(); // 6 tiles, chests do not buy turrets
    Spawn(0, 0);
    Spawn(1, 2);
    Spawn(2, 7);
    Frames(1);
    // A highest turret of 7 lifts the lowest allowed level to 3 on this board. The turrets at 0
    // and 2 are raised to it on the next frame, and although they are then equal, they do not
    // merge by themselves.
    EXPECT_EQ(board->CurrentLowestMerger->Index, 3);
    EXPECT_EQ(Level(0), 3);
    EXPECT_EQ(Level(1), 3);
    EXPECT_EQ(Level(2), 7);
}

TEST_F(Merging, TrashCanDestroysTheDraggedTurretWithoutReward) {
    Build();
    TrashCanButton* trash = MakeTrashCan();
    Merger* merger = Spawn(0, 3);
    double money = double(Player::ActiveCurrency().Amount);
    // The pointer stays down, so the turret is still selected when the trash can is entered.
    Input::FeedPointer(ScreenOf(Tile(0).Position()), true);
    Frames(2);
    ASSERT_EQ(board->SelectedMerger.Get(), merger);
    trash->OnPointerEnter();
    // The release point is away from the tiles, so only the trash can decides what happens to the
    // turret.
    Input::FeedPointer(ScreenOf(Tile(0).Position() + Vector3(0, 0, -7)), false);
    Frames(2);
    EXPECT_FALSE(Tile(0).HasOccupant());
    EXPECT_TRUE(board->Mergers.empty());
    EXPECT_FALSE(board->SelectedMerger);
    EXPECT_DOUBLE_EQ(double(Player::ActiveCurrency().Amount), money);
}

TEST_F(Merging, TrashCanForgetsATurretThatOnlyPassedThrough) {
    Build();
    TrashCanButton* trash = MakeTrashCan();
    Merger* merger = Spawn(0, 3);
    Vector3 overTrash = Tile(0).Position() + Vector3(0, 0, -7);
    Input::FeedPointer(ScreenOf(Tile(0).Position()), true);
    Frames(2);
    ASSERT_EQ(board->SelectedMerger.Get(), merger);
    trash->OnPointerEnter();
    Frames(1);
    // Leaving before the release must clear what the trash can remembers. Otherwise the later tap,
    // made with no turret selected, would destroy the one now resting on tile 4.
    trash->OnPointerExit();
    Frames(1);
    Drag(Tile(0).Position(), Tile(4).Position());
    ASSERT_EQ(Tile(4).OccupantMerger(), merger);

    // A later tap on the trash can, with nothing dragged.
    Input::FeedPointer(ScreenOf(overTrash), true);
    Frames(1);
    trash->OnPointerEnter();
    Input::FeedPointer(ScreenOf(overTrash), false);
    Frames(1);
    EXPECT_EQ(Tile(4).OccupantMerger(), merger);
    EXPECT_EQ(board->Mergers.size(), 1u);
}

TEST_F(Merging, BoxMergeAndUnlockSoundsKeepTheirPitches) {
    // With -1 no level has been celebrated yet, so the merge to level 3 also plays the unlock
    // sound.
    Player::GlobalData.HighestTurretAnimationSeen = -1;
    Build();
    Tile(0).SpawnBox(Config::Mergers[2], MergerSpawnSource::DEFAULT)->Open();
    Spawn(1, 2);
    Seconds(0.3);
    ASSERT_EQ(Level(0), 2);
    Tile(0).TryMerge(*Tile(1).OccupantMerger(), true);
    Seconds(1);
    ASSERT_EQ(Level(0), 3);
    using Variation = FeedbackOutlet::PitchVariation;
    struct Case {
        std::string clip;
        float basePitch;
        Variation variation;
    };
    for (const Case& c : std::vector<Case>{{"Chest_Open", 2, Variation::Ascending},
                                           {"Merge", 1, Variation::Ascending},
                                           {"Turret_Unlock", 1, Variation::Random}}) {
        // Looked up by clip, because the merge and unlock sounds come from the same merge and
        // their order is not at issue here.
        const RecordedSound* sound = feedback->LastSound(c.clip);
        ASSERT_NE(sound, nullptr) << c.clip;
        EXPECT_FLOAT_EQ(sound->BasePitch, c.basePitch) << c.clip;
        EXPECT_EQ(sound->Variation, c.variation) << c.clip;
    }
}

TEST_F(Merging, HintPointsAtOnePairUntilTheNextMerge) {
    settings().TimeBeforeShowingMergeHint = 2;
    int shown = 0, hidden = 0;
    Node* finger = nullptr;
    // The board gets this node back as its pointer. Both callbacks capture locals by reference, so
    // they are valid only while this test runs.
    boardWorld->OnShowPointerDrag = [&](Node* from, Node* to, int repeats, float scale, float alpha) {
        ++shown;
        EXPECT_EQ(repeats, 3);
        finger = Node::Create("Finger");
        return finger;
    };
    boardWorld->OnHidePointer = [&](Node*) { ++hidden; };
    Build();
    Spawn(0, 1);
    Spawn(3, 1);
    // With a delay of 2 seconds nothing shows at 1.5, the hint shows by 2.5, and the 5 seconds
    // after that bring no second one.
    Seconds(1.5);
    EXPECT_EQ(shown, 0);
    Seconds(1);
    EXPECT_EQ(shown, 1);
    Seconds(5);
    EXPECT_EQ(shown, 1) << "one hint between two merges";
    Tile(0).TryMerge(*Tile(3).OccupantMerger(), false);
    // The merge hides the pointer at once; no frame has run in between.
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(board->HasMergedSinceLastMergeHint);
}

// The hint's search finds a pair only where a merge could happen: two turrets of one level below the last.
TEST_F(Merging, TheHintsSearchFindsOnlyAPairThatCanMerge) {
    const int last = int(Config::Mergers.size()) - 1;
    struct Case {
        const char* name;
        std::vector<int> levels; // by tile; -1 leaves the tile empty
        bool found;
    };
    const std::vector<Case> cases = {
        {"last-level pair beside a mergeable pair", {last, 4, last, 4}, true},
        {"two of one level", {2, -1, 2}, true},
        {"two of different levels", {2, 3, -1}, false},
        {"two of the last level", {last, last}, false},
        {"one turret", {5}, false},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The board is shared by all cases, so every tile is emptied first. The loop itself runs
        // no frame before the search, which matters because a frame may raise low turrets to the
        // lowest allowed level.
        for (GroundTile* tile : board->GroundTiles)
            tile->ClearOccupant();
        for (size_t tile = 0; tile < c.levels.size(); ++tile)
            if (c.levels[tile] >= 0)
                Spawn(int(tile), c.levels[tile]);
        const GameBoard::MergePair pair = board->FindAvailableMerge();
        EXPECT_EQ(pair.Found, c.found);
        if (pair.Found) {
            EXPECT_EQ(pair.First->Definition, pair.Second->Definition);
            // In the first case the search meets a last-level turret on tile 0 and its twin on
            // tile 2, and must pass them over for the level 4 pair on tiles 1 and 3.
            EXPECT_LT(pair.First->Definition->Index, last);
        }
    }
}

} // namespace
} // namespace quorrel::board_testing
