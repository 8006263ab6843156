#include "content/content.hpp"

namespace content {

void RegisterTemplates() {}

}  // namespace content
