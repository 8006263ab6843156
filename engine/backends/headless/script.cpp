/*
 * Turns script text into checked lines and plays them against a world, frame by frame. Parse
 * splits a line into words, finds its command in one shared table and runs the command's
 * validator, so malformed lines surface before anything has run. Before a world step the runner
 * first runs the actions queued for that frame, then uses up a pending wait, and otherwise runs
 * lines until one asks for frames. Commands work through the static Input, Time and Trace state
 * and queue their later halves, such as lifting the pointer, for the next frame. A command has to
 * be in the table before a script that uses it is parsed.
 */
#include "engine/backends/headless/script.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/screen.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "engine/trace/trace.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

namespace {

std::map<std::string, ScriptCommand, std::less<>>& Commands();

// A whole decimal number, as std::from_chars reads it: no leading space or '+', no hex.
bool ReadDecimal(std::string_view text, double& value) {
#if __cpp_lib_to_chars >= 201611L
    // The end pointer has to reach the end of the text, so `12abc` is refused instead of being
    // read as 12.
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
#else
    // The browser build's C++ library reads no floating point with from_chars; strtod reads more
    // forms, so those are turned away first, leaving the same set of accepted texts.
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front())) ||
        text.find_first_of("xX") != std::string_view::npos) {
        return false;
    }
    // strtod needs a terminated string, and the view may be a slice of a longer text, such as the
    // X of `10,20`.
    std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
#endif
}

double ParseNumber(std::string_view text, std::string_view what) {
    double value = 0;
    // Both readers accept `inf` and `nan`, hence the finite check. A NaN would also slip through
    // the range test in ParseNumberIn, as both of its comparisons would be false.
    if (!ReadDecimal(text, value) || !std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + " '" + std::string(text) + "' is not a number");
    }
    return value;
}

// A number within [low, high]; outside it the line is bad input, so no value can overflow a frame
// count or spin the fixed-step loop.
double ParseNumberIn(std::string_view text, std::string_view what, double low, double high) {
    double value = ParseNumber(text, what);
    // Both ends belong to the range.
    if (value < low || value > high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        throw std::invalid_argument(std::string(what) + " '" + std::string(text) + "' is outside " + range);
    }
    return value;
}

// Validators call this before they index into the arguments, which is what keeps `args[0]` and the
// like within bounds.
void ExpectArgs(const ScriptLine& line, size_t count) {
    if (line.args.size() != count) {
        throw std::invalid_argument("'" + line.command + "' takes " + std::to_string(count) + " argument" +
                                    (count == 1 ? "" : "s") + ", got " + std::to_string(line.args.size()));
    }
}

// The stated ranges of the script's numbers: a day of virtual time at most (time scales: kMaxTimeScale).
constexpr double kMaxWaitSeconds = 86400;
// 86400 * 60 = 5184000 frames, which fits an int, so the casts of frame counts below cannot
// overflow.
constexpr double kMaxFrames = kMaxWaitSeconds * 60;
constexpr double kMaxAcceleration = 100;  // g
constexpr double kMaxCoordinate = 1e6;    // screen pixels

// Called by the validator for its exception and again by the command for its value; the second
// call cannot fail on a line that passed the first.
double WaitSeconds(const ScriptLine& l) {
    return ParseNumberIn(l.args[0], "seconds", 0, kMaxWaitSeconds);
}

// The number is read as a double and then tested for wholeness, so `1e3` is taken as 1000 while
// `2.5` is refused.
double FrameCount(const ScriptLine& l) {
    double n = ParseNumberIn(l.args[0], "frame count", 0, kMaxFrames);
    if (n != std::floor(n)) throw std::invalid_argument("frame count must be a whole number >= 0");
    return n;
}

double TimeScale(const ScriptLine& l) {
    return ParseNumberIn(l.args[0], "time scale", 0, kMaxTimeScale);
}

// Rounds to the nearest frame: 0.01 s is 0.6 of a frame and becomes 1, while 0.008 s is 0.48 and
// becomes 0, a wait that takes no frame at all.
int FramesFor(double seconds) {
    return static_cast<int>(std::llround(seconds * 60.0));
}

// A drag lasts at most a minute.
double DragSeconds(const ScriptLine& l) {
    return ParseNumberIn(l.args[2], "drag seconds", 0, 60);
}

// Step `step` of `steps` of a drag, on the next frame: the pointer moves its share of the way from
// `from` to `to`; the frame after the last move lifts it at `to`.
void DragStep(ScriptRunner& r, Vector2 from, Vector2 to, int steps, int step) {
    // Each step queues the next one, so a single action is pending at a time. With 2 steps the
    // pointer is halfway after one frame, at `to` after two, and lifted at the start of the third.
    // The runner is captured by reference, so it must stay where it is while a drag is under way.
    r.AtNextFrame([&r, from, to, steps, step] {
        if (step > steps) {
            Input::PointerUp(to);
            return;
        }
        float t = static_cast<float>(step) / static_cast<float>(steps);
        Input::PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        DragStep(r, from, to, steps, step + 1);
    });
}

// A 3 g jolt along x for one frame reads as a shake to any low-pass detector.
constexpr Vector3 kShakeJolt{3, 0, -1};

void AppendVector(std::string& out, Vector3 v) {
    out += '[';
    AppendJsonNumber(out, v.x);
    out += ',';
    AppendJsonNumber(out, v.y);
    out += ',';
    AppendJsonNumber(out, v.z);
    out += ']';
}

// An entry pairs a validator, run at load, with an action that returns how many frames pass before
// the next line; 0 lets the next line run in the same frame. Actions parse their arguments again
// and rely on the validator having accepted them.
std::map<std::string, ScriptCommand, std::less<>> BuiltIns() {
    std::map<std::string, ScriptCommand, std::less<>> c;
    auto noArgs = [](const ScriptLine& l) { ExpectArgs(l, 0); };
    // Only the count is checked at load. Whether a target exists depends on the world at the
    // moment the line runs.
    auto oneTarget = [](const ScriptLine& l) { ExpectArgs(l, 1); };

    c["wait"] = {[](const ScriptLine& l) {
                     ExpectArgs(l, 1);
                     // The value is dropped; the call is here to throw on a bad number.
                     WaitSeconds(l);
                 },
                 [](ScriptRunner&, const ScriptLine& l) { return FramesFor(WaitSeconds(l)); }};
    c["frames"] = {[](const ScriptLine& l) {
                       ExpectArgs(l, 1);
                       FrameCount(l);
                   },
                   [](ScriptRunner&, const ScriptLine& l) { return static_cast<int>(FrameCount(l)); }};
    c["tap"] = {oneTarget, [](ScriptRunner& r, const ScriptLine& l) {
                    // Resolved once and captured, so the release lands on the pressed spot even if
                    // the object moves or goes away during the step.
                    Vector2 p = r.ResolvePoint(l.args[0]);
                    Input::PointerDown(p);
                    r.AtNextFrame([p] { Input::PointerUp(p); });
                    // One step sees the pointer down. The lift then opens the next frame, ahead of
                    // the next line, so two taps in a row give down, up, down in the right order.
                    return 1;
                }};
    // Each pointer command has a frame of its own, so a press, moves and a release written on
    // consecutive lines reach the app as a drag.
    c["press"] = {oneTarget, [](ScriptRunner& r, const ScriptLine& l) {
                      Input::PointerDown(r.ResolvePoint(l.args[0]));
                      return 1;
                  }};
    c["move"] = {oneTarget, [](ScriptRunner& r, const ScriptLine& l) {
                     Input::PointerMove(r.ResolvePoint(l.args[0]));
                     return 1;
                 }};
    c["release"] = {noArgs, [](ScriptRunner&, const ScriptLine&) {
                        // Lifts wherever the last press or move left the pointer, which is why the
                        // command takes no target.
                        Input::PointerUp(Input::mousePosition());
                        return 1;
                    }};
    c["drag"] = {[](const ScriptLine& l) {
                     ExpectArgs(l, 3);
                     DragSeconds(l);
                 },
                 [](ScriptRunner& r, const ScriptLine& l) {
                     Vector2 from = r.ResolvePoint(l.args[0]);
                     Vector2 to = r.ResolvePoint(l.args[1]);
                     // A drag of 0 seconds still gets one move; with no steps the pointer would
                     // lift at `to` without having been moved there.
                     int steps = std::max(1, FramesFor(DragSeconds(l)));
                     Input::PointerDown(from);
                     DragStep(r, from, to, steps, 1);
                     // The press has a frame of its own and each move has one. A drag of 0.5 s has
                     // 30 steps and takes 31 frames; the lift opens the 32nd, just before the next
                     // line runs.
                     return steps + 1;
                 }};
    c["accel"] = {[](const ScriptLine& l) {
                      ExpectArgs(l, 3);
                      // All three values are checked at load, so the command cannot fail halfway
                      // through reading them.
                      for (const auto& a : l.args)
                          ParseNumberIn(a, "acceleration", -kMaxAcceleration, kMaxAcceleration);
                  },
                  [](ScriptRunner&, const ScriptLine& l) {
                      auto g = [&](size_t i) {
                          return static_cast<float>(
                              ParseNumberIn(l.args[i], "acceleration", -kMaxAcceleration, kMaxAcceleration));
                      };
                      Input::SetAcceleration({g(0), g(1), g(2)});
                      return 0;
                  }};
    c["shake"] = {noArgs, [](ScriptRunner& r, const ScriptLine&) {
                      // Queued actions run before further lines, so a second `shake` directly
                      // after this one reads the restored value and not the jolt, and a following
                      // `accel` is not overwritten.
                      Vector3 rest = Input::acceleration();
                      Input::SetAcceleration(kShakeJolt);
                      r.AtNextFrame([rest] { Input::SetAcceleration(rest); });
                      return 1;
                  }};
    c["back"] = {noArgs, [](ScriptRunner&, const ScriptLine&) {
                     Input::KeyDown(KeyCode::Escape);
                     // The frame lets a step see the key before the next line adds more input.
                     return 1;
                 }};
    c["wheel"] = {[](const ScriptLine& l) {
                      ExpectArgs(l, 2);
                      ParseNumberIn(l.args[1], "wheel notches", -100, 100);
                  },
                  [](ScriptRunner& r, const ScriptLine& l) {
                      auto notches = static_cast<float>(ParseNumberIn(l.args[1], "wheel notches", -100, 100));
                      // The notches go into the vertical part of the scroll; the horizontal part
                      // stays 0.
                      Input::Scroll(r.ResolvePoint(l.args[0]), {0, notches});
                      return 1;
                  }};
    c["focus"] = {[](const ScriptLine& l) {
                      ExpectArgs(l, 1);
                      if (l.args[0] != "on" && l.args[0] != "off")
                          throw std::invalid_argument("focus takes on or off");
                  },
                  [](ScriptRunner& r, const ScriptLine& l) {
                      r.world().ReportFocus(l.args[0] == "on");
                      return 0;
                  }};
    c["timescale"] = {[](const ScriptLine& l) {
                          ExpectArgs(l, 1);
                          TimeScale(l);
                      },
                      [](ScriptRunner&, const ScriptLine& l) {
                          // Waits are counted in frames of 1/60 s, so `wait 1` remains 60 steps
                          // whatever scale is set here.
                          Time::SetTimeScale(static_cast<float>(TimeScale(l)));
                          return 0;
                      }};
    c["dump"] = {oneTarget, [](ScriptRunner& r, const ScriptLine& l) {
                     // Resolved before the trace test, so a missing target stops the script
                     // whether or not tracing is on. An inactive object reached by a `/` path is
                     // accepted, and its state is reported as `active`.
                     GameObject& o = r.ResolveObject(l.args[0]);
                     if (!Trace::On()) return 0;
                     TraceLine line = Trace::Event("dump");
                     line.Field("path", o.Path()).Field("active", o.activeInHierarchy());
                     for (const auto& component : o.components()) component->Describe(line);
                     std::string v;
                     AppendVector(v, o.localScale());
                     line.RawField("scale", v);
                     // The same string is used for both vectors; without the clear, the position
                     // would follow the scale in one field.
                     v.clear();
                     AppendVector(v, o.position());
                     line.RawField("position", v);
                     return 0;
                 }};
    c["quit"] = {noArgs, [](ScriptRunner& r, const ScriptLine&) {
                     r.RequestQuit();
                     return 0;
                 }};
    return c;
}

std::map<std::string, ScriptCommand, std::less<>>& Commands() {
    // Built on first use, so a command can be added from start-up code in another file without
    // depending on the order in which statics are initialised. Changes to the map afterwards are
    // not locked.
    static std::map<std::string, ScriptCommand, std::less<>> commands = BuiltIns();
    return commands;
}

// There is no quoting: a space or tab ends the word, so an object name containing one cannot be
// written in a script. The words are copies because they outlive the text being parsed.
std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave `start` at the end too, and no empty word is added.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// One path segment: a name and which of the siblings with that name (1-based).
struct Segment {
    std::string_view name;
    int index = 1;
};

// `Item#3` gives the name `Item` and index 3. When the tail is not a whole number of at least 1,
// as in `Item#0` or `Item#x`, the `#` is part of the name. The last `#` decides, so `A#1#2` is the
// second object named `A#1`.
Segment ParseSegment(std::string_view part) {
    Segment s{part, 1};
    size_t hash = part.rfind('#');
    if (hash != std::string_view::npos) {
        int k = 0;
        auto tail = part.substr(hash + 1);
        auto result = std::from_chars(tail.data(), tail.data() + tail.size(), k);
        if (result.ec == std::errc() && result.ptr == tail.data() + tail.size() && k >= 1) {
            s.name = part.substr(0, hash);
            s.index = k;
        }
    }
    return s;
}

// Takes the last non-empty `/`-separated part off `path`; false when none is left.
bool TakeLastSegment(std::string_view& path, Segment& segment) {
    while (!path.empty()) {
        // Empty parts are passed over, so `//Panel/Ok` yields `Ok`, then `Panel`, then false: the
        // leading slashes leave nothing behind.
        size_t slash = path.rfind('/');
        std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
        if (!part.empty()) {
            segment = ParseSegment(part);
            return true;
        }
    }
    return false;
}

// Takes the first non-empty `/`-separated part off `path`; false when none is left.
bool TakeFirstSegment(std::string_view& path, Segment& segment) {
    while (!path.empty()) {
        size_t slash = path.find('/');
        // Without a slash the length is npos, which takes all that is left.
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (!part.empty()) {
            segment = ParseSegment(part);
            return true;
        }
    }
    return false;
}

GameObject* PickAmong(const std::vector<GameObject*>& candidates, const Segment& s) {
    int seen = 0;
    for (GameObject* o : candidates) {
        // The count rises only on a name match: `Item#2` among Item, Other, Item picks the last.
        // Inactive objects are counted as well.
        if (o->name() == s.name && ++seen == s.index) return o;
    }
    return nullptr;
}

// Which of its parent's children named like `o` it is (1-based); 1 for a root.
int IndexAmongNamesakes(const GameObject& o) {
    if (!o.parent()) return 1;
    int seen = 0;
    for (const GameObject* sibling : o.parent()->children()) {
        if (sibling->name() == o.name()) ++seen;
        if (sibling == &o) return seen;
    }
    // Reached only if the parent does not list `o`; 0 equals no segment's index, as those start at
    // 1.
    return 0;
}

// Whether `o` and its ancestors match the segments of `path`, read from the end. (Looked up for
// every object a search passes, so it reads the path in place rather than copying anything.)
bool EndsWith(const GameObject& o, std::string_view path) {
    const GameObject* at = &o;
    Segment segment;
    while (TakeLastSegment(path, segment)) {
        // Running out of ancestors before the path is used up is a mismatch.
        if (!at || at->name() != segment.name) return false;
        // A segment without a number, or with `#1`, fits any namesake here. From `#2` on the
        // position must agree, and a root, having no parent to be counted under, does not match.
        if (segment.index > 1 && (!at->parent() || IndexAmongNamesakes(*at) != segment.index)) return false;
        at = at->parent();
    }
    // The path is used up. Ancestors above the matched part are not looked at, so a suffix matches
    // at any depth.
    return true;
}

// Depth first, an object before its children, and the first match wins. Inactive objects cannot
// match, so a hidden copy does not hide the visible one.
GameObject* FindSuffix(const std::vector<GameObject*>& objects, std::string_view path) {
    for (GameObject* o : objects) {
        if (o->activeInHierarchy() && EndsWith(*o, path)) return o;
        if (GameObject* found = FindSuffix(o->children(), path)) return found;
    }
    return nullptr;
}

}  // namespace

GameObject* FindByScriptPath(World& world, std::string_view path) {
    // `//A/B` searches the whole world for an active object with that path ending, while `/A/B`
    // walks down from a root and also finds inactive objects.
    bool suffix = path.substr(0, 2) == "//";
    std::string_view rest = path;
    Segment first;
    // A path of slashes alone names nothing. Without this return, EndsWith would have no segment
    // to reject and the first active object would match.
    if (!TakeFirstSegment(rest, first)) return nullptr;
    GameObject* found = nullptr;
    if (suffix) {
        world.ForEachRootObject([&](GameObject& root) {
            // The callback cannot end the visit, so after a match the remaining roots are let
            // pass; otherwise a later one would overwrite the result.
            if (found) return;
            if (root.activeInHierarchy() && EndsWith(root, path)) {
                found = &root;
            } else {
                found = FindSuffix(root.children(), path);
            }
        });
        return found;
    }
    int seen = 0;
    world.ForEachRootObject([&](GameObject& root) {
        // `/Item#2` is the second root of that name, in the order the world visits its roots.
        if (!found && root.name() == first.name && ++seen == first.index) found = &root;
    });
    Segment next;
    while (found && TakeFirstSegment(rest, next)) found = PickAmong(found->children(), next);
    return found;
}

// A name already in the table gets the new command in place of the old, so registering twice is
// harmless and a built-in can be replaced.
void Script::AddCommand(std::string name, ScriptCommand command) {
    Commands()[std::move(name)] = std::move(command);
}

// Null for an unknown name. Entries of a std::map stay put when others are added, so the pointer
// survives later AddCommand calls.
const ScriptCommand* Script::FindCommand(std::string_view name) {
    auto it = Commands().find(name);
    return it == Commands().end() ? nullptr : &it->second;
}

Script Script::Load(const std::filesystem::path& file) {
    // Only a regular file: a folder would read as an empty script, a device as an endless one.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) throw ScriptError(file.string(), 0, "cannot read the script");
    if (!std::filesystem::is_regular_file(file, ec))
        throw ScriptError(file.string(), 0, "cannot read the script: not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file.string(), 0, "cannot read the script");
    // Read at most one byte past the limit, so a file growing while it is read cannot run away.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail flags, which is the normal case, so
    // only `bad` counts as an error here.
    if (in.bad()) throw ScriptError(file.string(), 0, "cannot read the script");
    text.resize(static_cast<size_t>(in.gcount()));
    // A full buffer means at least one byte too many; a script of exactly the limit passes.
    if (text.size() > kMaxScriptBytes) {
        throw ScriptError(file.string(), 0,
                          "the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes");
    }
    return Parse(text, file.string());
}

Script Script::Parse(std::string_view text, std::string name) {
    Script script;
    script.name_ = std::move(name);
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Files with Windows line ends would otherwise carry the `\r` into the last word.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        size_t hash = raw.find('#');
        // A '#' starts a comment only at the start of a word, so `Name#2` stays a path.
        while (hash != std::string_view::npos && hash > 0 && raw[hash - 1] != ' ' && raw[hash - 1] != '\t') {
            hash = raw.find('#', hash + 1);
        }
        std::vector<std::string> words = SplitWords(raw.substr(0, hash));
        if (words.empty()) {
            // Blank and comment lines are counted but not stored, so the numbers in messages match
            // the file.
            if (text.empty()) break;
            continue;
        }
        ScriptLine line{number, words[0], {words.begin() + 1, words.end()}};
        const ScriptCommand* command = FindCommand(line.command);
        if (!command) {
            throw ScriptError(script.name_, number, "unknown command '" + line.command + "'");
        }
        try {
            if (command->validate) command->validate(line);
        } catch (const std::exception& e) {
            // Validators throw plain exceptions that know nothing of the file; the script's name
            // and line are added here.
            throw ScriptError(script.name_, number, e.what());
        }
        script.lines_.push_back(std::move(line));
        if (text.empty()) break;
    }
    return script;
}

ScriptRunner::ScriptRunner(World& world, Script script) : world_(world), script_(std::move(script)) {}

bool ScriptRunner::BeforeFrame() {
    // Runs ahead of the countdown and of new lines, so a release queued by one command arrives
    // before the next command's press.
    if (!nextFrame_.empty()) {
        // Run from a list of their own (an action may ask for the frame after), both lists keeping
        // their room so a warm tap allocates nothing.
        runningNow_.swap(nextFrame_);
        for (auto& action : runningNow_) action();
        // Must be empty before the next swap, or the finished actions would return to `nextFrame_`
        // and run again.
        runningNow_.clear();
    }
    // `wait 0.05` is 3 frames: the call that runs the line returns true with 2 left, the next two
    // calls use those up, and the fourth goes on to the next line.
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    // `quit_` is tested ahead of each line, so once it is set the rest of the script does not run.
    while (!quit_ && next_ < script_.lines().size()) {
        const ScriptLine& line = script_.lines()[next_++];
        // Not null: Parse refused unknown commands, and nothing here takes one out of the table.
        const ScriptCommand* command = Script::FindCommand(line.command);
        int frames = 0;
        try {
            frames = command->run(*this, line);
        } catch (const ScriptError&) {
            // Already carries a file and line, so it passes unchanged instead of being wrapped a
            // second time.
            throw;
        } catch (const std::exception& e) {
            throw ScriptError(script_.name(), line.number, e.what());
        }
        if (frames > 0) {
            // The frame about to be stepped is the first of those asked for.
            framesLeft_ = frames - 1;
            return true;
        }
    }
    // Tells the caller to stop without another step, even if lines that take no frame have just
    // run.
    return false;
}

GameObject& ScriptRunner::ResolveObject(std::string_view path) {
    // A target without a leading `/` is refused, not looked up as a name.
    GameObject* o = path.empty() || path[0] != '/' ? nullptr : FindByScriptPath(world_, path);
    if (!o) throw std::invalid_argument("target '" + std::string(path) + "' resolves to nothing");
    return *o;
}

Vector2 ScriptRunner::ResolvePoint(std::string_view target) {
    size_t comma = target.find(',');
    // A leading `/` marks a path, so an object name may contain a comma. In `10,20,30` the Y part
    // is `20,30`, which fails as a number.
    if (!target.empty() && target[0] != '/' && comma != std::string_view::npos) {
        double x = ParseNumberIn(target.substr(0, comma), "x", -kMaxCoordinate, kMaxCoordinate);
        double y = ParseNumberIn(target.substr(comma + 1), "y", -kMaxCoordinate, kMaxCoordinate);
        return OnScreen(target, {static_cast<float>(x), static_cast<float>(y)});
    }
    if (target.empty() || target[0] != '/') {
        throw std::invalid_argument("target '" + std::string(target) + "' is neither X,Y nor an object path");
    }
    GameObject& o = ResolveObject(target);
    // A `/` path can lead to an inactive object, which cannot be aimed at.
    if (!o.activeInHierarchy())
        throw std::invalid_argument("target '" + std::string(target) + "' is not active");
    for (const auto& component : o.components()) {
        float x, y;
        // The first component that offers a screen point decides; the camera is used only when
        // none does.
        if (component->TryGetScreenPoint(x, y)) return OnScreen(target, InsideMasks(target, o, {x, y}));
    }
    // A scene object (or world-space text) is aimed at where the main camera shows it.
    Camera* camera = Camera::main();
    if (!camera) {
        throw std::invalid_argument("target '" + std::string(target) +
                                    "' is a scene object and there is no main camera to see it");
    }
    Vector3 p = camera->WorldToScreenPoint(o.position());
    // A negative z is behind the camera, where x and y would not be a place the object is seen.
    if (p.z < 0)
        throw std::invalid_argument("target '" + std::string(target) + "' is behind the main camera");
    return OnScreen(target, {p.x, p.y});
}

Vector2 ScriptRunner::OnScreen(std::string_view target, Vector2 point) {
    // The edges count as on the screen: with a width of 800, x may be 0 to 800. A NaN fails the
    // comparisons and is refused too.
    if (point.x >= 0 && point.y >= 0 && point.x <= static_cast<float>(Screen::width()) &&
        point.y <= static_cast<float>(Screen::height())) {
        return point;
    }
    std::string where;
    AppendJsonNumber(where, point.x);
    where += ',';
    AppendJsonNumber(where, point.y);
    throw std::invalid_argument("target '" + std::string(target) + "' is off the screen, at " + where +
                                " of a " + std::to_string(Screen::width()) + "x" +
                                std::to_string(Screen::height()) + " screen");
}

Vector2 ScriptRunner::InsideMasks(std::string_view target, const GameObject& o, Vector2 point) {
    // Starts at the parent, so a mask on the object itself is not considered. The walk goes up to
    // the root, so with nested masks the point has to lie inside every one.
    for (const GameObject* at = o.parent(); at; at = at->parent()) {
        auto* rect = at->GetComponent<RectTransform>();
        if (!rect || !at->GetComponent<RectMask>() || rect->ScreenRect().Contains(point)) continue;
        throw std::invalid_argument("target '" + std::string(target) + "' is out of view, outside " +
                                    at->Path());
    }
    return point;
}

}  // namespace engine
