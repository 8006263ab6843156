#pragma once
// volleytone-table: imports a table's text into its stored table asset (authoring time; the
// running app never imports text).
//
//   volleytone-table import TABLE TEXT.tsv [--refs REFS.json] --out TABLE.json
//                    [--asset-root DIR] [--allow-missing-templates]
//
// The text is imported as ZoDataTable::ImportData does it and the asset written with the records
// in stored order. REFS.json sets the asset-reference fields of records by id:
//   {"12": {"image": "Sprites/Weapons/longshot.svg", "_prefab": "Weapons/longshot",
//           "skin": ["Sprites/Weapons/longshot_skin1.svg"], "flash": []}}
// Only asset-reference fields may be given; an id the table lacks is an error. Every reference of
// the result must exist: a picture as a file under --asset-root (default: the working directory),
// a template as registered with engine::Templates. --allow-missing-templates turns a template that
// is not registered into a warning; it exists for the time before the templates are built and is
// to be dropped then.
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Varnexa::Tools {

// A failure of the tool; the message says what and where.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TableImportRequest {
    std::string table;
    std::filesystem::path text;
    std::optional<std::filesystem::path> refs;
    std::filesystem::path out;
    std::filesystem::path assetRoot = ".";
    bool allowMissingTemplates = false;
};

// The request of a command line (without the program name). Throws ToolError with the usage.
TableImportRequest ParseTableImportArgs(const std::vector<std::string>& args);

// The stored table asset for `request`; warnings (allowed missing templates) are appended to
// `warnings`. Throws ToolError naming the file and the problem.
nlohmann::ordered_json BuildTableAsset(const TableImportRequest& request, std::vector<std::string>& warnings);

// The whole tool: parses, builds, writes the asset (only when everything succeeded). Messages go to
// `err`. Returns 0 on success, 1 on a failed import, 2 on a wrong command line.
int RunTableImport(const std::vector<std::string>& args, std::ostream& err);

}  // namespace Varnexa::Tools
