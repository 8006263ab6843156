#pragma once
// Headless scripts: one command a line, `#` starts a comment.
//
//   wait SECONDS | frames N | tap TARGET | press TARGET | move TARGET | release
//   drag FROM TO SECONDS | accel X Y Z | shake | focus on|off | timescale X | dump TARGET | quit
//
// Pointer commands each take a frame: `tap` presses on one and releases on the next, `press`,
// `move` and `release` a frame each, and `drag` presses at FROM, moves a step a frame for SECONDS
// (at least one frame) to TO, and releases there on the frame after.
//
// Numbers have ranges, and a number outside them is a bad line: wait 0 to 86400 seconds, frames
// 0 to 5184000, timescale 0 to 100, accel -100 to 100 g, drag 0 to 60 seconds, X,Y within a million
// pixels; a pointer target off the screen is a bad line when it runs.
//
// TARGET is `X,Y` in screen pixels (origin bottom left) or an object path: `/`-separated names
// from a root (`/Canvas/StartView/List`), `Name#k` picking the k-th sibling of that name (k from 1),
// and a leading `//` matching the first active object whose path ends with the given names.
// Other parts of the app add commands with Script::AddCommand (screenshots, ad network controls).
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_error.hpp"
#include "engine/core/world.hpp"
#include "engine/math/vector.hpp"

namespace engine {

// A problem with the script: names the file, line and what is wrong.
class ScriptError : public InputError {
public:
    using InputError::InputError;
};

struct ScriptLine {
    int number = 0;  // 1-based line in the file
    std::string command;
    std::vector<std::string> args;
};

class ScriptRunner;

// A command's implementation: validates its arguments at load time (throw std::invalid_argument
// with the problem) and runs at its turn, returning how many frames to step before the next command.
struct ScriptCommand {
    std::function<void(const ScriptLine&)> validate;
    std::function<int(ScriptRunner&, const ScriptLine&)> run;
};

class Script {
public:
    // The largest script file read, in bytes.
    static constexpr size_t kMaxScriptBytes = 1 << 20;
    // Reads and checks a script file (a regular file of at most kMaxScriptBytes); throws ScriptError
    // naming the file and line.
    static Script Load(const std::filesystem::path& file);
    // Parses script text; `name` stands for the file in messages.
    static Script Parse(std::string_view text, std::string name);

    // Registers (or replaces) a command for every script loaded afterwards.
    static void AddCommand(std::string name, ScriptCommand command);
    static const ScriptCommand* FindCommand(std::string_view name);

    const std::string& name() const { return name_; }
    const std::vector<ScriptLine>& lines() const { return lines_; }

private:
    std::string name_;
    std::vector<ScriptLine> lines_;
};

// Executes a script against a world, a command at a time, between frames.
class ScriptRunner {
public:
    ScriptRunner(World& world, Script script);

    // Runs commands due before the next frame; returns false once the script is over (ended or quit).
    // Throws ScriptError for a command that fails (a target that resolves to nothing...).
    bool BeforeFrame();
    bool quitRequested() const { return quit_; }

    // --- for command implementations ---
    World& world() { return world_; }
    // Resolves a TARGET to a screen point: a widget's centre, or where the main camera shows a
    // scene object. Throws std::invalid_argument with the problem, also for a point off the screen
    // or a widget scrolled out of its mask's view.
    Vector2 ResolvePoint(std::string_view target);
    // Resolves an object path; throws std::invalid_argument when nothing matches.
    GameObject& ResolveObject(std::string_view path);
    void RequestQuit() { quit_ = true; }
    // Runs `action` at the start of the next frame (before its commands), e.g. a release after a tap.
    void AtNextFrame(std::function<void()> action) { nextFrame_.push_back(std::move(action)); }

private:
    // `point`, or std::invalid_argument naming `target` when it lies off the screen.
    static Vector2 OnScreen(std::string_view target, Vector2 point);
    // `point`, or std::invalid_argument when a RectMask above `o` hides it.
    static Vector2 InsideMasks(std::string_view target, const GameObject& o, Vector2 point);

    World& world_;
    Script script_;
    size_t next_ = 0;
    int framesLeft_ = 0;
    bool quit_ = false;
    std::vector<std::function<void()>> nextFrame_, runningNow_;
};

// Finds an object by a script path (see the file comment), or null.
GameObject* FindByScriptPath(World& world, std::string_view path);

}  // namespace engine
