/*
 * Creates files exclusively and flushes them to disk, once over the Windows C runtime and once
 * over POSIX. A lasting replacement needs the order create, write, fflush, syncToDisk, rename,
 * syncDirectory.
 */
#include "FileSync.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32

std::FILE *createNewFile(const std::filesystem::path &path)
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

void syncDirectory(const std::filesystem::path &)
{
    // NTFS journals the rename itself; a directory cannot be flushed here.
}

#else

std::FILE *createNewFile(const std::filesystem::path &path)
{
    // O_EXCL makes the check and the creation one step, so two processes cannot both get the file.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // On success the stream owns fd and fclose closes it; otherwise fd is still ours to close.
    std::FILE *file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

bool syncToDisk(std::FILE *file)
{
    return ::fsync(::fileno(file)) == 0;
}

void syncDirectory(const std::filesystem::path &directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#endif
