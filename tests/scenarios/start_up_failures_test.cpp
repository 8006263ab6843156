// Starting without what the game needs to be seen (a display that answers, its assets): the app
// says what is wrong and stops, or runs headless and says so; it never runs on unseen and silent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

// The environment a run starts in: no display unless one is named, no video driver chosen.
std::string Environment(const std::string& display) {
    std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    return display.empty() ? env : env + " DISPLAY=" + Quote(display);
}

// Runs the app (without --headless) to its end in `dir` and returns its exit code and errors.
std::pair<int, std::string> RunWindowed(const TempDir& dir, const std::string& display,
                                        const std::string& options) {
    std::filesystem::path script = dir.path() / "script.txt", errors = dir.path() / "errors.txt";
    std::ofstream(script) << "frames 2\nquit\n";
    std::string command = Environment(display) + " " + Quote(VT_APP_BINARY) + " --script " +
                          Quote(script.string()) + " --data-dir " + Quote((dir.path() / "data").string()) +
                          " " + options + " >/dev/null 2>" + Quote(errors.string());
    int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(StartUpFailures, EachSaysWhatIsWrongAndStopsOrRunsHeadlessAndSaysSo) {
    TempDir empty;  // a folder, but not the game's assets
    struct Case {
        const char* what;
        std::string display;
        std::string options;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {"a display with no server", ":9875", "", 2,
         "no window on DISPLAY=':9875': no display answers (SDL found only its"},
        {"no display at all", "", "", 0,
         "no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless"},
        {"an asset root that is missing", "", "--asset-root " + Quote((empty.path() / "none").string()), 2,
         "the asset root '" + (empty.path() / "none").string() + "' is not a folder"},
        {"an asset root without the game's assets", "", "--asset-root " + Quote(empty.path().string()), 2,
         "the asset root '" + empty.path().string() + "' holds no game assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto [code, errors] = RunWindowed(dir, c.display, c.options);
        EXPECT_EQ(code, c.exitCode) << errors;
        EXPECT_NE(errors.find("volleytone: " + c.says), std::string::npos) << errors;
    }
}

// With no display and no script the app runs headless until stopped, and says so first.
TEST(StartUpFailures, NoDisplayAndNoScriptSaysItRunsHeadlessUntilStopped) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::string command = Environment("") + " " + Quote(VT_APP_BINARY) + " --data-dir " +
                          Quote((dir.path() / "data").string()) + " >/dev/null";
    std::string shell = "exec " + command;  // made before the fork: the child only execs
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setpgid(0, 0);  // its own group, so the stop reaches the app behind the shell
        execl("/bin/sh", "sh", "-c", shell.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* errors = fdopen(pipeFds[0], "r");
    std::string first;
    char line[512];
    if (std::fgets(line, sizeof line, errors)) first = line;  // waits for the app's first word
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(errors);
    EXPECT_EQ(first,
              "volleytone: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless with no "
              "script, until SIGINT or SIGTERM\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // SIGTERM quits through the quit steps
}

}  // namespace
}  // namespace scenario
