#include "InstalledCatalogue.h"

#include "CatalogueLanguages.h"
#include "MoCatalogue.h"
#include "Translation.h"
#include "WindowsApi.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Windows has no gettext: the catalogues that msgfmt built for Linux are
// read by MoCatalogue, and the language is chosen as gettext chooses it,
// with the user's display languages where gettext would take the locale.
namespace {

constexpr char kDomain[] = QORVANE_GETTEXT_DOMAIN;

// Set once as the program starts, before it starts any thread.
std::optional<MoCatalogue> installedCatalogue;

std::string lookUp(const char *english)
{
    return installedCatalogue->sentence(english);
}

std::string lookUpCounted(const char *englishOne, const char *englishOther, std::size_t count)
{
    return installedCatalogue->countedSentence(englishOne, englishOther, count);
}

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> userDisplayLanguages()
{
    ULONG count = 0;
    ULONG length = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0)
        return {};
    // One name after another, each ended by a NUL, the list by another.
    std::wstring names(length, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length))
        return {};
    std::vector<std::string> languages;
    for (const wchar_t *name = names.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
        // Language tags are ASCII.
        std::string tag;
        for (const wchar_t *c = name; *c != L'\0'; ++c)
            tag += static_cast<char>(*c < 0x80 ? *c : L'?');
        languages.push_back(tag);
    }
    return languages;
}

std::filesystem::path programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

std::optional<MoCatalogue> readCatalogue(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return MoCatalogue::read(bytes);
}

} // namespace

void useInstalledCatalogue()
{
    LanguageWishes wishes{variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"), {}};
    if (wishes.language.empty() && wishes.lcAll.empty() && wishes.lcMessages.empty() && wishes.lang.empty())
        wishes.displayLanguages = userDisplayLanguages();

    const std::filesystem::path folder = programFolder();
    if (folder.empty())
        return;
    const std::filesystem::path locales = folder / QORVANE_LOCALE_DIR_FROM_PROGRAM;
    for (const std::string &language : catalogueLanguages(wishes)) {
        installedCatalogue = readCatalogue(locales / language / "LC_MESSAGES" / (std::string(kDomain) + ".mo"));
        if (installedCatalogue) {
            setTranslationLookup({lookUp, lookUpCounted});
            return;
        }
    }
}
