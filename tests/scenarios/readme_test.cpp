// The README as a reader uses it: the trace table names every event a run writes, each once, and
// what it points to lies inside the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

std::string ReadReadme() {
    std::ifstream in(std::filesystem::path(VT_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first cell of each row of the table under "## The trace", by how often it appears.
std::map<std::string, int> TraceTableEvents(const std::string& readme) {
    std::map<std::string, int> events;
    size_t start = readme.find("\n## The trace\n");
    size_t end = readme.find("\n## ", start + 1);
    std::istringstream lines(readme.substr(start, end - start));
    std::regex row(R"(^\| `([a-z_]+)` \|)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) ++events[m[1]];
    }
    return events;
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
