#include "SmallFiles.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The few file calls that standard C++ has no word for, defined below with
// a branch for each system.

// Creates `path` for writing in binary mode, failing if it exists already.
// Null on failure, with errno set.
std::FILE *createNewFile(const fs::path &path);
// Pushes what was written to `file` (already fflush'ed) down to the disk.
bool syncToDisk(std::FILE *file);
// Makes a rename inside `directory` last through a power cut, where the
// system needs telling. Best effort: failing here loses nothing already
// written.
void syncDirectory(const fs::path &directory);

#ifdef _WIN32

std::FILE *createNewFile(const fs::path &path)
{
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE) != 0)
        return nullptr;
    std::FILE *file = _fdopen(fd, "wb");
    if (!file)
        _close(fd);
    return file;
}

bool syncToDisk(std::FILE *file)
{
    return _commit(_fileno(file)) == 0;
}

void syncDirectory(const fs::path &)
{
    // NTFS journals the rename itself; a directory cannot be flushed here.
}

#else

std::FILE *createNewFile(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

bool syncToDisk(std::FILE *file)
{
    return ::fsync(::fileno(file)) == 0;
}

void syncDirectory(const fs::path &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#endif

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

FileProblem problemOf(const std::string &message, std::error_code error)
{
    return {message + ": " + error.message(), error};
}

} // namespace

std::string utf8Text(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

FileProblem writeFileAtomically(const fs::path &path, std::string_view content)
{
    if (path.filename().empty())
        return {utf8Text(path) + " names no file", std::make_error_code(std::errc::is_a_directory)};
    std::error_code code;
    if (fs::is_directory(path, code))
        return {utf8Text(path) + " is a directory", std::make_error_code(std::errc::is_a_directory)};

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
        return problemOf("cannot create a file in the folder of " + utf8Text(path), {errno, std::generic_category()});

    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size()
                         && std::fflush(file) == 0 && syncToDisk(file);
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        fs::remove(temporary, code);
        return problemOf("cannot write " + utf8Text(path), {error, std::generic_category()});
    }

    fs::rename(temporary, path, code);
    if (code) {
        const std::error_code why = code;
        fs::remove(temporary, code);
        return problemOf("cannot write " + utf8Text(path), why);
    }
    syncDirectory(path.has_parent_path() ? path.parent_path() : fs::path("."));
    return {};
}

std::optional<std::string> readSmallFile(const fs::path &path, std::size_t limit, std::string *problem)
{
    std::error_code code;
    if (fs::is_directory(path, code)) {
        *problem = "is a directory";
        return std::nullopt;
    }
    if (!fs::exists(path, code)) {
        *problem = "does not exist";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = errno != 0 ? systemError(errno) : "cannot be opened";
        return std::nullopt;
    }
    // Read one byte past the limit to tell a file that fits from one that
    // does not, without trusting a size the file system reports (a pipe has none).
    std::string content;
    content.reserve(4096);
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        content.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (content.size() > limit) {
            *problem = "is larger than " + std::to_string(limit) + " bytes";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        *problem = "cannot be read";
        return std::nullopt;
    }
    return content;
}
