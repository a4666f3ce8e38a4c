#pragma once

#include "PluralExpression.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A catalogue that msgfmt built (a GNU .mo file), read without libintl, for
// systems that have none: the same sentences qorvanectl finds with gettext
// on Linux, found the way dgettext() and dngettext() find them.
class MoCatalogue {
public:
    // nullopt unless bytes are a whole .mo file, in either byte order, whose
    // every table and string lies inside it and whose plural rule reads:
    // a damaged catalogue is not used at all, and the program speaks
    // English rather than half a language or garbage.
    static std::optional<MoCatalogue> read(std::string_view bytes);

    // As dgettext(): the translation, or english where there is none.
    std::string sentence(const char *english) const;

    // As dngettext(): the form the plural rule picks for count, or
    // English's own (englishOne for 1, englishOther for every other count)
    // where there is no translation or the rule has no answer for count.
    std::string countedSentence(const char *englishOne, const char *englishOther, std::size_t count) const;

private:
    MoCatalogue(PluralExpression plural, unsigned long formCount);

    const std::string *find(std::string_view english) const;

    // Each original (its first form alone, for a sentence with a count)
    // with its translation, whose forms are separated by NUL as msgfmt
    // writes them.
    std::map<std::string, std::string, std::less<>> m_translations;
    PluralExpression m_plural;
    unsigned long m_formCount;
};
