#pragma once
// The app's authored content: scenes and templates, registered with the engine by name and path.

namespace content {

// Registers every template of the app with the engine's template registry (idempotent).
void RegisterTemplates();

}  // namespace content
