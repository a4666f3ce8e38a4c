#include "InstalledCatalogue.h"

#include "Translation.h"

#include <clocale>
#include <filesystem>
#include <libintl.h>
#include <string>
#include <system_error>

namespace {

constexpr char kDomain[] = QORVANE_GETTEXT_DOMAIN;

std::string lookUp(const char *english)
{
    return dgettext(kDomain, english);
}

std::string lookUpCounted(const char *englishOne, const char *englishOther, std::size_t count)
{
    return dngettext(kDomain, englishOne, englishOther, count);
}

} // namespace

void useInstalledCatalogue()
{
    // The language and the character set come from the environment. Numbers
    // stay C's: profiles, history files and JSON are written with them.
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");

    // The catalogues lie beside the program as they are installed
    // (/usr/bin/../share/locale), so that a build tree finds its own.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const std::filesystem::path folder = program.parent_path() / QORVANE_LOCALE_DIR_FROM_PROGRAM;
    bindtextdomain(kDomain, folder.lexically_normal().c_str());
    setTranslationLookup({lookUp, lookUpCounted});
}
