#pragma once
// The steps tutorial scripts are made of: a dialog box with a typewriter effect, finger pointers that tap or
// drag on objects of the world and on controls of the interface, and waits for a tap or a condition.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/routine.h"
#include "platform/singleton.h"
#include "platform/templates.h"

namespace quorrel {

class Image;
class RectTransform;
class SpriteRenderer;
class Text;
class VxButton;

enum class DialogPosition { Bottom = 0, Middle = 1 };

// Parts of a finger pointer for objects of the world.
struct Pointer {
    Node* Root = nullptr;
    Node* Finger = nullptr;
    Node* ClickCircle = nullptr;
    SpriteRenderer* ClickCircleImage = nullptr;
    static Pointer From(Node* pointerGo);
};

// Parts of a finger pointer for controls of the interface.
struct UiPointer {
    Node* Root = nullptr;
    RectTransform* PointerRect = nullptr;
    RectTransform* ClickCircle = nullptr;
    Image* ClickCircleImage = nullptr;
    static UiPointer From(Node* pointerGo);
};

// Marks an object tutorials point at; pointers use PointerTarget instead of the object itself.
class TutorialPointerReceiver : public Component {
public:
    Node* PointerTarget = nullptr;
    Node* Target() const { return PointerTarget ? PointerTarget : GetNode(); }
};

class TutorialManager : public Singleton<TutorialManager> {
public:
    static constexpr float SecondsPerCharacter = 0.04f;
    static constexpr int TapLoops = 10000;

    const Template* PointerTemplate = nullptr;
    const Template* UiPointerTemplate = nullptr;
    Node* MiddlePosition = nullptr;
    Node* BottomPosition = nullptr;
    Node* DialogTextRoot = nullptr;
    Text* DialogText = nullptr;
    Node* TimedDialogFillRoot = nullptr;
    Image* TimedDialogFill = nullptr;
    float PointerDragSpeed = 1.0f;
    VxButton* NextButton = nullptr;
    Image* TapToContinueBlocker = nullptr;
    Node* TapToContinueTextRoot = nullptr;
    std::set<Node*> ActivePointers;
    std::map<Node*, RoutineHandle> DraggingPointers;
    // Where each drag pointer drags from and to, for tools that follow the tutorial.
    struct DragPath {
        WeakRef<Node> From;
        WeakRef<Node> To;
    };
    std::map<Node*, DragPath> DragPaths;

    // Dialog.
    void ShowDialog(const std::string& str);
    RoutineHandle ShowTimedDialog(const std::string& str, float time);
    RoutineHandle ShowTapDialog(const std::string& str);
    bool UpdateDialogProgress(float t01);
    void HideDialog();

    // Pointers.
    Node* ShowPointer(Node* tf);
    Node* ShowUiPointer(Node* target);
    Node* ShowPointerDrag(Node* tf1, Node* tf2, int maxRepeats, float scale, float alpha);
    Pointer TapFinger(Node* pointerGo);
    UiPointer TapUiFinger(Node* pointerGo);
    void StopTapping(const Pointer& pointer);
    void StopUiTapping(const UiPointer& pointer);
    void HidePointer(Node* pointer);

    // Waits.
    Routine WaitForTap();
    static Routine WaitUntil(std::function<bool()> check);

    void OnDestroy() override;

private:
    Routine TimedDialog(float time);
    Routine TapDialog();
    Routine DragPointer(WeakRef<Node> pointer, WeakRef<Node> from, WeakRef<Node> to, int maxRepeats, float alpha);
    static Node* Resolve(Node* target);
    // Takes a new pointer into ActivePointers, first forgetting pointers that went with the objects they sat on.
    void Track(Node* pointer);
    std::map<Node*, WeakRef<Node>> pointerLives;
};

} // namespace quorrel
