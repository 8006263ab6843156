// volleytone-table: see table_import.hpp.
#include <iostream>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "engine/core/log.hpp"
#include "tools/table_import/table_import.hpp"

int main(int argc, char** argv) {
    // The import logs every row's cell count; only problems belong on the tool's output.
    engine::Log::SetPrintLevel(engine::LogLevel::Warning);
    content::RegisterTemplates();  // template references are checked against the registry
    std::vector<std::string> args(argv + 1, argv + argc);
    return Varnexa::Tools::RunTableImport(args, std::cerr);
}
