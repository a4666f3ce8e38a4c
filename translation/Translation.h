#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// The sentences of the plain core and of qorvanectl, in the user's language.
// Each front-end says how to look one up: qorvanectl with gettext, the
// window with the catalogue Qt loaded for it. Until one does, every text
// stays the English it is written in.
//
// A sentence to translate is written whole, with %1 to %9 where values go,
// so that a translator can put them in the order the language needs:
//     withArguments(translated("%1 stayed locked for %2 ms"), {path, ms})

// How a front-end looks sentences up. Each returns the English it is given
// where the catalogue has no translation.
struct TranslationLookup {
    std::string (*sentence)(const char *english);
    // The form for count of a sentence with a number in it; English has one
    // for 1 and one for every other count, other languages up to four.
    std::string (*countedSentence)(const char *englishOne, const char *englishOther, std::size_t count);
};

void setTranslationLookup(TranslationLookup lookup);

// The sentence in the user's language. xgettext collects its argument.
std::string translated(const char *english);

// The sentence for count, in the user's language:
//     withArguments(translatedCount("%1 value changed", "%1 values changed", n), {std::to_string(n)})
std::string translatedCount(const char *englishOne, const char *englishOther, std::size_t count);

// Marks a sentence for the catalogue where it cannot be translated yet: one
// kept in a constant or a table, in code that links no translation, or one
// whose English is written to JSON as well. Whoever shows it puts it through
// translated(); xgettext collects its argument. Returns it as it is:
//     const char *help = translatedLater("Print JSON");
//     ...
//     std::cout << translated(help);
constexpr const char *translatedLater(const char *english)
{
    return english;
}

// Puts the arguments where %1, %2, ... stand, in one pass: an argument that
// itself holds "%2" is left as it is. A % followed by anything else than 1
// to 9, or by a number with no argument, stays in the text.
std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments);
