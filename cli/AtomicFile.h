#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Replaces `path` with `content` whole or not at all: the content goes to a
// new file beside it, reaches the disk, and is renamed over `path`. On any
// failure the temporary file is removed, `path` is as it was, and the
// returned text says why; on success it is empty.
std::string writeFileAtomically(const std::filesystem::path &path, std::string_view content);
