#include "InstalledCatalogue.h"

#include "Translation.h"

#include <libintl.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include "WindowsApi.h"

#include <cstdlib>
#else
#include <clocale>
#include <system_error>
#endif

// gettext's own runtime looks the sentences up: glibc's on Linux, on Windows
// the libintl that packaging/windows/build-libintl.sh builds from Debian's
// gettext source. Where no catalogue has a sentence, dgettext() hands back
// the English it was given.
namespace {

constexpr char kDomain[] = QORVANE_GETTEXT_DOMAIN;

std::string lookUp(const char *english)
{
    return dgettext(kDomain, english);
}

std::string lookUpCounted(const char *englishOne, const char *englishOther, std::size_t count)
{
    // unsigned long has 32 bits on Windows; a larger count is "very many".
    const auto n = static_cast<unsigned long>(std::min<std::size_t>(count, ULONG_MAX));
    return dngettext(kDomain, englishOne, englishOther, n);
}

#ifdef _WIN32

std::filesystem::path programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Without LANGUAGE, LC_ALL, LC_MESSAGES or LANG, libintl takes the language
// of the user's regional format; with GETTEXT_MUI set, it takes the
// languages the user has Windows show itself in, in their order, as the
// window does. libintl reads it with the C runtime's getenv, which this
// program shares with the DLL (both are built with the same mingw-w64).
void followUserLanguage()
{
    if (std::getenv("GETTEXT_MUI") == nullptr)
        _putenv_s("GETTEXT_MUI", "1");
}

void bindCatalogueFolder(const std::filesystem::path &folder)
{
    // The wide form, for a program installed under a name outside the
    // ANSI code page.
    wbindtextdomain(kDomain, folder.c_str());
}

#else

std::filesystem::path programPath()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

// The language and the character set come from the environment. Numbers
// stay C's: profiles, history files and JSON are written with them.
void followUserLanguage()
{
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
}

void bindCatalogueFolder(const std::filesystem::path &folder)
{
    bindtextdomain(kDomain, folder.c_str());
}

#endif

} // namespace

void useInstalledCatalogue()
{
    followUserLanguage();
    // The catalogues lie beside the program as they are installed
    // (/usr/bin/../share/locale, share\locale beside qorvanectl.exe), so
    // that a build tree finds its own.
    const std::filesystem::path program = programPath();
    if (program.empty())
        return;
    bindCatalogueFolder((program.parent_path() / QORVANE_LOCALE_DIR_FROM_PROGRAM).lexically_normal());
    setTranslationLookup({lookUp, lookUpCounted});
}
