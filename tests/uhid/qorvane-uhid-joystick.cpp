// Puts the emulated joystick on this machine's HID bus through /dev/uhid, so
// that Qorvane (or the kernel end-to-end test) can talk to it over hidraw as
// if the hardware were plugged in.
//
//   qorvane-uhid-joystick [--state FILE] [--frame-log FILE] [--product 0xNNNN] [--name TEXT]
//                         [--serial TEXT] [--port TEXT] [--second-interface before|after]
//                         [--second-feature-report] [--strict-lengths] [--uncalibrated]
//                         [--axes] [--sweep N] [--rate PER_SECOND]
//                         [--fault refuse-set|refuse-get|short-reply|wrong-header|vanish]...
//                         [--vanish-at 0xCODE[:N]]
//
// It runs until SIGINT/SIGTERM (or until it vanishes). After the bootloader
// command pair it re-appears as the bootloader, which Qorvane must not take
// for the joystick.
//
// --vanish-at takes it off the bus during the SET_REPORT of the Nth frame
// (the first without :N) with that command code (0x0010 the prepare command,
// 0x001c and 0x0058 the bootloader pair), which then fails, as a stick
// pulled out then.
//
// --second-feature-report declares feature report 0x5A of 200 data bytes
// beside 0x59, so that the longest feature report (201 bytes with its ID) is
// not the one that carries the frames. --strict-lengths stalls every
// SET_REPORT whose length is not its report's own, as a device does that
// checks wLength. uhid does not pass on how much a GET_REPORT asked for: the
// reply is always the report's own length, and the kernel hands the reader
// no more than it asked for. --uncalibrated clears the calibration flag.
//
// --serial and --port set what a USB stick reports as its serial number
// and where it is plugged in (the physical path, "usb-0000:00:14.0-2.3" by
// default; each interface adds "/input<n>"), so that two emulators are
// two identical sticks told apart. --second-interface adds what most real
// sticks have: a joystick-only HID interface with the same IDs, name and
// serial and no feature report, put on the bus before or after the one
// that carries the settings. It answers every feature request with an
// error, and the state file counts them ("other-interface-requests").
// A frame of another program that comes between two frames that belong
// together shows in the state file as an "interleaved" violation.
//
// --frame-log FILE writes a line for every feature request that reaches the
// joystick: "set <bytes in hex>" or "get <report ID>", then "+<ms>", the
// time since the request before it, so that a test can hold the frames and
// the pauses between them of two programs side by side.
//
// --axes makes the configuration node declare the stick's axes too (input
// report 1: X and Y of 12 bits, Rz of 10, the Simulation page's Throttle
// signed over 8 bits, eight buttons), as sticks that carry everything on
// one interface do. --sweep N sends, on SIGUSR1, N input reports on each
// node that declares axes, --rate a second (1000 by default), the values
// of report i given by configurationSweepReport() and otherSweepReport()
// below, so that a test can tell what each must have shown.

#include "EmulatorStateFile.h"
#include "JoystickEmulator.h"
#include "UhidDevice.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

namespace {

// Vendor-defined page, one application collection holding each feature
// report the model declares, as bytes.
std::vector<std::uint8_t> reportDescriptor(const std::vector<JoystickEmulator::FeatureReport> &reports)
{
    std::vector<std::uint8_t> descriptor = {
        0x06, 0x00, 0xFF, // Usage Page (Vendor Defined 0xFF00)
        0x09, 0x01,       // Usage (0x01)
        0xA1, 0x01,       // Collection (Application)
        0x15, 0x00,       //   Logical Minimum (0)
        0x26, 0xFF, 0x00, //   Logical Maximum (255)
        0x75, 0x08,       //   Report Size (8)
    };
    std::uint8_t usage = 0x01;
    for (const JoystickEmulator::FeatureReport &report : reports) {
        const std::size_t dataBytes = report.length - 1; // the ID is not part of the report's fields
        descriptor.insert(descriptor.end(), {
                                                0x85, report.id, //   Report ID
                                                0x96, static_cast<std::uint8_t>(dataBytes & 0xFF),
                                                static_cast<std::uint8_t>(dataBytes >> 8), // Report Count
                                                0x09, usage++,                             //   Usage
                                                0xB1, 0x02, //   Feature (Data, Variable, Absolute)
                                            });
    }
    descriptor.push_back(0xC0); // End Collection
    return descriptor;
}

// A joystick's own interface: two axes and eight buttons, and no feature
// report, as the input side of a composite stick would declare it.
const std::vector<std::uint8_t> kJoystickOnlyDescriptor = {
    0x05, 0x01,             // Usage Page (Generic Desktop)
    0x09, 0x04,             // Usage (Joystick)
    0xA1, 0x01,             // Collection (Application)
    0x09, 0x30, 0x09, 0x31, //   Usage (X), Usage (Y)
    0x15, 0x00,             //   Logical Minimum (0)
    0x26, 0xFF, 0x00,       //   Logical Maximum (255)
    0x75, 0x08, 0x95, 0x02, //   Report Size (8), Report Count (2)
    0x81, 0x02,             //   Input (Data, Variable, Absolute)
    0x05, 0x09,             //   Usage Page (Button)
    0x19, 0x01, 0x29, 0x08, //   Usage Minimum (1), Usage Maximum (8)
    0x25, 0x01,             //   Logical Maximum (1)
    0x75, 0x01, 0x95, 0x08, //   Report Size (1), Report Count (8)
    0x81, 0x02,             //   Input (Data, Variable, Absolute)
    0xC0,                   // End Collection
};

// The configuration node's input with --axes, in a collection of its own.
const std::vector<std::uint8_t> kConfigurationAxesDescriptor = {
    0x05, 0x01,             // Usage Page (Generic Desktop)
    0x09, 0x04,             // Usage (Joystick)
    0xA1, 0x01,             // Collection (Application)
    0x85, 0x01,             //   Report ID (1)
    0x09, 0x30, 0x09, 0x31, //   Usage (X), Usage (Y)
    0x15, 0x00,             //   Logical Minimum (0)
    0x26, 0xFF, 0x0F,       //   Logical Maximum (4095)
    0x75, 0x0C, 0x95, 0x02, //   Report Size (12), Report Count (2)
    0x81, 0x02,             //   Input (Data, Variable, Absolute)
    0x09, 0x35,             //   Usage (Rz)
    0x26, 0xFF, 0x03,       //   Logical Maximum (1023)
    0x75, 0x0A, 0x95, 0x01, //   Report Size (10), Report Count (1)
    0x81, 0x02,             //   Input (Data, Variable, Absolute)
    0x75, 0x06, 0x81, 0x03, //   Report Size (6), Input (Constant): padding
    0x05, 0x02, 0x09, 0xBB, //   Usage Page (Simulation), Usage (Throttle)
    0x15, 0x81, 0x25, 0x7F, //   Logical Minimum (-127), Logical Maximum (127)
    0x75, 0x08, 0x81, 0x02, //   Report Size (8), Input (Data, Variable, Absolute)
    0x05, 0x09,             //   Usage Page (Button)
    0x19, 0x01, 0x29, 0x08, //   Usage Minimum (1), Usage Maximum (8)
    0x15, 0x00, 0x25, 0x01, //   Logical Minimum (0), Logical Maximum (1)
    0x75, 0x01, 0x95, 0x08, //   Report Size (1), Report Count (8)
    0x81, 0x02,             //   Input (Data, Variable, Absolute)
    0xC0,                   // End Collection
};

// Report i of a sweep. The configuration node (report 1): X = 37 i mod
// 4096, Y = 4095 - X, Rz = 7 i mod 1024, Throttle = i mod 255 - 127,
// buttons = the bits of i mod 256. The joystick-only interface (unnumbered):
// X = i mod 256, Y = 255 - X, buttons = the bits of 3 i mod 256.
std::vector<std::uint8_t> configurationSweepReport(std::uint32_t i)
{
    const std::uint32_t x = i * 37 % 4096;
    const std::uint32_t y = 4095 - x;
    const std::uint32_t rz = i * 7 % 1024;
    const int throttle = static_cast<int>(i % 255) - 127;
    return {0x01,
            static_cast<std::uint8_t>(x & 0xFF),
            static_cast<std::uint8_t>((x >> 8) | ((y & 0x0F) << 4)),
            static_cast<std::uint8_t>(y >> 4),
            static_cast<std::uint8_t>(rz & 0xFF),
            static_cast<std::uint8_t>(rz >> 8),
            static_cast<std::uint8_t>(throttle & 0xFF),
            static_cast<std::uint8_t>(i & 0xFF)};
}

std::vector<std::uint8_t> otherSweepReport(std::uint32_t i)
{
    const std::uint32_t x = i % 256;
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x), static_cast<std::uint8_t>(i * 3 & 0xFF)};
}

enum class SecondInterface { None, Before, After };

struct Options {
    std::string uhidNode = "/dev/uhid";
    std::string statePath;
    std::string frameLogPath;
    std::string serial;
    std::string port = "usb-0000:00:14.0-2.3";
    SecondInterface secondInterface = SecondInterface::None;
    bool axes = false;
    std::uint32_t sweepCount = 0;
    std::uint32_t sweepRate = 1000;
    JoystickEmulator::Options emulator;
    std::vector<JoystickEmulator::Fault> faults;
};

void usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s [--state FILE] [--frame-log FILE] [--product 0xNNNN] [--name TEXT] [--uhid NODE]\n"
                 "          [--serial TEXT] [--port TEXT] [--second-interface before|after]\n"
                 "          [--second-feature-report] [--strict-lengths] [--uncalibrated]\n"
                 "          [--fault refuse-set|refuse-get|short-reply|wrong-header|vanish]...\n"
                 "          [--vanish-at 0xCODE[:N]] [--axes] [--sweep N] [--rate PER_SECOND]\n"
                 "Puts an emulated Qorvane joystick on the HID bus until interrupted.\n",
                 program);
}

std::optional<JoystickEmulator::Fault> faultNamed(const std::string &name)
{
    using Fault = JoystickEmulator::Fault;
    if (name == "refuse-set")
        return Fault::RefuseSet;
    if (name == "refuse-get")
        return Fault::RefuseGet;
    if (name == "short-reply")
        return Fault::ShortReply;
    if (name == "wrong-header")
        return Fault::WrongHeader;
    if (name == "vanish")
        return Fault::VanishBeforeReply;
    return std::nullopt;
}

// A product ID, a command code or a count, in C notation (0x5606, 2).
std::optional<std::uint16_t> sixteenBits(const char *text)
{
    char *end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 0);
    if (end == text || *end != '\0' || number > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

std::optional<Options> parseArguments(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--state" && hasValue) {
            options.statePath = argv[++i];
        } else if (argument == "--frame-log" && hasValue) {
            options.frameLogPath = argv[++i];
        } else if (argument == "--uhid" && hasValue) {
            options.uhidNode = argv[++i];
        } else if (argument == "--name" && hasValue) {
            options.emulator.joystick.name = argv[++i];
        } else if (argument == "--product" && hasValue) {
            const auto product = sixteenBits(argv[++i]);
            if (!product)
                return std::nullopt;
            options.emulator.joystick.productId = *product;
        } else if (argument == "--serial" && hasValue) {
            options.serial = argv[++i];
        } else if (argument == "--port" && hasValue) {
            options.port = argv[++i];
        } else if (argument == "--second-interface" && hasValue) {
            const std::string where = argv[++i];
            if (where != "before" && where != "after")
                return std::nullopt;
            options.secondInterface = where == "before" ? SecondInterface::Before : SecondInterface::After;
        } else if (argument == "--vanish-at" && hasValue) {
            const std::string value = argv[++i];
            const std::size_t colon = value.find(':');
            const auto code = sixteenBits(value.substr(0, colon).c_str());
            const std::optional<std::uint16_t> occurrence =
                colon == std::string::npos ? 1 : sixteenBits(value.substr(colon + 1).c_str());
            if (!code || !occurrence || *occurrence == 0)
                return std::nullopt;
            options.emulator.vanishAtCommand = *code;
            options.emulator.vanishAtOccurrence = *occurrence;
        } else if (argument == "--axes") {
            options.axes = true;
        } else if ((argument == "--sweep" || argument == "--rate") && hasValue) {
            char *end = nullptr;
            const char *text = argv[++i];
            const unsigned long number = std::strtoul(text, &end, 10);
            if (end == text || *end != '\0' || number == 0 || number > 10000000)
                return std::nullopt;
            (argument == "--sweep" ? options.sweepCount : options.sweepRate) = static_cast<std::uint32_t>(number);
        } else if (argument == "--second-feature-report") {
            options.emulator.longReport = true;
        } else if (argument == "--strict-lengths") {
            options.emulator.strictLengths = true;
        } else if (argument == "--uncalibrated") {
            options.emulator.initial.flags = 0;
        } else if (argument == "--fault" && hasValue) {
            const auto fault = faultNamed(argv[++i]);
            if (!fault)
                return std::nullopt;
            options.faults.push_back(*fault);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

class Frontend {
public:
    explicit Frontend(Options options)
        : m_options(std::move(options))
        , m_joystick(m_options.emulator)
    {
        for (JoystickEmulator::Fault fault : m_options.faults)
            m_joystick.injectFault(fault, JoystickEmulator::kAlways);
        m_joystick.setDepartureHandler([this](JoystickEmulator::Mode mode) { m_departure = mode; });
    }

    bool start(std::string *error)
    {
        if (!m_options.frameLogPath.empty()) {
            m_frameLog = std::fopen(m_options.frameLogPath.c_str(), "w");
            if (!m_frameLog) {
                *error = "cannot write " + m_options.frameLogPath + ": " + std::strerror(errno);
                return false;
            }
        }
        if (!m_device.open(m_options.uhidNode, error))
            return false;
        if (m_options.secondInterface != SecondInterface::None && !m_other.open(m_options.uhidNode, error))
            return false;
        if (m_options.secondInterface == SecondInterface::Before && !plugOther(0, error))
            return false;
        if (!plug(error))
            return false;
        if (m_options.secondInterface == SecondInterface::After && !plugOther(1, error))
            return false;
        return saveState(error);
    }

    // One event from the kernel. False on an error that ends the program.
    bool handleEvent(std::string *error)
    {
        uhid_event event{};
        if (!m_device.readEvent(&event, error))
            return false;
        bool handled = true;
        switch (event.type) {
        case UHID_GET_REPORT:
            logFrame("get " + hexBytes(&event.u.get_report.rnum, 1));
            handled = answerGet(event.u.get_report, error);
            break;
        case UHID_SET_REPORT:
            logFrame("set "
                     + hexBytes(event.u.set_report.data,
                                std::min<std::size_t>(event.u.set_report.size, sizeof event.u.set_report.data)));
            handled = answerSet(event.u.set_report, error);
            break;
        default: // START, STOP, OPEN, CLOSE, OUTPUT: nothing to do
            return true;
        }
        return handled && followDeparture(error) && saveState(error);
    }

    // One event for the joystick-only interface: every feature request is
    // one that went to the wrong node.
    bool handleOtherEvent(std::string *error)
    {
        uhid_event event{};
        if (!m_other.readEvent(&event, error))
            return false;
        bool handled = true;
        if (event.type == UHID_GET_REPORT) {
            ++m_otherRequests;
            handled = m_other.replyGetReport(event.u.get_report.id, EIO, {}, error);
        } else if (event.type == UHID_SET_REPORT) {
            ++m_otherRequests;
            handled = m_other.replySetReport(event.u.set_report.id, EIO, error);
        } else {
            return true;
        }
        return handled && saveState(error);
    }

    // SIGUSR1: the sweep starts now (again, if it ran before).
    void startSweep()
    {
        if (m_options.sweepCount == 0)
            return;
        m_sweepStart = std::chrono::steady_clock::now();
        m_swept = 0;
        m_mostAtOnce = 0;
        m_sweeping = true;
    }

    // When the next report of the sweep is due; unset when none is.
    std::optional<std::chrono::steady_clock::time_point> nextSweepTime() const
    {
        if (!m_sweeping)
            return std::nullopt;
        return m_sweepStart + std::chrono::nanoseconds(std::uint64_t{m_swept} * 1000000000ull / m_options.sweepRate);
    }

    // Sends every report that is due by now, on each node that has axes.
    // After a while off the processor that is several at once, which reach
    // a reader's queue together: the sweep's line says how many at most, so
    // that a report lost to such a burst is told from one lost by a reader.
    bool sendDueReports(std::string *error)
    {
        const auto now = std::chrono::steady_clock::now();
        std::uint32_t atOnce = 0;
        while (m_sweeping && *nextSweepTime() <= now) {
            m_mostAtOnce = std::max(m_mostAtOnce, ++atOnce);
            if (m_options.axes && m_device.exists() && !m_device.sendInput(configurationSweepReport(m_swept), error))
                return false;
            if (m_other.exists() && !m_other.sendInput(otherSweepReport(m_swept), error))
                return false;
            if (++m_swept == m_options.sweepCount) {
                m_sweeping = false;
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - m_sweepStart;
                std::printf("qorvane-uhid-joystick: swept %u input reports a node in %.3f s, at most %u at once\n",
                            m_swept, took.count(), m_mostAtOnce);
                std::fflush(stdout);
            }
        }
        return true;
    }

    bool stillOnTheBus() const { return m_device.exists(); }
    int eventFd() const { return m_device.fd(); }
    // -1 without a second interface.
    int otherEventFd() const { return m_other.exists() ? m_other.fd() : -1; }

private:
    UhidDevice::Identity uhidIdentity(const JoystickEmulator::Identity &identity, int interfaceNumber) const
    {
        return {identity.vendorId, identity.productId, identity.name,
                m_options.port + "/input" + std::to_string(interfaceNumber), m_options.serial};
    }

    // The configuration interface comes second when the other one is put on the bus before it.
    int configurationInterface() const { return m_options.secondInterface == SecondInterface::Before ? 1 : 0; }

    bool plugOther(int interfaceNumber, std::string *error)
    {
        return m_other.create(uhidIdentity(m_joystick.identity(), interfaceNumber), kJoystickOnlyDescriptor, error);
    }

    bool plug(std::string *error)
    {
        const JoystickEmulator::Identity &identity = m_joystick.identity();
        std::vector<std::uint8_t> descriptor = reportDescriptor(m_joystick.featureReports());
        // Not the bootloader: it reports no axes.
        if (m_options.axes && m_joystick.mode() == JoystickEmulator::Mode::Joystick)
            descriptor.insert(descriptor.end(), kConfigurationAxesDescriptor.begin(),
                              kConfigurationAxesDescriptor.end());
        if (!m_device.create(uhidIdentity(identity, configurationInterface()), descriptor, error))
            return false;
        std::printf("qorvane-uhid-joystick: on the bus as %04x:%04x \"%s\"\n", identity.vendorId, identity.productId,
                    identity.name.c_str());
        std::fflush(stdout);
        return true;
    }

    static std::uint16_t errnoFor(JoystickEmulator::Status status)
    {
        switch (status) {
        case JoystickEmulator::Status::Ok:
            return 0;
        case JoystickEmulator::Status::Refused:
            return EIO;
        case JoystickEmulator::Status::Gone:
            return ENODEV;
        }
        return EIO;
    }

    // The kernel tells us which report it wants but not how many bytes the
    // reader asked for, so the device answers at its report's own length,
    // as it would to a GET_REPORT of the right wLength.
    bool answerGet(const uhid_get_report_req &request, std::string *error)
    {
        const std::size_t length = m_joystick.featureReportLength(request.rnum);
        if (request.rtype != UHID_FEATURE_REPORT || length == 0)
            return m_device.replyGetReport(request.id, EIO, {}, error);
        std::vector<std::uint8_t> report(length, 0);
        report[0] = request.rnum;
        const JoystickEmulator::TransferResult result = m_joystick.getFeature(report.data(), report.size());
        return m_device.replyGetReport(request.id, errnoFor(result.status), std::span(report.data(), result.bytes),
                                       error);
    }

    // The data is what the writer handed hidraw, report ID first; the model
    // tells an undeclared report or (if strict) a wrong length.
    bool answerSet(const uhid_set_report_req &request, std::string *error)
    {
        if (request.rtype != UHID_FEATURE_REPORT)
            return m_device.replySetReport(request.id, EIO, error);
        const std::size_t size = std::min<std::size_t>(request.size, sizeof request.data);
        const JoystickEmulator::TransferResult result = m_joystick.setFeature(request.data, size);
        return m_device.replySetReport(request.id, errnoFor(result.status), error);
    }

    // The request that made the device leave has been answered; now it
    // leaves the bus, and the bootloader comes back under its own identity.
    bool followDeparture(std::string *error)
    {
        if (!m_departure)
            return true;
        const JoystickEmulator::Mode mode = *m_departure;
        m_departure.reset();
        // The whole stick leaves; its bootloader has no joystick interface.
        if (m_other.exists() && !m_other.destroy(error))
            return false;
        if (!m_device.destroy(error))
            return false;
        std::printf("qorvane-uhid-joystick: left the bus\n");
        std::fflush(stdout);
        return mode != JoystickEmulator::Mode::Bootloader || plug(error);
    }

    static std::string hexBytes(const std::uint8_t *bytes, std::size_t count)
    {
        std::string text;
        char digits[3];
        for (std::size_t i = 0; i < count; ++i) {
            std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
            text += digits;
        }
        return text;
    }

    void logFrame(const std::string &frame)
    {
        if (!m_frameLog)
            return;
        const auto now = std::chrono::steady_clock::now();
        const double gapMs = m_lastFrame ? std::chrono::duration<double, std::milli>(now - *m_lastFrame).count() : 0.0;
        m_lastFrame = now;
        std::fprintf(m_frameLog, "%s +%.1f\n", frame.c_str(), gapMs);
        std::fflush(m_frameLog);
    }

    bool saveState(std::string *error) const
    {
        return m_options.statePath.empty()
               || writeEmulatorState(m_options.statePath, m_joystick, m_otherRequests, error);
    }

    Options m_options;
    JoystickEmulator m_joystick;
    UhidDevice m_device;
    UhidDevice m_other; // the joystick-only interface, when there is one
    int m_otherRequests = 0;
    std::optional<JoystickEmulator::Mode> m_departure;
    std::FILE *m_frameLog = nullptr; // left to the program's end to close
    std::optional<std::chrono::steady_clock::time_point> m_lastFrame;
    bool m_sweeping = false;
    std::uint32_t m_swept = 0;
    std::uint32_t m_mostAtOnce = 0; // the most reports of the sweep sent together on a node
    std::chrono::steady_clock::time_point m_sweepStart;
};

// A descriptor that becomes readable on SIGINT or SIGTERM, so that the loop
// can leave through the normal path and take the device off the bus, and
// on SIGUSR1, which starts the sweep.
int controlSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0)
        return -1;
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        usage(argv[0]);
        return 2;
    }
    const int signalFd = controlSignals();
    if (signalFd < 0) {
        std::perror("qorvane-uhid-joystick: signalfd");
        return 1;
    }

    Frontend frontend(*options);
    std::string error;
    if (!frontend.start(&error)) {
        std::fprintf(stderr, "qorvane-uhid-joystick: %s\n", error.c_str());
        return 1;
    }
    // Vanishing takes the device off the bus for good; then we are done.
    while (frontend.stillOnTheBus()) {
        std::array<pollfd, 3> fds{
            {{frontend.eventFd(), POLLIN, 0}, {signalFd, POLLIN, 0}, {frontend.otherEventFd(), POLLIN, 0}}};
        timespec wait{};
        const timespec *timeout = nullptr;
        if (const auto next = frontend.nextSweepTime()) {
            const auto left =
                std::max(std::chrono::steady_clock::duration::zero(), *next - std::chrono::steady_clock::now());
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            wait.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
            wait.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
            timeout = &wait;
        }
        if (::ppoll(fds.data(), fds.size(), timeout, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("qorvane-uhid-joystick: poll");
            return 1;
        }
        if (fds[1].revents != 0) {
            signalfd_siginfo received{};
            if (::read(signalFd, &received, sizeof received) != static_cast<ssize_t>(sizeof received)
                || received.ssi_signo != SIGUSR1)
                break;
            frontend.startSweep();
        }
        if ((fds[0].revents != 0 && !frontend.handleEvent(&error))
            || (fds[2].revents != 0 && !frontend.handleOtherEvent(&error))) {
            std::fprintf(stderr, "qorvane-uhid-joystick: %s\n", error.c_str());
            return 1;
        }
        if (!frontend.sendDueReports(&error)) {
            std::fprintf(stderr, "qorvane-uhid-joystick: %s\n", error.c_str());
            return 1;
        }
    }
    ::close(signalFd);
    return 0;
}
