#include "UsageErrors.h"

#include "Translation.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The program and the command given, in the order CLI11 checks them.
std::vector<const CLI::App *> partsParsed(const CLI::App &app)
{
    std::vector<const CLI::App *> parts{&app};
    for (const CLI::App *command : app.get_subcommands())
        parts.push_back(command);
    return parts;
}

// A required argument not given ("FILE is required"), or no command.
std::optional<std::string> missingArgument(const CLI::App &app)
{
    for (const CLI::App *part : partsParsed(app)) {
        for (const CLI::Option *option : part->get_options()) {
            if (option->get_required() && option->count() == 0) {
                // TRANSLATORS: %1 is the name of an argument of a command, as the help shows it (FILE, VALUES).
                return withArguments(translated("%1 is required"), {option->get_name()});
            }
        }
    }
    if (app.get_subcommands().empty()) {
        // TRANSLATORS: Said when the command line names no command (list, show, set, ...).
        return translated("A subcommand is required");
    }
    return std::nullopt;
}

// Words that no option or argument took: "The following argument was not
// expected: --tabel".
std::optional<std::string> wordsNotExpected(const CLI::App &app)
{
    for (const CLI::App *part : partsParsed(app)) {
        const std::vector<std::string> words = part->remaining(false);
        if (words.empty())
            continue;
        // Named last first, as CLI11 names them.
        std::string list;
        for (auto word = words.rbegin(); word != words.rend(); ++word)
            list += (list.empty() ? "" : " ") + *word;
        // TRANSLATORS: %1 is the words of the command line, as typed, that fit nowhere.
        return withArguments(translatedCount("The following argument was not expected: %1",
                                             "The following arguments were not expected: %1", words.size()),
                             {list});
    }
    return std::nullopt;
}

// The option that CLI11's message begins with ("--count: ...").
const CLI::Option *optionNamedIn(const std::string &message, const CLI::App &app)
{
    for (const CLI::App *part : partsParsed(app)) {
        for (const CLI::Option *option : part->get_options()) {
            if (message.starts_with(option->get_name() + ": "))
                return option;
        }
    }
    return nullptr;
}

// An option given more often than it is taken ("--device: At Most 1
// required but received 2"), or given without its value at the end of the
// line or before another option ("--count: 1 required N missing").
std::optional<std::string> optionMisused(const std::string &message, const CLI::App &app)
{
    const CLI::Option *option = optionNamedIn(message, app);
    if (!option)
        return std::nullopt;
    const std::size_t given = option->results().size();
    const auto taken = static_cast<std::size_t>(std::max(option->get_items_expected_max(), 1));
    if (given > taken) {
        // TRANSLATORS: %1 is an option given more often than it may be; %2 how often it may be given, %3 how
        // often it was.
        return withArguments(translated("%1: At Most %2 required but received %3"),
                             {option->get_name(), std::to_string(taken), std::to_string(given)});
    }
    const auto needed =
        static_cast<std::size_t>(std::min(option->get_type_size_min(), option->get_items_expected_min()));
    // TRANSLATORS: %1 is an option given without the value that goes after it; %2 is how many values it
    // takes and %3 the value's name in the help (DEVICE, N).
    const std::string missing = translatedCount("%1: %2 required %3 missing", "%1: %2 required %3 missing", needed);
    return withArguments(missing, {option->get_name(), std::to_string(needed), option->get_type_name()});
}

// A value that the option cannot take: a flag given one that is no truth
// value ("--json=maybe": "Could not convert: --json = maybe").
std::optional<std::string> valueNotConverted(const std::string &message, const CLI::App &app)
{
    for (const CLI::App *part : partsParsed(app)) {
        for (const CLI::Option *option : part->get_options()) {
            const std::string start = "Could not convert: " + option->get_name() + " = ";
            if (message.starts_with(start)) {
                // TRANSLATORS: %1 is an option and %2 the value it was given, as typed (several are separated
                // by commas), which the option cannot take: --json=maybe.
                return withArguments(translated("Could not convert: %1 = %2"),
                                     {option->get_name(), message.substr(start.size())});
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::string usageErrorText(const CLI::ParseError &error, const CLI::App &app)
{
    std::optional<std::string> text;
    if (dynamic_cast<const CLI::RequiredError *>(&error))
        text = missingArgument(app);
    else if (dynamic_cast<const CLI::ExtrasError *>(&error))
        text = wordsNotExpected(app);
    else if (dynamic_cast<const CLI::ArgumentMismatch *>(&error))
        text = optionMisused(error.what(), app);
    else if (dynamic_cast<const CLI::ConversionError *>(&error))
        text = valueNotConverted(error.what(), app);
    // A value that an option's check refused reads "--count: " and what the
    // check said, already in the user's language.
    return text ? *text : error.what();
}
