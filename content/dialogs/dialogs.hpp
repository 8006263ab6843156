#pragma once
// The dialog templates, registered at "Dialog/<name>".
#include "engine/core/game_object.hpp"
#include "game/dialog/base/base_dialog.hpp"

namespace content {

// A dialog's frame: `root` stretched over the dialog parent with a dimming backdrop, and the
// panel "BaseDialogAnimation" (`size` canvas units, centred) that pops in and out, with `title`
// across its top. Returns the panel's animation; the dialog's widgets go on its object.
Varnexa::BaseDialogAnimation& DialogFrame(engine::GameObject& root, const char* title, engine::Vector2 size);

void BuildDialogSetting(engine::GameObject& root);
void BuildDialogRate(engine::GameObject& root);
void BuildDialogInfor(engine::GameObject& root);
void BuildDialogExit(engine::GameObject& root);
void BuildDialogGiftWeapon(engine::GameObject& root);

// Registers every dialog template.
void RegisterDialogTemplates();

}  // namespace content
