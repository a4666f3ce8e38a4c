#pragma once

// How wide text shows on a terminal, so that columns line up whatever the
// language: a column for each character of UTF-8, two for the wide
// characters of East Asian scripts (ideographs, kana, Hangul, fullwidth
// forms). Bytes that are no UTF-8 count a column each, as a terminal shows
// each as one replacement character.

#include <cstddef>
#include <string>
#include <string_view>

std::size_t displayWidth(std::string_view text);

// `text` and blanks after it, or before it, to fill `width` columns; text
// as wide or wider is left as it is.
std::string padEnd(std::string_view text, std::size_t width);
std::string padStart(std::string_view text, std::size_t width);

// The longest start of `text` that shows in `width` columns, cut between
// two characters.
std::string cutToWidth(std::string_view text, std::size_t width);
