#include "core/board_wiring.h"

#include "board/board_hooks.h"
#include "board/board_templates.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "combat/enemies.h"
#include "config/definitions.h"
#include "core/game.h"
#include "core/game_hooks.h"
#include "platform/game_pause.h"
#include "progression/player.h"

namespace quorrel {
namespace {

GameBoard* Board() {
    return GameBoard::TryInstance();
}

} // namespace

void BoardWiring::InstallPlayerHooks() {
    Player::Hooks().AddNextTile = [] {
        GameBoard* b = Board();
        return b && b->AddNextTile(true);
    };
}

void BoardWiring::Install(const std::string& dataDir) {
    BoardTemplates::Register(dataDir, {});
    InstallPlayerHooks();

    BoardHooks& board = BoardHooks::Get();
    board.IsPaused = [] {
        GamePause* pause = GamePause::TryInstance();
        return pause && pause->Paused;
    };
    board.TimeSinceLastPlay = [] {
        Game* game = Game::TryInstance();
        return game ? game->TimeSinceLastPlay : 0.0f;
    };
    board.IsPrestigeNonstop = [] {
        Enemies* enemies = Enemies::TryInstance();
        return enemies && enemies->IsPrestigeNonstop;
    };
    board.WindowShown = [](Component& window, bool shown) {
        GamePause* pause = GamePause::TryInstance();
        if (!pause)
            return;
        if (shown)
            pause->PauseRequest(&window);
        else
            pause->RemovePauseRequest(&window, false);
    };

    GameHooks& game = GameHooks::Get();
    game.IsMergerSelected = [] {
        GameBoard* b = Board();
        return b && b->SelectedMerger;
    };
    game.UpdateBoard = [](float dt) {
        if (GameBoard* b = Board())
            b->UpdateGameboard(dt);
    };
    game.VisualUpdateMergers = [](float dt) {
        if (GameBoard* b = Board())
            b->VisualUpdateMergers(dt);
    };
    game.BoardBeforeSave = [] {
        if (GameBoard* b = Board())
            b->OnBeforeSave();
    };
    // A world entered for the first time (other than the first world) starts with a full board.
    game.FillBoardWithLowestMerger = [] {
        GameBoard* b = Board();
        if (!b || !b->CurrentLowestMerger)
            return;
        for (GroundTile* tile : b->GroundTiles)
            tile->SpawnMerger(b->CurrentLowestMerger->ID);
    };
    game.CurrentHighestMerger = [] {
        GameBoard* b = Board();
        return b ? int(b->CurrentHighestMerger) : -1;
    };
    game.GroundTileCount = [] {
        GameBoard* b = Board();
        return b ? int(b->GroundTiles.size()) : 0;
    };
    game.EmptyTileCount = [] {
        GameBoard* b = Board();
        int empty = 0;
        if (b)
            for (GroundTile* tile : b->GroundTiles)
                empty += !tile->HasOccupant();
        return empty;
    };
}

} // namespace quorrel
