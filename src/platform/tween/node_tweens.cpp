#include "platform/tween/node_tweens.h"

namespace quorrel::Tweens {

namespace {

Tween Aimed(Tween tween, Node* node) { return Bind(tween, node, node); }

template <class Get, class Set>
Tween VectorTo(Node* node, Get get, Set set, Vector3 to, float duration) {
    if (!node)
        return {};
    return Aimed(To(std::function<Vector3()>([node, get] { return (node->*get)(); }),
                    std::function<void(Vector3)>([node, set](Vector3 v) { (node->*set)(v); }), to, duration),
                 node);
}

// One axis of a position; the other two follow whatever else moves them meanwhile.
Tween AxisTo(Node* node, bool world, int axis, float to, float duration) {
    if (!node)
        return {};
    auto read = [node, world] { return world ? node->Position() : node->LocalPosition(); };
    auto get = [read, axis] {
        Vector3 p = read();
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    auto set = [node, world, read, axis](float v) {
        Vector3 p = read();
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        if (world)
            node->SetPosition(p);
        else
            node->SetLocalPosition(p);
    };
    return Aimed(To(std::function<float()>(get), std::function<void(float)>(set), to, duration), node);
}

std::function<Vector3()> LocalPositionOf(Node* node) {
    return [node] { return node->LocalPosition(); };
}
std::function<void(Vector3)> SetLocalPositionOf(Node* node) {
    return [node](Vector3 v) { node->SetLocalPosition(v); };
}
std::function<Vector3()> LocalScaleOf(Node* node) {
    return [node] { return node->LocalScale(); };
}
std::function<void(Vector3)> SetLocalScaleOf(Node* node) {
    return [node](Vector3 v) { node->SetLocalScale(v); };
}

// Euler tweens keep their own running angles: reading them back from the rotation would fold 720 into 0.
struct EulerAccess {
    Node* node;
    bool world;
    std::function<Vector3()> Get() const {
        return [n = node, w = world] { return w ? n->EulerAngles() : n->LocalEulerAngles(); };
    }
    std::function<void(Vector3)> Set() const {
        return [n = node, w = world](Vector3 e) {
            if (w)
                n->SetEulerAngles(e);
            else
                n->SetLocalEulerAngles(e);
        };
    }
};

Vector3 Uniform(float v) { return {v, v, v}; }

} // namespace

Tween Move(Node* node, Vector3 to, float duration) {
    return VectorTo(node, &Node::Position, &Node::SetPosition, to, duration);
}
Tween MoveX(Node* node, float to, float duration) { return AxisTo(node, true, 0, to, duration); }
Tween MoveY(Node* node, float to, float duration) { return AxisTo(node, true, 1, to, duration); }
Tween MoveZ(Node* node, float to, float duration) { return AxisTo(node, true, 2, to, duration); }
Tween LocalMove(Node* node, Vector3 to, float duration) {
    return VectorTo(node, &Node::LocalPosition, &Node::SetLocalPosition, to, duration);
}
Tween LocalMoveX(Node* node, float to, float duration) { return AxisTo(node, false, 0, to, duration); }
Tween LocalMoveY(Node* node, float to, float duration) { return AxisTo(node, false, 1, to, duration); }
Tween LocalMoveZ(Node* node, float to, float duration) { return AxisTo(node, false, 2, to, duration); }

Tween Scale(Node* node, Vector3 to, float duration) {
    if (!node)
        return {};
    return Aimed(To(LocalScaleOf(node), SetLocalScaleOf(node), to, duration), node);
}
Tween Scale(Node* node, float to, float duration) { return Scale(node, Uniform(to), duration); }

Tween Rotate(Node* node, Vector3 toDegrees, float duration) {
    if (!node)
        return {};
    EulerAccess e{node, true};
    return Aimed(To(e.Get(), e.Set(), toDegrees, duration), node);
}
Tween LocalRotate(Node* node, Vector3 toDegrees, float duration) {
    if (!node)
        return {};
    EulerAccess e{node, false};
    return Aimed(To(e.Get(), e.Set(), toDegrees, duration), node);
}

Tween PunchPosition(Node* node, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!node)
        return {};
    return Aimed(Punch(LocalPositionOf(node), SetLocalPositionOf(node), punch, duration, vibrato, elasticity), node);
}
Tween PunchScale(Node* node, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!node)
        return {};
    return Aimed(Punch(LocalScaleOf(node), SetLocalScaleOf(node), punch, duration, vibrato, elasticity), node);
}
Tween PunchScale(Node* node, float punch, float duration, int vibrato, float elasticity) {
    return PunchScale(node, Uniform(punch), duration, vibrato, elasticity);
}
Tween PunchRotation(Node* node, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
    if (!node)
        return {};
    EulerAccess e{node, false};
    return Aimed(Punch(e.Get(), e.Set(), punchDegrees, duration, vibrato, elasticity), node);
}

Tween ShakePosition(Node* node, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!node)
        return {};
    return Aimed(Shake(LocalPositionOf(node), SetLocalPositionOf(node), duration, strength, vibrato, randomness, fadeOut),
                 node);
}
Tween ShakeScale(Node* node, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (!node)
        return {};
    return Aimed(Shake(LocalScaleOf(node), SetLocalScaleOf(node), duration, strength, vibrato, randomness, fadeOut),
                 node);
}
Tween ShakeScale(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(node, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node* node, float duration, Vector3 strengthDegrees, int vibrato, float randomness, bool fadeOut) {
    if (!node)
        return {};
    EulerAccess e{node, false};
    return Aimed(Shake(e.Get(), e.Set(), duration, strengthDegrees, vibrato, randomness, fadeOut), node);
}

} // namespace quorrel::Tweens
