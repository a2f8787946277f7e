/*
 * Exercises MessagePopup, SoundEffects, SpriteSprayer and TapEffect on a bare engine, with no game
 * booted. The fixture registers small templates, builds a canvas and a sound node, and puts a
 * hand-moved clock behind VxTime. Two times are in play: Frames and Seconds step the engine and so
 * move messages, sprays and markers, while the repeat sequence of a sound is timed by
 * clock->Advance.
 */
#include <cmath>

#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/audio/audio_source.h"
#include "platform/templates.h"
#include "platform/ui/canvas_group.h"
#include "ui/feedback_effects.h"
#include "ui/ui_kit.h"
#include "ui/ui_test_support.h"

namespace quorrel::testing {
namespace {

class FeedbackTest : public PieceFixture {
protected:
    void SetUp() override {
        PieceFixture::SetUp();
        clock = std::make_shared<ManualClock>(1750000000);
        VxTime::SetClock(clock);
        Templates::Register("Test/Message", [](Node& root) {
            root.AddComponent<RectTransform>();
            UiKit::Label(&root, "text", "", 30, Color::White(), UiKit::Centre, {0, 0}, {400, 60});
            UiKit::Label(&root, "subtext", "", 20, Color::White(), UiKit::Centre, {0, -40}, {400, 40});
        });
        Templates::Register("Test/Spray", [](Node& root) {
            root.AddComponent<RectTransform>();
            UiKit::Stretched(&root, "Image")->AddComponent<Image>();
        });
        canvas = MakeCanvas("Canvas");
        Node* sounds = Node::Create("Sounds");
        for (const char* id : {"Merge", "Message_Warning"})
            sounds->CreateChild(id)->AddComponent<AudioSource>()->Clip = id;
        sound = sounds->AddComponent<SoundEffects>();
    }
    // The clock and the ad outlet are global, so they are put back here; otherwise the next test
    // would run on this one's clock or wait for its ad.
    void TearDown() override {
        VxTime::SetClock(nullptr);
        AdOutlet::SetCurrent(nullptr);
        PieceFixture::TearDown();
    }

    MessagePopup* MakePopup() {
        Node* node = UiKit::Stretched(canvas->GetNode(), "Popup");
        auto* popup = node->AddComponent<MessagePopup>();
        popup->MessageTemplate = Templates::Find("Test/Message");
        popup->StartTf = UiKit::Element(node, "Start", UiKit::Top, {0, 100}, {1, 1});
        popup->MiddleTf = UiKit::Element(node, "Middle", UiKit::Top, {0, -300}, {1, 1});
        popup->EndTf = UiKit::Element(node, "End", UiKit::Top, {0, 100}, {1, 1});
        popup->Levels = {{MessageLevel::INFO, Color::White(), ""},
                         {MessageLevel::WARNING, {1, 0.5f, 0, 1}, "Message_Warning"}};
        return popup;
    }

    // Takes the newest request in the device's history, so something must have played first:
    // back() on an empty list is undefined.
    float LastPitch() const { return Audio::Headless().History().back().Request.Pitch; }

    std::shared_ptr<ManualClock> clock;
    Canvas* canvas = nullptr;
    SoundEffects* sound = nullptr;
};

TEST_F(FeedbackTest, ANewMessageEndsTheOldOneAndThenRunsItsFullTime) {
    MessagePopup* popup = MakePopup();
    popup->ShowMessage("one");
    Frames(1);
    ASSERT_EQ(popup->ActiveMessages.size(), 1u);
    // A weak reference lets the test see the node go without touching a destroyed one.
    WeakRef<Node> first(popup->ActiveMessages[0].Root);
    Seconds(1);
    popup->ShowMessage("two", MessageLevel::WARNING, "below");
    Frames(1);
    ASSERT_EQ(popup->ActiveMessages.size(), 1u);
    EXPECT_EQ(popup->ActiveMessages[0].MessageText->GetText(), "two");
    EXPECT_EQ(popup->ActiveMessages[0].MessageText->Colour, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(Audio::Headless().PlayCount("Message_Warning"), 1);
    Frames(1);
    EXPECT_FALSE(first) << "the first message is gone at once";
    // 2.2 seconds are 132 frames, so the second message has lived 134 and is still up; 12 more
    // bring it to 146 and it is gone. Timed from the first message, shown 61 frames earlier, it
    // would have ended before the first of these checks.
    Seconds(2.2);
    EXPECT_EQ(popup->ActiveMessages.size(), 1u);
    Seconds(0.2);
    EXPECT_TRUE(popup->ActiveMessages.empty());
}

TEST_F(FeedbackTest, AMessageWaitsForARewardedAdToClose) {
    MessagePopup* popup = MakePopup();
    struct ShowingAds : AdOutlet {
        bool Showing = true;
        bool AdShowing() override { return Showing; }
    };
    auto ads = std::make_shared<ShowingAds>();
    AdOutlet::SetCurrent(ads);
    popup->ShowMessage("later");
    Seconds(1);
    EXPECT_TRUE(popup->ActiveMessages.empty());
    // The message is held, not dropped: it comes up within two frames of the ad closing, without a
    // second ShowMessage.
    ads->Showing = false;
    Frames(2);
    EXPECT_EQ(popup->ActiveMessages.size(), 1u);
}

TEST_F(FeedbackTest, AscendingRepeatsClimbTheScaleAndRestartAfterAPause) {
    Player::GlobalData.SoundEnabled = true;
    // Seconds since the previous tap, and the scale step the tap plays.
    struct Tap {
        double After;
        int Step;
    };
    // A gap under two seconds climbs one step, and a gap of two starts over: 1.9 goes from step 2
    // to 3, 2.0 from step 4 back to 0.
    const std::vector<Tap> taps = {{10, 0}, {0.5, 1}, {0.5, 2}, {1.9, 3}, {0.1, 4}, {2.0, 0}, {1.0, 1}};
    for (const Tap& tap : taps) {
        clock->Advance(tap.After);
        SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Ascending);
        EXPECT_EQ(sound->Audio["Merge"].TimesPlayedInSequence, tap.Step);
        // The table holds offsets that are added to the requested pitch of 1, so step 0, with
        // offset 0, plays at just the requested pitch.
        EXPECT_FLOAT_EQ(LastPitch(), sound->PitchesInMajor[size_t(tap.Step)] + 1);
    }
    EXPECT_FLOAT_EQ(sound->PitchesInMajor[0], 0.0f);
    // The clock stands still, so no repeat restarts the climb; the step stays at the table's last
    // index instead of running past it.
    for (int i = 0; i < 20; ++i)
        SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Ascending);
    EXPECT_EQ(sound->Audio["Merge"].TimesPlayedInSequence, int(sound->PitchesInMajor.size()) - 1);
}

TEST_F(FeedbackTest, WithSoundOffNothingPlaysAndTheSequenceStaysPut) {
    Player::GlobalData.SoundEnabled = true;
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Ascending);
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Ascending);
    size_t played = Audio::Headless().History().size();
    // A copy, so the comparison below shows whether the muted calls touched the live entry.
    SourceState before = sound->Audio["Merge"];
    Player::GlobalData.SoundEnabled = false;
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Ascending);
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle::Random);
    EXPECT_EQ(Audio::Headless().History().size(), played);
    EXPECT_EQ(sound->Audio["Merge"].TimesPlayedInSequence, before.TimesPlayedInSequence);
    EXPECT_EQ(sound->Audio["Merge"].TimeLastPlayed, before.TimeLastPlayed);
}

TEST_F(FeedbackTest, RandomPitchStaysWithinAQuarterAndUnknownSoundsAreReported) {
    Player::GlobalData.SoundEnabled = true;
    for (int i = 0; i < 50; ++i) {
        SoundEffects::PlayOneShot("Merge", 1.5f, PerturbStyle::Random);
        EXPECT_NEAR(LastPitch(), 1.5f, 0.25f + 1e-5f);
    }
    LogCapture log;
    SoundEffects::PlayOneShot("Nope", 1, PerturbStyle::Random);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Couldn't find sound Nope"));
    SoundEffects::PlayOneShot("Merge", 1, PerturbStyle(7));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unhandled perturb type: 7"));
}

TEST_F(FeedbackTest, SoundToggleSilencesAndRestoresEverySource) {
    // 0.6 is neither silent nor full, so a toggle that brought sources back at full volume would
    // fail. OriginalVolumes has to hold it too, since switching off overwrites the source's own
    // volume with 0.
    sound->Audio["Merge"].Source->Volume = 0.6f;
    sound->OriginalVolumes["Merge"] = 0.6f;
    sound->SoundToggled(false);
    EXPECT_EQ(sound->Audio["Merge"].Source->Volume, 0.0f);
    sound->SoundToggled(true);
    EXPECT_EQ(sound->Audio["Merge"].Source->Volume, 0.6f);
}

TEST_F(FeedbackTest, ASprayFliesAtMostItsHardMaxAndCompletesOnce) {
    auto* sprayer = Node::Create("Sprayer")->AddComponent<SpriteSprayer>();
    sprayer->SprayableObjectTemplate = Templates::Find("Test/Spray");
    sprayer->HardMax = 30;
    struct Case {
        int Amount;
        int Arrivals;
    };
    for (const Case& c : std::vector<Case>{{200, 30}, {4, 4}}) {
        int arrived = 0, completed = 0;
        sprayer->Spray(
            {0, 0}, {100, 300}, c.Amount, "Coin", [&] { ++arrived; }, [&] { ++completed; }, canvas->GetNode(), true);
        // The callbacks write to locals of this iteration, so the spray has to finish within these
        // three seconds.
        Seconds(3);
        EXPECT_EQ(arrived, c.Arrivals) << c.Amount;
        EXPECT_EQ(completed, 1) << c.Amount;
    }
    LogCapture log;
    sprayer->Spray({0, 0}, {1, 1}, 0, "Coin", {}, {}, canvas->GetNode(), true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Spray called with amount < 0"));
}

TEST_F(FeedbackTest, TheTapMarkerFinishesThenGoesBack) {
    Templates::Register("Test/Tap", [](Node& root) {
        root.AddComponent<RectTransform>();
        root.AddComponent<Image>();
        root.AddComponent<TapMarker>();
    });
    auto* tap = UiKit::Stretched(canvas->GetNode(), "Tap")->AddComponent<TapEffect>();
    tap->TapEffectTemplate = Templates::Find("Test/Tap");
    bool finished = false;
    tap->PlayTapEffect(10, 20, [&] { finished = true; });
    Node* marker = tap->GetNode()->GetChild(0);
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->ActiveSelf());
    // 9 frames are too early; 4 more, 13 in all or about 0.22 seconds, are enough for the
    // callback. After another 3 the marker is hidden but still exists, so the raw pointer can be
    // read.
    Seconds(0.15);
    EXPECT_FALSE(finished);
    Seconds(0.06);
    EXPECT_TRUE(finished);
    Seconds(0.05);
    EXPECT_FALSE(marker->ActiveSelf());
}

} // namespace
} // namespace quorrel::testing
