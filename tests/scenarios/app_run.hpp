#pragma once
// Runs the volleytone binary headless with a script, as a player's automation would, and reads
// back its exit code, its error output and its trace.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {

struct RunResult {
    int exitCode = -1;
    std::string errors;
    std::vector<nlohmann::json> trace;

    // Every trace event with this name, in order.
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace) {
            if (e.value("event", "") == name) out.push_back(e);
        }
        return out;
    }
    // Every trace event with this name whose fields include all of `match`, in order.
    std::vector<nlohmann::json> Events(const std::string& name, const nlohmann::json& match) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : Events(name)) {
            bool all = true;
            for (auto& [k, v] : match.items()) all = all && e.contains(k) && e[k] == v;
            if (all) out.push_back(e);
        }
        return out;
    }
};

// A scratch folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-scenario-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A shell command's exit code and what it wrote on its standard output (2>&1 in the command adds
// its errors), read as it comes.
struct CommandRun {
    int exitCode = -1;
    std::string output;
};

inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// Runs the app with `script` and extra options, in `dir` (script, trace and errors live there).
// The simulated ad networks fill nothing unless `options` pass their own --ads-fill, so flows that
// are not about ads are not interrupted by one.
inline RunResult RunApp(const std::filesystem::path& dir, const std::string& script,
                        const std::string& options = "", const std::string& scriptName = "script.txt",
                        const std::string& prefix = "") {
    std::string adsFill = options.find("--ads-fill") == std::string::npos ? " --ads-fill none" : "";
    std::filesystem::path scriptFile = dir / scriptName, traceFile = dir / "trace.jsonl",
                          errFile = dir / "errors.txt";
    std::ofstream(scriptFile) << script;
    std::string command = prefix + Quote(VT_APP_BINARY) + " --headless --script " +
                          Quote(scriptFile.string()) + " --trace " + Quote(traceFile.string()) + adsFill +
                          " " + options + " 2>" + Quote(errFile.string()) + " >/dev/null";
    int status = std::system(command.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream errText;
    errText << err.rdbuf();
    result.errors = errText.str();
    std::ifstream trace(traceFile);
    for (std::string line; std::getline(trace, line);) {
        if (!line.empty()) result.trace.push_back(nlohmann::json::parse(line));
    }
    return result;
}

// RunApp for a run that might hang: SIGKILLed after `seconds` (exit code 137), so a hang fails
// the test instead of stalling the suite.
inline RunResult RunAppWithin(int seconds, const std::filesystem::path& dir, const std::string& script,
                              const std::string& options = "") {
    return RunApp(dir, script, options, "script.txt", "timeout -s KILL " + std::to_string(seconds) + " ");
}

}  // namespace scenario
