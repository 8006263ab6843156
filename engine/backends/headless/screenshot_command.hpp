#pragma once
// The `screenshot FILE` script command: draws the current frame (as the last step left the world)
// and writes it to FILE as a PNG, creating its folder. Works without a display: the drawing goes
// through SDL's software renderer on an offscreen surface, in the window as headless. A file that
// cannot be written stops the script with a message naming it and the line.
namespace engine {

// Adds the command for every script loaded afterwards; call once at start-up (idempotent).
void RegisterScreenshotCommand();

}  // namespace engine
