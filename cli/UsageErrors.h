#pragma once

// What was wrong with a command line that CLI11 refused, in the user's
// language. CLI11 says it in English only; the mistakes qorvanectl's
// command line can meet are said here again, with what CLI11 found, in the
// words it uses. Any other keeps CLI11's own message.

#include <string>

namespace CLI {
class App;
class ParseError;
} // namespace CLI

// `app` is the program's, as the failed parse left it.
std::string usageErrorText(const CLI::ParseError &error, const CLI::App &app);
