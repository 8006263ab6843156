/*
 * Turns a table's text into a checked JSON asset. RunTableImport parses the command line,
 * BuildTableAsset looks up the importer for the named table, and ImportTable does the work: text
 * into a typed table, table into JSON, references file merged over that JSON, and the result read
 * back into a typed table. Each asset reference in that second table is then looked up, and the
 * output is made from the same table. Problems travel as ToolError up to RunTableImport, which
 * turns them into a message and an exit code; the target is written only after the build has
 * succeeded.
 */
#include "tools/table_import/table_import.hpp"

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/assets/asset_refs.hpp"
#include "engine/assets/asset_store.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/reflect_json.hpp"
#include "engine/core/templates.hpp"
#include "game/tables/config_mini_game.hpp"

namespace Varnexa::Tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: volleytone-table import TABLE TEXT.tsv [--refs REFS.json] --out TABLE.json [--asset-root DIR] "
    "[--allow-missing-templates]";

// Binary mode hands the bytes over unchanged, line endings included. `what` is the noun used in
// the error message, such as "references file".
std::string ReadFile(const fs::path& path, const char* what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(path.string() + ": cannot read the " + what);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True for a field type that is or holds asset references (the fields a references file may set).
template <typename M>
constexpr bool HoldsReferences() {
    constexpr engine::FieldKind kind = engine::FieldTraits<M>::kKind;
    if constexpr (kind == engine::FieldKind::AssetRef) {
        return true;
    } else if constexpr (kind == engine::FieldKind::Optional || kind == engine::FieldKind::List) {
        // Looks through any nesting, so an optional list of references counts as well.
        return HoldsReferences<typename M::value_type>();
    } else {
        // A nested record ends up here even if it has references inside, so a references file
        // cannot set it. CollectReferences does descend into records, and what it finds there is
        // still checked.
        return false;
    }
}

// One asset reference found in a record.
struct FoundReference {
    std::string field;  // path of the field holding it
    std::string path;   // the asset path ("" for none)
    bool isTemplate = false;
};

// Every asset reference inside `value`, with its field path.
template <typename M>
void CollectReferences(const M& value, const std::string& path, std::vector<FoundReference>& out) {
    constexpr engine::FieldKind kind = engine::FieldTraits<M>::kKind;
    if constexpr (kind == engine::FieldKind::AssetRef) {
        out.push_back(FoundReference{path, value.Path(), std::is_same_v<M, engine::TemplateRef>});
    } else if constexpr (kind == engine::FieldKind::Optional) {
        // An empty optional adds nothing, and a filled one keeps the path of its field, since
        // there is no further level to name.
        if (value) CollectReferences(*value, path, out);
    } else if constexpr (kind == engine::FieldKind::List) {
        // List elements are told apart by index from 0: the second entry of "skin" is reported as
        // "skin/1".
        for (size_t i = 0; i < value.size(); ++i)
            CollectReferences(value[i], path + "/" + std::to_string(i), out);
    } else if constexpr (kind == engine::FieldKind::Record) {
        engine::ForEachField(value, [&](std::string_view name, const auto& member) {
            CollectReferences(member, path + "/" + std::string(name), out);
        });
    }
}

// Sets the reference fields of the stored records from the references file.
template <typename Record>
void MergeReferences(nlohmann::ordered_json& records, const nlohmann::ordered_json& refs,
                     const fs::path& refsPath) {
    const std::string recordType = engine::SimpleTypeName<Record>();
    // Entries are matched by id, so a record type without that field cannot take references at
    // all.
    if (!engine::FindField<Record>("id"))
        throw ToolError(refsPath.string() + ": " + recordType + " has no id field");
    if (!refs.is_object()) throw ToolError(refsPath.string() + ": expected an object keyed by id");
    std::set<std::string> allowed;
    // Only the field names and types matter here, so a default record is enough, and the set is
    // right even for a table with no rows.
    Record probe{};
    engine::ForEachField(probe, [&](std::string_view name, const auto& member) {
        if constexpr (HoldsReferences<std::decay_t<decltype(member)>>()) allowed.insert(std::string(name));
    });
    // Every record of an id: two weapons may share one, and each needs its references.
    std::map<std::string, std::vector<nlohmann::ordered_json*>> byId;
    // The key is the id written as JSON, so the number 12 matches the entry "12", while a string
    // id would carry its quotes within the key. The pointers stay valid because the array of
    // records is not resized afterwards; only members inside the records change.
    for (auto& record : records) byId[record.at("id").dump()].push_back(&record);
    for (auto it = refs.begin(); it != refs.end(); ++it) {
        if (it.key().starts_with("$")) continue;  // "$comment" and the like
        auto found = byId.find(it.key());
        if (found == byId.end()) {
            throw ToolError(refsPath.string() + ": entry \"" + it.key() + "\" names no record of the table");
        }
        if (!it.value().is_object()) {
            throw ToolError(refsPath.string() + ": entry \"" + it.key() + "\" is not an object");
        }
        for (auto member = it.value().begin(); member != it.value().end(); ++member) {
            if (!allowed.count(member.key())) {
                throw ToolError(refsPath.string() + ": entry \"" + it.key() + "\": \"" + member.key() +
                                "\" is not an asset reference field of " + recordType);
            }
            // The value replaces the whole member, so an empty list clears what the text import
            // stored. Its type is not looked at here: ImportTable finds a wrong one when it reads
            // the merged asset back.
            for (nlohmann::ordered_json* record : found->second) (*record)[member.key()] = member.value();
        }
    }
}

// Works for a table type whose GetAllRecord returns a container of records; the record type is
// taken from that container's value_type. Warnings are added to the caller's list, while other
// problems are thrown as ToolError.
template <typename Table>
nlohmann::ordered_json ImportTable(const TableImportRequest& request, std::vector<std::string>& warnings) {
    using Record = typename std::decay_t<decltype(std::declval<Table>().GetAllRecord())>::value_type;
    std::string text = ReadFile(request.text, "table text");
    Table imported;
    // ToolError is the only type RunTableImport catches, so other exceptions are converted on the
    // way, with the name of the input file put in front.
    try {
        static_cast<ZoDataTableCreate&>(imported).ImportData(text);
    } catch (const std::exception& error) {
        throw ToolError(request.text.string() + ": " + error.what());
    }
    nlohmann::ordered_json asset = engine::DataAssetJson(imported);
    if (request.refs) {
        nlohmann::ordered_json refs;
        try {
            // A file that cannot be read raises ToolError from ReadFile, which passes this handler
            // untouched; only JSON errors are reworded.
            refs = nlohmann::ordered_json::parse(ReadFile(*request.refs, "references file"));
        } catch (const nlohmann::json::exception& error) {
            throw ToolError(request.refs->string() + ": not valid JSON: " + error.what());
        }
        MergeReferences<Record>(asset["records"], refs, *request.refs);
    }
    // Read the merged asset back: this checks the references' types and gives typed records.
    Table merged;
    try {
        engine::FromJsonInto(asset, merged);
    } catch (const engine::FieldError& error) {
        // With a references file given, it is the one named, since its values were merged in last
        // and have had no type check until now.
        throw ToolError((request.refs ? request.refs->string() : request.text.string()) + ": " +
                        error.what());
    }
    // Problems are gathered instead of thrown one at a time, so a single run lists each missing
    // asset.
    std::vector<std::string> missing;
    // Grouping by template path gives one warning per template however many records use it, with
    // the users joined as in "record 12 field _prefab, record 15 field _prefab".
    std::map<std::string, std::string> unregistered;  // allowed missing template -> where it is used
    for (const Record& record : merged.GetAllRecord()) {
        std::vector<FoundReference> references;
        engine::ForEachField(record, [&](std::string_view name, const auto& member) {
            CollectReferences(member, std::string(name), references);
        });
        const std::string id = engine::ToJson(record)["id"].dump();
        for (const auto& [field, path, isTemplate] : references) {
            // An empty path means the field refers to nothing, which is allowed.
            if (path.empty()) continue;
            std::string where = "record " + id + " field " + field;
            if (isTemplate) {
                // The registry must be filled before the import starts, as main does with
                // RegisterTemplates; otherwise each template would be reported as unregistered.
                if (engine::Templates::Has(path)) continue;
                if (request.allowMissingTemplates) {
                    std::string& users = unregistered[path];
                    users += (users.empty() ? "" : ", ") + where;
                } else {
                    missing.push_back(where + ": template \"" + path + "\" is not registered");
                }
            } else {
                std::error_code error;
                std::string normal;
                try {
                    // A path that Normalize refuses is listed with its own reason and skipped, as
                    // there is no file name to look for.
                    normal = engine::AssetStore::Normalize(path);
                } catch (const engine::AssetPathError& refused) {
                    missing.push_back(where + ": " + refused.what());
                    continue;
                }
                fs::path file = request.assetRoot / normal;
                // The error_code overload does not throw on a file-system error; it returns false,
                // so a picture that cannot be examined is listed as missing too.
                if (!fs::is_regular_file(file, error)) {
                    missing.push_back(where + ": picture \"" + path + "\" does not exist (" + file.string() +
                                      ")");
                }
            }
        }
    }
    for (const auto& [path, users] : unregistered) {
        warnings.push_back("template \"" + path +
                           "\" is not registered (allowed by --allow-missing-templates; " + users + ")");
    }
    if (!missing.empty()) {
        std::string message = "missing assets:";
        for (const std::string& line : missing) message += "\n  " + line;
        throw ToolError(message);
    }
    // Written from the typed table that was just checked, not from the merged JSON, so the output
    // is exactly what the reading code understood.
    return engine::DataAssetJson(merged);
}

using Importer = nlohmann::ordered_json (*)(const TableImportRequest&, std::vector<std::string>&);

// Supporting another table takes one more row here. The map is built on the first call and then
// shared, so iterators from separate calls can be compared, and its sorted order is the order of
// the "known" list in the error message.
const std::map<std::string, Importer>& Importers() {
    static const std::map<std::string, Importer> importers = {
        {"ConfigMiniGame", &ImportTable<ConfigMiniGame>},
    };
    return importers;
}

}  // namespace

TableImportRequest ParseTableImportArgs(const std::vector<std::string>& args) {
    // The size is tested first, which makes args[0] to args[2] valid from here on.
    if (args.size() < 3 || args[0] != "import") throw ToolError(kUsage);
    TableImportRequest request;
    request.table = args[1];
    request.text = args[2];
    bool haveOut = false;
    for (size_t i = 3; i < args.size(); ++i) {
        // Takes the argument after the current option and moves i onto it, so the loop's own step
        // goes past it: "--refs" at 3 returns args[4], and the loop goes on at 5. The next
        // argument is taken whatever it looks like, even if it begins with dashes. An option given
        // twice keeps its last value.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw ToolError(args[i] + " needs a value\n" + kUsage);
            return args[++i];
        };
        if (args[i] == "--refs") {
            request.refs = value();
        } else if (args[i] == "--out") {
            request.out = value();
            haveOut = true;
        } else if (args[i] == "--asset-root") {
            request.assetRoot = value();
        } else if (args[i] == "--allow-missing-templates") {
            request.allowMissingTemplates = true;
        } else {
            throw ToolError("unknown option \"" + args[i] + "\"\n" + kUsage);
        }
    }
    if (!haveOut) throw ToolError(std::string("--out is required\n") + kUsage);
    return request;
}

nlohmann::ordered_json BuildTableAsset(const TableImportRequest& request,
                                       std::vector<std::string>& warnings) {
    auto importer = Importers().find(request.table);
    if (importer == Importers().end()) {
        std::string known;
        for (const auto& [name, unused] : Importers()) known += (known.empty() ? "" : ", ") + name;
        throw ToolError("unknown table \"" + request.table + "\" (known: " + known + ")");
    }
    return importer->second(request, warnings);
}

// Two separate try blocks keep the exit codes apart: a bad command line returns 2 before any file
// is touched, and a failure in building or writing returns 1.
int RunTableImport(const std::vector<std::string>& args, std::ostream& err) {
    TableImportRequest request;
    try {
        request = ParseTableImportArgs(args);
    } catch (const ToolError& error) {
        err << "volleytone-table: " << error.what() << "\n";
        return 2;
    }
    try {
        std::vector<std::string> warnings;
        nlohmann::ordered_json asset = BuildTableAsset(request, warnings);
        for (const std::string& warning : warnings) err << "volleytone-table: warning: " << warning << "\n";
        // Write beside the target and rename, so a failed write never leaves half a table.
        std::error_code error;
        // A bare file name has no parent, and there is nothing to create. The error code is not
        // tested at this point: a folder that could not be made shows up as a failed write below.
        if (request.out.has_parent_path()) fs::create_directories(request.out.parent_path(), error);
        fs::path temporary = request.out;
        // Appends to the whole name, so "table.json" becomes "table.json.tmp" in the same folder,
        // which keeps the rename within one file system.
        temporary += ".tmp";
        {
            // The inner block closes the stream before the rename, so the file is complete and no
            // longer open when it takes the target's name.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << asset.dump(2) << "\n";
            // A stream remembers an earlier failure, so this one test also covers a file that
            // could not be opened and a write that stopped halfway. An existing target is still
            // untouched then.
            if (!out.flush()) throw ToolError(request.out.string() + ": cannot write the table asset");
        }
        fs::rename(temporary, request.out, error);
        if (error)
            throw ToolError(request.out.string() + ": cannot write the table asset: " + error.message());
        return 0;
    } catch (const ToolError& error) {
        err << "volleytone-table: " << error.what() << "\n";
        return 1;
    }
}

}  // namespace Varnexa::Tools
