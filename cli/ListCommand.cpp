#include "Commands.h"

#include "CommandFailure.h"
#include "PlainText.h"
#include "ProfileFormat.h"
#include "StickChoice.h"
#include "TextOutput.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace {

// Asks the system without opening, so that listing never disturbs a
// joystick another program is talking to.
std::string accessProblem(const HidBackend &backend, const HidDeviceInfo &joystick)
{
    const HidResult access = backend.checkAccess(joystick);
    switch (access.status) {
    case HidStatus::Ok:
        return {};
    case HidStatus::PermissionDenied:
        return "no access (install the udev rule: qorvanectl udev-rule)";
    case HidStatus::DeviceGone:
        return "gone";
    case HidStatus::TransferFailed:
    case HidStatus::Busy:
        break;
    }
    return access.detail.empty() ? "cannot be opened" : access.detail;
}

} // namespace

int runList(CommandContext &context)
{
    const std::vector<HidDeviceInfo> joysticks = connectedJoysticks(context.backend);
    if (context.invocation.json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const HidDeviceInfo &joystick : joysticks) {
            const std::string problem = accessProblem(context.backend, joystick);
            nlohmann::ordered_json entry = {
                {"path", joystick.path},
                {"vendor", hexId(joystick.vendorId)},
                {"product", hexId(joystick.productId)},
                {"name", joystick.productName},
                {"serial", joystick.serialNumber},
                {"port", joystick.usbPort},
                {"access", problem.empty()},
            };
            if (!problem.empty())
                entry["problem"] = problem;
            list.push_back(std::move(entry));
        }
        context.out << jsonDocument(list);
    } else if (!joysticks.empty()) {
        TextTable table(
            {{"path", false}, {"id", false}, {"serial", false}, {"port", false}, {"name", false}, {"access", false}});
        for (const HidDeviceInfo &joystick : joysticks) {
            const std::string problem = accessProblem(context.backend, joystick);
            table.addRow({joystick.path, hexId(joystick.vendorId) + ":" + hexId(joystick.productId),
                          joystick.serialNumber, joystick.usbPort, joystick.productName,
                          problem.empty() ? "yes" : problem});
        }
        table.print(context.out);
    }
    if (joysticks.empty())
        throw failed(noJoystickFound());
    return ExitDone;
}
