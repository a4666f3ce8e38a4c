#pragma once

#include "Commands.h"
#include "HidBackend.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct ParsedCommandLine {
    // Empty when there is nothing to run: help or the version was printed,
    // or the command line was wrong and said so; exitCode tells which.
    std::optional<Invocation> invocation;
    int exitCode = 0;
};

// `arguments` are those after the program's name. Help and the version go
// to `out`, usage errors to `err`.
ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments, std::ostream &out, std::ostream &err);

// The command as a user would type it again, as the history names it:
// "qorvanectl set x.dz-low=2.5", with a word that the shell would split or
// expand put in single quotes, and a control character in it shown as '?'.
std::string commandLineText(const std::vector<std::string> &arguments);

// Shell completion answered by the program itself, so that the scripts for
// bash, zsh and fish know no command or option of their own. They run
//   qorvanectl __complete WORD... CURRENT
// with the words before the cursor and the word being typed (empty after a
// space), and offer what it prints: the candidates that begin with CURRENT,
// one a line, or the single line ":files" for the shell's own file names.
inline constexpr char kCompleteCommand[] = "__complete";
inline constexpr char kCompleteFiles[] = ":files";

// `words` are those after kCompleteCommand. Only the paths after --device
// ask the backend, for the joysticks there are.
void printCompletions(const std::vector<std::string> &words, const HidBackend &backend, std::ostream &out);
