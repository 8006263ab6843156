// Where the floating notice shows: clear of the title and of every button of the top row, over the
// whole of its drift, on the home list and on the weapon screen, on a phone and a tablet.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/scenarios/app_run.hpp"

namespace scenario {
namespace {

struct Box {
    double x, y, w, h;
};
Box BoxOf(const nlohmann::json& dump) {
    const auto& r = dump.at("rect");
    return {r[0], r[1], r[2], r[3]};
}
bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5 && a.y < b.y + b.h - 0.5 && b.y < a.y + a.h - 0.5;
}

// The notice as it starts and as it ends its drift, then the top row's controls of `screen`.
std::string DumpNoticeAndTopRow(const std::string& screen, std::initializer_list<const char*> controls) {
    std::string script = "frames 2\ndump //Notices/FloatingText\nwait 2.3\ndump //Notices/FloatingText\n";
    for (const char* name : controls) script += "dump //" + screen + "(Clone)/SafeArea/" + name + "\n";
    return script;
}

class NoticePlace : public ::testing::TestWithParam<const char*> {};

TEST_P(NoticePlace, TheNoticeNeverCoversTheTitleOrATopButton) {
    TempDir dir;
    // A locked weapon and a locked skin, with no rewarded ad to show: the two notices.
    std::string script = "ads fill app_open no\nwait 7\ntap //Content/wasp\n" +
                         DumpNoticeAndTopRow("StartView", {"Title", "BtnSetting"}) +
                         "wait 1\ntap //Content/viper9\nwait 1.5\ntap //SkinDock/Options/Skin#1\n" +
                         DumpNoticeAndTopRow("PlayView", {"BtnBack", "BtnHide", "BtnInfor", "BtnSetting",
                                                          "LightDock", "BackgroundDock"}) +
                         "quit\n";
    RunResult r = RunApp(
        dir.path(), script,
        std::string("--screen ") + GetParam() + " --data-dir " + Quote((dir.path() / "data").string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    std::vector<Box> notices;
    int checked = 0;
    for (const auto& e : r.Events("dump")) {
        std::string path = e["path"];
        if (!e.value("active", false) || !e.contains("rect")) continue;
        if (path.find("FloatingText") != std::string::npos) {
            if (notices.size() == 2) notices.clear();  // the second screen's notice
            notices.push_back(BoxOf(e));
            continue;
        }
        ASSERT_EQ(notices.size(), 2u) << "the notice was not up before " << path;
        for (const Box& notice : notices) {
            EXPECT_FALSE(Overlap(notice, BoxOf(e))) << "the notice over " << path << " at y " << notice.y;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 8) << "too few controls on screen to check against";
}

INSTANTIATE_TEST_SUITE_P(Shapes, NoticePlace, ::testing::Values("1080x2340", "1536x2048"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return "Screen" + std::string(info.param);
                         });

}  // namespace
}  // namespace scenario
