#include "Commands.h"

#include "CommandFailure.h"
#include "PlainText.h"
#include "ProfileFormat.h"
#include "StickChoice.h"
#include "TextOutput.h"
#include "Translation.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>

namespace {

// Why a joystick cannot be used: in English for JSON, which scripts read,
// and in the user's language for the table.
struct AccessProblem {
    std::string english;
    std::string shown;
};

AccessProblem sentence(const char *english)
{
    return {english, translated(english)};
}

// Nothing when it can be used.
std::optional<AccessProblem> accessProblem(const HidResult &access)
{
    switch (access.status) {
    case HidStatus::Ok:
        return std::nullopt;
    case HidStatus::PermissionDenied:
        // TRANSLATORS: In the access column of list; "qorvanectl udev-rule" is a command to type, as it is.
        return sentence(translatedLater("no access (install the udev rule: qorvanectl udev-rule)"));
    case HidStatus::DeviceGone:
        // TRANSLATORS: In the access column of list: the joystick was unplugged while it was listed.
        return sentence(translatedLater("gone"));
    case HidStatus::TransferFailed:
    case HidStatus::Busy:
        break;
    }
    if (!access.detail.empty())
        return AccessProblem{access.detail, access.detail};
    // TRANSLATORS: In the access column of list.
    return sentence(translatedLater("cannot be opened"));
}

} // namespace

int runList(CommandContext &context, const std::vector<ListedJoystick> &joysticks)
{
    if (context.invocation.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto &[joystick, access] : joysticks) {
            const std::optional<AccessProblem> problem = accessProblem(access);
            nlohmann::ordered_json entry = {
                {"path", joystick.path},
                {"vendor", hexId(joystick.vendorId)},
                {"product", hexId(joystick.productId)},
                {"name", joystick.productName},
                {"serial", joystick.serialNumber},
                {"port", joystick.usbPort},
                {"access", !problem},
            };
            if (problem)
                entry["problem"] = problem->english;
            list.push_back(std::move(entry));
        }
        context.out << jsonDocument(list);
    } else if (!joysticks.empty()) {
        // TRANSLATORS: The heading of the column of device nodes (/dev/hidraw3) in list.
        TextTable table({{translated("path"), false},
                         // TRANSLATORS: The heading of the column of vendor and product IDs (11c0:5606) in list.
                         {translated("id"), false},
                         // TRANSLATORS: The heading of the column of serial numbers in list.
                         {translated("serial"), false},
                         // TRANSLATORS: The heading of the column of USB ports (1-2.3) in list.
                         {translated("port"), false},
                         // TRANSLATORS: The heading of the column of the joysticks' names in list.
                         {translated("name"), false},
                         // TRANSLATORS: The heading of the column that says whether each joystick can be used.
                         {translated("access"), false}});
        for (const auto &[joystick, access] : joysticks) {
            const std::optional<AccessProblem> problem = accessProblem(access);
            table.addRow({joystick.path, hexId(joystick.vendorId) + ":" + hexId(joystick.productId),
                          joystick.serialNumber, joystick.usbPort, joystick.productName,
                          problem ? problem->shown : translated("yes")});
        }
        table.print(context.out);
    }
    if (joysticks.empty())
        throw failed(noJoystickFound());
    return ExitDone;
}
