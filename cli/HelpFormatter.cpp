#include "HelpFormatter.h"

#include "DisplayWidth.h"
#include "Translation.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace {

// Where the descriptions begin, as in CLI11's own help.
constexpr std::size_t kDescriptionColumn = 30;

// "  --device DEVICE" and its description beside it, or on the next line
// when the name reaches the description's column.
std::string helpLine(const std::string &name, const std::string &description)
{
    const std::string indentedName = "  " + name;
    std::string line = padEnd(indentedName, kDescriptionColumn);
    if (!description.empty()) {
        const std::string indent(kDescriptionColumn, ' ');
        if (displayWidth(indentedName) >= kDescriptionColumn)
            line += '\n' + indent;
        for (const char c : description) {
            line += c;
            if (c == '\n')
                line += indent;
        }
    }
    return line + '\n';
}

// "--count N", "VALUES AXIS.PARAM=VALUE ... REQUIRED"
std::string optionName(const CLI::Option &option)
{
    std::string name = option.get_positional() ? option.get_name(true, false) : option.get_name(false, true);
    if (option.get_type_size() != 0) {
        if (!option.get_type_name().empty())
            name += " " + option.get_type_name();
        if (option.get_expected_max() == CLI::detail::expected_max_vector_size)
            name += " ...";
        if (option.get_required()) {
            // TRANSLATORS: After an argument of a command that must be given, in the help, in capitals as
            // the argument's name before it ("FILE REQUIRED").
            name += " " + translated("REQUIRED");
        }
    }
    return name;
}

// "qorvanectl set [OPTIONS] VALUES..."
std::string usage(const CLI::App &app, const std::string &name)
{
    std::string form = name;
    if (!app.get_options([](const CLI::Option *option) { return option->nonpositional(); }).empty())
        form += " [OPTIONS]";
    for (const CLI::Option *argument :
         app.get_options([](const CLI::Option *option) { return option->get_positional(); })) {
        std::string word = argument->get_name(true, false);
        if (argument->get_expected_max() >= CLI::detail::expected_max_vector_size)
            word += "...";
        form += " " + (argument->get_required() ? word : "[" + word + "]");
    }
    if (!app.get_subcommands([](const CLI::App *command) { return !command->get_name().empty(); }).empty())
        form += " COMMAND";
    // TRANSLATORS: %1 is the form of the command line, "qorvanectl set [OPTIONS] VALUES...", as it is typed.
    return withArguments(translated("Usage: %1"), {form}) + "\n";
}

std::string section(const std::string &heading, const std::vector<std::string> &lines)
{
    if (lines.empty())
        return {};
    std::string text = "\n" + heading + "\n";
    for (const std::string &line : lines)
        text += line;
    return text;
}

class HelpFormatter final : public CLI::FormatterBase {
public:
    std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode) const override
    {
        std::vector<std::string> arguments;
        std::vector<std::string> options;
        for (const CLI::Option *option : app->get_options()) {
            if (option->get_group().empty())
                continue; // hidden from the help
            const std::string line = helpLine(optionName(*option), option->get_description());
            (option->get_positional() ? arguments : options).push_back(line);
        }
        std::vector<std::string> commands;
        for (const CLI::App *command : app->get_subcommands({})) {
            if (!command->get_name().empty())
                commands.push_back(helpLine(command->get_name(), command->get_description()));
        }

        std::string help;
        if (!app->get_description().empty())
            help += app->get_description() + "\n";
        help += usage(*app, name);
        help += section(translated("Arguments:"), arguments);
        help += section(translated("Options:"), options);
        help += section(translated("Commands:"), commands);
        help += "\n";
        if (!app->get_footer().empty())
            help += app->get_footer() + "\n";
        return help;
    }
};

} // namespace

std::shared_ptr<CLI::FormatterBase> makeHelpFormatter()
{
    return std::make_shared<HelpFormatter>();
}
