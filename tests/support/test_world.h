#pragma once
// The start every bare test world shares (the process itself was reset before the test): a quiet console, a wall
// clock that moves only when the test moves it, a fresh save store, the given settings and tables, the player in
// "world1" past the opening, recording outlets for sounds, messages and ads, tweens driven by the engine, the
// board's templates from the packaged data and the game's random source on a fixed seed.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/board_templates.h"
#include "config/config.h"
#include "config/game_settings.h"
#include "foundation/log_stream.h"
#include "foundation/random.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "persistence/player_save.h"
#include "platform/engine.h"
#include "platform/ui/ui_hooks.h"
#include "progression/player.h"
#include "support/world_builders.h"

namespace quorrel::testing {

class RecordingFeedback : public FeedbackOutlet {
public:
    struct Message {
        MessageLevel Level;
        std::string Title;
        std::string Text;
    };
    struct Sound {
        std::string Clip;
        float BasePitch;
        PitchVariation Variation;
    };
    void ShowMessage(MessageLevel level, const std::string& title, const std::string& text) override {
        Messages.push_back({level, title, text});
    }
    void PlaySound(const std::string& clip, float basePitch, PitchVariation variation) override {
        Sounds.push_back(clip);
        SoundCalls.push_back({clip, basePitch, variation});
    }
    void TapEffect(Vector2) override { ++Taps; }

    int Count(const std::string& clip) const { return int(std::count(Sounds.begin(), Sounds.end(), clip)); }
    // The last call for a clip, or null.
    const Sound* LastSound(const std::string& clip) const {
        for (auto it = SoundCalls.rbegin(); it != SoundCalls.rend(); ++it)
            if (it->Clip == clip)
                return &*it;
        return nullptr;
    }
    bool Said(const std::string& title) const {
        return std::any_of(Messages.begin(), Messages.end(), [&](const Message& m) { return m.Title == title; });
    }

    std::vector<Message> Messages;
    std::vector<std::string> Sounds;
    std::vector<Sound> SoundCalls;
    int Taps = 0;
};

// The ad-bonus window opens and a rewarded ad is ready while CanOpen is set; offers and requests are kept so a
// test can watch or refuse them.
class RecordingAds : public AdOutlet {
public:
    bool OpenBonusWindow() override { return CanOpen; }
    void DisplayBonusOffer(AdBonusOffer offer) override { Offers.push_back(std::move(offer)); }
    bool RewardedAdReady() override { return CanOpen; }
    void ShowRewardedAd(RewardedAdRequest request) override { Requests.push_back(std::move(request)); }
    void ShowInterstitial() override { ++Interstitials; }
    bool CanOpen = false;
    std::vector<AdBonusOffer> Offers;
    std::vector<RewardedAdRequest> Requests;
    int Interstitials = 0;
};

// "world1" paid in gold, two shots a second, shop prices rising by 15% a purchase.
inline WorldDefinition MakeTestWorld() {
    WorldDefinition world;
    world.Id = "world1";
    world.Currency = "gold";
    world.ShotsPerSecond = 2;
    world.ShopCostMultiplier = 1;
    world.ShopCostScaling = 1.15f;
    return world;
}

struct TestWorldTables {
    GameSettings Settings;
    WorldDefinition World = MakeTestWorld();
    std::vector<LevelDefinition> Levels;
    std::vector<MergerDefinition> Turrets;
};

struct TestWorld {
    std::shared_ptr<ManualClock> Clock;
    std::shared_ptr<RecordingFeedback> Feedback;
    std::shared_ptr<RecordingAds> Ads;
};

inline TestWorld StartTestWorld(Engine& engine, TestWorldTables tables, uint64_t seed = 7) {
    LogStream::Get().SetEcho(false, true);
    TestWorld world;
    world.Clock = std::make_shared<ManualClock>();
    VxTime::SetClock(world.Clock);
    PlayerSave::SetCurrent(std::make_shared<PlayerSave>());
    GameSettings::SetInstance(std::move(tables.Settings));
    Config::Worlds = {std::move(tables.World)};
    Config::Levels = std::move(tables.Levels);
    Config::Mergers = std::move(tables.Turrets);
    Player::InitializeWorldData("world1");
    Player::GlobalData.TutorialCompleted = true;
    VxRandom::Game().Seed(seed);
    world.Feedback = std::make_shared<RecordingFeedback>();
    FeedbackOutlet::SetCurrent(world.Feedback);
    world.Ads = std::make_shared<RecordingAds>();
    AdOutlet::SetCurrent(world.Ads);
    InstallTweenHook(engine);
    BoardTemplates::Register(QUORREL_TEST_DATA_DIR, {});
    return world;
}

} // namespace quorrel::testing
