/*
 * Builds tweens of a node's position, scale and Euler angles from the general To, Punch and Shake.
 * A Channel selects a getter and setter pair, the generic builder makes the tween from it, and
 * Aimed binds the result to the node. The public functions mostly just pick the channel and axis.
 * Separately, SleepWhileHidden registers a tween with a component on the node, which passes the
 * node's enable and disable events on to the tween's state.
 */
#include "platform/tween/node_tweens.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/tween/tween_state.h"

namespace quorrel::Tweens {

namespace {

// The transform values that node tweens drive.
enum class Channel { Position, LocalPosition, LocalScale, Euler, LocalEuler };

// How a tween reads and writes one channel. The lambdas hold a raw Node pointer, so a tween made
// from them has to go through Aimed, whose link ends it once the node is gone.
struct Access {
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
};

// Euler channels are read once at the start and then written whole, so a turn to 720 is not folded into 0.
Access Of(Node* node, Channel channel) {
    switch (channel) {
    case Channel::Position:
        return {[node] { return node->Position(); }, [node](Vector3 v) { node->SetPosition(v); }};
    case Channel::LocalPosition:
        return {[node] { return node->LocalPosition(); }, [node](Vector3 v) { node->SetLocalPosition(v); }};
    case Channel::LocalScale:
        return {[node] { return node->LocalScale(); }, [node](Vector3 v) { node->SetLocalScale(v); }};
    case Channel::Euler:
        return {[node] { return node->EulerAngles(); }, [node](Vector3 v) { node->SetEulerAngles(v); }};
    case Channel::LocalEuler:
        // LocalEuler leaves the switch for the return below it, so the function returns a pair on
        // every path.
        break;
    }
    return {[node] { return node->LocalEulerAngles(); }, [node](Vector3 v) { node->SetLocalEulerAngles(v); }};
}

// The node is passed twice: as the object whose life the link watches and as the target that
// Tweens::Kill(node) matches.
Tween Aimed(Tween tween, Node* node) {
    return Bind(tween, node, node);
}

Tween ToOn(Node* node, Channel channel, Vector3 to, float duration) {
    // A null node gives an empty Tween instead of one that would call through the null pointer.
    if (!node)
        return {};
    Access a = Of(node, channel);
    return Aimed(To(a.get, a.set, to, duration), node);
}

Tween PunchOn(Node* node, Channel channel, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!node)
        return {};
    Access a = Of(node, channel);
    return Aimed(Punch(a.get, a.set, punch, duration, vibrato, elasticity), node);
}

Tween ShakeOn(Node* node, Channel channel, float duration, Vector3 strength, int vibrato, float randomness,
              bool fadeOut) {
    if (!node)
        return {};
    Access a = Of(node, channel);
    return Aimed(Shake(a.get, a.set, duration, strength, vibrato, randomness, fadeOut), node);
}

// One axis of a position; the other two follow whatever else moves them meanwhile.
Tween AxisTo(Node* node, Channel channel, int axis, float to, float duration) {
    if (!node)
        return {};
    Access a = Of(node, channel);
    auto get = [a, axis] {
        Vector3 p = a.get();
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    };
    auto set = [a, axis](float v) {
        // Reads the vector afresh at each write, which lets a MoveX and a MoveY run on one node
        // together. A vector captured at the start would pin the other two axes. With the position
        // at (1, 2, 3), axis 1 and v = 9 write (1, 9, 3).
        Vector3 p = a.get();
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        a.set(p);
    };
    return Aimed(To(std::function<float()>(get), std::function<void(float)>(set), to, duration), node);
}

Vector3 Uniform(float v) {
    return {v, v, v};
}

// Rides on a node and tells its tweens when the node hides and shows, so they need not ask every frame.
class TweenSleeper : public Component {
public:
    // Weak, so this list does not keep a finished tween alive; expired entries are dropped at the
    // next Tell.
    std::vector<std::weak_ptr<detail::TweenState>> Sleepers;

    void OnEnable() override { Tell(false); }
    void OnDisable() override { Tell(true); }
    // A sleeping tween has only its time advanced, so it is ended here, without its kill callback.
    // Tweens that are awake are left to their own link.
    void OnDestroy() override {
        for (auto& weak : Sleepers)
            if (auto state = weak.lock(); state && state->asleep)
                state->KillNow(false);
        Sleepers.clear();
    }

    void Tell(bool hidden) {
        std::erase_if(Sleepers, [](const auto& weak) { return weak.expired(); });
        for (auto& weak : Sleepers)
            if (auto state = weak.lock()) {
                // `sleepy` only permits sleep; TrySleepAfterCheck decides whether `asleep` gets
                // set. Showing the node clears both, so the next step writes real values again.
                state->sleepy = hidden;
                if (!hidden)
                    state->asleep = false;
            }
    }
};

} // namespace

Tween SleepWhileHidden(const Tween& tween, Node* node) {
    const auto& state = tween.State();
    if (!node || !state || state->killed)
        return tween;
    // One sleeper per node serves every tween registered on it.
    auto* sleeper = node->GetComponent<TweenSleeper>();
    if (!sleeper)
        sleeper = node->AddComponent<TweenSleeper>();
    sleeper->Sleepers.push_back(state);
    // Set by hand, because the enable and disable events reach only tweens already in the list,
    // and the node may be hidden at this moment.
    state->sleepy = !node->ActiveInHierarchy();
    return tween;
}

Tween Move(Node* node, Vector3 to, float duration) {
    return ToOn(node, Channel::Position, to, duration);
}
// The single-axis moves use AxisTo rather than a full vector, so they can be combined on one node;
// Move writes x, y and z together.
Tween MoveX(Node* node, float to, float duration) {
    return AxisTo(node, Channel::Position, 0, to, duration);
}
Tween MoveY(Node* node, float to, float duration) {
    return AxisTo(node, Channel::Position, 1, to, duration);
}
Tween MoveZ(Node* node, float to, float duration) {
    return AxisTo(node, Channel::Position, 2, to, duration);
}
Tween LocalMove(Node* node, Vector3 to, float duration) {
    return ToOn(node, Channel::LocalPosition, to, duration);
}
Tween LocalMoveX(Node* node, float to, float duration) {
    return AxisTo(node, Channel::LocalPosition, 0, to, duration);
}
Tween LocalMoveY(Node* node, float to, float duration) {
    return AxisTo(node, Channel::LocalPosition, 1, to, duration);
}
Tween LocalMoveZ(Node* node, float to, float duration) {
    return AxisTo(node, Channel::LocalPosition, 2, to, duration);
}

Tween Scale(Node* node, Vector3 to, float duration) {
    return ToOn(node, Channel::LocalScale, to, duration);
}
Tween Scale(Node* node, float to, float duration) {
    return Scale(node, Uniform(to), duration);
}

// The angles are taken as plain numbers, with no search for the shorter way round: from an angle
// read as 350, a target of 10 turns back by 340 degrees instead of ahead by 20.
Tween Rotate(Node* node, Vector3 toDegrees, float duration) {
    return ToOn(node, Channel::Euler, toDegrees, duration);
}
Tween LocalRotate(Node* node, Vector3 toDegrees, float duration) {
    return ToOn(node, Channel::LocalEuler, toDegrees, duration);
}

// The punches work on local channels, so a parent that moves meanwhile still carries the node
// along.
Tween PunchPosition(Node* node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchOn(node, Channel::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Node* node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchOn(node, Channel::LocalScale, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Node* node, float punch, float duration, int vibrato, float elasticity) {
    return PunchScale(node, Uniform(punch), duration, vibrato, elasticity);
}
Tween PunchRotation(Node* node, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
    return PunchOn(node, Channel::LocalEuler, punchDegrees, duration, vibrato, elasticity);
}

// Mind the order of arguments: shakes take the duration before the strength, while punches take
// the punch before the duration. With the float overloads of ShakeScale and PunchScale, swapped
// numbers still compile.
Tween ShakePosition(Node* node, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOn(node, Channel::LocalPosition, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Node* node, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOn(node, Channel::LocalScale, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(node, duration, Uniform(strength), vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Node* node, float duration, Vector3 strengthDegrees, int vibrato, float randomness, bool fadeOut) {
    return ShakeOn(node, Channel::LocalEuler, duration, strengthDegrees, vibrato, randomness, fadeOut);
}

} // namespace quorrel::Tweens
