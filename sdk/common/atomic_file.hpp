#pragma once
// Whole-file replacement that a crash cannot tear: a temporary file beside the target, fsync,
// rename over the target, fsync of the folder. A crash leaves the old or the new file.
#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

// Writes every byte to the open descriptor `fd`, retrying short writes; false on an error (errno set).
bool WriteAllBytes(int fd, std::string_view bytes);

// True when `path` holds `bytes`; false with the cause in `failure` (the old file is untouched).
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& failure);

}  // namespace sdk
