// Every trace line is JSON whatever bytes it carries, and a trace that cannot be written says so.
#include "engine/trace/trace.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

namespace engine {
namespace {

TEST(TraceText, EveryStringBecomesValidJsonAndValidUtf8IsKept) {
    struct Case {
        std::string in;
        std::string out;  // the decoded JSON string
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"quote\" back\\ nl\n tab\t nul" + std::string(1, '\0'),
         "quote\" back\\ nl\n tab\t nul" + std::string(1, '\0')},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xab", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xab"},
        {"\xff start", "\xef\xbf\xbd start"},                      // a stored file's first byte
        {"caf\xe9", "caf\xef\xbf\xbd"},                            // Latin-1
        {"\xc3", "\xef\xbf\xbd"},                                  // cut short at the end
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong '/'
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // past U+10FFFF
        {"\x80\xbf", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // stray continuation bytes
    };
    for (const Case& c : cases) {
        std::string json;
        AppendJsonString(json, c.in);
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(json)) << json;
        EXPECT_EQ(parsed.get<std::string>(), c.out) << json;
    }
}

// A stream whose writes fail, as a full disk's do.
class FullDisk : public std::streambuf {
protected:
    int_type overflow(int_type) override {
        errno = ENOSPC;
        return traits_type::eof();
    }
    std::streamsize xsputn(const char*, std::streamsize) override {
        errno = ENOSPC;
        return 0;
    }
};

TEST(TraceOutput, AWriteFailureTurnsTheTraceOffAndIsReportedOnce) {
    FullDisk disk;
    std::ostream out(&disk);
    int calls = 0;
    Trace::SetOutput(&out);
    Trace::OnWriteFailure([&] { ++calls; });
    { Trace::Event("scene").Field("name", "Home"); }
    { Trace::Event("scene").Field("name", "Play"); }
    EXPECT_TRUE(Trace::Failed());
    EXPECT_FALSE(Trace::On());
    EXPECT_EQ(Trace::Failure(), std::strerror(ENOSPC));
    EXPECT_EQ(calls, 1);

    std::ostringstream good;
    Trace::SetOutput(&good);
    EXPECT_FALSE(Trace::Failed());
    { Trace::Event("scene").Field("name", "Home"); }
    EXPECT_NE(good.str().find("\"Home\""), std::string::npos);
    Trace::OnWriteFailure(nullptr);
    Trace::SetOutput(nullptr);
}

}  // namespace
}  // namespace engine
