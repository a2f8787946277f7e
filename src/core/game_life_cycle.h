#pragma once
// The first of the game's controllers to run and the only one that outlives world switches: it narrates start-up
// on the loading overlay, waits in turn for sign-in, login, settings, configuration and player data, then loads
// the world scene and hands it to Game. Afterwards it performs every world switch.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/game_settings_loader.h"
#include "outlets/world_switcher.h"
#include "platform/routine.h"
#include "platform/singleton.h"
#include "platform/tween/tween.h"
#include "progression/game_event.h"

namespace quorrel {

class IBackend;

// The full-screen loading overlay's group: opacity and whether it takes and blocks input.
struct LoadingOverlay {
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

class GameLifeCycle : public Singleton<GameLifeCycle>, public WorldSwitcher {
public:
    static constexpr const char* WorldSceneName = "Main";
    static constexpr float FadeSeconds = 0.35f;
    static constexpr const char* DefaultWorld = "world1";

    LoadingOverlay LoadingGroup;
    std::string LoadingText;
    std::string PlayFabIdText;
    std::string VersionText;
    GameSettingsLoader* SettingsLoader = nullptr;
    GameEvent<> OnWorldSwitched;
    // Every new loading line, for the overlay and for tests.
    GameEvent<std::string> OnLoadingText;
    bool IsSwitching = false;

    // Where packaged content is read from.
    std::string DataDir;
    // Stops what outlives a frame in the world scene (sprite sprays, floating texts) before it is unloaded.
    std::function<void()> OnBeforeWorldUnload;
    // Set when start-up cannot go on (settings or sheets that do not load); the overlay shows it.
    std::string FatalError;

    void Start() override;

    void Loading(const std::string& text);
    // A handle to the running switch, or an empty (done) one when a switch is already running.
    RoutineHandle SwitchToWorld(std::string world, bool isStartup);
    void Prestige(double tokens);
    Routine WaitForTrue(std::function<bool()> check, std::string eventName);

    bool IsLoggedIn() const;
    // Hands a push registration id to the backend on the phone platforms ("Android", "IPhonePlayer"); logs the
    // answer. Elsewhere nothing is sent.
    static void RegisterForPush(IBackend& backend, std::string_view platform, const std::string& token);
    // True once the first world switch has completed.
    bool StartedUp() const override { return switchesCompleted > 0; }
    int SwitchesCompleted() const override { return switchesCompleted; }
    bool IsSwitchingWorld() const override { return IsSwitching; }
    void SwitchWorld(const std::string& world) override { SwitchToWorld(world, false); }

private:
    Routine GameInit();
    Routine SwitchRoutine(std::string world, bool isStartup);
    Routine PrestigeRoutine(std::string worldId, double tokens, int oldRoundNumber);
    void FadeOverlay(float to);
    Tween fade;
    int switchesCompleted = 0;
};

// Starts the platform SDKs: attribution, ad mediation and the social SDK.
class SdkInit : public Singleton<SdkInit> {
public:
    // The placeholder identifier of the project template: a build that still carries it starts no SDK.
    static constexpr const char* TemplateBundleId = "com.Company.ProductName";

    std::string BundleId;
    std::string AppsFlyerDeveloperKey;
    std::string AppleAppID;
    std::string IronSourceAndroidID;
    std::string IronSourceIosID;
    bool Completed = false;
    bool facebookInitted = false;

    void InitSdks();
    void OnApplicationPause(bool paused) override;

private:
    Routine InitRoutine();
};

// Empty base for engine components of the game.
class VxBehaviour : public Component {};

} // namespace quorrel
