/*
 * Builds templates on demand and keeps them, using two maps of the run that share one key, the
 * normalized path. Register fills the first map with builders, and Load moves on to the second,
 * which holds the finished objects. Calls that take a path normalize it before they touch a map.
 */
#include "engine/core/templates.hpp"

#include <map>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, Templates::Builder, std::less<>> builders;
    std::map<std::string, Ref<GameObject>, std::less<>> built;
};
// The run's registry: the builders registered and the templates built in this world.
Registry& Reg() {
    return RunState<Registry>();
}

// "View\StartView", "/View/StartView" and "View/StartView" name the same template.
std::string Normalize(std::string_view path) {
    std::string out;
    for (char c : path) out += c == '\\' ? '/' : c;
    while (!out.empty() && out.front() == '/') out.erase(out.begin());
    return out;
}
}  // namespace

void Templates::Register(std::string_view path, Builder build) {
    std::string key = Normalize(path);
    // Dropping the built object makes the next Load run the new builder instead of returning the
    // old result.
    Reg().built.erase(key);
    Reg().builders[key] = std::move(build);
}

bool Templates::Has(std::string_view path) {
    return Reg().builders.count(Normalize(path)) != 0;
}

Ref<GameObject> Templates::Load(std::string_view path) {
    std::string key = Normalize(path);
    auto built = Reg().built.find(key);
    // An entry whose Ref tests false falls through and is built again.
    if (built != Reg().built.end() && built->second) return built->second;
    auto it = Reg().builders.find(key);
    if (it == Reg().builders.end()) {
        Log::Error("No template at '" + std::string(path) + "'");
        return {};
    }
    // "View/StartView" names the root "StartView"; a key without a slash is used whole.
    size_t slash = key.rfind('/');
    GameObject& root =
        World::Current().CreateTemplateObject(slash == std::string::npos ? key : key.substr(slash + 1));
    it->second(root);
    Reg().built[key] = Ref<GameObject>(root);
    return Ref<GameObject>(root);
}

void Templates::Clear() {
    Reg().builders.clear();
    Reg().built.clear();
}

}  // namespace engine
