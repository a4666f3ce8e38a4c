// libFuzzer entry for the .mo reader, which qorvanectl on Windows runs on
// whatever file lies where its catalogue belongs. Sanitizers catch reads out
// of bounds and runaway recursion in the plural rule; the checks below catch
// answers that cannot be right whatever the input.
#include "MoCatalogue.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto catalogue = MoCatalogue::read(std::string_view(reinterpret_cast<const char *>(data), size));
    if (!catalogue)
        return 0;
    // The seeds' sentences, so that lookups reach translations. Every
    // answer is text as a C program would print it, with no NUL inside; the
    // header is no sentence's translation.
    const auto printable = [](const std::string &text) { return text.find('\0') == std::string::npos; };
    for (const char *english : {"Saved the profile", "Wrote %1", "%1 value changed"}) {
        if (!printable(catalogue->sentence(english)))
            std::abort();
    }
    for (const unsigned long count : {0UL, 1UL, 2UL, 5UL, 11UL, 22UL, 101UL, 1000000UL, ULONG_MAX}) {
        if (!printable(catalogue->countedSentence("%1 value changed", "%1 values changed", count)))
            std::abort();
    }
    if (!catalogue->sentence("").empty())
        std::abort();
    return 0;
}
