#include "HostEnvironment.h"

#include "SmallFiles.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::optional<std::string> systemVariable(const char *name)
{
#ifdef _WIN32
    // The wide environment, so that a user name outside the code page
    // still gives the right folder.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t *value = _wgetenv(wideName.c_str());
    if (!value)
        return std::nullopt;
    return utf8Text(std::filesystem::path(value));
#else
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

} // namespace

HostEnvironment HostEnvironment::system()
{
    return {systemVariable, [] { return std::chrono::system_clock::now(); }};
}
