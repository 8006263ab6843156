#pragma once
// What `volleytone --notifications` prints: the stored schedule of local notifications.
#include <filesystem>
#include <string>

#include "engine/core/time.hpp"
#include "engine/device/local_notifications.hpp"

namespace app {

// One block per scheduled notification of `service`, stored in `file` (id, channel, title, text,
// first firing, repeat, and the next firing at or after `now`, all in local time), or a line
// saying there is none.
std::string NotificationListing(const engine::LocalNotifications& service, const std::filesystem::path& file,
                                const engine::LocalDateTime& now);

}  // namespace app
