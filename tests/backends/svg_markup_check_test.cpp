// The strict markup check the browser build puts before its forgiving rasteriser: every shipped
// picture passes, and no document cut short anywhere does; broken markup is named with its place.
#include "engine/backends/sdl_draw/svg_markup_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Binary mode keeps the bytes as stored, so cut lengths count real file bytes. A file that cannot
// be opened gives an empty string, which the markup check reports as having no svg element.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SvgMarkupCheck, ShippedPicturesPassAndNoneCutShortDoes) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VT_SOURCE_DIR "/assets")) {
        if (entry.path().extension() != ".svg") continue;
        ++pictures;
        std::string svg = ReadAll(entry.path());
        EXPECT_EQ(SvgMarkupProblem(svg), "") << entry.path();
        // Cut at every length up to the end of the root's closing tag: each one is refused.
        size_t whole = svg.rfind('>');
        // The step grows with the cut: one byte below 64, two from 64, 17 at 1024. Long files are
        // therefore sampled, with the densest cuts at the start, and the loop stays short. The
        // bound leaves out the last '>' itself, because a cut after it would be a complete
        // document.
        for (size_t cut = 0; cut < whole; cut += 1 + cut / 64) {
            EXPECT_NE(SvgMarkupProblem(std::string_view(svg).substr(0, cut)), "")
                << entry.path() << " cut to " << cut << " bytes";
        }
    }
    // A wrong asset path or a changed extension would otherwise let the loop pass without checking
    // much.
    EXPECT_GT(pictures, 50);
}

TEST(SvgMarkupCheck, BrokenMarkupIsNamed) {
    struct Case {
        std::string svg;
        std::string problem;  // a part of the message; empty: the document is sound
    };
    // The sound rows cover a declaration, a byte order mark, CDATA, comments around the root, and
    // names that differ only by prefix, which are not duplicates. A repeated attribute is placed
    // at its second appearance: in the stop row the first offset starts at byte 11 and the second
    // at 29. The zero byte row passes its length, 12, because a plain C string would end at that
    // byte.
    const Case cases[] = {
        {"<?xml version='1.0'?>\n<!-- a picture -->\n<svg width='2' height='2'><g><rect/></g></svg>\n", ""},
        {"\xEF\xBB\xBF<svg><text><![CDATA[a < b]]></text></svg><!-- after -->", ""},
        {"", "no <svg> element"},
        {"<html/>", "the root element is <html>, not <svg>"},
        {"<svg></svg><svg/>", "a second root element"},
        {"<svg><g></svg>", "</svg> closes <g>"},
        {"<svg></g></svg>", "</g> closes <svg>"},
        {"<svg><rect width=2/></svg>", "attribute 'width' is not quoted"},
        {"<svg><rect width='2/></svg>", "attribute 'width' is not closed"},
        {"<svg><rect width/></svg>", "attribute 'width' has no value"},
        {"<svg><rect a='<'/></svg>", "a '<' in attribute 'a'"},
        {"<svg><rect a='1'b='2'/></svg>", "attributes run together"},
        {"<svg><stop offset='0' id='s' offset='1'/></svg>",
         "at byte 29: attribute 'offset' appears twice in <stop>"},
        {"<svg width='1' height='1' width='2'><g/></svg>", "attribute 'width' appears twice in <svg>"},
        {"<svg><g fill='red' fill:x='1' x:fill='2'></g></svg>", ""},
        {"<!DOCTYPE svg [<!ENTITY a 'aaaa'>]><svg>&a;</svg>", "a DOCTYPE"},
        {"<svg><!-- open", "the document ends inside a comment"},
        {"<svg><rect", "the document ends inside <rect>"},
        {"<svg>text", "the document ends inside <svg>"},
        {"<svg/>text", "text outside the root element"},
        {std::string("<svg>\0</svg>", 12), "a zero byte"},
        {"<svg>" +
             [] {
                 std::string deep;
                 // Together with the root this opens kMaxSvgNesting + 1 elements. None is closed,
                 // so the depth has to be reported before the end of the text is reached, or the
                 // message would be about an unfinished document.
                 for (int i = 0; i < kMaxSvgNesting; ++i) deep += "<g>";
                 return deep;
             }(),
         "elements nest too deep"},
    };
    for (const Case& c : cases) {
        std::string problem = SvgMarkupProblem(c.svg);
        // An empty expectation needs its own branch, since find with an empty string succeeds on
        // any message and would hide a false alarm.
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "") << c.svg;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.svg << " gave: " << problem;
        }
    }
    // Here the full message is compared. The text is 10 bytes long, so the place named is its end
    // and not the start of the unfinished tag at byte 5.
    EXPECT_EQ(SvgMarkupProblem("<svg><rect"), "bad SVG markup at byte 10: the document ends inside <rect>");
}

// Siblings outside the chosen layer are dropped, but ancestors stay because their attributes, such
// as the translate around action, decide where the layer is drawn. The defs block and the title
// beside the layer are kept as well.
TEST(SvgMarkupCheck, ALayerDocumentKeepsTheLayerItsAncestorsAndWhatItRefersTo) {
    const std::string svg =
        "<svg width='20' height='4'><defs><linearGradient id='g'/></defs>"
        "<g id='frame'><rect id='body' width='10' height='4'/></g>"
        "<g transform='translate(1 0)'><title>t</title><g id='action'><rect x='10'/></g><circle r='1'/></g>"
        "<path d='M0 0'/></svg>";
    struct Case {
        // A layer need not be a group: body is a single rect, kept inside its parent frame. The id
        // g does exist in the document, yet it gives the same error as an unknown name.
        const char* layer;
        std::string document;  // "" with `problem` for none
        std::string problem;
    } cases[] = {
        {"frame",
         "<svg width='20' height='4'><defs><linearGradient id='g'/></defs>"
         "<g id='frame'><rect id='body' width='10' height='4'/></g></svg>",
         ""},
        {"action",
         "<svg width='20' height='4'><defs><linearGradient id='g'/></defs>"
         "<g transform='translate(1 0)'><title>t</title><g id='action'><rect x='10'/></g></g></svg>",
         ""},
        {"body",
         "<svg width='20' height='4'><defs><linearGradient id='g'/></defs>"
         "<g id='frame'><rect id='body' width='10' height='4'/></g></svg>",
         ""},
        {"g", "", "no layer #g"},  // a gradient draws nothing by itself
        {"slide", "", "no layer #slide"},
    };
    for (const Case& c : cases) {
        // A fresh string per case keeps one case's message from being taken for the next one's.
        std::string problem;
        // This call fills problem, so it has to run before problem is compared.
        EXPECT_EQ(SvgLayerDocument(svg, c.layer, problem), c.document) << c.layer;
        EXPECT_EQ(problem, c.problem) << c.layer;
    }
    std::string problem;
    // The layer is present, but the document never closes it. The result is empty and the message
    // is about the markup, not about a missing layer.
    EXPECT_EQ(SvgLayerDocument("<svg><g id='a'>", "a", problem), "");
    EXPECT_NE(problem.find("ends inside <g>"), std::string::npos) << problem;
}

}  // namespace
}  // namespace engine
