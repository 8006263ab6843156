#pragma once
// The master volume: one value that scales everything the run plays. The sound backend applies it
// to its mix; the engine itself only keeps it, in the run context. Main thread only.

namespace engine {

class AudioListener {
public:
    // Sets the master volume, 0 (silent) to 1 (full); values outside are clamped, NaN counts as 0.
    static void SetVolume(float volume);
    // The master volume, 0..1; 1 until set in this run.
    static float volume();
};

}  // namespace engine
