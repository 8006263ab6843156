// The README as a reader uses it: every example script runs as written, the trace table names
// every event a run writes, each once, and what it points to lies inside the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

std::string ReadReadme() {
    std::ifstream in(std::filesystem::path(VT_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What `row` captures first in each line of the section headed `heading` ("## The trace"), in order.
std::vector<std::string> RowKeys(const std::string& readme, const std::string& heading,
                                 const std::regex& row) {
    std::vector<std::string> keys;
    size_t start = readme.find("\n" + heading + "\n");
    if (start == std::string::npos) return keys;
    size_t end = readme.find("\n## ", start + 1);
    std::istringstream lines(readme.substr(start, end - start));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) keys.push_back(m[1]);
    }
    return keys;
}

// The first cell of each row of the table under "## The trace", by how often it appears.
std::map<std::string, int> TraceTableEvents(const std::string& readme) {
    std::map<std::string, int> events;
    for (const std::string& event : RowKeys(readme, "## The trace", std::regex(R"(^\| `([a-z_]+)` \|)")))
        ++events[event];
    return events;
}

// The script commands of the table under "## Headless scripts": the first word of each row.
std::set<std::string> ScriptCommands(const std::string& readme) {
    std::vector<std::string> commands =
        RowKeys(readme, "## Headless scripts", std::regex(R"(^\| `([a-z-]+))"));
    return {commands.begin(), commands.end()};
}

// The fenced blocks of the README whose every line is a script command or a comment: the
// example scripts a reader copies.
std::vector<std::string> ExampleScripts(const std::string& readme) {
    std::set<std::string> commands = ScriptCommands(readme);
    std::vector<std::string> scripts;
    std::istringstream lines(readme);
    bool inside = false, script = true;
    std::string block;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("```")) {
            if (inside && script && !block.empty()) scripts.push_back(block);
            inside = !inside;
            script = true;
            block.clear();
            continue;
        }
        if (!inside) continue;
        block += line + "\n";
        std::istringstream words(line);
        std::string first;
        if (words >> first && !first.starts_with("#") && !commands.count(first)) script = false;
    }
    return scripts;
}

// Each example script, run as a reader would on a fresh machine: from an empty working folder,
// with no stored data and only the options that pick the script (and a trace to look at, which
// changes nothing). The run ends 0 and writes the screenshots the script names.
TEST(Readme, EveryExampleScriptRunsAsWrittenWithTheDefaultOptions) {
    std::string readme = ReadReadme();
    ASSERT_GT(ScriptCommands(readme).size(), 10u);
    std::vector<std::string> scripts = ExampleScripts(readme);
    ASSERT_FALSE(scripts.empty()) << "the README shows no example script";
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        TempDir dir;
        std::filesystem::path work = dir.path() / "work", home = dir.path() / "home";
        std::filesystem::create_directories(work);
        std::ofstream(work / "example.txt") << script;
        std::string command =
            "cd " + Quote(work.string()) +
            " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME=" + Quote(home.string()) + " " +
            Quote(VT_APP_BINARY) + " --script example.txt --trace trace.jsonl 2>errors.txt >/dev/null";
        int status = std::system(command.c_str());
        std::ifstream errors(work / "errors.txt");
        std::stringstream errorText;
        errorText << errors.rdbuf();
        ASSERT_TRUE(WIFEXITED(status)) << errorText.str();
        EXPECT_EQ(WEXITSTATUS(status), 0) << errorText.str();

        std::ifstream trace(work / "trace.jsonl");
        std::vector<nlohmann::json> events;
        for (std::string line; std::getline(trace, line);) events.push_back(nlohmann::json::parse(line));
        std::regex screenshot(R"(^screenshot\s+(\S+))");
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, screenshot)) {
                EXPECT_TRUE(std::filesystem::exists(work / m[1].str())) << m[1] << " was not written";
            }
        }
        // What the example says it does, it does: the taps on the play area are shots.
        int taps = 0, shots = 0;
        for (size_t at = script.find("tap //WeaponArea"); at != std::string::npos;
             at = script.find("tap //WeaponArea", at + 1))
            ++taps;
        for (const auto& e : events) shots += e.value("event", "") == "topic" && e["name"] == "OnFire";
        EXPECT_EQ(shots, taps) << "each of the example's taps on the play area is a shot";
    }
}

// The option names in `text`: the first word of each line that starts (after spaces) with "--".
std::set<std::string> OptionNames(const std::string& text) {
    std::set<std::string> names;
    std::istringstream lines(text);
    std::regex option(R"(^\s*(--[a-z-]+))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option)) names.insert(m[1]);
    }
    return names;
}

TEST(Readme, TheOptionsItListsAreTheOnesTheAppTakes) {
    std::string readme = ReadReadme();
    size_t section = readme.find("\n## Options\n");
    ASSERT_NE(section, std::string::npos);
    size_t open = readme.find("```", section);
    size_t close = readme.find("```", open + 3);
    ASSERT_NE(close, std::string::npos);
    std::set<std::string> listed = OptionNames(readme.substr(open + 3, close - open - 3));
    ASSERT_GT(listed.size(), 10u);

    TempDir dir;
    std::filesystem::path help = dir.path() / "help.txt";
    int status = std::system((Quote(VT_APP_BINARY) + " --help >" + Quote(help.string()) + " 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(help);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(listed, OptionNames(text.str())) << text.str();
}

// Scripts and tools the prose names by their path (`fuzz/run`, `./test`) are there, and a named
// file is one that runs.
TEST(Readme, TheScriptsItNamesAreInTheRepositoryAndRun) {
    std::string readme = ReadReadme();
    std::string prose = std::regex_replace(readme, std::regex("```[^`]*```"), "");
    std::regex span("`([^`]+)`");
    int named = 0;
    for (auto it = std::sregex_iterator(prose.begin(), prose.end(), span); it != std::sregex_iterator();
         ++it) {
        std::string word = (*it)[1].str().substr(0, (*it)[1].str().find(' '));
        // Paths in the repository only: not generated folders, placeholders, globs or addresses.
        if (word.find('/') == std::string::npos || word.starts_with("build/") || word.starts_with("out/") ||
            word.starts_with("/") || word.starts_with("~") || word.starts_with("-") ||
            word.find_first_of("*:<") != std::string::npos ||
            std::regex_search(word, std::regex("[A-Z]{3,}")))
            continue;
        std::filesystem::path path = std::filesystem::path(VT_SOURCE_DIR) / word;
        EXPECT_TRUE(std::filesystem::exists(path)) << word;
        if (std::filesystem::is_regular_file(path)) {
            ++named;
            auto perms = std::filesystem::status(path).permissions();
            EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none) << word;
        }
    }
    EXPECT_GE(named, 3);
}

TEST(Readme, TheTraceTableListsEveryEventARunWritesEachOnce) {
    std::string readme = ReadReadme();
    ASSERT_FALSE(readme.empty());
    std::map<std::string, int> listed = TraceTableEvents(readme);
    ASSERT_GT(listed.size(), 10u);
    for (const auto& [event, count] : listed)
        EXPECT_EQ(count, 1) << "`" << event << "` is listed " << count << " times";

    TempDir dir;
    RunResult r = RunApp(dir.path(),
                         "wait 8\n"
                         "tap //Content/viper9\n"
                         "wait 1\n"
                         "tap 540,1170\n"
                         "wait 0.5\n"
                         "focus off\n"
                         "focus on\n"
                         "dump //GameController\n"
                         "screenshot " +
                             (dir.path() / "shot.png").string() +
                             "\n"
                             "quit\n",
                         "--data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::set<std::string> written;
    for (const auto& e : r.trace) written.insert(e["event"].get<std::string>());
    EXPECT_GT(written.size(), 10u);
    for (const std::string& event : written)
        EXPECT_TRUE(listed.count(event)) << "`" << event << "` is not in the table";
}

// The cells of a table row: split at each `|` that is not escaped as `\|`, without the outer ones.
std::vector<std::string> TableCells(const std::string& row) {
    std::vector<std::string> cells{""};
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cells.back() += "\\|";
            ++i;
        } else if (row[i] == '|') {
            cells.emplace_back();
        } else {
            cells.back() += row[i];
        }
    }
    if (cells.back().find_first_not_of(" \t") == std::string::npos) cells.pop_back();
    return cells;
}

// A Markdown viewer draws a table only when its delimiter row has as many cells as its header,
// and drops the cells of a body row past the header's.
TEST(Readme, EveryTableHasAsManyColumnsInEachRowAsInItsHeader) {
    std::istringstream lines(ReadReadme());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    const std::regex delimiter(R"(^\|(\s*:?-+:?\s*\|)+\s*$)");
    int tables = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (!std::regex_match(rows[i], delimiter) || !rows[i - 1].starts_with("|")) continue;
        ++tables;
        const size_t columns = TableCells(rows[i - 1]).size();
        EXPECT_EQ(TableCells(rows[i]).size(), columns) << "the delimiter row under: " << rows[i - 1];
        for (size_t k = i + 1; k < rows.size() && rows[k].starts_with("|"); ++k)
            EXPECT_LE(TableCells(rows[k]).size(), columns) << "a row wider than its header: " << rows[k];
    }
    EXPECT_GT(tables, 2);
}

TEST(Readme, WhatItPointsToLiesInsideTheRepository) {
    std::string readme = ReadReadme();
    std::regex link(R"(\]\(([^)]+)\))");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator();
         ++it) {
        std::string target = (*it)[1];
        if (target.starts_with("#")) continue;
        EXPECT_EQ(target.find("://"), std::string::npos) << target;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VT_SOURCE_DIR) / target)) << target;
    }
    EXPECT_EQ(readme.find("../"), std::string::npos) << "a path that leaves the repository";
}

}  // namespace
}  // namespace scenario
