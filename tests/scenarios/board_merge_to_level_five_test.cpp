// A headless world played through the pointer alone: free boxes are tapped open, turrets are dragged onto each
// other until one reaches level 5, the box button buys turrets, and the board saved and loaded again is the
// same board. The world scene holds the least the board needs: the map, a HUD with the box button, and a driver
// that runs the board's part of each frame as the game controller does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "board/board_templates.h"
#include "board/box_button.h"
#include "board/game_board.h"
#include "board/ground_tile.h"
#include "board/merger.h"
#include "board/merger_box.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "config/game_settings_loader.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/world_outlet.h"
#include "persistence/player_save.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/templates.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"
#include "support/scripted_outlets.h"

namespace quorrel::testing {
namespace {

// The board's share of the frame and the HUD's box button, in the game controller's order.
class WorldDriver : public Component {
public:
    BoxButton* Button = nullptr;
    void Update(float dt) override {
        GameBoard* board = GameBoard::TryInstance();
        if (!board)
            return;
        board->UpdateGameboard(dt);
        board->VisualUpdateMergers(dt);
        Button->UpdateBoxButton();
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BoardScenario : public ::testing::Test {
protected:
    void SetUp() override {
        LogStream::Get().SetEcho(false, true);
        clock = std::make_shared<ManualClock>();
        VxTime::SetClock(clock);
        PlayerSave::SetCurrent(std::make_shared<PlayerSave>());
        Config::ResetTables();
        Config& config = Config::Instance();
        config.LoadPackagedSheets(QUORREL_TEST_DATA_DIR);
        ASSERT_TRUE(config.TryInitialize()) << config.InitializeError;
        GameSettings::SetInstance(
            LoadGameSettingsSheet(ReadFile(std::string(QUORREL_TEST_DATA_DIR) + "/settings.csv")));
        ASSERT_TRUE(GameSettings::Instance().EnableChestBuysTurret);
        VxRandom::Game().Seed(2024);

        TweenManager::Get().Clear();
        EventSystem::Get().Reset();
        InstallUiHooks(engine);
        BoardTemplates::ClearMapHooks();
        BoardTemplates::Register(QUORREL_TEST_DATA_DIR, {"world1"});
        SceneManager::RegisterScene("Main", [this](Scene& scene) { BuildWorldScene(scene); });

        Player::Reset();
        Player::GlobalData.TutorialCompleted = true;
        Player::GlobalData.UnlockedWorlds = {"world1"};
        Player::InitializeWorldData("world1");
        Player::EarnRawMoney(1e6, "scenario");
    }

    void TearDown() override {
        Player::Reset();
        VxTime::SetClock(nullptr);
        PlayerSave::SetCurrent(nullptr);
        WorldOutlet::SetCurrent(nullptr);
        TweenManager::Get().Clear();
        EventSystem::Get().Reset();
        BoardTemplates::ClearMapHooks();
        Templates::Clear();
    }

    void BuildWorldScene(Scene& scene) {
        Node* map = Templates::Instantiate("Maps/world1", scene.CreateNode("MapSpawner"));
        ASSERT_NE(map, nullptr);
        Node* hud = scene.CreateNode("HUD");
        hud->AddComponent<Canvas>();
        Node* buttonNode = hud->CreateChild("BoxButton");
        auto* rect = buttonNode->AddComponent<RectTransform>();
        rect->SetAnchors({0.5f, 0}, {0.5f, 0});
        rect->SizeDelta = {180, 140};
        rect->SetAnchoredPosition({0, 90});
        buttonNode->AddComponent<Image>();
        auto* button = buttonNode->AddComponent<Button>();
        boxButton = buttonNode->AddComponent<BoxButton>();
        button->OnClick.AddListener([this] { boxButton->OnBoxButtonClicked(); });
        hud->AddComponent<WorldDriver>()->Button = boxButton;
    }

    // Loads the world scene as a world switch does and starts its board.
    void EnterWorld() {
        ASSERT_NE(SceneManager::LoadSceneAdditive("Main"), nullptr);
        board = GameBoard::Instance();
        auto world = std::make_shared<testing::ScriptedWorld>();
        world->OnAddNextTile = [] { return GameBoard::Instance()->AddNextTile(true); };
        WorldOutlet::SetCurrent(world);
        board->Initialize();
        boxButton->Initialize();
        Frames(2);
    }

    void LeaveWorld() {
        SceneManager::UnloadSceneAsync("Main");
        Frames(2);
        board = nullptr;
    }

    void Frames(int n) { runner.RunFrames(n); }
    void Seconds(double s) { runner.RunSeconds(s); }
    Vector2 ScreenOf(Vector3 world) { return Camera::Main()->WorldToScreen(world); }

    void TapScreen(Vector2 screen) {
        Input::FeedPointer(screen, true);
        Frames(1);
        Input::FeedPointer(screen, false);
        Frames(1);
    }
    void Drag(Vector3 from, Vector3 to) {
        Input::FeedPointer(ScreenOf(from), true);
        Frames(1);
        for (int i = 1; i <= 15; ++i) {
            Input::FeedPointer(ScreenOf(Lerp(from, to, float(i) / 15)), true);
            Frames(1);
        }
        Input::FeedPointer(ScreenOf(to), false);
        Frames(1);
        Seconds(1.5); // the merge animation and the way back from slow motion
    }

    MergerBox* AnyBox() {
        for (GroundTile* tile : board->GroundTiles)
            if (MergerBox* box = tile->OccupantBox())
                return box;
        return nullptr;
    }
    // Two turrets of one level, the lowest level first.
    std::pair<Merger*, Merger*> AnyPair() {
        std::map<int, Merger*> seen;
        std::pair<Merger*, Merger*> best{nullptr, nullptr};
        for (GroundTile* tile : board->GroundTiles) {
            Merger* m = tile->OccupantMerger();
            if (!m)
                continue;
            auto [it, fresh] = seen.emplace(m->Definition->Index, m);
            if (!fresh && (!best.first || m->Definition->Index < best.first->Definition->Index))
                best = {it->second, m};
        }
        return best;
    }
    int Highest() {
        int highest = -1;
        for (Merger* m : board->Mergers)
            highest = std::max(highest, m->Definition->Index);
        return highest;
    }
    // Tile index -> what stands there, as the save writes it.
    std::vector<std::string> Snapshot() {
        board->OnBeforeSave();
        return Player::WorldData->GroundTileOccupants;
    }

    Engine engine;
    HeadlessRunner runner{engine};
    std::shared_ptr<ManualClock> clock;
    GameBoard* board = nullptr;
    BoxButton* boxButton = nullptr;
};

TEST_F(BoardScenario, PointerPlayReachesLevelFiveAndTheBoardSurvivesAReload) {
    EnterWorld();
    ASSERT_EQ(board->GroundTiles.size(), 10u) << "ten starting tiles on the original path";
    Vector2 boxButtonPoint = boxButton->GetNode()->GetComponent<RectTransform>()->ScreenPosition();

    int boxesOpened = 0, merges = 0, bought = 0;
    for (int step = 0; step < 400 && Highest() < 4; ++step) {
        if (MergerBox* box = AnyBox()) {
            TapScreen(ScreenOf(box->ParentTile->Position()));
            Seconds(0.3);
            ++boxesOpened;
        } else if (auto [a, b] = AnyPair(); a) {
            int before = int(board->Mergers.size());
            Drag(b->ParentTile->Position(), a->ParentTile->Position());
            ASSERT_EQ(int(board->Mergers.size()), before - 1) << "the drag merged";
            ++merges;
        } else if (board->TryGetNextEmptyTile() && bought < 3) {
            TapScreen(boxButtonPoint);
            ++bought;
        } else {
            // The free box every 10 s of wall time.
            clock->Advance(10);
            Frames(1);
        }
    }
    EXPECT_GE(Highest(), 4) << "a level 5 turret";
    EXPECT_GT(boxesOpened, 0);
    EXPECT_GE(merges, 4);
    EXPECT_EQ(bought, 3);
    int purchased = 0;
    for (const auto& defn : Config::Mergers)
        purchased += defn.SaveData->NumPurchasedInShop;
    EXPECT_EQ(purchased, 3) << "each box button press bought one turret";
    EXPECT_GT(int(Player::GlobalData.Experience) + int(Player::GlobalData.Level), 1);

    // Leave a box standing so the reload has every kind of occupant.
    clock->Advance(10);
    Frames(1);
    ASSERT_NE(AnyBox(), nullptr);
    std::vector<std::string> before = Snapshot();
    int tilesBefore = Player::WorldData->NumGroundTiles;
    Player::Save();
    LeaveWorld();

    // Start the records afresh from the save, as a new session would.
    Player::Reset();
    Player::InitializeGlobalData();
    Player::InitializeWorldData("world1");
    EXPECT_EQ(Player::WorldData->NumGroundTiles, tilesBefore);
    EnterWorld();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_GE(Highest(), 4);
}

} // namespace
} // namespace quorrel::testing
