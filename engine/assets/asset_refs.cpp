#include "engine/assets/asset_refs.hpp"

#include "engine/assets/asset_store.hpp"
#include "engine/core/templates.hpp"

namespace engine {

bool PictureRef::Exists() const {
    return !IsNone() && AssetStore::Exists(path_);
}

bool TemplateRef::Exists() const {
    return !IsNone() && Templates::Has(path_);
}

}  // namespace engine
