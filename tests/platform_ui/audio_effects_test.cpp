/*
 * Runs audio sources, particle effects, world visuals and rich text through the shared fixture and
 * checks what they leave behind. Each test sets public fields, lets Frames pass where the result
 * depends on time, then reads the outcome from a collector or from the headless audio device. The
 * collectors and the device are global, so leftovers of one case would show up in the next.
 */
#include "ui_fixture.h"

#include "platform/audio/audio_source.h"
#include "platform/effects/particle_effect.h"
#include "platform/frame_time.h"
#include "platform/render/shape_renderer.h"
#include "platform/render/world_label.h"
#include "platform/ui/text.h"

namespace quorrel::testing {
namespace {

using AudioEffectsTest = UiFixture;

TEST_F(AudioEffectsTest, AudioSourcesPlayStopAndFollowVolume) {
    HeadlessAudioDevice& device = Audio::Headless();
    Node* player = Node::Create("SoundEffects");
    AudioSource* merge = player->CreateChild("Merge")->AddComponent<AudioSource>();
    merge->Clip = "Merge";
    merge->Pitch = 1.5f;
    merge->PlayOneShot(0.5f);
    merge->PlayOneShot(0.5f);
    // Both one-shots count although no frame passes between them, so quick repeats of a clip are
    // not merged.
    ASSERT_EQ(device.PlayCount("Merge"), 2);
    EXPECT_FLOAT_EQ(device.History().back().Request.Volume, 0.5f);
    EXPECT_FLOAT_EQ(device.History().back().Request.Pitch, 1.5f);
    EXPECT_FALSE(device.History().back().Request.Loop);

    AudioSource* music = Node::Create("Music_Loop")->AddComponent<AudioSource>();
    music->Clip = "Music_Loop";
    music->Loop = true;
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    // At volume 0 the source keeps its voice, which is why the device must still know it below.
    music->Volume = 0; // switched off in the settings
    Frames();
    // Has to be read before anything else plays, because back() is simply the latest request.
    const VoiceId voice = device.History().back().Voice;
    ASSERT_NE(device.Voice(voice), nullptr);
    EXPECT_EQ(device.Voice(voice)->Volume, 0.0f);

    // Hiding the node silences the voice at once, without a frame in between.
    music->GetNode()->SetActive(false);
    EXPECT_FALSE(device.IsPlaying(voice));
    music->GetNode()->SetActive(true);
    music->Play();
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());

    device.SetMasterMute(true);
    merge->PlayOneShot();
    // A muted play still enters the history and is only flagged.
    EXPECT_TRUE(device.History().back().Muted);
}

TEST_F(AudioEffectsTest, ParticleEffectsLiveForTheirDuration) {
    struct Case {
        const char* name;
        bool loop, unscaled, destroyOnEnd;
        float timeScale;
        int frames;
        bool alive, nodeGone;
    };
    // Half a second is 30 frames of 1/60 s, so 29 frames fall short, 31 are past the end and 90
    // are three durations.
    const std::vector<Case> cases = {
        {"ends", false, false, false, 1, 31, false, false},
        {"still playing", false, false, false, 1, 29, true, false},
        {"loops", true, false, false, 1, 90, true, false},
        {"paused game time", false, false, false, 0, 90, true, false},
        {"real time while paused", false, true, false, 0, 31, false, false},
        {"destroyed at the end", false, false, true, 1, 32, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::Create("Puff");
        // Tells whether the node is gone; node and effect may be used only while this reference
        // still holds.
        WeakRef<Node> ref(node);
        auto* effect = node->AddComponent<ParticleEffect>();
        effect->Kind = EffectKind::Smoke;
        effect->Duration = 0.5f;
        effect->Loop = c.loop;
        effect->UnscaledTime = c.unscaled;
        effect->DestroyOnEnd = c.destroyOnEnd;
        Time::SetTimeScale(c.timeScale);
        Frames(c.frames);
        EXPECT_EQ(ref.Get() == nullptr, c.nodeGone);
        if (!c.nodeGone) {
            EXPECT_EQ(effect->IsAlive(), c.alive);
            std::vector<ParticleEffect*> alive;
            ParticleEffect::CollectAlive(alive);
            EXPECT_EQ(alive.size(), c.alive ? 1u : 0u);
            Destroy(node);
        }
        // The time scale is global, so it goes back to 1 before the next case.
        Time::SetTimeScale(1);
        Frames();
    }
}

TEST_F(AudioEffectsTest, WorldVisualsSortByOrderThenHeight) {
    auto shape = [](const char* name, int order, float height) {
        Node* n = Node::Create(name);
        n->SetPosition({0, height, 0});
        auto* s = n->AddComponent<ShapeRenderer>();
        s->SortingOrder = order;
        return s;
    };
    // Made out of drawing order on purpose: Tile and Turret share order 0 and differ in height,
    // TopLabel comes later despite height 0, and the transparent shape is left out.
    shape("TopLabel", 1, 0);
    shape("Turret", 0, 1);
    shape("Tile", 0, 0);
    shape("Hidden", 0, 0.5f)->Colour.a = 0;
    WorldLabel* label = Node::Create("Level")->AddComponent<WorldLabel>();
    label->SortingOrder = 2;
    label->SetText("<b>12</b>");
    std::vector<WorldVisual*> drawn;
    WorldVisual::CollectDrawn(drawn);
    std::vector<std::string> names;
    for (WorldVisual* v : drawn)
        names.push_back(v->GetNode()->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Tile", "Turret", "TopLabel", "Level"}));
    EXPECT_TRUE(label->Runs().at(0).Bold);
}

TEST_F(AudioEffectsTest, TextKeepsParsedRunsForTypewriting) {
    Canvas* canvas = MakeCanvas("Canvas");
    Text* text = canvas->GetNode()->CreateChild("Dialog")->AddComponent<Text>();
    text->SetText("Drag <color=#FFD700>two</color> turrets together!"); // 26 characters
    EXPECT_EQ(text->CharacterCount(), 26);
    // "Drag " takes five characters, so the sixth is the "t" of the coloured word, and the second
    // run is cut there but keeps its colour.
    text->MaxVisibleCharacters = 6;
    auto runs = text->VisibleRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].Content, "t");
    EXPECT_TRUE(runs[1].TagColor.has_value());
    EXPECT_FALSE(text->RaycastTarget);
}

} // namespace
} // namespace quorrel::testing
