#include "AtomicFile.h"

#include "FileSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Beside the target, so that the rename stays within one file system, and
// hidden, so that a half-written file does not look like a profile.
fs::path temporaryPathFor(const fs::path &path, std::mt19937_64 &random)
{
    fs::path temporary = path;
    temporary.replace_filename("." + path.filename().string() + ".tmp" + std::to_string(random() % 1000000000u));
    return temporary;
}

std::string systemError(int error)
{
    return std::generic_category().message(error);
}

} // namespace

std::string writeFileAtomically(const fs::path &path, std::string_view content)
{
    if (path.filename().empty())
        return path.string() + " names no file";
    std::error_code code;
    if (fs::is_directory(path, code))
        return path.string() + " is a directory";

    std::mt19937_64 random{std::random_device{}()};
    fs::path temporary;
    std::FILE *file = nullptr;
    // Another writer's temporary file may be in the way; a new name is
    // tried rather than touching it.
    for (int attempt = 0; attempt < 8 && !file; ++attempt) {
        temporary = temporaryPathFor(path, random);
        file = createNewFile(temporary);
        if (!file && errno != EEXIST)
            break;
    }
    if (!file)
        return "cannot create a file in the folder of " + path.string() + ": " + systemError(errno);

    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size()
        && std::fflush(file) == 0 && syncToDisk(file);
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        fs::remove(temporary, code);
        return "cannot write " + path.string() + ": " + systemError(written ? errno : writeError);
    }

    fs::rename(temporary, path, code);
    if (code) {
        const std::string why = code.message();
        fs::remove(temporary, code);
        return "cannot write " + path.string() + ": " + why;
    }
    syncDirectory(path.has_parent_path() ? path.parent_path() : fs::path("."));
    return {};
}
