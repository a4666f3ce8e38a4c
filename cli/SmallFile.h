#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Reads a file of at most `limit` bytes whole. On failure returns nothing
// and puts why into *problem.
std::optional<std::string> readSmallFile(const std::filesystem::path &path, std::size_t limit, std::string *problem);
