/*
 * Tests the reflection layer, in which a record lists its fields once and that list serves lookup,
 * typed and untyped access, and JSON conversion. Inner and Outer are sample records covering the
 * supported field kinds, with defaults that later tests rely on. The first tests find and use
 * field handles; the later ones send whole records or one field through JSON. Refused values must
 * raise FieldError with the field's path.
 */
#include "engine/core/reflect.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/reflect_json.hpp"

namespace {

// A stand-in asset reference (the real ones live in engine/assets).
class TestRef {
public:
    using IsAssetReference = void;
    TestRef() = default;
    explicit TestRef(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }
    bool IsNone() const { return path_.empty(); }
    // Lets the round-trip test compare references directly.
    bool operator==(const TestRef&) const = default;

private:
    std::string path_;
};

// Serves as a nested record and as a map value. Its defaults, true and 2, are what the tests
// expect wherever input leaves a member out or is refused.
struct Inner {
    bool isSound = true;
    int32_t rateNumber = 2;
    static constexpr auto Fields() {
        return std::tuple{engine::Field("isSound", &Inner::isSound),
                          engine::Field("rateNumber", &Inner::rateNumber)};
    }
};

class Outer {
public:
    // The position in this tuple is the field's index and its place in the JSON output, and the
    // string is its lookup name and JSON key. Inserting or moving an entry shifts the expected
    // table, the index 4 of "name" and the out-of-range index 10 used below.
    static constexpr auto Fields() {
        return std::tuple{
            engine::Field("setting", &Outer::setting_), engine::Field("big", &Outer::big_),
            engine::Field("ratio", &Outer::ratio_),     engine::Field("precise", &Outer::precise_),
            engine::Field("name", &Outer::name_),       engine::Field("icon", &Outer::icon_),
            engine::Field("maybe", &Outer::maybe_),     engine::Field("guns", &Outer::guns_),
            engine::Field("hours", &Outer::hours_),     engine::Field("named", &Outer::named_)};
    }
    Inner setting_;
    int64_t big_ = 7;
    float ratio_ = 0.5f;
    double precise_ = 0.25;
    std::string name_ = "default";
    TestRef icon_;
    std::optional<std::string> maybe_;
    std::vector<std::string> guns_;
    // JSON object keys are strings, so the integer keys have to be turned into text and parsed
    // back.
    std::map<int32_t, int32_t> hours_;
    std::map<std::string, Inner> named_;
};

TEST(Reflect, ListsFieldsByNameKindAndDeclarationOrder) {
    struct Expect {
        const char* name;
        engine::FieldKind kind;
        const char* label;
        bool textLike;
    };
    // The labels are built from the element types, nested ones included. The last column is true
    // for text, asset references and optional text, but false for a list of text.
    const Expect expected[] = {
        {"setting", engine::FieldKind::Record, "Inner", false},
        {"big", engine::FieldKind::Int64, "int64", false},
        {"ratio", engine::FieldKind::Float, "float", false},
        {"precise", engine::FieldKind::Double, "double", false},
        {"name", engine::FieldKind::String, "string", true},
        {"icon", engine::FieldKind::AssetRef, "TestRef", true},
        {"maybe", engine::FieldKind::Optional, "optional<string>", true},
        {"guns", engine::FieldKind::List, "list<string>", false},
        {"hours", engine::FieldKind::Map, "map<int32,int32>", false},
        {"named", engine::FieldKind::Map, "map<string,Inner>", false},
    };
    const auto& fields = engine::FieldsOf<Outer>();
    // Stops the test on a mismatch, since the loop indexes the expected table by the field count.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(fields[i].name, expected[i].name);
        EXPECT_EQ(fields[i].index, i);
        EXPECT_EQ(fields[i].kind, expected[i].kind);
        EXPECT_EQ(fields[i].typeLabel, expected[i].label);
        EXPECT_EQ(fields[i].textLike, expected[i].textLike);
    }
    EXPECT_EQ(engine::FieldsOf<Inner>()[0].kind, engine::FieldKind::Bool);
    EXPECT_EQ(engine::FieldsOf<Inner>()[1].kind, engine::FieldKind::Int32);
}

TEST(Reflect, FindsHandlesByExactNameAndPosition) {
    // Lookup is by the full name with matching case; a different case, a prefix and an empty name
    // find nothing.
    EXPECT_FALSE(engine::FindField<Outer>("Name").has_value());
    EXPECT_FALSE(engine::FindField<Outer>("nam").has_value());
    EXPECT_FALSE(engine::FindField<Outer>("").has_value());
    auto name = engine::FindField<Outer>("name");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->Index(), 4u);
    EXPECT_EQ(engine::FieldAt<Outer>(4).Name(), "name");
    // Outer has ten fields, so 9 is the last valid index.
    EXPECT_THROW(engine::FieldAt<Outer>(10), std::out_of_range);
}

TEST(Reflect, ReadsAndWritesThroughHandles) {
    Outer record;
    // FindField returns an optional; it is dereferenced unchecked because these names are known to
    // be listed.
    auto name = *engine::FindField<Outer>("name");
    auto big = *engine::FindField<Outer>("big");
    auto icon = *engine::FindField<Outer>("icon");
    auto maybe = *engine::FindField<Outer>("maybe");

    ASSERT_NE(name.Get<std::string>(record), nullptr);
    EXPECT_EQ(*name.Get<std::string>(record), "default");
    EXPECT_EQ(name.Get<int32_t>(record), nullptr);  // wrong type reads as absent

    name.Set(record, "changed");
    big.Set(record, 42);  // an int fits an int64 field
    icon.Set(record, std::string("Sprites/a.svg"));
    maybe.Set(record, "here");
    EXPECT_EQ(record.name_, "changed");
    EXPECT_EQ(record.big_, 42);
    EXPECT_EQ(record.icon_.Path(), "Sprites/a.svg");
    EXPECT_EQ(record.maybe_, "here");
    // Clears the optional, which is different from storing an empty string.
    maybe.Set(record, std::nullopt);
    EXPECT_FALSE(record.maybe_.has_value());

    // The any holds the field's declared type, int64_t, although the value was set from an int; a
    // cast to int would throw.
    std::any copy = big.GetAny(record);
    ASSERT_EQ(copy.type(), typeid(int64_t));
    EXPECT_EQ(std::any_cast<int64_t>(copy), 42);
    // The any holds an int here, which SetAny widens to the field's 64 bits.
    big.SetAny(record, std::any(5));
    EXPECT_EQ(record.big_, 5);
    name.SetAny(record, std::any(std::string_view("viewed")));
    EXPECT_EQ(record.name_, "viewed");
}

TEST(Reflect, RefusesValuesOfTheWrongTypeNamingTheField) {
    Outer record;
    auto name = *engine::FindField<Outer>("name");
    auto setting = *engine::FindField<Outer>("setting");
    auto inner = *engine::FindField<Inner>("rateNumber");
    Inner innerRecord;
    // The actions capture the two records by reference, so the checks after the loop can show that
    // the refused calls changed nothing.
    struct Case {
        const char* label;
        std::function<void()> act;
        const char* field;
    };
    // The refused numbers are ones an int32 cannot hold exactly: 1.5 would lose its fraction, and
    // 1 << 40 is 1099511627776, far above 2147483647. A bool is refused even though C++ would
    // convert it.
    const Case cases[] = {
        {"number into text", [&] { name.Set(record, 3); }, "name"},
        {"text into record", [&] { setting.SetAny(record, std::any(std::string("x"))); }, "setting"},
        {"fraction into int", [&] { inner.Set(innerRecord, 1.5); }, "rateNumber"},
        {"bool into int", [&] { inner.SetAny(innerRecord, std::any(true)); }, "rateNumber"},
        {"too large for int32", [&] { inner.Set(innerRecord, int64_t{1} << 40); }, "rateNumber"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            c.act();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const engine::FieldError& error) {
            EXPECT_EQ(error.Path(), c.field);
            EXPECT_NE(std::string(error.what()).find(c.field), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(record.name_, "default");
    EXPECT_EQ(innerRecord.rateNumber, 2);
}

// Optional flags and numbers (a two-key table's key may be one) take a plain value through the
// typed setter just as through SetAny; a bool still never becomes a number or the reverse.
TEST(Reflect, OptionalFieldsTakeTheirContentTypeThroughEitherSetter) {
    struct Maybe {
        std::optional<bool> flag;
        std::optional<int32_t> count;
        static constexpr auto Fields() {
            return std::tuple{engine::Field("flag", &Maybe::flag), engine::Field("count", &Maybe::count)};
        }
    };
    auto flag = *engine::FindField<Maybe>("flag");
    auto count = *engine::FindField<Maybe>("count");
    Maybe typed;
    flag.Set(typed, true);
    count.Set(typed, 7);
    EXPECT_EQ(typed.flag, std::optional<bool>(true));
    EXPECT_EQ(typed.count, std::optional<int32_t>(7));
    Maybe viaAny;
    flag.SetAny(viaAny, std::any(false));
    // A 64-bit 9 fits the 32-bit content and is accepted; it is the value, not the width of its
    // type, that counts.
    count.SetAny(viaAny, std::any(int64_t{9}));
    EXPECT_EQ(viaAny.flag, std::optional<bool>(false));
    EXPECT_EQ(viaAny.count, std::optional<int32_t>(9));

    EXPECT_THROW(flag.Set(typed, 1), engine::FieldError);
    EXPECT_THROW(count.Set(typed, true), engine::FieldError);
    EXPECT_THROW(count.SetAny(typed, std::any(true)), engine::FieldError);
    // The three refused calls leave the earlier contents in place instead of emptying the
    // optionals.
    EXPECT_EQ(typed.flag, std::optional<bool>(true));
    EXPECT_EQ(typed.count, std::optional<int32_t>(7));
}

TEST(ReflectJson, WritesFieldsInDeclarationOrder) {
    Outer record;
    record.icon_ = TestRef("Sprites/b.svg");
    record.guns_ = {"1_Viper", "2_Falcon"};
    record.hours_ = {{9, 3}, {14, 1}};
    // Indexing creates the entry with Inner's defaults, which is why isSound appears as true in
    // the text below.
    record.named_["a"].rateNumber = 5;
    // Comparing the dumped text checks the member order too: sorted keys would put "big" before
    // "setting". The empty optional is written as null, and the hours follow the map's numeric
    // order, 9 before 14.
    EXPECT_EQ(
        engine::ToJson(record).dump(),
        R"({"setting":{"isSound":true,"rateNumber":2},"big":7,"ratio":0.5,"precise":0.25,"name":"default",)"
        R"("icon":"Sprites/b.svg","maybe":null,"guns":["1_Viper","2_Falcon"],"hours":{"9":3,"14":1},)"
        R"("named":{"a":{"isSound":true,"rateNumber":5}}})");
}

TEST(ReflectJson, ReadsBackWhatItWrites) {
    Outer record;
    record.setting_.isSound = false;
    // Lies below the int32 range, so a 32-bit step on the way would show.
    record.big_ = -9000000000;
    record.name_ = "line\nbreak \"quoted\"";
    record.icon_ = TestRef("Sprites/c.svg");
    record.maybe_ = "set";
    record.guns_ = {"x"};
    record.hours_ = {{-1, 2}};
    record.named_["k"].rateNumber = 8;
    // Goes through text instead of handing the JSON value straight over, so that the quotes and
    // the line break in the name are escaped and parsed as well.
    Outer back = engine::FromJson<Outer>(nlohmann::json::parse(engine::ToJson(record).dump()));
    // Outer has no equality operator, so the records are compared through their JSON.
    EXPECT_EQ(engine::ToJson(back), engine::ToJson(record));
    EXPECT_EQ(back.name_, record.name_);
    EXPECT_EQ(back.icon_, record.icon_);
}

TEST(ReflectJson, SetsMatchingMembersIgnoresOthersAndKeepsDefaults) {
    auto json = nlohmann::json::parse(R"({"name":"given","unknown":[1,2],"setting":{"rateNumber":9}})");
    Outer record = engine::FromJson<Outer>(json);
    EXPECT_EQ(record.name_, "given");
    EXPECT_EQ(record.setting_.rateNumber, 9);
    EXPECT_TRUE(record.setting_.isSound);  // absent in the nested object: default kept
    EXPECT_EQ(record.big_, 7);
    EXPECT_TRUE(record.icon_.IsNone());
}

TEST(ReflectJson, WrongTypeIsAnErrorNamingTheFieldPath) {
    struct Case {
        const char* json;
        const char* path;
    };
    // The expected path joins the levels with slashes: a member name, a list position counted from
    // 0 or a map key. 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits.
    // When the top value itself is no object there is no field to name, and the path reads
    // "(record)".
    const Case cases[] = {
        {R"({"name":5})", "name"},
        {R"({"big":1.5})", "big"},
        {R"({"setting":{"isSound":"yes"}})", "setting/isSound"},
        {R"({"setting":{"rateNumber":4294967296}})", "setting/rateNumber"},
        {R"({"guns":["a",3]})", "guns/1"},
        {R"({"hours":{"x":1}})", "hours/x"},
        {R"({"icon":{}})", "icon"},
        {R"({"setting":null})", "setting"},
        {R"([1])", "(record)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            engine::FromJson<Outer>(nlohmann::json::parse(c.json));
            ADD_FAILURE() << "accepted";
        } catch (const engine::FieldError& error) {
            EXPECT_EQ(error.Path(), c.path);
            // The record named is the outermost one, even when the fault lies in the nested Inner.
            EXPECT_EQ(error.Record(), "Outer");
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos);
        }
    }
}

TEST(ReflectJson, SingleFieldConversion) {
    Outer record;
    auto hours = *engine::FindField<Outer>("hours");
    engine::FieldFromJson(hours, record, nlohmann::json::parse(R"({"20":4})"));
    EXPECT_EQ(record.hours_.at(20), 4);
    EXPECT_EQ(engine::FieldToJson(hours, record).dump(), R"({"20":4})");
    // A map field needs a JSON object, so a bare number is refused here just as it is in a
    // whole-record read.
    EXPECT_THROW(engine::FieldFromJson(hours, record, nlohmann::json(3)), engine::FieldError);
}

}  // namespace
