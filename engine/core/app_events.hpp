#pragma once
// What the platform says of the application as a whole: focus gained or lost, and quit. Each is
// handed to the components in creation order (focus to the enabled ones, quit once to every one
// that woke) and recorded in the trace. Main thread only.
#include <vector>

namespace engine {

class Component;

class AppEvents {
public:
    void ReportFocus(bool focused, const std::vector<Component*>& components);
    // Runs every OnApplicationQuit once, however often it is called.
    void Quit(const std::vector<Component*>& components);

    bool focused() const { return focused_; }
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

private:
    bool focused_ = true;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace engine
