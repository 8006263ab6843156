#pragma once
#include <cstdint>

namespace Varnexa {

// A gun's fire mode, chosen with the play view's toggles.
enum class FireType : int32_t { Single = 0, Burst = 1, Auto = 2, Shake = 3 };

}  // namespace Varnexa
