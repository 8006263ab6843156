#pragma once
// Simple (unqualified) type names for messages: "Varnexa::AdMgr" reads "AdMgr".
#include <string>
#include <typeinfo>

namespace engine {

// The demangled name of `type` without its namespaces or enclosing classes.
std::string SimpleTypeName(const std::type_info& type);

template <typename T>
std::string SimpleTypeName() {
    return SimpleTypeName(typeid(T));
}

}  // namespace engine
