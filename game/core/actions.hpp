#pragma once
// Completion callbacks handed to asynchronous operations; an empty one is skipped.
#include <any>
#include <functional>

namespace Varnexa {

using Action = std::function<void()>;
// A completion that receives a value; the screen framework always passes an empty one.
using ActionObject = std::function<void(const std::any&)>;

}  // namespace Varnexa
