#pragma once
// Tweens of node transforms. Each is aimed at its node (Tweens::Kill(node) stops them) and stops silently once
// the node is gone. Rotations run over Euler angles in degrees, so a turn to (0, 720, 0) spins twice.
#include "platform/node.h"
#include "platform/tween/tweens.h"

namespace quorrel::Tweens {

Tween Move(Node* node, Vector3 to, float duration);
Tween MoveX(Node* node, float to, float duration);
Tween MoveY(Node* node, float to, float duration);
Tween MoveZ(Node* node, float to, float duration);
Tween LocalMove(Node* node, Vector3 to, float duration);
Tween LocalMoveX(Node* node, float to, float duration);
Tween LocalMoveY(Node* node, float to, float duration);
Tween LocalMoveZ(Node* node, float to, float duration);

// Local scale.
Tween Scale(Node* node, Vector3 to, float duration);
Tween Scale(Node* node, float to, float duration);

// Euler angles: world, or local to the parent.
Tween Rotate(Node* node, Vector3 toDegrees, float duration);
Tween LocalRotate(Node* node, Vector3 toDegrees, float duration);

// Punches of local position, local scale and local Euler angles; each ends exactly where it began.
Tween PunchPosition(Node* node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Node* node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Node* node, float punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Node* node, Vector3 punchDegrees, float duration, int vibrato = 10, float elasticity = 1);

// Shakes of local position, local scale and local Euler angles; each ends exactly where it began.
Tween ShakePosition(Node* node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Node* node, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeScale(Node* node, float duration, float strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
Tween ShakeRotation(Node* node, float duration, Vector3 strengthDegrees, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

// Aims a tween at a node or component: its target, and a link that ends the tween once the object is being
// destroyed or gone.
template <class Handle, class Object> Handle& Bind(Handle& tween, const Object* object, TweenTarget target) {
    std::shared_ptr<const ObjectLife> life = object ? object->LifeToken() : nullptr;
    tween.SetTarget(target).SetLink([life, object] { return life && life->Alive && !object->IsDestroying(); });
    return tween;
}

// While `node` is inactive in the hierarchy, the tween sleeps once it has started: only its time runs, and the
// first step after the node shows again puts everything where it would have been, loop counts included. For
// quiet looks (no callbacks anywhere in them) that are the only writer of what they animate; one with
// callbacks, or one that would end meanwhile, steps as usual. A sleeping tween of a destroyed node goes
// silently with it.
Tween SleepWhileHidden(const Tween& tween, Node* node);

} // namespace quorrel::Tweens
