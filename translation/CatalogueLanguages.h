#pragma once

#include <string>
#include <vector>

// What tells a program without gettext which language the user wants: the
// variables gettext reads, and the languages the system shows its own
// windows in.
struct LanguageWishes {
    std::string language;   // LANGUAGE: a list such as "pt_BR:pt:de"
    std::string lcAll;      // LC_ALL
    std::string lcMessages; // LC_MESSAGES
    std::string lang;       // LANG
    // The user's display languages as the system names them ("de-DE",
    // "zh-Hans-CN"), best first; asked only when no variable is set.
    std::vector<std::string> displayLanguages;
};

// The names of the catalogue folders to try (share/locale/<name>), best
// first, as gettext chooses them: LANGUAGE's list, unless the locale
// (LC_ALL, else LC_MESSAGES, else LANG) is C or POSIX; the locale itself
// when LANGUAGE is unset; the display languages when neither is set. Each
// wish goes from the most particular name to its language alone:
// "de_AT.UTF-8@euro" is tried as de_AT@euro, de_AT, de@euro, de.
//
// English is the program's own language: a list that names it (or C)
// before any other ends there, as the user would rather read English than
// what they listed after it.
std::vector<std::string> catalogueLanguages(const LanguageWishes &wishes);
