/*
 * Runs tweens from pooled records that belong to one runner per world. A factory call checks its
 * target, takes a record and returns a handle made of slot index and serial; the chained setters
 * and Kill look the record up again through that handle, and do nothing once the tween has ended.
 * Once per frame Step adds time, waits out the delay, reads the start value and writes the eased
 * value to the object or setter. Ended records stay listed until the close of a step, so code that
 * walks the list has to skip serial 0.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/math/quaternion.hpp"

namespace engine {
namespace {
// Says where a tween's value is read and written. Begin and Apply both switch on it, so a new kind
// needs a case in each.
enum class Kind : uint8_t {
    Move,
    LocalMove,
    Rotate,
    LocalRotate,
    Scale,
    ScaleAxis,
    PunchScale,
    PunchPosition,
    Float,
    Vec2,
    Vec3,
};

// Handles of every world stay unique for the whole process, so a handle from an earlier world
// (or a reused slot) reads as dead.
uint32_t nextSerial = 1;

// One shape for the start and end of all kinds, so a single record type can serve them. Unused
// components are 0; a plain float sits in v[0], and a quaternion fills all four.
struct Value {
    float v[4] = {0, 0, 0, 0};
    static Value Of(Vector3 a) { return {{a.x, a.y, a.z, 0}}; }
    static Value Of(Vector2 a) { return {{a.x, a.y, 0, 0}}; }
    static Value Of(float a) { return {{a, 0, 0, 0}}; }
    static Value Of(Quaternion q) { return {{q.x, q.y, q.z, q.w}}; }
    Vector3 V3() const { return {v[0], v[1], v[2]}; }
    Vector2 V2() const { return {v[0], v[1]}; }
    Quaternion Q() const { return {v[0], v[1], v[2], v[3]}; }
};

// Keeps an exception from a caller's function from escaping into the frame loop; it is logged with
// `what` as the role that failed. A failed getter found by Step ends the tween, while the results
// for setters and completions are ignored, so a throwing setter does not by itself stop its tween.
template <typename F>
bool RunGuarded(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween ") + what + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("Tween ") + what + " failed with an unknown error");
    }
    return false;
}
}  // namespace

// The tweens of one world: a pool of records, the list of running ones, and the step the world
// calls once per frame after LateUpdate.
class TweenRunner {
public:
    // Slots are reused, so state must not leak between tweens: Make resets the plain fields and
    // Release empties the functions. A new field has to be reset in one of those two.
    struct Record {
        uint32_t serial = 0;  // 0 while the slot is free or its tween has ended
        Kind kind = Kind::Float;
        uint8_t axis = 0;
        bool started = false;
        bool unscaled = false;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::Default;
        int loops = 1;
        int vibrato = 10;
        float elasticity = 1;
        float amplitude = kDefaultEaseAmplitude;
        float period = kDefaultEasePeriod;
        float duration = 0;
        float delay = 0;
        double elapsed = 0;  // seconds since the tween's clock started, delay included
        int64_t madeInFrame = 0;
        TweenTarget target{static_cast<GameObject*>(nullptr)};
        Value start, end;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Vector2()> getVec2;
        std::function<void(Vector2)> setVec2;
        std::function<Vector3()> getVec3;
        std::function<void(Vector3)> setVec3;
        std::function<void()> onComplete;
    };

    // The registry holds bare pointers, so the destructor has to take this one out again, or Of
    // would compare worlds through a dead runner.
    explicit TweenRunner(World& world) : world_(&world) { Registry().push_back(this); }
    ~TweenRunner() {
        auto& all = Registry();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    // The registry and the world's system both refer to this very object, so a copy would be a
    // runner that nobody steps.
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The runner of `world`, made and hooked into its frame on first use when `create` is set.
    static TweenRunner* Of(World& world, bool create) {
        for (TweenRunner* r : Registry()) {
            if (r->world_ == &world) return r;
        }
        if (!create) return nullptr;
        // The world's system list owns the runner: it goes when the world goes.
        auto runner = std::make_shared<TweenRunner>(world);
        TweenRunner* raw = runner.get();
        world.AddSystem(SystemPhase::AfterLate, [runner] { runner->Step(); });
        return raw;
    }
    // Does not create a runner, so asking about tweens or killing them in a world that has had
    // none adds no system to it.
    static TweenRunner* Current() { return World::HasCurrent() ? Of(World::Current(), false) : nullptr; }

    // The index finds the slot and the serial proves it still holds the same tween. The pointer
    // leads into records_, so it is good only until Make grows that vector; keep the handle, not
    // the pointer.
    Record* Find(const Tween& t) {
        if (t.serial_ == 0 || t.index_ >= records_.size()) return nullptr;
        Record& r = records_[t.index_];
        return r.serial == t.serial_ ? &r : nullptr;
    }

    Tween Make(Kind kind, TweenTarget target, float duration) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(records_.size());
            records_.emplace_back();
            // Every record can be free or running at once: sized now, those lists never grow mid-frame.
            free_.reserve(records_.capacity());
            running_.reserve(records_.capacity());
        }
        Record& r = records_[index];
        r.serial = nextSerial++;
        // Serial 0 marks an ended or free slot, so the counter skips it when it wraps: after
        // 4294967295 comes 1.
        if (nextSerial == 0) nextSerial = 1;
        r.kind = kind;
        r.axis = 0;
        r.started = false;
        r.unscaled = false;
        r.loopType = LoopType::Restart;
        // PunchCurve already shapes the motion, so a punch gets plain time and its swings are
        // evenly spaced. A later SetEase replaces this choice.
        r.ease = (kind == Kind::PunchScale || kind == Kind::PunchPosition) ? Ease::Linear : Ease::Default;
        r.loops = 1;
        r.vibrato = 10;
        r.elasticity = 1;
        r.amplitude = kDefaultEaseAmplitude;
        r.period = kDefaultEasePeriod;
        // A negative, infinite or NaN duration becomes 0, which makes the tween jump to its final
        // value at the first step after its delay.
        r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
        r.delay = 0;
        r.elapsed = 0;
        r.madeInFrame = world_->clock().frameCount;
        r.target = target;
        r.start = {};
        r.end = {};
        running_.push_back(index);
        ++live_;
        return Tween(index, r.serial);
    }

    // Ends the record at `index`: optionally writes its final value and runs its completion.
    void End(uint32_t index, bool complete) {
        Record& r = records_[index];
        if (r.serial == 0) return;
        std::function<void()> callback;
        // With a dead target there is nothing to write to, so the tween ends without a final value
        // or completion even when `complete` is set.
        if (complete && r.target.Alive()) {
            // A tween killed during its delay has not read its start yet, and Finish may need it:
            // a punch returns to it, and so does an even number of yoyo loops.
            if (!r.started) Begin(r);
            Finish(r);
            callback = std::move(r.onComplete);
        }
        // The record is released before the callback runs, so the tween already reads as ended
        // inside it. The callback was moved to a local, and `r` is not touched afterwards, since a
        // tween started there may move the records.
        Release(r);
        if (callback) RunGuarded("completion", callback);
    }

    int KillTarget(const TweenTarget& target, bool complete) {
        int count = 0;
        // Completions may start tweens, which appends to the list: walk by index, re-reading its size.
        for (size_t i = 0; i < running_.size(); ++i) {
            // Copied out because a completion run by End can append to running_ and move its
            // storage.
            uint32_t index = running_[i];
            if (records_[index].serial != 0 && records_[index].target == target) {
                End(index, complete);
                ++count;
            }
        }
        return count;
    }

    int KillAll(bool complete) {
        int count = 0;
        // The size is read again on each pass, so tweens started by completions during this walk
        // are ended and counted too.
        for (size_t i = 0; i < running_.size(); ++i) {
            uint32_t index = running_[i];
            if (records_[index].serial != 0) {
                End(index, complete);
                ++count;
            }
        }
        return count;
    }

    int CountTarget(const TweenTarget& target) const {
        int count = 0;
        for (uint32_t index : running_) {
            // Ended tweens remain in the list until the next step finishes, hence the serial test.
            if (records_[index].serial != 0 && records_[index].target == target) ++count;
        }
        return count;
    }
    // Kept as a counter because the length of running_ still includes tweens that ended since the
    // last step.
    int live() const { return live_; }

    void Step() {
        const FrameClock& clock = world_->clock();
        // Walks by index since getters, setters and completions may start tweens. Those are
        // appended and get their first visit in this same step.
        for (size_t i = 0; i < running_.size(); ++i) {
            uint32_t index = running_[i];
            Record& r = records_[index];
            if (r.serial == 0) continue;
            if (!r.target.Alive()) {
                Release(r);  // target destroyed: end silently
                continue;
            }
            // A tween takes no time in the frame that made it. Made in frame 10 before that
            // frame's step, it is visited there with elapsed 0, and frame 11 adds the first delta.
            if (r.madeInFrame != clock.frameCount) {
                r.elapsed += r.unscaled ? clock.unscaledDeltaTime : clock.deltaTime;
            }
            // The start value is read after the delay, so movement of the target during the wait
            // is taken into account. The slack lets a sum of frame times that lands just short of
            // the delay count as having reached it.
            if (r.elapsed + kTimeSlack < r.delay) continue;
            // Runs once per tween, so later loops reuse the same start. If a getter fails, the
            // tween ends here without its completion.
            if (!r.started && !Begin(r)) {
                Release(r);
                continue;
            }
            Advance(index);
        }
        // Ended tweens leave the running list only here, so a slot is never reused while the list
        // still names it.
        size_t kept = 0;
        // Moves the survivors down in place and keeps their order: with slots 3, 7, 4 listed and 7
        // ended, the list becomes 3, 4 and slot 7 goes to the free list.
        for (uint32_t index : running_) {
            if (records_[index].serial != 0) {
                running_[kept++] = index;
            } else {
                free_.push_back(index);
            }
        }
        running_.resize(kept);
    }

private:
    static std::vector<TweenRunner*>& Registry() {
        static std::vector<TweenRunner*> runners;
        return runners;
    }

    // Dereferences without a null test, so the target has to be alive and has to be an object, not
    // a component. The kinds that come here are made from a GameObject.
    static GameObject& ObjectOf(const Record& r) { return *detail::ResolveObject(r.target.id()); }

    // Reads the start value; false when a getter failed (the tween then ends).
    bool Begin(Record& r) {
        r.started = true;
        switch (r.kind) {
            case Kind::Move:
                r.start = Value::Of(ObjectOf(r).position());
                return true;
            case Kind::LocalMove:
                r.start = Value::Of(ObjectOf(r).localPosition());
                return true;
            case Kind::Rotate:
                r.start = Value::Of(ObjectOf(r).rotation());
                return true;
            case Kind::LocalRotate:
                r.start = Value::Of(ObjectOf(r).localRotation());
                return true;
            // The three scale kinds store the whole scale, although ScaleAxis later uses just the
            // component of its axis.
            case Kind::Scale:
            case Kind::ScaleAxis:
            case Kind::PunchScale:
                r.start = Value::Of(ObjectOf(r).localScale());
                return true;
            case Kind::PunchPosition:
                r.start = Value::Of(ObjectOf(r).localPosition());
                return true;
            case Kind::Float:
                return RunGuarded("getter", [&] { r.start = Value::Of(r.getFloat()); });
            case Kind::Vec2:
                return RunGuarded("getter", [&] { r.start = Value::Of(r.getVec2()); });
            case Kind::Vec3:
                return RunGuarded("getter", [&] { r.start = Value::Of(r.getVec3()); });
        }
        return true;
    }

    void Advance(uint32_t index) {
        Record& r = records_[index];
        double position = r.elapsed - r.delay;
        double duration = r.duration;
        // Duration 2 with 3 loops is done at position 6. A negative loop count does not run out by
        // time. A zero duration is done at once whatever the loop count, which also keeps the
        // divisions below from dividing by zero.
        bool done = duration <= 0 || (r.loops >= 0 && position + kTimeSlack >= duration * r.loops);
        if (done) {
            Finish(r);
            // Taken out first because Release clears it, and run last so that it sees the tween as
            // ended.
            std::function<void()> callback = std::move(r.onComplete);
            Release(r);
            if (callback) RunGuarded("completion", callback);
            return;
        }
        // With duration 2, position 2.5 is in loop 1 at local time 0.5, so t is 0.25; a yoyo tween
        // runs that odd loop backwards and uses 0.75.
        double loop = std::floor((position + kTimeSlack) / duration);
        // The slack can round up into the next loop slightly early, which would make the local
        // time negative.
        double local = std::max(0.0, position - loop * duration);
        float t = static_cast<float>(local / duration);
        if (r.loopType == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1) t = 1 - t;
        Apply(r, t, false);
    }

    // Writes the value the tween ends on.
    void Finish(Record& r) {
        // Two yoyo loops end at the start value, three at the end value. An endless yoyo that is
        // killed with completion goes to the end value, as its loop count is -1.
        bool backAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0;
        Apply(r, backAtStart ? 0.0f : 1.0f, true);
    }

    // Writes the value at normalised loop time `t`; `exact` pins t = 0 and t = 1 to the exact
    // start and end values instead of evaluating the curve.
    void Apply(Record& r, float t, bool exact) {
        // Exact calls bypass both curve and interpolation, so rounding cannot leave the target
        // slightly off its final value.
        float k = exact ? t : EvaluateEase(r.ease, t, r.amplitude, r.period);
        auto lerp3 = [&] {
            return exact ? (t >= 1 ? r.end.V3() : r.start.V3()) : Vector3::Lerp(r.start.V3(), r.end.V3(), k);
        };
        switch (r.kind) {
            case Kind::Move:
                ObjectOf(r).SetPosition(lerp3());
                break;
            case Kind::LocalMove:
                ObjectOf(r).SetLocalPosition(lerp3());
                break;
            case Kind::Rotate:
            case Kind::LocalRotate: {
                Quaternion q =
                    exact ? (t >= 1 ? r.end.Q() : r.start.Q()) : Quaternion::Slerp(r.start.Q(), r.end.Q(), k);
                if (r.kind == Kind::Rotate) {
                    ObjectOf(r).SetRotation(q);
                } else {
                    ObjectOf(r).SetLocalRotation(q);
                }
                break;
            }
            case Kind::Scale:
                ObjectOf(r).SetLocalScale(lerp3());
                break;
            case Kind::ScaleAxis: {
                GameObject& o = ObjectOf(r);
                // Reads the current scale again and replaces one component, so separate X, Y and Z
                // tweens can run on one object without undoing each other.
                Vector3 s = o.localScale();
                float from = r.start.v[r.axis], to = r.end.v[r.axis];
                float value = exact ? (t >= 1 ? to : from) : from + (to - from) * k;
                if (r.axis == 0) s.x = value;
                if (r.axis == 1) s.y = value;
                if (r.axis == 2) s.z = value;
                o.SetLocalScale(s);
                break;
            }
            case Kind::PunchScale:
            case Kind::PunchPosition: {
                // The start is the rest value; `end` holds the punch vector.
                Vector3 value = r.start.V3();
                // An exact write gives the rest value at either end, so a finished punch puts the
                // object back where Begin found it. Offsets are added to that stored value, not to
                // the current one, so they do not build up over frames.
                if (!exact) value += r.end.V3() * Tweens::PunchCurve(k, r.vibrato, r.elasticity);
                if (r.kind == Kind::PunchScale) {
                    ObjectOf(r).SetLocalScale(value);
                } else {
                    ObjectOf(r).SetLocalPosition(value);
                }
                break;
            }
            case Kind::Float: {
                float from = r.start.v[0], to = r.end.v[0];
                // Not clamped, so overshooting curves carry through: from 1 to 3 with k = 1.1
                // writes 3.2.
                float value = exact ? (t >= 1 ? to : from) : from + (to - from) * k;
                RunGuarded("setter", [&] { r.setFloat(value); });
                break;
            }
            case Kind::Vec2: {
                Vector2 value =
                    exact ? (t >= 1 ? r.end.V2() : r.start.V2()) : Vector2::Lerp(r.start.V2(), r.end.V2(), k);
                RunGuarded("setter", [&] { r.setVec2(value); });
                break;
            }
            case Kind::Vec3: {
                Vector3 value = lerp3();
                RunGuarded("setter", [&] { r.setVec3(value); });
                break;
            }
        }
    }

    // Frees what the record holds (callback captures included) and marks it ended. The slot
    // returns to the pool at the end of the next step.
    void Release(Record& r) {
        r.serial = 0;
        r.getFloat = nullptr;
        r.setFloat = nullptr;
        r.getVec2 = nullptr;
        r.setVec2 = nullptr;
        r.getVec3 = nullptr;
        r.setVec3 = nullptr;
        r.onComplete = nullptr;
        --live_;
    }

    World* world_;
    // Handles and both lists below refer to records by index, so the vector may grow but its
    // elements must not be reordered or removed.
    std::vector<Record> records_;
    // In order of creation. A slot index is in either this list or free_, not both, which is why
    // reserving the pool's capacity is enough for each.
    std::vector<uint32_t> running_;
    std::vector<uint32_t> free_;
    int live_ = 0;
};

// ---------------------------------------------------------------------------------------------
// TweenTarget

TweenTarget::TweenTarget(const GameObject& object) : id_(detail::IdOf(object)), component_(false) {}
// Stores an id instead of a pointer so that Alive can be asked after destruction. The flag picks
// the matching lookup, and a tween aimed at a component ends with that component even if its
// object lives on.
TweenTarget::TweenTarget(const Component& component) : id_(detail::IdOf(component)), component_(true) {}

bool TweenTarget::Alive() const {
    if (id_.serial == 0) return false;
    return component_ ? detail::ResolveComponent(id_) != nullptr : detail::ResolveObject(id_) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Tween handle

bool Tween::IsActive() const {
    // A tween still waiting out its delay counts as active. A handle from another world fails the
    // serial match and gives false.
    TweenRunner* runner = TweenRunner::Current();
    return runner && runner->Find(*this);
}

// Opens the chained setters: it declares the record under the given name or returns the handle
// unchanged, so a chain on an empty or ended tween does nothing. It expands to several statements,
// so it cannot be the body of an unbraced if.
#define VT_TWEEN_RECORD_OR_RETURN(r)                                   \
    TweenRunner* runner_ = TweenRunner::Current();                     \
    TweenRunner::Record* r = runner_ ? runner_->Find(*this) : nullptr; \
    if (!r) return *this

// Leaves amplitude and period as they are, including values set earlier through the longer form.
Tween& Tween::SetEase(Ease ease) {
    VT_TWEEN_RECORD_OR_RETURN(r);
    r->ease = ease;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    VT_TWEEN_RECORD_OR_RETURN(r);
    r->ease = ease;
    r->amplitude = amplitude;
    r->period = period;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    VT_TWEEN_RECORD_OR_RETURN(r);
    // A negative count means endless and is stored as -1; 0 becomes 1.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    VT_TWEEN_RECORD_OR_RETURN(r);
    // Advance subtracts the delay from elapsed time, so changing it on a running tween shifts its
    // position: at elapsed 1.0, a new delay of 0.5 puts it at 0.5.
    r->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    VT_TWEEN_RECORD_OR_RETURN(r);
    // Takes effect from the next step; time already gathered is kept.
    r->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    VT_TWEEN_RECORD_OR_RETURN(r);
    // A tween holds one completion, so a second call replaces the first.
    r->onComplete = std::move(callback);
    return *this;
}

#undef VT_TWEEN_RECORD_OR_RETURN

void Tween::Kill(bool complete) {
    TweenRunner* runner = TweenRunner::Current();
    // End takes a bare index, so the handle is checked first; otherwise a stale one could end the
    // tween that now uses the slot.
    if (runner && runner->Find(*this)) runner->End(index_, complete);
}

// ---------------------------------------------------------------------------------------------
// Making tweens

namespace {
// A null record means that nothing was made. Otherwise fill it in at once, before another tween is
// made.
struct Made {
    Tween handle;
    TweenRunner::Record* record = nullptr;
};
}  // namespace

class TweenFactory {
public:
    // Common entry for the factories. It refuses before taking a slot, so a failed call leaves
    // nothing to release; `what` names the calling function in the warning.
    static Made Make(Kind kind, TweenTarget target, float duration, const char* what) {
        if (!World::HasCurrent()) {
            Log::Warning(std::string(what) + ": no engine world, no tween made");
            return {};
        }
        if (!target.Alive()) {
            Log::Warning(std::string(what) + ": the target is null or destroyed, no tween made");
            return {};
        }
        // The one place that asks for a runner to be created, so a world gets its tween system
        // with its first tween.
        TweenRunner* runner = TweenRunner::Of(World::Current(), true);
        Tween t = runner->Make(kind, target, duration);
        return {t, runner->Find(t)};
    }
};

Tween Tween::To(TweenTarget target, std::function<float()> getter, std::function<void(float)> setter,
                float end, float duration) {
    // Tested up front because Begin and Apply call both functions without checking that they are
    // set.
    if (!getter || !setter) {
        Log::Warning("Tween::To: getter or setter missing, no tween made");
        return {};
    }
    Made m = TweenFactory::Make(Kind::Float, target, duration, "Tween::To");
    if (!m.record) return {};
    // The getter is stored, not called: the start value is read when the tween begins, after any
    // delay.
    m.record->getFloat = std::move(getter);
    m.record->setFloat = std::move(setter);
    m.record->end = Value::Of(end);
    return m.handle;
}

Tween Tween::To(TweenTarget target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                Vector2 end, float duration) {
    if (!getter || !setter) {
        Log::Warning("Tween::To: getter or setter missing, no tween made");
        return {};
    }
    Made m = TweenFactory::Make(Kind::Vec2, target, duration, "Tween::To");
    if (!m.record) return {};
    m.record->getVec2 = std::move(getter);
    m.record->setVec2 = std::move(setter);
    m.record->end = Value::Of(end);
    return m.handle;
}

Tween Tween::To(TweenTarget target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                Vector3 end, float duration) {
    if (!getter || !setter) {
        Log::Warning("Tween::To: getter or setter missing, no tween made");
        return {};
    }
    Made m = TweenFactory::Make(Kind::Vec3, target, duration, "Tween::To");
    if (!m.record) return {};
    m.record->getVec3 = std::move(getter);
    m.record->setVec3 = std::move(setter);
    m.record->end = Value::Of(end);
    return m.handle;
}

namespace {
// Fills in the destination and leaves the start for Begin to read from the object.
Tween MakeTransform(Kind kind, GameObject& target, Value end, float duration, const char* what,
                    uint8_t axis = 0) {
    Made m = TweenFactory::Make(kind, target, duration, what);
    if (!m.record) return {};
    m.record->end = end;
    m.record->axis = axis;
    return m.handle;
}

Tween MakePunch(Kind kind, GameObject& target, Vector3 punch, float duration, int vibrato, float elasticity,
                const char* what) {
    Made m = TweenFactory::Make(kind, target, duration, what);
    if (!m.record) return {};
    // For a punch the end slot holds an offset from rest, not a destination.
    m.record->end = Value::Of(punch);
    m.record->vibrato = std::max(1, vibrato);
    // Limited to 0 to 1, with NaN or infinity replaced by the full value 1.
    m.record->elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    return m.handle;
}
}  // namespace

Tween Tweens::DOMove(GameObject& target, Vector3 end, float duration) {
    return MakeTransform(Kind::Move, target, Value::Of(end), duration, "DOMove");
}
Tween Tweens::DOLocalMove(GameObject& target, Vector3 end, float duration) {
    return MakeTransform(Kind::LocalMove, target, Value::Of(end), duration, "DOLocalMove");
}
// The angles become a quaternion here, which describes an orientation and not a number of turns,
// so whole extra turns in `end` are not played.
Tween Tweens::DORotate(GameObject& target, Vector3 end, float duration) {
    return MakeTransform(Kind::Rotate, target, Value::Of(Quaternion::Euler(end)), duration, "DORotate");
}
Tween Tweens::DOLocalRotate(GameObject& target, Vector3 end, float duration) {
    return MakeTransform(Kind::LocalRotate, target, Value::Of(Quaternion::Euler(end)), duration,
                         "DOLocalRotate");
}
Tween Tweens::DOScale(GameObject& target, float end, float duration) {
    return MakeTransform(Kind::Scale, target, Value::Of(Vector3{end, end, end}), duration, "DOScale");
}
Tween Tweens::DOScale(GameObject& target, Vector3 end, float duration) {
    return MakeTransform(Kind::Scale, target, Value::Of(end), duration, "DOScale");
}
Tween Tweens::DOScaleX(GameObject& target, float end, float duration) {
    // All three components carry the value, and the axis index decides which one Apply reads.
    return MakeTransform(Kind::ScaleAxis, target, Value::Of(Vector3{end, end, end}), duration, "DOScaleX", 0);
}
Tween Tweens::DOScaleY(GameObject& target, float end, float duration) {
    return MakeTransform(Kind::ScaleAxis, target, Value::Of(Vector3{end, end, end}), duration, "DOScaleY", 1);
}
Tween Tweens::DOScaleZ(GameObject& target, float end, float duration) {
    return MakeTransform(Kind::ScaleAxis, target, Value::Of(Vector3{end, end, end}), duration, "DOScaleZ", 2);
}
Tween Tweens::DOPunchScale(GameObject& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    return MakePunch(Kind::PunchScale, target, punch, duration, vibrato, elasticity, "DOPunchScale");
}
Tween Tweens::DOPunchPosition(GameObject& target, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
    return MakePunch(Kind::PunchPosition, target, punch, duration, vibrato, elasticity, "DOPunchPosition");
}

int Tweens::Kill(TweenTarget target, bool complete) {
    TweenRunner* runner = TweenRunner::Current();
    return runner ? runner->KillTarget(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenRunner* runner = TweenRunner::Current();
    return runner ? runner->KillAll(complete) : 0;
}

int Tweens::TweensOf(TweenTarget target) {
    TweenRunner* runner = TweenRunner::Current();
    return runner ? runner->CountTarget(target) : 0;
}

int Tweens::ActiveCount() {
    TweenRunner* runner = TweenRunner::Current();
    // Includes tweens that are still waiting out their delay.
    return runner ? runner->live() : 0;
}

float Tweens::PunchCurve(float t, int vibrato, float elasticity) {
    // The argument is eased time, which an overshooting curve can push outside 0 to 1; the offset
    // is then 0, the rest position.
    if (!(t > 0) || t >= 1) return 0;
    // `vibrato` whole swings (out, back through rest, and home) under a linearly shrinking envelope;
    // the swings past rest are scaled by the elasticity.
    float s = std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(std::max(1, vibrato)) * t);
    // With one swing, t = 0.25 gives 1 * 0.75 = 0.75 and t = 0.75 with elasticity 0.5 gives -0.5 *
    // 0.25 = -0.125. Elasticity 0 keeps the motion on the punched side of rest.
    if (s < 0) s *= std::clamp(elasticity, 0.0f, 1.0f);
    return s * (1 - t);
}

}  // namespace engine
