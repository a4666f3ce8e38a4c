#include "DisplayWidth.h"

#include <algorithm>
#include <iterator>

namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

// The wide and fullwidth blocks of Unicode's East Asian Width, in order.
constexpr CodeRange kWideRanges[] = {
    {0x1100, 0x115F},   // Hangul Jamo initial consonants
    {0x2329, 0x232A},   // angle brackets
    {0x2E80, 0x303E},   // CJK radicals, ideographic description, CJK symbols and punctuation
    {0x3041, 0x33FF},   // kana, Bopomofo, Hangul compatibility Jamo, CJK strokes and enclosed forms
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA000, 0xA4CF},   // Yi
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   // vertical forms
    {0xFE30, 0xFE6F},   // CJK compatibility forms, small form variants
    {0xFF00, 0xFF60},   // fullwidth forms
    {0xFFE0, 0xFFE6},   // fullwidth signs
    {0x1F300, 0x1F64F}, // pictographs and emoticons
    {0x1F900, 0x1F9FF}, // supplemental symbols and pictographs
    {0x20000, 0x2FFFD}, // CJK extensions B to F
    {0x30000, 0x3FFFD}, // CJK extension G and beyond
};

bool isWide(char32_t code)
{
    const auto after = std::upper_bound(std::begin(kWideRanges), std::end(kWideRanges), code,
                                        [](char32_t c, const CodeRange &range) { return c < range.first; });
    return after != std::begin(kWideRanges) && code <= std::prev(after)->last;
}

struct Character {
    std::size_t bytes;
    std::size_t columns;
};

// The character that `text` begins with; `text` is not empty.
Character firstCharacter(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else if (lead >= 0x80) {
        return {1, 1};
    }
    if (text.size() < length)
        return {1, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return {1, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {length, isWide(code) ? 2u : 1u};
}

} // namespace

std::size_t displayWidth(std::string_view text)
{
    std::size_t width = 0;
    while (!text.empty()) {
        const Character character = firstCharacter(text);
        width += character.columns;
        text.remove_prefix(character.bytes);
    }
    return width;
}

std::string padEnd(std::string_view text, std::size_t width)
{
    const std::size_t shown = displayWidth(text);
    return std::string(text) + std::string(shown < width ? width - shown : 0, ' ');
}

std::string padStart(std::string_view text, std::size_t width)
{
    const std::size_t shown = displayWidth(text);
    return std::string(shown < width ? width - shown : 0, ' ') + std::string(text);
}

std::string cutToWidth(std::string_view text, std::size_t width)
{
    std::size_t kept = 0;
    std::size_t columns = 0;
    while (kept < text.size()) {
        const Character character = firstCharacter(text.substr(kept));
        if (columns + character.columns > width)
            break;
        columns += character.columns;
        kept += character.bytes;
    }
    return std::string(text.substr(0, kept));
}
