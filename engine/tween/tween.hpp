#pragma once
// Tweens: a property of a target driven from its value at the tween's start toward an end value
// over a duration, along an ease, stepped once per frame after every LateUpdate.
//
//   Tweens::DOScale(panel, 1.2f, 0.3f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).OnComplete(cb);
//
// Timeline. A tween's clock starts on the frame after the one it was made in (made between frames:
// on the next frame), so a 0.25 s tween made at game time T ends on the frame whose time is T + 0.25.
// The start value is read when the tween first runs after its delay, so it starts from wherever the
// property is then. On its last frame the property is set exactly to the end value (or, for a yoyo
// with an even loop count, exactly back to the start; for a punch, exactly to the rest value), then
// OnComplete runs.
//
// Targets. Every tween belongs to a target: a scene object (moves, rotations, scales, punches) or
// whatever object or component the caller names for a generic tween (fades name their component).
// Tweens::Kill(target) finds them by it. A tween whose target has been destroyed ends silently on
// its next step: nothing more is written and OnComplete does not run. Widgets whose rectangle is the
// object's own transform (anchored position, size) should name the scene object, so that killing
// "the rectangle's tweens" stops its scale punches too.
//
// Handles. A Tween is a small copyable handle (slot and serial), not the tween itself: once the
// tween ends or is killed every handle to it reads as dead and every call on it does nothing.
// Records are pooled per world and reused, so a warm world makes tweens without allocating
// (callbacks given as std::function allocate only when their captures are large).
//
// Main thread only. Completion callbacks run from the step; they may start and kill tweens.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/ref.hpp"
#include "engine/math/vector.hpp"
#include "engine/tween/ease.hpp"

namespace engine {

class Component;
class GameObject;

// How a tween with more than one loop runs its later loops.
enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every other loop runs back from the end value to the start value, easing mirrored
};

// The object or component a tween belongs to (see the header comment).
class TweenTarget {
public:
    TweenTarget(const GameObject& object);
    TweenTarget(const Component& component);
    template <typename T>
    TweenTarget(const Ref<T>& ref) : TweenTarget(ref.Get()) {}
    template <typename T>
    TweenTarget(T* pointer) : id_(pointer ? Ref<T>(pointer).Id() : SlotId{}), component_(!IsObject<T>()) {}

    // False for a null or destroyed target.
    bool Alive() const;
    SlotId id() const { return id_; }
    bool isComponent() const { return component_; }
    bool operator==(const TweenTarget&) const = default;

private:
    template <typename T>
    static constexpr bool IsObject() {
        return std::is_base_of_v<GameObject, T>;
    }
    SlotId id_;
    bool component_ = false;
};

class Tween {
public:
    // The dead handle.
    Tween() = default;

    // True while the tween runs or waits out its delay; false once it ended, was killed, or for
    // the dead handle.
    bool IsActive() const;

    // Curve of each loop (default: Ease::Default, that is OutQuad; punches default to Linear since
    // the swing is their curve). `amplitude` and `period` shape Back, Elastic and Flash (see ease.hpp).
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float amplitude, float period = kDefaultEasePeriod);
    // Runs `loops` loops (default 1; −1 loops forever and never completes; 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Waits `seconds` (scaled or unscaled, as the tween's time) before it starts; set it on the
    // frame the tween is made. Negative counts as 0.
    Tween& SetDelay(float seconds);
    // true: the tween runs on unscaled time (it keeps running while the time scale is 0);
    // false (default): on scaled game time.
    Tween& SetUpdate(bool unscaledTime);
    // Runs once after the last loop has set the final value; never for a killed tween or one whose
    // target was destroyed. Replaces a callback set before.
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween now. With `complete`, first sets the final value (as if it had run out; a
    // tween looping forever stops on its end value) and runs OnComplete; otherwise leaves the
    // property where it is and never runs OnComplete. Nothing for a dead handle.
    void Kill(bool complete = false);
    // Kill(true).
    void Complete() { Kill(true); }

    // Generic tweens: drive whatever `getter` reads and `setter` writes toward `end` over
    // `duration` seconds. The tween belongs to `target` (null target: a warning and the dead
    // handle). Getter and setter run only while the target lives, so they may refer to it directly.
    static Tween To(TweenTarget target, std::function<float()> getter, std::function<void(float)> setter,
                    float end, float duration);
    static Tween To(TweenTarget target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                    Vector2 end, float duration);
    static Tween To(TweenTarget target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                    Vector3 end, float duration);

    bool operator==(const Tween&) const = default;

private:
    friend class TweenRunner;
    Tween(uint32_t index, uint32_t serial) : index_(index), serial_(serial) {}
    uint32_t index_ = 0;
    uint32_t serial_ = 0;  // 0: the dead handle
};

// Transform tweens of scene objects, and operations on every tween of a target. Durations are in
// seconds; positions in the space named; angles in degrees.
class Tweens {
public:
    // World position toward `end`.
    static Tween DOMove(GameObject& target, Vector3 end, float duration);
    // Local position (relative to the parent) toward `end`.
    static Tween DOLocalMove(GameObject& target, Vector3 end, float duration);
    // World rotation toward the Euler angles `end`, along the shortest arc.
    static Tween DORotate(GameObject& target, Vector3 end, float duration);
    // Local rotation toward the Euler angles `end`, along the shortest arc.
    static Tween DOLocalRotate(GameObject& target, Vector3 end, float duration);
    // Local scale toward `end` on all three axes.
    static Tween DOScale(GameObject& target, float end, float duration);
    static Tween DOScale(GameObject& target, Vector3 end, float duration);
    // One axis of the local scale toward `end`, leaving the other two alone.
    static Tween DOScaleX(GameObject& target, float end, float duration);
    static Tween DOScaleY(GameObject& target, float end, float duration);
    static Tween DOScaleZ(GameObject& target, float end, float duration);
    // Punches: the local scale (or local position) swings out by `punch` from where it rests when
    // the tween starts, back past rest by up to `elasticity` (0..1) of the swing, `vibrato` times
    // (at least 1) with the swings shrinking linearly, and ends exactly at rest.
    static Tween DOPunchScale(GameObject& target, Vector3 punch, float duration, int vibrato = 10,
                              float elasticity = 1);
    static Tween DOPunchPosition(GameObject& target, Vector3 punch, float duration, int vibrato = 10,
                                 float elasticity = 1);

    // Kills every running tween of `target` (see Tween::Kill) and returns how many.
    static int Kill(TweenTarget target, bool complete = false);
    // Kills every running tween of the current world and returns how many.
    static int KillAll(bool complete = false);
    // Running tweens of `target`, and of the current world.
    static int TweensOf(TweenTarget target);
    static int ActiveCount();

    // The displacement factor of a punch at normalised time t, within [−1, 1]: exactly 0 at both ends.
    static float PunchCurve(float t, int vibrato, float elasticity);
};

}  // namespace engine
