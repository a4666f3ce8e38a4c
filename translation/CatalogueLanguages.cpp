/*
 * Turns the user's language wishes into an ordered list of catalogue folder names without looking
 * at the disk. One source of wishes is chosen, each name in it is parsed into a LanguageName, and
 * each of those is expanded into folder names until English comes up. Nothing is kept between
 * calls, and an empty list means that there is no folder to try.
 */
#include "CatalogueLanguages.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The parts of a language's name that name a catalogue folder; a codeset
// and a script never do.
struct LanguageName {
    std::string language;  // "de"
    std::string territory; // "AT"
    std::string modifier;  // "euro"
};

// The result has at least one part: empty text gives one empty part, which lets fromLanguageTag()
// call front(). The parts point into the text, so it must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // After the last separator end is npos; the length is then too large and substr() cuts it
        // to what remains.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A POSIX locale name: language[_territory][.codeset][@modifier].
LanguageName fromLocaleName(std::string_view name)
{
    LanguageName parts;
    // Cut from the back: "de_AT.UTF-8@euro" gives "euro", loses ".UTF-8", then gives "AT" and
    // leaves "de". Dropping the codeset first would take the modifier with it.
    if (const auto at = name.find('@'); at != std::string_view::npos) {
        parts.modifier = name.substr(at + 1);
        name = name.substr(0, at);
    }
    name = name.substr(0, name.find('.'));
    if (const auto underscore = name.find('_'); underscore != std::string_view::npos) {
        parts.territory = name.substr(underscore + 1);
        name = name.substr(0, underscore);
    }
    parts.language = name;
    return parts;
}

// A BCP 47 tag as Windows names display languages: language[-Script][-REGION]
// ("de-DE", "zh-Hans-CN", "es-419"); whatever follows the region is left out.
LanguageName fromLanguageTag(std::string_view tag)
{
    const auto subtags = split(tag, '-');
    LanguageName parts;
    parts.language = subtags.front();
    std::transform(parts.language.begin(), parts.language.end(), parts.language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        const std::string_view subtag = subtags[i];
        const bool letters = std::all_of(subtag.begin(), subtag.end(), [](unsigned char c) { return std::isalpha(c); });
        const bool digits = std::all_of(subtag.begin(), subtag.end(), [](unsigned char c) { return std::isdigit(c); });
        // In "zh-Hans-CN" the four letters of "Hans" fail both tests and "CN" is taken. The sizes
        // also keep out an empty subtag, for which all_of() is true.
        if ((subtag.size() == 2 && letters) || (subtag.size() == 3 && digits)) {
            parts.territory = subtag;
            std::transform(parts.territory.begin(), parts.territory.end(), parts.territory.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            break;
        }
    }
    return parts;
}

// Only the language counts, so "en_GB" and "C.UTF-8" are English too.
bool meansEnglish(const LanguageName &name)
{
    return name.language == "en" || name.language == "C" || name.language == "POSIX";
}

void addFolders(const LanguageName &name, std::vector<std::string> &folders)
{
    std::vector<std::string> candidates;
    if (!name.territory.empty() && !name.modifier.empty())
        candidates.push_back(name.language + '_' + name.territory + '@' + name.modifier);
    if (!name.territory.empty())
        candidates.push_back(name.language + '_' + name.territory);
    if (!name.modifier.empty())
        candidates.push_back(name.language + '@' + name.modifier);
    candidates.push_back(name.language);
    for (auto &candidate : candidates) {
        // "pt_BR:pt:de" yields "pt" twice; the first place is kept, giving pt_BR, pt, de.
        if (std::find(folders.begin(), folders.end(), candidate) == folders.end())
            folders.push_back(std::move(candidate));
    }
}

} // namespace

std::vector<std::string> catalogueLanguages(const LanguageWishes &wishes)
{
    // An empty variable counts as unset.
    const std::string &locale = !wishes.lcAll.empty()        ? wishes.lcAll
                                : !wishes.lcMessages.empty() ? wishes.lcMessages
                                                             : wishes.lang;
    // Where the locale is C, a program's messages are those POSIX fixes,
    // whatever LANGUAGE says.
    if (locale == "C" || locale == "POSIX")
        return {};

    std::vector<LanguageName> names;
    if (!wishes.language.empty()) {
        for (const std::string_view item : split(wishes.language, ':'))
            names.push_back(fromLocaleName(item));
    } else if (!locale.empty()) {
        names.push_back(fromLocaleName(locale));
    } else {
        for (const std::string &tag : wishes.displayLanguages)
            names.push_back(fromLanguageTag(tag));
    }

    std::vector<std::string> folders;
    for (const LanguageName &name : names) {
        // An empty item, as in "de::fr", is passed over without ending the list.
        if (name.language.empty())
            continue;
        // "de:en:fr" gives only "de", and "en:de" gives nothing.
        if (meansEnglish(name))
            break;
        addFolders(name, folders);
    }
    return folders;
}
