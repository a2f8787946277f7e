/*
 * Gives the player feedback: messages that slide in and out, one-shot sounds and music, floating
 * texts, sprite sprays and tap rings. The floating texts, sprays and tap rings share one path:
 * Start fills the object pool through Prepare, TakeCopy hands out a copy, a sequence or routine
 * plays on it, and GiveBack takes it back at the end. Because copies are used again, each effect
 * resets what its last run changed before showing one. Messages are instantiated and destroyed
 * instead, and a new one first ends those still on screen. The sound players index their child
 * audio sources by node name and mute through volume.
 */
#include "ui/feedback_effects.h"

#include <algorithm>
#include <cmath>

#include "foundation/random.h"
#include "foundation/vx.h"
#include "foundation/vx_time.h"
#include "outlets/combat_outlets.h"
#include "platform/camera.h"
#include "platform/frame_time.h"
#include "platform/object_pool.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_label.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/player.h"

namespace quorrel {

namespace {

// A copy from the world's pool, or a fresh one when the scene has no pool (tests of a single piece).
Node* TakeCopy(const Template* source, Node* parent) {
    if (!source)
        return nullptr;
    if (ObjectPool* pool = ObjectPool::TryInstance()) {
        // A template nobody prepared gets an empty pool here, so Get has an entry to work with.
        if (!pool->Pools.contains(source))
            pool->PreparePool(source, 0);
        Node* copy = pool->Get(source);
        if (copy && parent)
            copy->SetParent(parent, false);
        return copy;
    }
    return source->Instantiate(parent);
}

// Only a copy the pool lists as taken goes back to it. One that TakeCopy instantiated without a
// pool is hidden, not destroyed.
void GiveBack(Node* copy) {
    if (!copy)
        return;
    if (ObjectPool* pool = ObjectPool::TryInstance(); pool && pool->TakenObjects.contains(copy))
        pool->Return(copy);
    else
        copy->SetActive(false);
}

// Without a pool there is nothing to fill, and TakeCopy instantiates copies on demand.
void Prepare(const Template* source, int count) {
    if (!source)
        return;
    if (ObjectPool* pool = ObjectPool::TryInstance())
        pool->PreparePool(source, count);
}

// Gives null when the root, the named child or its component is missing, so callers test the
// result and can work with templates that lack a part.
template <class T> T* Part(Node* root, const char* name) {
    Node* child = root ? root->FindDeep(name) : nullptr;
    return child ? child->GetComponent<T>() : nullptr;
}

// A message longer than a line at the pop-up's size takes smaller type and the panel's free height, so none of
// its lines falls outside the panel.
void FitMessageText(Text& text, bool hasSubtext) {
    constexpr size_t OneLine = 28;
    if (text.GetText().size() <= OneLine)
        return;
    // The smaller of the two sizes is kept, so type already below 26 doesn't grow.
    text.FontSize = std::min(text.FontSize, 26.0f);
    if (auto* rect = text.GetNode()->GetComponent<RectTransform>()) {
        // Width and x stay as the template has them. With a subtext the box is 84 high at y 28,
        // which leaves space for the second text; alone it is 130 high at y 0.
        rect->SetSize({rect->Size().x, hasSubtext ? 84.0f : 130.0f});
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, hasSubtext ? 28.0f : 0.0f});
    }
}

} // namespace

// Message pop-up.

RoutineHandle MessagePopup::ShowMessage(std::string message, MessageLevel level, std::string subtext) {
    // The strings are moved into the routine's own parameters, because it can wait many frames for
    // an ad after the caller's strings are gone.
    return StartRoutine(ShowRoutine(std::move(message), level, std::move(subtext)));
}

Color MessagePopup::LevelColour(MessageLevel level) const {
    for (const auto& info : Levels)
        if (info.Level == level)
            return info.Colour;
    return Color::White();
}

// The list entry goes before the node is destroyed, so ActiveMessages doesn't keep a pointer to a
// dead root. A root that isn't in the list is simply destroyed.
void MessagePopup::Forget(Node* root) {
    std::erase_if(ActiveMessages, [root](const MessageData& m) { return m.Root == root; });
    Destroy(root);
}

Routine MessagePopup::ShowRoutine(std::string message, MessageLevel level, std::string subtext) {
    while (AdOutlet::Current().AdShowing())
        co_await WaitFrame{};
    // Copied after the ad wait, so it includes messages that appeared meanwhile. The loop needs a
    // copy because Forget erases from ActiveMessages while the earlier messages are being ended,
    // newest first.
    std::vector<MessageData> earlier = ActiveMessages;
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
        Sequence sequence = it->MessageSequence;
        if (sequence.IsActive())
            sequence.Complete();
        else
            Forget(it->Root);
    }
    if (!MessageTemplate)
        co_return;
    Node* root = MessageTemplate->Instantiate(GetNode());
    if (!root)
        co_return;
    // Stays null when Levels has no entry for this level; the message is then white and silent.
    // With duplicate entries the first one counts, as in LevelColour.
    const MessageLevelInfo* info = nullptr;
    for (const auto& entry : Levels)
        if (entry.Level == level) {
            info = &entry;
            break;
        }
    if (info && !info->Sound.empty())
        SoundEffects::PlayOneShot(info->Sound, 1.0f, PerturbStyle::Random);

    MessageData data;
    data.Root = root;
    data.MessageText = Part<Text>(root, "text");
    if (data.MessageText) {
        data.MessageText->SetText(message);
        data.MessageText->Colour = info ? info->Colour : Color::White();
        FitMessageText(*data.MessageText, !subtext.empty());
    }
    if (Text* sub = Part<Text>(root, "subtext"))
        sub->SetText(subtext);
    if (StartTf)
        root->SetPosition(StartTf->Position());
    CanvasGroup* group = root->GetComponent<CanvasGroup>();
    // The fades need a CanvasGroup, so a template without one gets it here.
    if (!group)
        group = root->AddComponent<CanvasGroup>();
    // Starts invisible for the fade-in, and never takes taps meant for what lies under it.
    group->Alpha = 0;
    group->BlocksRaycasts = false;

    // Read after the root was put at StartTf, so without MiddleTf the message stays at its start.
    // Without EndTf it fades out where it stands.
    Vector3 middle = MiddleTf ? MiddleTf->Position() : root->Position();
    Vector3 end = EndTf ? EndTf->Position() : middle;
    Sequence sequence = Tweens::NewSequence();
    // The way in takes 0.3 seconds. The way out is inserted at 2.0 seconds and lasts another 0.3,
    // so a message is over after 2.3 seconds.
    sequence.Append(Tweens::Move(root, middle, 0.3f).SetEase(Ease::OutBack))
        .Join(Tweens::Fade(group, 1, 0.3f))
        .Insert(2.0f, Tweens::Move(root, end, 0.3f).SetEase(Ease::InBack))
        .Join(Tweens::Fade(group, 0, 0.3f))
        .SetUpdate(true);
    // The callback can run after the pop-up itself is gone, so it holds a weak reference and
    // checks it.
    WeakRef<MessagePopup> self(this);
    sequence.OnComplete([self, root] {
        if (MessagePopup* popup = self.Get())
            popup->Forget(root);
    });
    Tweens::Bind(sequence, root, root);
    data.MessageSequence = sequence;
    ActiveMessages.push_back(data);
}

// The sequences are killed, not completed: completing one leads to Forget, which would erase from
// ActiveMessages while this loop walks it.
void MessagePopup::OnDestroy() {
    for (auto& message : ActiveMessages)
        message.MessageSequence.Kill();
    ActiveMessages.clear();
}

// Sound players.

void SoundEffects::Awake() {
    // The default scale is used only when none was set up.
    if (PitchesInMajor.empty())
        PitchesInMajor = {261.63f, 293.66f, 329.63f, 349.23f, 392.00f, 440.00f, 493.88f, 523.25f};
    // Copied by value, since the loop turns the first element into 0 before the others are
    // divided. Each step becomes an offset from the base pitch: 392.00 / 261.63 - 1 is about
    // 0.498, so a base of 1 plays at about 1.498. A first frequency of 0 makes all offsets 0.
    const float first = PitchesInMajor.front();
    for (float& pitch : PitchesInMajor)
        pitch = first != 0 ? pitch / first - 1 : 0;
    for (Node* child : GetNode()->Children())
        if (auto* source = child->GetComponent<AudioSource>()) {
            // The child's node name is the sound id that callers pass. If two children share a
            // name, the later one replaces the earlier.
            Audio[child->Name] = {source, 0, 0};
            OriginalVolumes[child->Name] = source->Volume;
        }
}

void SoundEffects::PlayOneShot(const std::string& id, float basePitch, PerturbStyle style) {
    if (!Player::GlobalData.SoundEnabled)
        return;
    if (SoundEffects* self = TryInstance())
        self->Play(id, basePitch, true, style, basePitch);
}

// With perturb off, Play ignores the style and the base pitch, so those two arguments have no
// effect here.
void SoundEffects::PlayAtPitch(const std::string& id, float pitch) {
    if (!Player::GlobalData.SoundEnabled)
        return;
    if (SoundEffects* self = TryInstance())
        self->Play(id, pitch, false, PerturbStyle::Random, pitch);
}

void SoundEffects::Play(const std::string& id, float pitch, bool perturb, PerturbStyle style, float basePitch) {
    auto it = Audio.find(id);
    if (it == Audio.end() || !it->second.Source) {
        Vx::LogError("Couldn't find sound %", id);
        return;
    }
    SourceState& state = it->second;
    double t = VxTime::GetTime();
    if (perturb) {
        switch (style) {
        case PerturbStyle::Ascending: {
            // With a base of 1, a sound last played long ago and now played at 10.0, 11.5 and 14.0
            // seconds gets step 0 (pitch 1.0), step 1 (about 1.122), then step 0 again, because
            // the last gap of 2.5 seconds is over the window.
            if (t - state.TimeLastPlayed < AscendingWindow)
                state.TimesPlayedInSequence += 1;
            else
                state.TimesPlayedInSequence = 0;
            // Repeats past the end of the scale stay on its last step. The lower bound of 0 keeps
            // the index from becoming -1 for an empty scale, where the step is 0.
            int top = std::max(0, int(PitchesInMajor.size()) - 1);
            state.TimesPlayedInSequence = std::min(state.TimesPlayedInSequence, top);
            float step = PitchesInMajor.empty() ? 0.0f : PitchesInMajor[size_t(state.TimesPlayedInSequence)];
            pitch = step + basePitch;
            break;
        }
        case PerturbStyle::Random:
            // A base pitch of 1 gives something between 0.75 and 1.25.
            pitch = VxRandom::Cosmetic().Range(basePitch - RandomPitchRange, basePitch + RandomPitchRange);
            break;
        default:
            Vx::LogError("Unhandled perturb type: %", int(style));
            break;
        }
    }
    // Set for every play, also at a fixed or random pitch, so those count as the last play for the
    // ascending window too.
    state.TimeLastPlayed = t;
    state.Source->Pitch = pitch;
    state.Source->PlayOneShot();
}

void SoundEffects::PlaySound(const std::string& id) {
    auto it = Audio.find(id);
    if (it == Audio.end() || !it->second.Source) {
        Vx::LogError("Couldn't find sound %", id);
        return;
    }
    it->second.Source->Play();
}

// An unknown id is ignored without a log line, unlike in PlaySound.
void SoundEffects::StopSound(const std::string& id) {
    auto it = Audio.find(id);
    if (it != Audio.end() && it->second.Source)
        it->second.Source->Stop();
}

// Muting sets the volume and leaves the sources running. The volumes noted in Awake make it
// possible to switch off and on again without losing each source's own level.
void SoundEffects::SoundToggled(bool on) {
    for (auto& [id, state] : Audio)
        if (state.Source)
            state.Source->Volume = on ? OriginalVolumes[id] : 0.0f;
}

void Music::Start() {
    for (Node* child : GetNode()->Children())
        if (auto* source = child->GetComponent<AudioSource>()) {
            // The volumes must be noted before MusicToggled(false) below, or 0 would be stored as
            // the original.
            Audio[child->Name] = source;
            OriginalVolumes[child->Name] = source->Volume;
        }
    auto it = Audio.find(LoopName);
    if (it != Audio.end()) {
        // The loop starts even when music is off in the settings; it then runs silently, and
        // MusicToggled(true) only has to restore the volume.
        it->second->Loop = true;
        it->second->Play();
    }
    if (!Player::GlobalData.MusicEnabled)
        MusicToggled(false);
}

void Music::MusicToggled(bool on) {
    for (auto& [name, source] : Audio)
        source->Volume = on ? OriginalVolumes[name] : 0.0f;
}

// Floating texts.

void ScrollingText::Start() {
    Prepare(PopupTextTemplate, 10);
}

// Shorthand for a text that rises one unit straight up.
void ScrollingText::SpawnText(Vector3 position, const std::string& icon, const std::string& text, Color colour) {
    SpawnText(icon, text, position, {0, 1, 0}, colour);
}

void ScrollingText::SpawnText(const std::string& icon, const std::string& text, Vector3 position, Vector3 direction,
                              Color colour) {
    Node* copy = TakeCopy(PopupTextTemplate, GetNode());
    if (!copy)
        return;
    auto* label = Part<WorldLabel>(copy, "Text");
    auto* image = Part<SpriteRenderer>(copy, "Image");
    if (label) {
        label->SetText(text);
        // A used copy comes back with its alpha faded to 0, so both text and icon are made opaque
        // again.
        label->Colour = {colour.r, colour.g, colour.b, 1};
    }
    if (image) {
        image->Sprite = icon;
        image->Colour.a = 1;
        // An empty icon switches the image off; the next text with an icon switches it on again.
        image->SetEnabled(!icon.empty());
    }
    copy->SetPosition(position);
    // Taking the camera's rotation makes the text face the screen squarely.
    if (Camera* camera = Camera::Main())
        copy->SetRotation(camera->GetNode()->Rotation());
    copy->SetActive(true);

    Sequence sequence = Tweens::NewSequence();
    // The three axis moves run together for 0.75 seconds. The text then fades for 1.25 and the
    // icon for 1.0 alongside it, 2.0 seconds in all. Without a label nothing is appended, so the
    // icon fades during the move.
    sequence.Append(Tweens::MoveY(copy, position.y + direction.y, MoveSeconds))
        .Join(Tweens::MoveX(copy, position.x + direction.x, MoveSeconds))
        .Join(Tweens::MoveZ(copy, position.z + direction.z, MoveSeconds));
    if (label)
        sequence.Append(Tweens::Fade(label, 0, TextFadeSeconds));
    if (image)
        sequence.Join(Tweens::Fade(image, 0, IconFadeSeconds));
    WeakRef<Node> held(copy);
    sequence.OnComplete([held] {
        if (Node* node = held.Get())
            GiveBack(node);
    });
    Tweens::Bind(sequence, copy, copy);
    // Finished sequences are dropped on each spawn, so the list KillAll walks doesn't grow without
    // end.
    std::erase_if(ActiveSequences, [](const Sequence& s) { return !s.IsActive(); });
    ActiveSequences.push_back(sequence);
}

void ScrollingText::KillAll() {
    for (Sequence& sequence : ActiveSequences)
        sequence.Kill();
    ActiveSequences.clear();
}

// Sprite sprays.

void SpriteSprayer::Start() {
    Prepare(SprayableObjectTemplate, 50);
}

void SpriteSprayer::Spray(Vector2 start, Vector2 end, int amount, const std::string& image,
                          std::function<void()> onSpriteArrive, std::function<void()> onComplete, Node* parentCanvas,
                          bool local) {
    if (amount <= 0) {
        Vx::LogWarning("Spray called with amount < 0");
        return;
    }
    // Shared with the routine that waits for the spray. The vector itself is taken from an
    // earlier, finished spray when there is one, which saves allocating it again.
    auto list = std::make_shared<std::vector<Node*>>();
    if (!SpritePools.empty()) {
        *list = std::move(SpritePools.back());
        SpritePools.pop_back();
    }
    list->clear();
    // An amount of 50 shows 30 sprites with the default HardMax. The list can be shorter still
    // when no copy can be had.
    int count = std::min(HardMax, amount);
    for (int i = 0; i < count; ++i)
        if (Node* copy = TakeCopy(SprayableObjectTemplate, parentCanvas ? parentCanvas : GetNode()))
            list->push_back(copy);
    InUseSpritePools.push_back(list);

    VxRandom& random = VxRandom::Cosmetic();
    std::vector<Sequence> sequences;
    for (Node* copy : *list) {
        // Tweens left from the copy's last use would fight the new ones over position, scale and
        // colour.
        Tweens::Kill(copy);
        auto* picture = Part<Image>(copy, "Image");
        if (picture) {
            Tweens::Kill(picture);
            picture->Colour = Color::White();
            picture->Sprite = image;
        }
        Vector3 from(start.x, start.y, 0);
        if (local)
            copy->SetLocalPosition(from);
        else
            copy->SetPosition(from);
        copy->SetLocalScale(0.0f);
        copy->SetActive(true);

        // The square root spreads the points evenly over the disc; without it they would crowd at
        // the centre. A value of 0.25 gives radius 0.5, which is 45 units at the default range of
        // 90.
        float angle = random.Range(0.0f, 6.2831853f), radius = std::sqrt(random.Value());
        Vector3 burst = from + Vector3(std::cos(angle), std::sin(angle), 0) * (radius * SprayCircleRange);
        float d1 = random.Range(MinSprayCircleTime, MaxSprayCircleTime);
        float d2 = random.Range(MinTargetMoveTime, MaxTargetMoveTime);
        auto randomEase = [&] {
            return RandomEases.empty() ? Ease::Linear : RandomEases[size_t(random.Range(0, int(RandomEases.size())))];
        };
        // Each axis gets its own ease, so the flights curve differently. One shared ease would
        // send every sprite along a straight line.
        Ease easeX = randomEase(), easeY = randomEase();

        Sequence sequence = Tweens::NewSequence();
        sequence.Append(local ? Tweens::LocalMove(copy, burst, d1) : Tweens::Move(copy, burst, d1))
            .Join(Tweens::Scale(copy, TargetScale, d1).SetEase(Ease::OutBack))
            .Append((local ? Tweens::LocalMoveX(copy, end.x, d2) : Tweens::MoveX(copy, end.x, d2)).SetEase(easeX))
            .Join((local ? Tweens::LocalMoveY(copy, end.y, d2) : Tweens::MoveY(copy, end.y, d2)).SetEase(easeY));
        // The fade ends together with the flight. With d1 0.3, d2 0.5 and the default 0.8 it
        // starts at 0.3 + 0.4 = 0.7 seconds and lasts 0.1.
        if (picture)
            sequence.Insert(d1 + d2 * StartFadePercentage, Tweens::Fade(picture, 0, d2 * (1 - StartFadePercentage)));
        // Runs once for each sprite that finishes, while onComplete runs once for the whole spray.
        if (onSpriteArrive)
            sequence.OnComplete(onSpriteArrive);
        sequence.SetUpdate(true);
        Tweens::Bind(sequence, copy, copy);
        sequences.push_back(sequence);
        ActiveSequences.push_back(sequence);
    }
    std::erase_if(waiting, [](const RoutineHandle& h) { return h.IsDone(); });
    waiting.push_back(StartRoutine(WaitForSpray(list, std::move(sequences), std::move(onComplete))));
}

Routine SpriteSprayer::WaitForSpray(std::shared_ptr<std::vector<Node*>> list, std::vector<Sequence> sequences,
                                    std::function<void()> onComplete) {
    // A killed sequence counts as finished here as well, so a sprite whose tweens were stopped
    // elsewhere can't hold up the spray.
    while (std::any_of(sequences.begin(), sequences.end(), [](const Sequence& s) { return s.IsActive(); }))
        co_await WaitFrame{};
    for (Node* copy : *list)
        GiveBack(copy);
    list->clear();
    // The routine's own shared pointer keeps the vector alive after this erase, so it can still be
    // moved into the free list.
    std::erase(InUseSpritePools, list);
    SpritePools.push_back(std::move(*list));
    std::erase_if(ActiveSequences, [](const Sequence& s) { return !s.IsActive(); });
    // Called last, when the copies and the vector are already back, so a callback may start the
    // next spray at once.
    if (onComplete)
        onComplete();
}

void SpriteSprayer::KillAll() {
    // Stopping the routines keeps onComplete from being called for sprays that are cut short.
    for (RoutineHandle& handle : waiting)
        handle.Stop();
    waiting.clear();
    for (Sequence& sequence : ActiveSequences)
        sequence.Kill();
    ActiveSequences.clear();
    InUseSpritePools.clear();
}

// Tap marker.

void TapMarker::Restart() {
    Time = 0;
    Apply();
}

void TapMarker::Update(float) {
    // Qualified because the member Time hides the class of that name. Unscaled time keeps the ring
    // moving while the game is slowed or paused.
    Time += quorrel::Time::UnscaledDeltaTime();
    Apply();
}

void TapMarker::Apply() {
    // Held at 1 once the time is up. Halfway, at 0.105 seconds, the scale is 0.4 + 0.45 = 0.85 and
    // the alpha 0.5; at the end they are 1.3 and 0.
    float t = std::min(1.0f, Time / Seconds);
    GetNode()->SetLocalScale(0.4f + 0.9f * t);
    if (auto* image = GetComponent<Image>())
        image->Colour.a = 1 - t;
}

void TapEffect::Start() {
    Prepare(TapEffectTemplate, 10);
}

void TapEffect::PlayTapEffect(float x, float y, std::function<void()> onFinish) {
    Node* marker = TakeCopy(TapEffectTemplate, GetNode());
    if (!marker)
        return;
    marker->SetLocalPosition({x, y, 0});
    marker->SetActive(true);
    // A reused marker still holds the end state of its last tap, scaled up and transparent, so its
    // animation has to start over.
    if (auto* animation = marker->GetComponentInChildren<TapMarker>(true))
        animation->Restart();
    StartRoutine(Finish(marker, std::move(onFinish)));
}

Routine TapEffect::Finish(Node* marker, std::function<void()> onFinish) {
    WeakRef<Node> held(marker);
    // The callback comes at 0.19 seconds, just before the ring has faded. The further 0.02 brings
    // the total to 0.21, the length of the TapMarker animation, before the marker is returned.
    co_await WaitRealtime{FinishSeconds};
    if (onFinish)
        onFinish();
    co_await WaitRealtime{ReturnSeconds};
    // The marker may have been destroyed during the waits or by the callback.
    if (Node* node = held.Get())
        GiveBack(node);
}

} // namespace quorrel
