// What the tiles show from frame to frame: the merge guide's pulse and the exclamation mark of an empty tile.
#include "board_fixture.h"

#include <algorithm>
#include <cmath>

#include "platform/render/shape_renderer.h"

namespace quorrel::board_testing {
namespace {

using TileVisuals = BoardFixture;

float Alpha(const Node* node) {
    return node->GetComponent<ShapeRenderer>()->Colour.a;
}

// The guide pulses with the tile's pulse time in every frame it can be seen, the first one included, however
// long it was hidden and whether the highlight came from a pick-up or from between two frames.
TEST_F(TileVisuals, MergeGuidePulsesInEveryFrameItCanBeSeen) {
    Build(6);
    Merger* picked = Spawn(0, 1);
    Spawn(1, 1);
    GroundTile& tile = Tile(1);
    int framesSeen = 0;
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (!(Alpha(tile.MergeGuideSprite) > 0))
                continue;
            ++framesSeen;
            float expected =
                tile.MergeGuideScale * (0.9f + 0.1f * std::sin(tile.PulseTime * tile.MergeGuidePulseSpeed));
            ASSERT_EQ(tile.MergeGuideSprite->LocalScale(), Vector3(expected, expected, expected))
                << "frame " << i << " of " << frames;
        }
    };
    watch(30);
    board->SelectMerger(picked);
    watch(40);
    board->SelectMerger(nullptr);
    watch(200);
    EXPECT_FALSE(Alpha(tile.MergeGuideSprite) > 0) << "faded out";
    tile.HighlightIfMergable(picked);
    watch(20);
    EXPECT_GT(framesSeen, 50);
}

// A turret glides onto its tile and stays; when the tile itself moves, the turret glides after it.
TEST_F(TileVisuals, RestingTurretFollowsItsTileWhenTheTileMoves) {
    Build(6);
    Merger* turret = Spawn(2, 1);
    GroundTile& tile = Tile(2);
    auto settled = [&](const char* when) {
        Frames(1200); // the last hair of the glide takes a while
        Vector3 gap = turret->GetNode()->Position() - tile.Position();
        EXPECT_LT(gap.Magnitude(), 1e-3f) << when;
        Vector3 before = turret->GetNode()->Position();
        Frames(5);
        EXPECT_EQ(turret->GetNode()->Position(), before) << when << ": at rest";
    };
    settled("spawned");
    tile.GetNode()->SetLocalPosition(tile.GetNode()->LocalPosition() + Vector3(0.5f, 0, -1));
    settled("tile moved");
    board->GetNode()->SetLocalPosition({2, 0, 0});
    settled("board moved");
}

// The mark bounces above an empty attacking tile; hidden under a turret it rests, and shown again it bounces on
// between its resting height and half a unit above.
TEST_F(TileVisuals, ExclamationMarkBouncesAgainOnceItsTileIsEmpty) {
    settings().OriginalPath = true;
    Build(MakeGridMap(6, 1));
    GroundTile& tile = Tile(0);
    ASSERT_NE(tile.ExclamationMark, nullptr);
    auto bounces = [&](const char* when) {
        float low = 10, high = -10;
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            ASSERT_TRUE(tile.ExclamationMark->ActiveInHierarchy()) << when;
            float y = tile.ExclamationMark->LocalPosition().y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        EXPECT_GE(low, 0.6f - 1e-5f) << when;
        EXPECT_LE(high, 1.1f + 1e-5f) << when;
        EXPECT_GT(high - low, 0.4f) << when;
    };
    Frames(1);
    bounces("at first");
    Merger* turret = Spawn(0, 1);
    Frames(1000);
    EXPECT_FALSE(tile.ExclamationMark->ActiveSelf());
    tile.ClearOccupant();
    Destroy(turret->GetNode());
    bounces("shown again");
}

} // namespace
} // namespace quorrel::board_testing
