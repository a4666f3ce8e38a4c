#pragma once

// Small files (profiles, the history's entries): read whole, with a limit,
// and written whole or not at all. Each call says why it failed, for the
// program to tell its user.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Why a file or folder could not be read or written: a sentence in the
// user's language that names it, and the system's error where there was
// one. Empty when nothing went wrong.
struct FileProblem {
    std::string message;
    std::error_code error;

    explicit operator bool() const { return !message.empty(); }
};

// A path as UTF-8 text, for messages and JSON, on every system (Windows'
// narrow strings are in the code page, which may not hold the user's name).
std::string utf8Text(const std::filesystem::path &path);

// Reads a file of at most `limit` bytes whole. On failure returns nothing
// and puts why into *problem, as a sentence that calls the file "it" ("it
// does not exist"): the caller has named the file already.
std::optional<std::string> readSmallFile(const std::filesystem::path &path, std::size_t limit, FileProblem *problem);

// Replaces `path` with `content` whole or not at all: the content goes to a
// new file beside it, reaches the disk, and is renamed over `path`. On any
// failure the temporary file is removed, `path` is as it was, and the
// problem says why.
FileProblem writeFileAtomically(const std::filesystem::path &path, std::string_view content);
