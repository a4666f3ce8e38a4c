#include "SmallFile.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

std::optional<std::string> readSmallFile(const std::filesystem::path &path, std::size_t limit, std::string *problem)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        *problem = "is a directory";
        return std::nullopt;
    }
    if (!std::filesystem::exists(path, code)) {
        *problem = "does not exist";
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *problem = errno != 0 ? std::generic_category().message(errno) : "cannot be opened";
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
