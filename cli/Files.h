#pragma once

// Profiles on disk: read whole, with a limit, and written whole or not at
// all. Each call says why it failed, for the message that ends the command.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reads a file of at most `limit` bytes whole. On failure returns nothing
// and puts why into *problem ("does not exist").
std::optional<std::string> readSmallFile(const std::filesystem::path &path, std::size_t limit, std::string *problem);

// Replaces `path` with `content` whole or not at all: the content goes to a
// new file beside it, reaches the disk, and is renamed over `path`. On any
// failure the temporary file is removed, `path` is as it was, and the
// returned text says why; on success it is empty.
std::string writeFileAtomically(const std::filesystem::path &path, std::string_view content);
