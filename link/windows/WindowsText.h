#pragma once

// Text as Windows hands it out (UTF-16, system messages) turned into the
// UTF-8 that the rest of the program speaks, and back.

#include "WindowsHidApi.h"

#include <cstddef>
#include <string>

namespace winhid {

std::string toUtf8(const wchar_t *text, std::size_t length);
std::string toUtf8(const std::wstring &text);
std::wstring toWide(const std::string &text);

// Device paths are ASCII in practice, but the case of their letters depends
// on who reports them (SetupAPI or a notification).
std::string foldCase(std::string text);

// The system's text for `error`, with its number: "Access is denied (error 5)".
std::string systemMessage(DWORD error);

} // namespace winhid
