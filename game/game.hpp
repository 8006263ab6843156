#pragma once
// The game itself: a folder per subsystem (managers, views, dialogs, weapons and how they fire,
// the weapon table, the stored player data, ads and analytics as the game drives them). It sits
// on the sdk and the engine; content/ builds its scenes and templates.
//
// Errors:
// - The outside world failing is not a fault of the game: a write the preferences store could
//   not make, an ad that does not fill, a service offline are logged or answered by the layer
//   below, and play goes on. Where a behaviour swallows an error on purpose it says so there.
//   Every write of the player's data hands the store's answer to RefusedWrites::Report
//   (data/refused_writes.hpp), which names what was not stored and where, once a run.
// - Data the game reads: a bad weapon table throws TableImportError (an engine::InputError) naming
//   line and column while it loads; a stored document that cannot be read is named in a warning
//   and kept aside, and the game starts from defaults (DataBaseModel).
// - Broken wiring (a manager, template or component the scene was built without) is a programmer
//   error: a std::logic_error, thrown with VT_CHECK (engine/core/check.hpp) in new code, which the
//   frame loop logs naming the component and the object.
#include "engine/engine.hpp"
