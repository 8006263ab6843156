/*
 * Loads the token asset once, checks each token's form and answers which token belongs to a count.
 * A token that fails the check is emptied, and the milestone lookup treats an empty token as
 * absent, so a bad value is logged but cannot be sent.
 */
#include "game/analytics/adjust_tokens.hpp"

#include <memory>

#include "engine/assets/asset_store.hpp"
#include "engine/core/log.hpp"

namespace Varnexa {

namespace {

bool TokenForm(const std::string& token, size_t length) {
    if (token.size() != length) return false;
    for (char c : token) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The field named "<prefix><count>", when `count` is one of its milestones.
std::optional<std::string> Milestone(const AdjustTokens& tokens, const char* prefix, int count, int last) {
    // With prefix "inter_" and last 50, a count of 15 looks up "inter_15"; 0, 17 and 55 give
    // nothing.
    if (count < 5 || count > last || count % 5 != 0) return std::nullopt;
    std::string name = prefix + std::to_string(count);
    std::optional<std::string> token;
    engine::ForEachField(tokens, [&](std::string_view field, const auto& value) {
        // The field's type is tested at compile time, so a field that is not a string is skipped
        // instead of breaking the assignment below.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            if (field == name && !value.empty()) token = value;
        }
    });
    return token;
}

}  // namespace

std::optional<std::string> AdjustTokens::GunMilestone(int count) const {
    return Milestone(*this, "unit_gun_", count, 60);
}

std::optional<std::string> AdjustTokens::InterMilestone(int count) const {
    return Milestone(*this, "inter_", count, 50);
}

std::vector<std::string> AdjustTokens::Problems() const {
    std::vector<std::string> problems;
    engine::ForEachField(*this, [&](std::string_view field, const std::string& value) {
        // The same lengths are used again in Load, and the two places must agree: otherwise a
        // token could be cleared without a logged reason, or logged and still sent.
        size_t length = field == "AppToken" ? 12 : 6;
        if (!TokenForm(value, length)) {
            problems.push_back(std::string(field) + " is \"" + value + "\", not " + std::to_string(length) +
                               " lowercase letters or digits");
        }
    });
    return problems;
}

const AdjustTokens& AdjustTokens::Load() {
    // A function-local static runs this once, on the first call. A failed load is kept too: the
    // tokens then stay empty for the rest of the run.
    static const AdjustTokens tokens = [] {
        std::unique_ptr<AdjustTokens> loaded = engine::AssetStore::LoadData<AdjustTokens>(kAssetPath);
        if (!loaded) return AdjustTokens{};  // LoadData logged why
        AdjustTokens checked = *loaded;
        // Reported before the clearing below, so the message still shows the malformed value.
        for (const std::string& problem : checked.Problems())
            engine::Log::Error(std::string("data asset \"") + kAssetPath + "\": " + problem);
        // A malformed token is not sent.
        engine::ForEachField(checked, [&](std::string_view field, std::string& value) {
            if (!TokenForm(value, field == "AppToken" ? 12 : 6)) value.clear();
        });
        return checked;
    }();
    return tokens;
}

}  // namespace Varnexa
