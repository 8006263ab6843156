/*
 * Turns the JSON text of a sound recipe into a checked Recipe, or into one error message that
 * names the file and the place in it. LoadRecipe reads the file and hands the text to ParseRecipe,
 * which parses it, refuses repeated keys and passes the document down through ParseDocument,
 * ParseLayer and ParseEnvelope. These stop at the first problem by throwing a RecipeError, which
 * ParseRecipe catches and turns into the caller's error string. Each object is checked against a
 * list of known fields, so a misspelt optional field is an error and not a silent default. Checks
 * that span several fields come after the reads they depend on.
 */
#include "tools/sound_synth/recipe.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace synth {
namespace {

using nlohmann::json;

// Carries a problem from the nested parse functions up to ParseRecipe and goes no further. It does
// not derive from std::exception, so it needs its own catch clause there.
struct RecipeError {
    std::string message;
};

// `where` is the path of the object at fault, such as "layers[2].envelope"; it is empty for the
// top-level object, whose messages then carry no path. Being noreturn lets ReadEnum end in a call
// to it without a return value.
[[noreturn]] void Throw(const std::string& where, const std::string& problem) {
    throw RecipeError{where.empty() ? problem : where + ": " + problem};
}

// Stream formatting gives short numbers for messages: 20000 prints as "20000", where
// std::to_string would give "20000.000000". It keeps six significant digits.
std::string FormatNumber(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// `obj` must already be known to be an object, because it.key() throws on an array; callers run
// RequireObject first. The message lists the allowed fields to help with a misspelling.
void CheckFields(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        const bool known =
            std::any_of(allowed.begin(), allowed.end(), [&](const char* name) { return key == name; });
        if (!known) {
            std::string list;
            for (const char* name : allowed) list += std::string(list.empty() ? "" : ", ") + name;
            Throw(where, "unknown field '" + key + "' (known: " + list + ")");
        }
    }
}

const json& RequireObject(const json& value, const std::string& where) {
    if (!value.is_object()) Throw(where, std::string("must be an object, got ") + value.type_name());
    return value;
}

// Both ends are allowed unless loOpen is set: {0, 10, true} takes 0.001 and 10 but refuses 0.
struct Range {
    double lo;
    double hi;
    bool loOpen = false;  // lo itself not allowed
};

// Without a fallback the field is required. The fallback itself is returned without a range check,
// and ParseLayer relies on that: its filter fields accept 10 Hz and up yet default to 0 for "not
// given".
double ReadNumber(const json& obj, const std::string& where, const char* key, Range range,
                  std::optional<double> fallback) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback) Throw(where, std::string("missing required field '") + key + "'");
        return *fallback;
    }
    if (!it->is_number()) Throw(where, std::string("'") + key + "' must be a number, got " + it->type_name());
    const double v = it->get<double>();
    const bool below = range.loOpen ? v <= range.lo : v < range.lo;
    // The finite test has to be explicit, since a NaN compares false with both limits and would
    // pass them.
    if (!std::isfinite(v) || below || v > range.hi) {
        Throw(where, std::string("'") + key + "' must be " + (range.loOpen ? "above " : "at least ") +
                         FormatNumber(range.lo) + " and at most " + FormatNumber(range.hi) + ", got " +
                         FormatNumber(v));
    }
    return v;
}

// The enum counterpart of ReadNumber: a missing field gives the fallback, or an error when there
// is none, and the text must match a name exactly, case included. Callers spell out the type, as
// in ReadEnum<Source>, because it cannot be deduced from the nested braces.
template <typename Enum>
Enum ReadEnum(const json& obj, const std::string& where, const char* key,
              std::initializer_list<std::pair<const char*, Enum>> names, std::optional<Enum> fallback) {
    const auto it = obj.find(key);
    if (it == obj.end()) {
        if (!fallback) Throw(where, std::string("missing required field '") + key + "'");
        return *fallback;
    }
    // Built before the type check because both error messages below use it.
    std::string list;
    for (const auto& [name, value] : names) list += std::string(list.empty() ? "" : ", ") + name;
    if (!it->is_string()) Throw(where, std::string("'") + key + "' must be one of " + list);
    const std::string text = it->get<std::string>();
    for (const auto& [name, value] : names) {
        if (text == name) return value;
    }
    Throw(where, std::string("'") + key + "' is '" + text + "', must be one of " + list);
}

// Above this the filters and oscillators would be at or past Nyquist.
constexpr double kMaxHz = 20000.0;
// Caps the clip's duration and also each single time in a layer or envelope.
constexpr double kMaxSeconds = 10.0;

// The shape is read first because it decides which other fields are known and what they default
// to. A "sustain" in an exp envelope is therefore reported as an unknown field.
Envelope ParseEnvelope(const json& value, const std::string& where) {
    RequireObject(value, where);
    Envelope env;
    env.shape = ReadEnum<EnvelopeShape>(value, where, "shape",
                                        {{"exp", EnvelopeShape::Exp}, {"adsr", EnvelopeShape::Adsr}},
                                        EnvelopeShape::Exp);
    if (env.shape == EnvelopeShape::Exp) {
        CheckFields(value, where, {"shape", "attack", "hold", "decay"});
        env.attack = ReadNumber(value, where, "attack", {0, kMaxSeconds}, 0.0005);
        env.hold = ReadNumber(value, where, "hold", {0, kMaxSeconds}, 0.0);
        // Required, and above 0. The adsr decay below is optional and may be 0.
        env.decay = ReadNumber(value, where, "decay", {0, kMaxSeconds, true}, std::nullopt);
    } else {
        // All adsr fields have defaults: a bare {"shape": "adsr"} gives a 2 ms attack, full
        // sustain and a 5 ms release.
        CheckFields(value, where, {"shape", "attack", "decay", "sustain", "release"});
        env.attack = ReadNumber(value, where, "attack", {0, kMaxSeconds}, 0.002);
        env.decay = ReadNumber(value, where, "decay", {0, kMaxSeconds}, 0.0);
        env.sustain = ReadNumber(value, where, "sustain", {0, 1}, 1.0);
        env.release = ReadNumber(value, where, "release", {0, kMaxSeconds}, 0.005);
    }
    return env;
}

// `where` names the layer in messages, and `duration` is the length of the whole clip, which the
// layer must fit into. The source is read first, since noise and oscillator layers know different
// fields: "freq" on a noise layer is an unknown field.
Layer ParseLayer(const json& value, const std::string& where, double duration) {
    RequireObject(value, where);
    Layer layer;
    layer.source = ReadEnum<Source>(value, where, "source",
                                    {{"noise", Source::Noise},
                                     {"sine", Source::Sine},
                                     {"square", Source::Square},
                                     {"triangle", Source::Triangle},
                                     {"saw", Source::Saw}},
                                    std::nullopt);
    if (layer.source == Source::Noise) {
        CheckFields(value, where,
                    {"source", "noise", "density", "start", "length", "gain", "envelope", "highpass",
                     "lowpass", "lowpass_end", "q", "drive"});
        layer.noise = ReadEnum<NoiseColor>(value, where, "noise",
                                           {{"white", NoiseColor::White},
                                            {"pink", NoiseColor::Pink},
                                            {"brown", NoiseColor::Brown},
                                            {"crackle", NoiseColor::Crackle}},
                                           NoiseColor::White);
        // CheckFields lets "density" through for all noise, so its tie to crackle is enforced
        // here: required with crackle, refused with the other colours.
        if (layer.noise == NoiseColor::Crackle) {
            layer.density = ReadNumber(value, where, "density", {0, 5000, true}, std::nullopt);
        } else if (value.contains("density")) {
            Throw(where, "'density' only applies to crackle noise");
        }
    } else {
        CheckFields(value, where,
                    {"source", "freq", "freq_end", "glide", "start", "length", "gain", "envelope", "highpass",
                     "lowpass", "lowpass_end", "q", "drive"});
        layer.freq = ReadNumber(value, where, "freq", {0, kMaxHz, true}, std::nullopt);
        // Falls back to freq, so a layer without "freq_end" starts and ends on the same pitch.
        layer.freqEnd = ReadNumber(value, where, "freq_end", {0, kMaxHz, true}, layer.freq);
        const bool glides = value.contains("freq_end");
        layer.glide = ReadNumber(value, where, "glide", {0, kMaxSeconds, true}, glides ? 0.05 : 1.0);
        // The 1.0 above is only a stored value for layers that do not glide; a "glide" written
        // without a target is refused rather than ignored.
        if (!glides && value.contains("glide")) Throw(where, "'glide' needs a 'freq_end' to glide to");
    }
    layer.start = ReadNumber(value, where, "start", {0, kMaxSeconds}, 0.0);
    layer.length = ReadNumber(value, where, "length", {0, kMaxSeconds, true}, std::nullopt);
    layer.gain = ReadNumber(value, where, "gain", {0, 100}, 1.0);
    // Tested here so that a missing envelope is reported with the layer's path, before value.at()
    // would throw the library's own exception.
    if (!value.contains("envelope")) Throw(where, "missing required field 'envelope'");
    layer.envelope = ParseEnvelope(value.at("envelope"), where + ".envelope");
    // For these three filter fields 0 means "not given". A written value is at least 10, so the
    // two cannot be confused, and the checks below compare with 0.
    layer.highpass = ReadNumber(value, where, "highpass", {10, kMaxHz}, 0.0);
    layer.lowpass = ReadNumber(value, where, "lowpass", {10, kMaxHz}, 0.0);
    layer.lowpassEnd = ReadNumber(value, where, "lowpass_end", {10, kMaxHz}, 0.0);
    if (layer.lowpassEnd > 0 && layer.lowpass == 0)
        Throw(where, "'lowpass_end' needs a 'lowpass' to start from");
    // The highpass is held against the lowest point the lowpass reaches. With a lowpass of 8000
    // and a lowpass_end of 500, a highpass of 600 is refused although it is below 8000.
    if (layer.highpass > 0 && layer.lowpass > 0 &&
        layer.highpass >= std::min(layer.lowpass, layer.lowpassEnd > 0 ? layer.lowpassEnd : layer.lowpass)) {
        Throw(where, "'highpass' must be below 'lowpass' (and 'lowpass_end'), or nothing passes");
    }
    layer.q = ReadNumber(value, where, "q", {0.1, 30}, 0.7071);
    layer.drive = ReadNumber(value, where, "drive", {0, 50}, 0.0);

    const double end = layer.start + layer.length;
    // The slack absorbs rounding: a start of 0.1 plus a length of 0.2 gives 0.30000000000000004,
    // which must still fit a clip of 0.3 s.
    if (end > duration + 1e-9) {
        Throw(where, "ends at " + FormatNumber(end) + " s, after the clip's duration of " +
                         FormatNumber(duration) + " s");
    }
    const Envelope& env = layer.envelope;
    // An exp envelope's decay is not counted, so an attack of 0.01, a hold of 0.05 and a decay of
    // 2 need only 0.06 s of layer. For adsr all three times count, release included; sustain is a
    // level, not a time.
    const double needed =
        env.shape == EnvelopeShape::Exp ? env.attack + env.hold : env.attack + env.decay + env.release;
    if (needed > layer.length + 1e-9) {
        Throw(where, "envelope needs " + FormatNumber(needed) + " s but the layer is only " +
                         FormatNumber(layer.length) + " s long");
    }
    return layer;
}

Recipe ParseDocument(const json& doc) {
    RequireObject(doc, "");
    CheckFields(doc, "", {"description", "duration", "seed", "peak_db", "reverb", "layers"});
    Recipe recipe;
    // The description is checked for its type but not kept in the Recipe.
    if (doc.contains("description") && !doc.at("description").is_string()) {
        Throw("", "'description' must be a string");
    }
    // Must be read before the layers, as ParseLayer checks each layer's end against it.
    recipe.duration = ReadNumber(doc, "", "duration", {0, kMaxSeconds, true}, std::nullopt);
    if (const auto it = doc.find("seed"); it != doc.end()) {
        // The parser stores a whole number without a sign as unsigned, so 7 passes while -1 and
        // 7.0 are refused. Without the field, the seed Recipe starts with stays.
        if (!it->is_number_unsigned()) Throw("", "'seed' must be a non-negative integer");
        recipe.seed = it->get<uint64_t>();
    }
    // Peaks stay below full scale so the clip never clips after mixing or resampling.
    recipe.peakDb = ReadNumber(doc, "", "peak_db", {-40, -0.1}, -1.0);
    if (const auto it = doc.find("reverb"); it != doc.end()) {
        RequireObject(*it, "reverb");
        CheckFields(*it, "reverb", {"mix", "room", "damping"});
        Reverb reverb;
        // Reverb as a whole is optional, but once the object is there it must state its mix.
        reverb.mix = ReadNumber(*it, "reverb", "mix", {0, 1}, std::nullopt);
        reverb.room = ReadNumber(*it, "reverb", "room", {0, 1}, 0.5);
        reverb.damping = ReadNumber(*it, "reverb", "damping", {0, 1}, 0.5);
        recipe.reverb = reverb;
    }
    const auto layers = doc.find("layers");
    if (layers == doc.end()) Throw("", "missing required field 'layers'");
    if (!layers->is_array() || layers->empty()) Throw("layers", "must be a non-empty array");
    if (layers->size() > 64) Throw("layers", "more than 64 layers");
    // Layers keep the order of the file, and the index in messages counts from 0, so "layers[0]"
    // is the first.
    for (size_t i = 0; i < layers->size(); ++i) {
        recipe.layers.push_back(
            ParseLayer((*layers)[i], "layers[" + std::to_string(i) + "]", recipe.duration));
    }
    return recipe;
}

// nlohmann::json keeps the last of duplicate keys; a duplicate in a recipe is always a mistake.
struct DuplicateKeyCheck {
    // One set of keys for each object still open, innermost last. Keys clash only within one
    // object: two layers may both have a "gain".
    std::vector<std::set<std::string>> open;
    std::string duplicate;

    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) open.emplace_back();
        if (event == json::parse_event_t::object_end && !open.empty()) open.pop_back();
        if (event == json::parse_event_t::key && !open.empty()) {
            const auto key = parsed.get<std::string>();
            // Only the first repeated key is remembered, and that is the one reported.
            if (!open.back().insert(key).second && duplicate.empty()) duplicate = key;
        }
        // Returning true keeps the value; false would make the parser drop it from the document.
        return true;
    }
};

}  // namespace

// `source` is not opened here: it only labels messages and names the recipe, so the text may come
// from elsewhere. `error` may be null, and it is written only when the result is empty.
std::optional<Recipe> ParseRecipe(std::string_view text, const std::filesystem::path& source,
                                  std::string* error) {
    const std::string prefix = source.string() + ": ";
    json doc;
    DuplicateKeyCheck check;
    try {
        // The lambda refers to `check` because the parser takes its callback by value; passing the
        // object itself would record the duplicates in a copy.
        doc = json::parse(text, [&check](int depth, json::parse_event_t event, json& parsed) {
            return check(depth, event, parsed);
        });
    } catch (const json::exception& e) {
        // A syntax error, or a number too large for a double (1e400). Drop the library's
        // "[json.exception.parse_error.101] " tag; keep the line and column.
        std::string what = e.what();
        if (const auto close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
            what = what.substr(close + 2);
        }
        if (error) *error = prefix + "malformed JSON: " + what;
        return std::nullopt;
    }
    // Has to be asked here, since `doc` holds just one of the repeated values and ParseDocument
    // could not notice.
    if (!check.duplicate.empty()) {
        if (error) *error = prefix + "field '" + check.duplicate + "' appears twice in one object";
        return std::nullopt;
    }
    try {
        Recipe recipe = ParseDocument(doc);
        // The name comes from the file alone, hit.json giving "hit", and RenderAll builds the
        // clip's file name from it.
        recipe.name = source.stem().string();
        return recipe;
    } catch (const RecipeError& e) {
        if (error) *error = prefix + e.message;
        return std::nullopt;
    } catch (const json::exception& e) {
        if (error) *error = prefix + e.what();
        return std::nullopt;
    }
}

std::optional<Recipe> LoadRecipe(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path.string() + ": cannot open";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file adds nothing to the text, and ParseRecipe then reports it as malformed JSON.
    text << in.rdbuf();
    if (in.bad()) {
        if (error) *error = path.string() + ": read failed";
        return std::nullopt;
    }
    return ParseRecipe(text.str(), path, error);
}

}  // namespace synth
