#pragma once
// The shared feedback pieces of the world scene: the message pop-up, the sound players, floating texts, sprite
// sprays and the tap marker. Each is a singleton of the world scene; animations are tweens and routines.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/vector_types.h"
#include "platform/audio/audio_source.h"
#include "platform/routine.h"
#include "platform/singleton.h"
#include "platform/templates.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace quorrel {

class Image;
class RectTransform;

enum class MessageLevel { INFO = 0, WARNING = 1, SUCCESS = 2 };

struct MessageLevelInfo {
    MessageLevel Level = MessageLevel::INFO;
    Color Colour = Color::White();
    // A sound id, or empty.
    std::string Sound;
};

struct MessageData {
    Node* Root = nullptr;
    Sequence MessageSequence;
    Text* MessageText = nullptr;
};

class MessagePopup : public Singleton<MessagePopup> {
public:
    // While an ad is on screen (the ad outlet tells) messages wait for it to close.

    // A message with a "text" and a "subtext" child.
    const Template* MessageTemplate = nullptr;
    Node* StartTf = nullptr;
    Node* MiddleTf = nullptr;
    Node* EndTf = nullptr;
    std::vector<MessageLevelInfo> Levels;
    std::vector<MessageData> ActiveMessages;

    RoutineHandle ShowMessage(std::string message, MessageLevel level = MessageLevel::INFO, std::string subtext = "");
    // The colour of a level; white when the level has no entry.
    Color LevelColour(MessageLevel level) const;
    void OnDestroy() override;

private:
    Routine ShowRoutine(std::string message, MessageLevel level, std::string subtext);
    void Forget(Node* root);
};

enum class PerturbStyle { Random = 0, Ascending = 1 };

struct SourceState {
    AudioSource* Source = nullptr;
    // Time-source seconds of the last play.
    double TimeLastPlayed = 0;
    int TimesPlayedInSequence = 0;
};

class SoundEffects : public Singleton<SoundEffects> {
public:
    // Repeats closer than this climb the scale.
    static constexpr double AscendingWindow = 2.0;
    static constexpr float RandomPitchRange = 0.25f;

    std::map<std::string, SourceState> Audio;
    std::map<std::string, float> OriginalVolumes;
    // Frequencies of the steps of a major scale; ratios to the first minus 1 once started.
    std::vector<float> PitchesInMajor;

    void Awake() override;
    // Nothing while sound is off in the settings.
    static void PlayOneShot(const std::string& id, float basePitch, PerturbStyle style);
    // A one-shot at exactly this pitch.
    static void PlayAtPitch(const std::string& id, float pitch);
    void PlaySound(const std::string& id);
    void StopSound(const std::string& id);
    void SoundToggled(bool on);

private:
    void Play(const std::string& id, float pitch, bool perturb, PerturbStyle style, float basePitch);
};

class Music : public Singleton<Music> {
public:
    static constexpr const char* LoopName = "Music_Loop";

    std::map<std::string, AudioSource*> Audio;
    std::map<std::string, float> OriginalVolumes;

    void Start() override;
    void MusicToggled(bool on);
};

// Floating texts with an icon, rising from a point of the world and fading.
class ScrollingText : public Singleton<ScrollingText> {
public:
    static constexpr float MoveSeconds = 0.75f;
    static constexpr float TextFadeSeconds = 1.25f;
    static constexpr float IconFadeSeconds = 1.0f;

    // A template with a "Text" and an "Image" child.
    const Template* PopupTextTemplate = nullptr;
    std::vector<Sequence> ActiveSequences;

    void Start() override;
    void SpawnText(Vector3 position, const std::string& icon, const std::string& text, Color colour);
    void SpawnText(const std::string& icon, const std::string& text, Vector3 position, Vector3 direction, Color colour);
    void KillAll();
};

class SpriteSprayer : public Singleton<SpriteSprayer> {
public:
    // A template with an "Image" child.
    const Template* SprayableObjectTemplate = nullptr;
    std::vector<Ease> RandomEases{Ease::InQuad, Ease::InCubic, Ease::InSine, Ease::InBack};
    float SprayCircleRange = 90;
    float MinSprayCircleTime = 0.25f;
    float MaxSprayCircleTime = 0.45f;
    float MinTargetMoveTime = 0.45f;
    float MaxTargetMoveTime = 0.8f;
    float TargetScale = 1;
    float StartFadePercentage = 0.8f;
    int HardMax = 30;

    std::vector<std::vector<Node*>> SpritePools;
    std::vector<std::shared_ptr<std::vector<Node*>>> InUseSpritePools;
    std::vector<Sequence> ActiveSequences;

    void Start() override;
    // `start` and `end` are points of `parentCanvas` (its local units with `local`, else world units of the
    // canvas's node space).
    void Spray(Vector2 start, Vector2 end, int amount, const std::string& image, std::function<void()> onSpriteArrive,
               std::function<void()> onComplete, Node* parentCanvas, bool local);
    void KillAll();

private:
    Routine WaitForSpray(std::shared_ptr<std::vector<Node*>> list, std::vector<Sequence> sequences,
                         std::function<void()> onComplete);
    std::vector<RoutineHandle> waiting;
};

// The tap marker's own animation: a ring that grows and fades, restarted for every tap.
class TapMarker : public Component {
public:
    static constexpr float Seconds = 0.21f;
    float Time = 0;
    void Restart();
    void Update(float dt) override;

private:
    void Apply();
};

class TapEffect : public Singleton<TapEffect> {
public:
    static constexpr float FinishSeconds = 0.19f;
    static constexpr float ReturnSeconds = 0.02f;

    const Template* TapEffectTemplate = nullptr;

    void Start() override;
    // (x, y) in the tap-effect node's local units.
    void PlayTapEffect(float x, float y, std::function<void()> onFinish);

private:
    Routine Finish(Node* marker, std::function<void()> onFinish);
};

} // namespace quorrel
