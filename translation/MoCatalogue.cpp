#include "MoCatalogue.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <utility>

// The layout is that of the gettext manual, "The Format of GNU MO Files":
// a header of 32-bit words, two tables of (length, offset) pairs, one for the
// originals and one for their translations, and the strings, each followed
// by a NUL that its length leaves out.
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
// magic, revision, string count, original table, translation table, and
// the hash table's size and place: a faster way to the same strings, which
// a catalogue read into a map once has no use for.
constexpr std::size_t kHeaderSize = 28;
// Revisions 0 and 1 share the tables read here; 1 only adds strings with
// <inttypes.h> macros in them, which a C++ program's catalogue has none of.
constexpr std::uint32_t kNewestMajorRevision = 1;

// What gettext takes when a catalogue names no plural rule: English's.
constexpr std::string_view kGermanicPlural = "n != 1";
constexpr unsigned long kGermanicFormCount = 2;

class MoBytes {
public:
    MoBytes(std::string_view bytes, bool swapped)
        : m_bytes(bytes)
        , m_swapped(swapped)
    {
    }

    std::optional<std::uint32_t> word(std::uint64_t offset) const
    {
        if (offset + 4 > m_bytes.size())
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(m_bytes[static_cast<std::size_t>(offset) + i]);
            const std::size_t shift = m_swapped ? 8 * (3 - i) : 8 * i;
            value |= static_cast<std::uint32_t>(byte) << shift;
        }
        return value;
    }

    // The string that entry `index` of the table at `table` describes,
    // provided it lies inside the file and ends with its NUL.
    std::optional<std::string_view> string(std::uint32_t table, std::uint32_t index) const
    {
        const std::uint64_t entry = table + std::uint64_t{8} * index;
        const auto length = word(entry);
        const auto offset = word(entry + 4);
        if (!length || !offset)
            return std::nullopt;
        const std::uint64_t end = std::uint64_t{*offset} + *length;
        if (end >= m_bytes.size() || m_bytes[static_cast<std::size_t>(end)] != '\0')
            return std::nullopt;
        return m_bytes.substr(*offset, *length);
    }

private:
    std::string_view m_bytes;
    bool m_swapped;
};

// As a C program sees a string: up to its first NUL.
std::string_view firstForm(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// The plural rule of a catalogue's header (the translation of ""), read as
// gettext reads it: "plural=" and "nplurals=" wherever they stand, and
// English's rule when either is missing. nullopt when the rule is there but
// does not parse; gettext would fall back to English's rule with the
// translations, and a translator would see no sign of the mistake.
std::optional<std::pair<PluralExpression, unsigned long>> pluralRule(std::string_view header)
{
    header = firstForm(header);
    const auto plural = header.find("plural=");
    const auto formCount = header.find("nplurals=");
    if (plural == std::string_view::npos || formCount == std::string_view::npos)
        return std::make_pair(*PluralExpression::parse(kGermanicPlural), kGermanicFormCount);

    std::size_t position = formCount + std::string_view("nplurals=").size();
    while (position < header.size() && std::isspace(static_cast<unsigned char>(header[position])))
        ++position;
    if (position == header.size() || header[position] < '0' || header[position] > '9')
        return std::nullopt;
    unsigned long count = 0;
    for (; position < header.size() && header[position] >= '0' && header[position] <= '9'; ++position) {
        const auto digit = static_cast<unsigned long>(header[position] - '0');
        // As strtoul() does, a count too large for its type is the largest.
        count =
            count > (static_cast<unsigned long>(-1) - digit) / 10 ? static_cast<unsigned long>(-1) : count * 10 + digit;
    }

    auto expression = PluralExpression::parse(header.substr(plural + std::string_view("plural=").size()));
    if (!expression)
        return std::nullopt;
    return std::make_pair(std::move(*expression), count);
}

} // namespace

MoCatalogue::MoCatalogue(PluralExpression plural, unsigned long formCount)
    : m_plural(std::move(plural))
    , m_formCount(formCount)
{
}

std::optional<MoCatalogue> MoCatalogue::read(std::string_view bytes)
{
    const auto magic = MoBytes(bytes, false).word(0);
    if (!magic || (*magic != kMagic && *magic != kSwappedMagic))
        return std::nullopt;
    const MoBytes file(bytes, *magic == kSwappedMagic);
    if (bytes.size() < kHeaderSize || *file.word(4) >> 16 > kNewestMajorRevision)
        return std::nullopt;
    const std::uint32_t count = *file.word(8);
    const std::uint32_t originals = *file.word(12);
    const std::uint32_t translations = *file.word(16);

    std::map<std::string, std::string, std::less<>> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A count the file has no room for fails at its first missing entry.
        const auto original = file.string(originals, i);
        const auto translation = file.string(translations, i);
        if (!original || !translation)
            return std::nullopt;
        entries.emplace(firstForm(*original), *translation);
    }

    const auto header = entries.find(std::string_view());
    auto rule = pluralRule(header == entries.end() ? std::string_view() : std::string_view(header->second));
    if (!rule)
        return std::nullopt;
    MoCatalogue catalogue(std::move(rule->first), rule->second);
    catalogue.m_translations = std::move(entries);
    return catalogue;
}

const std::string *MoCatalogue::find(std::string_view english) const
{
    // The header is no one's translation.
    if (english.empty())
        return nullptr;
    const auto entry = m_translations.find(english);
    return entry == m_translations.end() ? nullptr : &entry->second;
}

std::string MoCatalogue::sentence(const char *english) const
{
    const std::string *translation = find(english);
    return translation ? std::string(firstForm(*translation)) : std::string(english);
}

std::string MoCatalogue::countedSentence(const char *englishOne, const char *englishOther, std::size_t count) const
{
    const std::string english = count == 1 ? englishOne : englishOther;
    const std::string *translation = find(englishOne);
    if (!translation)
        return english;
    // gettext reckons in unsigned long, which is 32 bits on Windows: counts
    // beyond it choose a form as their remainder does.
    const auto form = m_plural.evaluate(static_cast<unsigned long>(count));
    if (!form)
        return english;
    // As dngettext(): a rule that names a form the catalogue says it does
    // not have gets the first, and so does one beyond the forms there are.
    unsigned long skip = *form < m_formCount ? *form : 0;
    std::size_t start = 0;
    for (; skip > 0; --skip) {
        const std::size_t end = translation->find('\0', start);
        if (end == std::string::npos || end + 1 >= translation->size())
            return std::string(firstForm(*translation));
        start = end + 1;
    }
    return std::string(firstForm(std::string_view(*translation).substr(start)));
}
