/*
 * Turns the arguments into an Options value in one pass from left to right, starting from the
 * struct's defaults and the data folder found in the environment. Values with a fixed form are
 * checked as they are met, and the first bad one throws OptionError, so the caller gets a complete
 * Options or none at all. An option given twice keeps its last value. Paths are taken as they
 * come; whether they exist is left to the code that opens them.
 */
#include "app/options.hpp"

#include <charconv>
#include <cstdlib>

namespace app {

namespace {

// from_chars stops at the first character that does not fit, so the end pointer is compared too:
// "12a" would otherwise pass as 12. Empty text, a leading space or plus sign, and a number too
// large for int are refused as well; a minus sign is accepted, so callers check the range.
int ParseInt(const std::string& text, const std::string& option) {
    int value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        throw OptionError(option + ": '" + text + "' is not a whole number");
    }
    return value;
}

// Splits at the first 'x': "1080x2340" gives 1080 and 2340, while "10x20x30" leaves "20x30" for
// the height, which ParseInt refuses.
void ParseSize(const std::string& text, const std::string& option, int& width, int& height) {
    size_t x = text.find('x');
    // The whole value is named: "10x" has no height to quote on its own.
    if (x == std::string::npos || x == 0 || x + 1 == text.size())
        throw OptionError(option + ": '" + text + "' is not WIDTHxHEIGHT");
    width = ParseInt(text.substr(0, x), option);
    height = ParseInt(text.substr(x + 1), option);
    // Both outputs are already written here, but the throw also discards the Options they belong
    // to.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        throw OptionError(option + ": '" + text + "' is not a usable size");
    }
}

// 2024 and 2000 are leap years, 1900 is not.
bool LeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Exactly YYYY-MM-DDTHH:MM, a real date of the years 0001 to 9999 and a real time of day.
engine::LocalDateTime ParseLocalTime(const std::string& text) {
    // Builds the error without throwing it, so each check below reads as a throw.
    auto bad = [&](const char* why) {
        return OptionError("--local-time: '" + text + "' is not YYYY-MM-DDTHH:MM (" + why + ")");
    };
    // A 'd' stands for any digit; every other character must match itself. The length is compared
    // first, less the terminating null, which keeps the index into the form and the fixed offsets
    // below in range.
    static const char kForm[] = "dddd-dd-ddTdd:dd";
    if (text.size() != sizeof kForm - 1) throw bad("wrong length");
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) throw bad("wrong form");
    }
    // Needs no checks of its own, since the form has already proved these positions to be digits.
    // For "2024-02-29T09:30", number(5, 2) is 2 and number(8, 2) is 29.
    auto number = [&](size_t at, size_t digits) {
        int n = 0;
        for (size_t i = at; i < at + digits; ++i) n = n * 10 + (text[i] - '0');
        return n;
    };
    engine::LocalDateTime t;
    t.year = number(0, 4);
    t.month = number(5, 2);
    t.day = number(8, 2);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1) throw bad("no year 0000");
    if (t.month < 1 || t.month > 12) throw bad("no such month");
    // The month must have been checked by now, as it indexes the table. February 2024 gets 28 + 1
    // = 29 days, so the 29th passes; in 2023 it is refused.
    int days = kDays[t.month - 1] + (t.month == 2 && LeapYear(t.year) ? 1 : 0);
    if (t.day < 1 || t.day > days) throw bad("no such day");
    if (t.hour > 23 || t.minute > 59) throw bad("no such time of day");
    return t;
}

// `text` when it starts with one of `schemes` ("http://" ...) and has more after it.
std::string ParseAddress(const std::string& text, const std::string& option,
                         std::initializer_list<const char*> schemes) {
    for (const char* scheme : schemes) {
        std::string prefix(scheme);
        if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0) return text;
    }
    std::string names;
    for (const char* scheme : schemes) names += (names.empty() ? "" : ", ") + std::string(scheme);
    throw OptionError(option + ": '" + text + "' is not an address starting with " + names);
}

}  // namespace

// A variable that is set but empty counts as unset. With neither usable, the folder is relative to
// the working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "volleytone";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "volleytone";
    }
    return std::filesystem::path("volleytone-data");
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    o.dataDir = DefaultDataDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not read it again as an option. It is taken
        // whatever it looks like: `--script --headless` names a script file called "--headless".
        // The reference `a` still names the option afterwards, which is why it can be passed
        // beside value() in one call.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw OptionError(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--notifications") {
            o.notifications = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script = value();
        } else if (a == "--trace") {
            o.trace = value();
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--asset-root") {
            o.assetRoot = value();
        } else if (a == "--screen") {
            ParseSize(value(), a, o.screenWidth, o.screenHeight);
        } else if (a == "--window") {
            ParseSize(value(), a, o.windowWidth, o.windowHeight);
            // Sets an explicit 540x1170 apart from the same default size, which may be shrunk to
            // fit.
            o.windowGiven = true;
        } else if (a == "--seed") {
            const std::string& v = value();
            // Parsed straight into the unsigned 64-bit seed, beyond ParseInt's range; a minus sign
            // or an overflow is an error.
            auto r = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size())
                throw OptionError("--seed: '" + v + "' is not a number");
        } else if (a == "--local-time") {
            o.localTime = ParseLocalTime(value());
        } else if (a == "--analytics-url") {
            o.analyticsUrl = ParseAddress(value(), a, {"http://", "https://"});
        } else if (a == "--attribution-url") {
            o.attributionUrl = ParseAddress(value(), a, {"http://", "https://"});
        } else if (a == "--remote-config") {
            o.remoteConfigUrl = ParseAddress(value(), a, {"http://", "https://", "file://"});
        } else if (a == "--ads-fill") {
            o.adsFill = value();
            // FillModeOf treats any unknown word as the fill model, so a misspelling has to be
            // caught here.
            if (o.adsFill != "none" && o.adsFill != "all" && o.adsFill != "default")
                throw OptionError("--ads-fill: '" + o.adsFill + "' is not none, all or default");
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--latency-report") {
            o.latencyReport = true;
        } else {
            // Also reached by positional arguments and by the `--seed=5` form, since a value must
            // be an argument of its own.
            throw OptionError("unknown option '" + a + "' (see --help)");
        }
    }
    return o;
}

// The defaults quoted here are typed by hand; a change to those in Options or DefaultDataDir has
// to be repeated in this text.
std::string Usage() {
    return "usage: volleytone [options]\n"
           "  --headless               run without a window (the default when there is no display)\n"
           "  --script FILE            run a headless script (one command a line; see the README)\n"
           "  --trace FILE             write the trace as JSON lines to FILE ('-' for standard output)\n"
           "  --data-dir DIR           where stored data lives (default ~/.local/share/volleytone)\n"
           "  --asset-root DIR         where the built assets are\n"
           "  --screen WxH             the headless device screen in pixels (default 1080x2340)\n"
           "  --window WxH             the desktop window size (default 540x1170, shrunk to fit the "
           "display)\n"
           "  --seed N                 seed of the random numbers (default 0)\n"
           "  --local-time YYYY-MM-DDTHH:MM   the local clock at start (default: now)\n"
           "  --notifications          print the stored reminder schedule with each one's next firing\n"
           "                           (local time; --local-time sets 'now'), then exit\n"
           "  --analytics-url URL      send analytics events to this collector (http, https)\n"
           "  --attribution-url URL    send attribution records to this collector (http, https)\n"
           "  --remote-config URL      fetch remote config from here (http, https, file)\n"
           "  --ads-fill none|all|default   how the simulated ad networks fill loads (default: the\n"
           "                           fill model in Config/AdFill)\n"
           "  --offline                the device starts without an internet connection\n"
           "  --latency-report         at quit, print the median and 95th percentile of the time from\n"
           "                           a click or touch to its sound's first mixed samples (window)\n"
           "  --help                   this text\n"
           "\n"
           "In the window (whose pixel size is the screen):\n"
           "  left mouse button        the finger (touch screens: the first finger)\n"
           "  S                        shake the phone\n"
           "  arrow keys               tilt the phone while held\n"
           "  closing the window       quit\n"
           "Scripts also run in the window; `screenshot FILE` writes a PNG of the frame.\n";
}

}  // namespace app
