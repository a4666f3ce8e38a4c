#include "SmallFiles.h"

#include "Translation.h"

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

// A sentence about `path` with the system's account of `error` in it:
// `pattern` has %1 for the path and %2 for that account.
FileProblem problemOf(const std::string &pattern, const fs::path &path, std::error_code error)
{
    return {withArguments(pattern, {utf8Text(path), error.message()}), error};
}

// Why a small file was not read.
struct Unread {
    enum class Reason { IsDirectory, Missing, SystemError, CannotOpen, TooLarge, CannotRead } reason;
    int error = 0;         // errno, for a SystemError
    std::size_t limit = 0; // for TooLarge
};

std::optional<std::string> readWhole(const fs::path &path, std::size_t limit, Unread *unread)
{
    std::error_code code;
    if (fs::is_directory(path, code)) {
        *unread = {Unread::Reason::IsDirectory};
        return std::nullopt;
    }
    if (!fs::exists(path, code)) {
        *unread = {Unread::Reason::Missing};
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *unread = errno != 0 ? Unread{Unread::Reason::SystemError, errno} : Unread{Unread::Reason::CannotOpen};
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
            *unread = {Unread::Reason::TooLarge, 0, limit};
            return std::nullopt;
        }
    }
    if (in.bad()) {
        *unread = {Unread::Reason::CannotRead};
        return std::nullopt;
    }
    return content;
}

std::string cannotWrite()
{
    // TRANSLATORS: %1 is the path of the file, %2 the system's reason.
    return translated("cannot write %1: %2");
}

} // namespace

std::string utf8Text(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

FileProblem writeFileAtomically(const fs::path &path, std::string_view content)
{
    if (path.filename().empty()) {
        // TRANSLATORS: %1 is a path.
        return {withArguments(translated("%1 names no file"), {utf8Text(path)}),
                std::make_error_code(std::errc::is_a_directory)};
    }
    std::error_code code;
    if (fs::is_directory(path, code)) {
        // TRANSLATORS: %1 is a path.
        return {withArguments(translated("%1 is a directory"), {utf8Text(path)}),
                std::make_error_code(std::errc::is_a_directory)};
    }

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
    if (!file) {
        const std::error_code error{errno, std::generic_category()};
        // TRANSLATORS: %1 is the path of the file to be written, %2 the
        // system's reason.
        return problemOf(translated("cannot create a file in the folder of %1: %2"), path, error);
    }

    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size()
                         && std::fflush(file) == 0 && syncToDisk(file);
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int error = written ? errno : writeError;
        fs::remove(temporary, code);
        return problemOf(cannotWrite(), path, {error, std::generic_category()});
    }

    fs::rename(temporary, path, code);
    if (code) {
        const std::error_code why = code;
        fs::remove(temporary, code);
        return problemOf(cannotWrite(), path, why);
    }
    syncDirectory(path.has_parent_path() ? path.parent_path() : fs::path("."));
    return {};
}

std::optional<std::string> readSmallFile(const fs::path &path, std::size_t limit, FileProblem *problem)
{
    Unread unread{};
    std::optional<std::string> content = readWhole(path, limit, &unread);
    if (content)
        return content;
    switch (unread.reason) {
    case Unread::Reason::IsDirectory:
        *problem = {translated("it is a directory"), {}};
        break;
    case Unread::Reason::Missing:
        *problem = {translated("it does not exist"), {}};
        break;
    case Unread::Reason::SystemError: {
        const std::error_code error{unread.error, std::generic_category()};
        // TRANSLATORS: %1 is the system's reason as it gives it, such as
        // "Permission denied".
        *problem = {withArguments(translated("it %1"), {error.message()}), error};
        break;
    }
    case Unread::Reason::CannotOpen:
        *problem = {translated("it cannot be opened"), {}};
        break;
    case Unread::Reason::TooLarge: {
        // TRANSLATORS: %1 is the most bytes such a file may have.
        const std::string why =
            translatedCount("it is larger than %1 bytes", "it is larger than %1 bytes", unread.limit);
        *problem = {withArguments(why, {std::to_string(unread.limit)}), {}};
        break;
    }
    case Unread::Reason::CannotRead:
        *problem = {translated("it cannot be read"), {}};
        break;
    }
    return std::nullopt;
}
