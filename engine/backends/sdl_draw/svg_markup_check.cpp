/*
 * Checks SVG markup in a single forward scan and, on request, cuts a document down to one layer.
 * Scanner moves one byte position through the text and keeps a stack of open element names; the
 * first problem stops it. Given a list, it also records each element's byte range and parent.
 * SvgLayerDocument scans once to validate and once to record, then copies the original bytes,
 * leaving out the ranges of drawing elements beside the layer's path.
 */
#include "engine/backends/sdl_draw/svg_markup_check.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

namespace engine {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and are accepted without being decoded.
bool IsNameChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':' || u >= 0x80;
}

// An element of a sound document: its name, id, where it starts and ends (past its end tag or
// "/>"), and its parent (-1 for the root).
struct SvgElement {
    // Views into the scanned bytes, which must outlive the list. `end` stays 0 until the element
    // closes, so ranges are complete only after Check has returned no problem.
    std::string_view name, id;
    size_t start = 0, end = 0;
    int parent = -1;
};

class Scanner {
public:
    // Without `elements` the scanner only checks; with it, each element is also appended in
    // document order, parents before their children.
    explicit Scanner(std::string_view text, std::vector<SvgElement>* elements = nullptr)
        : text_(text), elements_(elements) {}

    // Runs to the end of the text or the first problem and returns that problem, or an empty
    // string. Each Markup call either moves at_ forward or sets a problem, so the loop ends. A
    // scanner serves for one call, since its position and stacks are not reset.
    std::string Check() {
        SkipSpace();
        if (Starts("\xEF\xBB\xBF")) at_ += 3;  // a byte order mark
        bool rootSeen = false;
        while (problem_.empty()) {
            SkipSpace();
            if (at_ >= text_.size()) break;
            // Inside an element anything may follow, text included; outside the root only markup
            // may.
            if (!open_.empty() || text_[at_] == '<') {
                Markup(rootSeen);
            } else {
                Fail("text outside the root element");
            }
        }
        if (problem_.empty() && !open_.empty()) Fail("the document ends inside <" + open_.back() + ">");
        if (!problem_.empty()) return problem_;
        if (!rootSeen) return "no <svg> element";
        return "";
    }

private:
    // Near the end substr gives a shorter piece, which cannot match, so no length test is needed.
    bool Starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    void Fail(const std::string& what) {
        // Keeps the first problem, the one nearest the cause, should another be reported after it.
        if (problem_.empty()) problem_ = "bad SVG markup at byte " + std::to_string(at_) + ": " + what;
    }
    // Skips past `end`; false (and a problem) when the document stops first.
    bool SkipPast(std::string_view end, const char* what) {
        size_t found = text_.find(end, at_);
        if (found == std::string_view::npos) {
            at_ = text_.size();
            Fail(std::string("the document ends inside ") + what);
            return false;
        }
        at_ = found + end.size();
        return true;
    }
    std::string_view Name() {
        size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // Text inside elements, then one piece of markup.
    void Markup(bool& rootSeen) {
        if (text_[at_] != '<') {
            size_t next = text_.find('<', at_);
            at_ = next == std::string_view::npos ? text_.size() : next;
            if (at_ >= text_.size()) Fail("the document ends inside <" + open_.back() + ">");
            return;
        }
        // The order of these tests matters: comments and CDATA also begin with "<!", so they must
        // be recognised before the branch that refuses every other declaration.
        if (Starts("<!--")) {
            SkipPast("-->", "a comment");
        } else if (Starts("<?")) {
            SkipPast("?>", "a processing instruction");
        } else if (Starts("<![CDATA[")) {
            if (open_.empty()) return Fail("character data outside the root element");
            SkipPast("]]>", "character data");
        } else if (Starts("<!")) {
            Fail("a DOCTYPE or other declaration");
        } else if (Starts("</")) {
            at_ += 2;
            std::string_view name = Name();
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != '>') return Fail("an unclosed end tag");
            // An end tag must name the innermost open element: in <g><path></g> the </g> is
            // refused because <path> is still open.
            if (open_.empty() || open_.back() != name) {
                return Fail("</" + std::string(name) + "> closes " +
                            (open_.empty() ? std::string("nothing") : "<" + open_.back() + ">"));
            }
            ++at_;
            open_.pop_back();
            // openIndex_ grows and shrinks in step with open_, but only while recording, so it
            // must not be touched otherwise.
            if (elements_) {
                (*elements_)[static_cast<size_t>(openIndex_.back())].end = at_;
                openIndex_.pop_back();
            }
        } else {
            StartTag(rootSeen);
        }
    }

    // Reads from '<' to the closing '>' or "/>". An element counts as open only once its '>' is
    // reached; a self-closing one is recorded and ended at once, without going on the stack.
    void StartTag(bool& rootSeen) {
        size_t start = at_++;
        std::string_view name = Name();
        std::string_view id;
        attributes_.clear();
        if (name.empty()) return Fail("a tag without a name");
        if (open_.empty()) {
            if (rootSeen) return Fail("a second root element");
            if (name != "svg") return Fail("the root element is <" + std::string(name) + ">, not <svg>");
            rootSeen = true;
        }
        while (true) {
            // Remembered to tell whether any space was skipped: a="1"b="2" is refused, while '>'
            // and '/' may follow a value directly.
            size_t before = at_;
            SkipSpace();
            if (at_ >= text_.size()) return Fail("the document ends inside <" + std::string(name) + ">");
            char c = text_[at_];
            // Runs when the tag ends, as only then are all its attributes collected.
            if ((c == '>' || c == '/') && !UniqueAttributes(name)) return;
            if (c == '>') {
                ++at_;
                // Tested before the push, so open_ reaches at most kMaxSvgNesting names.
                if (open_.size() >= static_cast<size_t>(kMaxSvgNesting))
                    return Fail("elements nest too deep");
                open_.emplace_back(name);
                // Record takes the parent from the top of openIndex_, so it must run before this
                // element's own place is pushed.
                if (elements_) openIndex_.push_back(Record(name, id, start));
                return;
            }
            if (c == '/') {
                if (at_ + 1 >= text_.size() || text_[at_ + 1] != '>') return Fail("a stray '/' in a tag");
                at_ += 2;
                if (elements_) (*elements_)[static_cast<size_t>(Record(name, id, start))].end = at_;
                return;
            }
            if (at_ == before) return Fail("attributes run together");
            const size_t attributeAt = at_;
            std::string_view attribute = Name();
            if (attribute.empty()) return Fail("a stray character in a tag");
            attributes_.push_back({attribute, attributeAt});
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != '=')
                return Fail("attribute '" + std::string(attribute) + "' has no value");
            ++at_;
            SkipSpace();
            if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
                return Fail("attribute '" + std::string(attribute) + "' is not quoted");
            }
            char quote = text_[at_++];
            size_t end = text_.find(quote, at_);
            if (end == std::string_view::npos)
                return Fail("attribute '" + std::string(attribute) + "' is not closed");
            // XML forbids a raw '<' in a value. One found here often means a missing quote, where
            // the search ran on to a quote in a later tag.
            if (text_.substr(at_, end - at_).find('<') != std::string_view::npos) {
                return Fail("a '<' in attribute '" + std::string(attribute) + "'");
            }
            // The raw bytes between the quotes: character references are not decoded, so a layer
            // id must match the text as written.
            if (attribute == "id") id = text_.substr(at_, end - at_);
            at_ = end + 1;
        }
    }

    // XML allows an attribute once a tag, and two rasterisers could each take another of the
    // values: the tag's attributes, sorted by name, must all differ.
    bool UniqueAttributes(std::string_view element) {
        // Ties are sorted by position, so of two equal neighbours the second is the later in the
        // tag, and the error points at the repeat.
        std::sort(attributes_.begin(), attributes_.end(), [](const Attribute& a, const Attribute& b) {
            return a.name != b.name ? a.name < b.name : a.at < b.at;
        });
        auto twice =
            std::adjacent_find(attributes_.begin(), attributes_.end(),
                               [](const Attribute& a, const Attribute& b) { return a.name == b.name; });
        if (twice == attributes_.end()) return true;
        at_ = std::next(twice)->at;
        Fail("attribute '" + std::string(twice->name) + "' appears twice in <" + std::string(element) + ">");
        return false;
    }

    // Returns an index rather than a pointer, since the vector may move its elements as it grows.
    // The end is filled in by whoever closes the element.
    int Record(std::string_view name, std::string_view id, size_t start) {
        elements_->push_back({name, id, start, 0, openIndex_.empty() ? -1 : openIndex_.back()});
        return static_cast<int>(elements_->size()) - 1;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::vector<std::string> open_;
    std::string problem_;
    std::vector<SvgElement>* elements_;
    std::vector<int> openIndex_;  // the open elements' places in elements_
    struct Attribute {
        std::string_view name;
        size_t at;  // where it starts
    };
    std::vector<Attribute> attributes_;  // the tag being read (the vector is kept for the next)
};

// Elements that draw nothing themselves: what the drawing elements refer to or describe.
bool DrawsNothing(std::string_view name) {
    for (std::string_view n : {"defs", "linearGradient", "radialGradient", "clipPath", "mask", "pattern",
                               "symbol", "filter", "marker", "style", "title", "desc", "metadata"}) {
        if (name == n) return true;
    }
    return false;
}

}  // namespace

std::string SvgMarkupProblem(std::string_view bytes) {
    // nanosvg reads a zero-terminated string, so a zero byte would end its view of the document
    // earlier than the scanner's.
    if (bytes.find('\0') != std::string_view::npos) return "bad SVG markup: a zero byte";
    return Scanner(bytes).Check();
}

std::string SvgLayerDocument(std::string_view bytes, std::string_view layer, std::string& problem) {
    problem = SvgMarkupProblem(bytes);
    if (!problem.empty()) return {};
    std::vector<SvgElement> elements;
    // The same bytes have just passed, so this second scan cannot fail and its result is not
    // looked at; it runs to fill `elements`.
    Scanner(bytes, &elements).Check();
    int target = -1;
    // The first match in document order wins; a gradient or clip path with that id is passed over,
    // as it draws nothing.
    for (size_t i = 0; i < elements.size() && target < 0; ++i) {
        if (elements[i].id == layer && !DrawsNothing(elements[i].name)) target = static_cast<int>(i);
    }
    if (target < 0) {
        problem = "no layer #" + std::string(layer);
        return {};
    }
    // Marks the layer and its ancestors by following parents up to the root's -1.
    std::vector<bool> onPath(elements.size(), false);
    for (int e = target; e >= 0; e = elements[static_cast<size_t>(e)].parent)
        onPath[static_cast<size_t>(e)] = true;
    // Left out: each element that draws, beside the path from the root to the layer.
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const SvgElement& e = elements[i];
        // Cut only children of the layer's ancestors that are off the path and can draw. In <svg>
        // with <defs>, <g id="a"> and <g id="b">, layer b loses only a: defs draws nothing, b is
        // on the path, and b's children have the layer as parent. Elements deeper inside a cut or
        // kept element share its fate, since their parent is off the path.
        if (e.parent < 0 || e.parent == target || !onPath[static_cast<size_t>(e.parent)] || onPath[i] ||
            DrawsNothing(e.name))
            continue;
        // Keeps the copy position from moving backwards: an element starting before it has already
        // been dropped with a larger range.
        if (e.start < copied) continue;
        out.append(bytes.substr(copied, e.start - copied));
        copied = e.end;
    }
    // Copies the rest after the last cut, including the end tags of the layer's ancestors, so the
    // result still nests.
    out.append(bytes.substr(copied));
    return out;
}

}  // namespace engine
