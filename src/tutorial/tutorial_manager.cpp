/*
 * Shows the tutorial's dialogs and its tapping or dragging pointers, and offers routines that wait
 * for the player. ShowDialog is the base of the timed and tap dialogs, which add their own control
 * after it has reset the shared ones. Every new pointer passes through Track, and HidePointer is
 * its counterpart. The maps are keyed by raw node address, while pointerLives holds weak
 * references that tell whether the node still exists. Drag animations run as coroutines that check
 * after each wait whether their nodes are still there.
 */
#include "tutorial/tutorial_manager.h"

#include <algorithm>
#include <cmath>

#include "foundation/vx.h"
#include "platform/frame_time.h"
#include "platform/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/node_tweens.h"
#include "platform/tween/visual_tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progression/player.h"
#include "ui/ui_kit.h"
#include "ui/vx_button.h"

namespace quorrel {

namespace {

SpriteRenderer* FingerSprite(Node* finger) {
    return finger ? finger->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
}

void SetAlpha(SpriteRenderer* sprite, float alpha) {
    if (sprite)
        sprite->Colour.a = alpha;
}

} // namespace

// Finds a pointer's parts by node name. A missing part, or a null node, leaves its field null, so
// the tap and drag code checks each part before animating it.
Pointer Pointer::From(Node* go) {
    Pointer p;
    if (!go)
        return p;
    p.Root = go;
    p.Finger = go->FindDeep("Finger");
    p.ClickCircle = go->FindDeep("ClickCircle");
    if (Node* image = go->FindDeep("ClickCircleImage"))
        p.ClickCircleImage = image->GetComponent<SpriteRenderer>();
    return p;
}

// The counterpart for pointers in the UI, with rect transforms and an image in place of plain
// nodes and a sprite.
UiPointer UiPointer::From(Node* go) {
    UiPointer p;
    if (!go)
        return p;
    p.Root = go;
    if (Node* n = go->FindDeep("Pointer"))
        p.PointerRect = n->GetComponent<RectTransform>();
    if (Node* n = go->FindDeep("ClickCircle"))
        p.ClickCircle = n->GetComponent<RectTransform>();
    if (Node* n = go->FindDeep("ClickCircleImage"))
        p.ClickCircleImage = n->GetComponent<Image>();
    return p;
}

// Dialog.

void TutorialManager::ShowDialog(const std::string& str) {
    // Clears what a tap or timed dialog may have left on screen. Callers that want the button or
    // the fill must therefore show it after this call.
    if (NextButton)
        UiKit::SetShown(NextButton->GetNode(), false);
    UiKit::SetShown(TimedDialogFillRoot, false);
    if (!DialogTextRoot)
        return;
    bool bottom = Player::GlobalData.BreachTestGroup == BreachTestGroup::BreachGameplay;
    if (Node* place = bottom ? BottomPosition : MiddlePosition)
        DialogTextRoot->SetPosition(place->Position());
    UiKit::SetShown(DialogTextRoot, true);
    // A punch that is still running could leave the scale off, so it is stopped and the scale
    // reset before the next one starts.
    Tweens::Kill(DialogTextRoot);
    DialogTextRoot->SetLocalScale(1.0f);
    Tweens::PunchScale(DialogTextRoot, 0.1f, 0.25f, 10, 1).SetUpdate(true);
    if (!DialogText)
        return;
    DialogText->SetText(str);
    Tweens::Kill(DialogText);
    // Counted after SetText, so the number belongs to the new line.
    int count = DialogText->CharacterCount();
    DialogText->MaxVisibleCharacters = 0;
    Text* text = DialogText;
    // Reveals the text at an even rate, SecondsPerCharacter for each character. The small addition
    // before rounding down makes up for float error: 2.99999 shows 3 characters, not 2.
    auto tween = Tweens::FromTo([text](float v) { text->MaxVisibleCharacters = int(std::floor(v + 1e-4f)); }, 0.0f,
                                float(count), float(count) * SecondsPerCharacter)
                     .SetEase(Ease::Linear)
                     .SetUpdate(true);
    Tweens::Bind(tween, text, text);
}

RoutineHandle TutorialManager::ShowTimedDialog(const std::string& str, float time) {
    // TimedDialog divides by this value.
    Vx::Assert(time > 0, "time > 0");
    ShowDialog(str);
    UpdateDialogProgress(0);
    return StartRoutine(TimedDialog(time));
}

// With a time of 2 and frames of 0.5 seconds the fill goes 0.25, 0.5, 0.75, 1, and the dialog
// closes on the fourth frame. It counts DeltaTime, whereas the drag animation uses the unscaled
// one.
Routine TutorialManager::TimedDialog(float time) {
    float elapsed = 0;
    for (;;) {
        co_await WaitFrame{};
        elapsed += Time::DeltaTime();
        if (UpdateDialogProgress(elapsed / time)) {
            HideDialog();
            co_return;
        }
    }
}

RoutineHandle TutorialManager::ShowTapDialog(const std::string& str) {
    ShowDialog(str);
    // Must follow ShowDialog, which hides this button.
    if (NextButton)
        UiKit::SetShown(NextButton->GetNode(), true);
    return StartRoutine(TapDialog());
}

Routine TutorialManager::TapDialog() {
    WeakRef<VxButton> next(NextButton);
    co_await VxButton::WaitForPress(next);
    HideDialog();
}

bool TutorialManager::UpdateDialogProgress(float t01) {
    UiKit::SetShown(TimedDialogFillRoot, true);
    if (TimedDialogFill)
        TimedDialogFill->SetFillAmount(std::clamp(t01, 0.0f, 1.0f));
    return t01 >= 1;
}

void TutorialManager::HideDialog() {
    UiKit::SetShown(DialogTextRoot, false);
    UiKit::SetShown(TimedDialogFillRoot, false);
}

// Pointers.

Node* TutorialManager::Resolve(Node* target) {
    if (!target)
        return nullptr;
    if (auto* receiver = target->GetComponent<TutorialPointerReceiver>())
        return receiver->Target();
    return target;
}

Node* TutorialManager::ShowPointer(Node* tf) {
    Node* target = Resolve(tf);
    if (!target || !PointerTemplate)
        return nullptr;
    // Created as a child of the target, so it moves with the target and is destroyed with it.
    Node* pointer = PointerTemplate->Instantiate(target);
    if (!pointer)
        return nullptr;
    pointer->SetPosition(target->Position());
    Track(pointer);
    return pointer;
}

// Registers a pointer after clearing out those whose node is gone. The maps use addresses as keys
// and a new node may get the address of a dead one, so old entries must go before the new one is
// added.
void TutorialManager::Track(Node* pointer) {
    for (auto it = pointerLives.begin(); it != pointerLives.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        if (auto drag = DraggingPointers.find(it->first); drag != DraggingPointers.end()) {
            drag->second.Stop();
            DraggingPointers.erase(drag);
        }
        DragPaths.erase(it->first);
        ActivePointers.erase(it->first);
        // Taking the iterator that erase returns keeps the loop valid after the removal.
        it = pointerLives.erase(it);
    }
    ActivePointers.insert(pointer);
    pointerLives[pointer] = WeakRef<Node>(pointer);
}

Node* TutorialManager::ShowUiPointer(Node* target) {
    Node* resolved = Resolve(target);
    if (!resolved || !UiPointerTemplate)
        return nullptr;
    Node* pointer = UiPointerTemplate->Instantiate(resolved);
    if (!pointer)
        return nullptr;
    if (auto* rect = pointer->GetComponent<RectTransform>())
        rect->SetAnchoredPosition({0, 0});
    // The pointer is first laid out on its target and then moved under another parent; its
    // position is saved here and set again so that it stays on the target.
    Vector3 at = pointer->Position();
    CanvasGroup* group = resolved->GetComponentInParent<CanvasGroup>();
    pointer->SetParent(group ? group->GetNode() : target, true);
    pointer->SetPosition(at);
    Track(pointer);
    return pointer;
}

// The fourth parameter is ignored. `alpha` is the finger's opacity when fully faded in, and a
// maxRepeats of -1 repeats without end.
Node* TutorialManager::ShowPointerDrag(Node* tf1, Node* tf2, int maxRepeats, float, float alpha) {
    Node* from = Resolve(tf1);
    Node* to = Resolve(tf2);
    if (!from || !to || !PointerTemplate)
        return nullptr;
    Node* pointer = PointerTemplate->Instantiate(from);
    if (!pointer)
        return nullptr;
    pointer->SetPosition(from->Position());
    // Detached from the start node, so the pointer travels on its own and does not follow that
    // node.
    pointer->SetParent(nullptr, true);
    Track(pointer);
    // Stored after Track, which could otherwise erase these entries as leftovers of a dead pointer
    // at the same address.
    DragPaths[pointer] = {WeakRef<Node>(from), WeakRef<Node>(to)};
    DraggingPointers[pointer] = StartRoutine(DragPointer(pointer, from, to, maxRepeats, alpha));
    return pointer;
}

// One cycle fades the finger in at the start node, plays a press, glides to the end node, fades
// out and jumps back. The nodes are weak references, so each wait is followed by a check that all
// three still exist.
Routine TutorialManager::DragPointer(WeakRef<Node> pointer, WeakRef<Node> from, WeakRef<Node> to, int maxRepeats,
                                     float alpha) {
    // The address is kept as a map key, since the weak reference may be empty by the time end()
    // needs it.
    Node* key = pointer.Get();
    auto gone = [&] { return !pointer || !from || !to; };
    auto end = [this, key] { DraggingPointers.erase(key); };
    Pointer parts = Pointer::From(pointer.Get());
    SpriteRenderer* finger = FingerSprite(parts.Finger);
    SetAlpha(finger, 0);
    pointer->SetPosition(from->Position());
    int drags = 0;
    for (;;) {
        // With a maxRepeats of 2 the cycles start at drags 0 and 1, and the routine ends at 2. The
        // pointer itself stays until HidePointer is called.
        if ((maxRepeats != -1 && drags >= maxRepeats) || gone()) {
            end();
            co_return;
        }
        // Adding twice the frame time makes the fade last half a second.
        for (float fadeIn = 0; fadeIn < 1; fadeIn += 2 * Time::UnscaledDeltaTime()) {
            if (parts.Finger)
                parts.Finger->SetLocalScale(0.15f + (0.175f - 0.15f) * fadeIn);
            SetAlpha(finger, alpha * fadeIn);
            co_await WaitFrame{};
            if (gone()) {
                end();
                co_return;
            }
        }
        SetAlpha(finger, alpha);
        if (parts.ClickCircle && parts.ClickCircleImage) {
            parts.ClickCircleImage->Colour.a = 1;
            parts.ClickCircle->SetLocalScale(0.075f);
            Tweens::Scale(parts.ClickCircle, 0.225f, 1.2f).SetUpdate(true);
            Tweens::ColourTo(parts.ClickCircleImage, {1, 1, 1, 0}, 1.2f).SetUpdate(true);
        }
        if (parts.Finger)
            Tweens::Scale(parts.Finger, 0.15f, 0.6f).SetUpdate(true);
        co_await WaitRealtime{1.0};
        co_await WaitFrame{};
        if (gone()) {
            end();
            co_return;
        }
        const float d = (to->Position() - from->Position()).Magnitude();
        // The speed is set once per drag, while the end position is read again each frame. Travel
        // takes d to the power of 1 - PointerDragSpeed seconds: with an exponent of 0.5, a
        // distance of 4 gives speed 2 and takes 2 seconds.
        const float speed = std::pow(d, PointerDragSpeed);
        // The squared limit of 0.01 means the glide stops within 0.1 units of the end node.
        while ((pointer->Position() - to->Position()).SqrMagnitude() > 0.01f) {
            Vector3 here = pointer->Position(), there = to->Position();
            Vector3 delta = there - here;
            float step = speed * Time::UnscaledDeltaTime();
            float distance = delta.Magnitude();
            // A step that would reach or pass the goal lands on it: with 0.3 left and a step of
            // 0.5 the pointer is set to `there`, so it cannot swing back and forth.
            pointer->SetPosition(distance <= step ? there : here + delta * (step / distance));
            co_await WaitFrame{};
            if (gone()) {
                end();
                co_return;
            }
        }
        for (float fadeOut = 0; fadeOut < 1; fadeOut += 2 * Time::UnscaledDeltaTime()) {
            SetAlpha(finger, alpha * (1 - fadeOut));
            co_await WaitFrame{};
            if (gone()) {
                end();
                co_return;
            }
        }
        drags += 1;
        // The jump back happens after the fade-out, so the player does not see it.
        pointer->SetPosition(from->Position());
        SetAlpha(finger, 0);
    }
}

// The finger takes 0.6 seconds each way and the circle 1.2 seconds per loop, so one press and
// release matches one ring. Change these times together.
Pointer TutorialManager::TapFinger(Node* pointerGo) {
    Pointer p = Pointer::From(pointerGo);
    if (p.Finger)
        Tweens::Scale(p.Finger, 0.175f, 0.6f).SetLoops(TapLoops, LoopType::Yoyo).SetUpdate(true);
    if (p.ClickCircle)
        Tweens::Scale(p.ClickCircle, 0.225f, 1.2f).SetLoops(TapLoops, LoopType::Restart).SetUpdate(true);
    if (p.ClickCircleImage) {
        // The fade starts from the current colour, so the image is made opaque first.
        p.ClickCircleImage->Colour.a = 1;
        Tweens::ColourTo(p.ClickCircleImage, {1, 1, 1, 0}, 1.2f).SetLoops(TapLoops, LoopType::Restart).SetUpdate(true);
    }
    return p;
}

UiPointer TutorialManager::TapUiFinger(Node* pointerGo) {
    UiPointer p = UiPointer::From(pointerGo);
    if (p.PointerRect)
        Tweens::Scale(p.PointerRect->GetNode(), 1.2f, 0.6f).SetLoops(TapLoops, LoopType::Yoyo).SetUpdate(true);
    if (p.ClickCircle)
        Tweens::Scale(p.ClickCircle->GetNode(), 3.0f, 1.2f).SetLoops(TapLoops, LoopType::Restart).SetUpdate(true);
    if (p.ClickCircleImage) {
        p.ClickCircleImage->Colour.a = 1;
        Tweens::ColourTo(p.ClickCircleImage, {1, 1, 1, 0}, 1.2f).SetLoops(TapLoops, LoopType::Restart).SetUpdate(true);
    }
    return p;
}

void TutorialManager::StopTapping(const Pointer& p) {
    Tweens::Kill(p.Finger);
    Tweens::Kill(p.ClickCircle);
    Tweens::Kill(p.ClickCircleImage);
}

// Takes parts from UiPointer::From, which gives the same nodes TapUiFinger animated, so the result
// of the tap call need not be kept.
void TutorialManager::StopUiTapping(const UiPointer& p) {
    if (p.PointerRect)
        Tweens::Kill(p.PointerRect->GetNode());
    if (p.ClickCircle)
        Tweens::Kill(p.ClickCircle->GetNode());
    Tweens::Kill(p.ClickCircleImage);
}

// Accepts null and also the address of a pointer that is already destroyed: until `alive` is known
// the address serves only as a key. A running drag is stopped first, so it does not go on with a
// destroyed node.
void TutorialManager::HidePointer(Node* pointer) {
    if (!pointer)
        return;
    if (auto it = DraggingPointers.find(pointer); it != DraggingPointers.end()) {
        it->second.Stop();
        DraggingPointers.erase(it);
    }
    DragPaths.erase(pointer);
    auto life = pointerLives.find(pointer);
    // Read before the entry is erased, as the weak reference goes with it.
    bool alive = life != pointerLives.end() && life->second;
    if (life != pointerLives.end())
        pointerLives.erase(life);
    // A pointer that went with the object it sat on is only forgotten.
    if (ActivePointers.erase(pointer) > 0 && alive)
        Destroy(pointer);
}

// Waits.

Routine TutorialManager::WaitForTap() {
    if (TapToContinueBlocker) {
        TapToContinueBlocker->SetEnabled(true);
        TapToContinueBlocker->RaycastTarget = true;
    }
    UiKit::SetShown(TapToContinueTextRoot, true);
    for (;;) {
        // Waiting a frame before the first check keeps the press that led here from counting as
        // the tap.
        co_await WaitFrame{};
        if (Input::GetPointerDown())
            break;
    }
    UiKit::SetShown(TapToContinueTextRoot, false);
    if (TapToContinueBlocker)
        TapToContinueBlocker->RaycastTarget = false;
}

// The check comes before the wait, so a condition that already holds finishes without losing a
// frame.
Routine TutorialManager::WaitUntil(std::function<bool()> check) {
    while (!check())
        co_await WaitFrame{};
}

// The drag routines use this object's maps when they end, so they are stopped before the maps are
// cleared.
void TutorialManager::OnDestroy() {
    for (auto& [pointer, routine] : DraggingPointers)
        routine.Stop();
    DraggingPointers.clear();
    DragPaths.clear();
    ActivePointers.clear();
    pointerLives.clear();
}

} // namespace quorrel
