#pragma once

// qorvanectl's --help, laid out as CLI11 lays it out but written here: each
// heading and label in the user's language, and the descriptions lined up
// by the width the names show (DisplayWidth.h), not by their bytes.
//
// It shows what qorvanectl's command line is made of: a description,
// options and flags, required arguments, commands and a footer. The names
// of commands, options and arguments (FILE, AXIS.PARAM=VALUE) are the
// command line's own and stay as they are.

#include <memory>

namespace CLI {
class FormatterBase;
}

// Set on the program's CLI::App before its commands are added, which take
// it over.
std::shared_ptr<CLI::FormatterBase> makeHelpFormatter();
