#pragma once
// The numbered full-screen views, the views preloaded at start-up, and the base of the records
// handed to a view before it is shown.
#include <array>
#include <cstdint>
#include <string_view>

namespace Varnexa {

enum class ViewIndex : int32_t {
    EmptyView = 0,  // blank placeholder from start-up until the home view
    StartView = 1,  // the home list of weapons
    PlayView = 2,   // the weapon screen
};

// The view's name: its template's asset path is "View/" + name. "" for a value with no name.
constexpr std::string_view ToString(ViewIndex index) {
    switch (index) {
        case ViewIndex::EmptyView:
            return "EmptyView";
        case ViewIndex::StartView:
            return "StartView";
        case ViewIndex::PlayView:
            return "PlayView";
    }
    return "";
}

struct ViewConfig {
    // Views whose templates are loaded at start-up, in this order.
    static constexpr std::array<ViewIndex, 3> viewIndices = {ViewIndex::EmptyView, ViewIndex::StartView,
                                                             ViewIndex::PlayView};
};

// Base of the per-switch parameter records (PlayViewParam...). A switch may pass none.
class ParamView {
public:
    virtual ~ParamView() = default;
};

}  // namespace Varnexa
