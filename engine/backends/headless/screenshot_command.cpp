/*
 * Plugs picture taking into the script language: the argument count is settled while a script
 * loads, and the drawing happens when its line runs, where a failed write is thrown as a plain
 * exception for the runner to label with script and line.
 */
#include "engine/backends/headless/screenshot_command.hpp"

#include <stdexcept>

#include "engine/backends/headless/script.hpp"
#include "engine/backends/sdl_draw/offscreen_frame.hpp"
#include "engine/trace/trace.hpp"

namespace engine {

void RegisterScreenshotCommand() {
    Script::AddCommand("screenshot",
                       {[](const ScriptLine& line) {
                            if (line.args.size() != 1) {
                                throw std::invalid_argument("'screenshot' takes one argument, a file");
                            }
                        },
                        [](ScriptRunner& runner, const ScriptLine& line) {
                            if (Status written = WriteScreenshot(runner.world(), line.args[0]); !written) {
                                throw std::invalid_argument(written.message());
                            }
                            if (Trace::On()) Trace::Event("screenshot").Field("file", line.args[0]);
                            // Zero frames: the next line runs before the world steps again.
                            return 0;
                        }});
}

}  // namespace engine
