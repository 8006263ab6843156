// volleytone-layers ROOT: fails (exit 1) when a file of the tree at ROOT includes a header the
// house's layering forbids, or a content file is named like a game file, naming each file, line and
// rule; exit 2 on bad usage.
#include <filesystem>
#include <iostream>

#include "tools/layer_check/layer_rules.hpp"

int main(int argc, char** argv) {
    if (argc != 2 || !std::filesystem::is_directory(argv[1])) {
        std::cerr << "usage: volleytone-layers ROOT (the repository's folder)\n";
        return 2;
    }
    auto findings = Varnexa::Tools::CheckTree(argv[1]);
    for (const auto& f : findings) {
        std::cerr << f.file;
        if (f.line > 0) std::cerr << ":" << f.line;
        std::cerr << ": " << f.message << "\n";
    }
    if (!findings.empty()) {
        std::cerr << "volleytone-layers: " << findings.size() << " problem(s) with the layers\n";
        return 1;
    }
    return 0;
}
