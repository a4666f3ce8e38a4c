/*
 * Passes sentences to the functions a front-end has set, or returns the English while the pointer
 * is null, and puts values into the text as a separate step afterwards.
 */
#include "Translation.h"

#include <cstddef>

namespace {

// Set once as a program starts, before any thread it starts may read it.
TranslationLookup currentLookup{nullptr, nullptr};

} // namespace

void setTranslationLookup(TranslationLookup lookup)
{
    currentLookup = lookup;
}

std::string translated(const char *english)
{
    return currentLookup.sentence ? currentLookup.sentence(english) : std::string(english);
}

std::string translatedCount(const char *englishOne, const char *englishOther, std::size_t count)
{
    if (currentLookup.countedSentence)
        return currentLookup.countedSentence(englishOne, englishOther, count);
    // Zero takes the plural in English: "0 values".
    return count == 1 ? englishOne : englishOther;
}

std::string withArguments(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // One digit only: "%10" is %1 followed by a 0.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            // With one argument, "%2" has index 1 and fails this test, so the % is copied here and
            // the 2 on the next turn.
            if (index < arguments.size()) {
                text += *(arguments.begin() + index);
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}
