#pragma once
// The engine the game runs on: objects and components with their lifecycle, scenes, time,
// routines, the asset store, the preferences store, UI, tweens, what is drawn and played (not
// how), input, physics, the phone's services, and the trace. It includes nothing of the layers
// above it; the backends (engine/backends/) sit on it. docs/ARCHITECTURE.md has the whole map.
//
// Errors, one way for each kind:
// - Reading or writing the outside world (a sound's header, a picture, a screenshot) returns a
//   Status or a Result<T> (engine/core/status.hpp). Both are [[nodiscard]]; the message names the
//   file and what is wrong. The preferences store goes on after a failed write: it logs it at
//   error level, keeps the value in memory and says so in its bool result, so a caller need not
//   check it; local notifications refuse a schedule they cannot store (NotificationError), and
//   change nothing. Each store's header states every outcome.
// - Loading an asset (a clip, a picture, a text, a data asset) that is missing, unreadable or
//   malformed logs one error naming the path and the cause and gives an empty handle, as the
//   platform's asset loading does; whoever asked goes on without it.
// - A parser of outside input (a data asset's fields, an asset path, a script line) throws an
//   InputError (engine/core/input_error.hpp) or a type derived from it, naming the file and line.
// - A programmer error (a broken precondition, no world made yet) goes through VT_CHECK
//   (engine/core/check.hpp) and throws CheckFailure, a std::logic_error.
// - Whatever a component's step throws is caught by the frame loop, logged at error level naming
//   the component, the step and the object, and the frame goes on. Nothing else is swallowed
//   unless its header says so.
#include "engine/core/check.hpp"
#include "engine/core/input_error.hpp"
#include "engine/core/status.hpp"
