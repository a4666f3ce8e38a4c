#include "WindowsHidInput.h"

#include "InputCapabilities.h"
#include "Translation.h"
#include "WindowsDeviceFile.h"
#include "WindowsText.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace winhid {

namespace {

// The class driver keeps 32 reports for a reader by default, half a tenth
// of a second of a stick that reports a thousand times a second. Our own
// buffer holds more, so that a reader busy for a moment loses none.
constexpr ULONG kInputBuffers = 512;

// hid.dll tells where each field lies only through its own calls, not in
// the capabilities: each field is set to all ones in a blank report of its
// ID, and the first bit that comes out set is its place, counted from after
// the ID byte. Unknown when hid.dll refuses.
class FieldPlaces {
public:
    FieldPlaces(PHIDP_PREPARSED_DATA preparsed, std::size_t reportLength)
        : m_preparsed(preparsed)
        , m_report(reportLength)
    {
    }

    std::optional<std::uint32_t> ofValue(const HIDP_VALUE_CAPS &value)
    {
        if (!blank(value.ReportID))
            return std::nullopt;
        const USAGE usage = value.IsRange ? value.Range.UsageMin : value.NotRange.Usage;
        const ULONG ones = value.BitSize >= 32 ? 0xFFFFFFFFu : (ULONG{1} << value.BitSize) - 1;
        NTSTATUS status = HidP_SetUsageValue(HidP_Input, value.UsagePage, value.LinkCollection, usage, ones,
                                             m_preparsed, report(), length());
        // Several fields under one usage are set only all together.
        if (status != HIDP_STATUS_SUCCESS && !value.IsRange && value.ReportCount > 1) {
            std::vector<char> all((std::size_t{value.BitSize} * value.ReportCount + 7) / 8, '\xFF');
            status = HidP_SetUsageValueArray(HidP_Input, value.UsagePage, value.LinkCollection, usage, all.data(),
                                             static_cast<USHORT>(std::min<std::size_t>(all.size(), 0xFFFF)),
                                             m_preparsed, report(), length());
        }
        return status == HIDP_STATUS_SUCCESS ? firstSetBit() : std::nullopt;
    }

    std::optional<std::uint32_t> ofButton(const HIDP_BUTTON_CAPS &button)
    {
        if (!blank(button.ReportID))
            return std::nullopt;
        USAGE usage = button.IsRange ? button.Range.UsageMin : button.NotRange.Usage;
        ULONG count = 1;
        const NTSTATUS status = HidP_SetUsages(HidP_Input, button.UsagePage, button.LinkCollection, &usage, &count,
                                               m_preparsed, report(), length());
        return status == HIDP_STATUS_SUCCESS ? firstSetBit() : std::nullopt;
    }

private:
    bool blank(UCHAR reportId)
    {
        if (m_report.empty())
            return false;
        std::fill(m_report.begin(), m_report.end(), 0);
        m_report[0] = reportId;
        return true;
    }

    std::optional<std::uint32_t> firstSetBit() const
    {
        for (std::size_t byte = 1; byte < m_report.size(); ++byte) {
            if (m_report[byte] != 0)
                return static_cast<std::uint32_t>((byte - 1) * 8 + std::countr_zero(m_report[byte]));
        }
        return std::nullopt;
    }

    PCHAR report() { return reinterpret_cast<PCHAR>(m_report.data()); }
    ULONG length() const { return static_cast<ULONG>(m_report.size()); }

    PHIDP_PREPARSED_DATA m_preparsed;
    std::vector<std::uint8_t> m_report;
};

// What HIDP_VALUE_CAPS and HIDP_BUTTON_CAPS have alike, under the same names.
template <typename Caps>
InputCapability sharedMembers(const Caps &caps)
{
    InputCapability capability;
    capability.reportId = caps.ReportID;
    capability.usagePage = caps.UsagePage;
    capability.isRange = caps.IsRange != 0;
    capability.usageMin = caps.IsRange ? caps.Range.UsageMin : caps.NotRange.Usage;
    capability.usageMax = caps.IsRange ? caps.Range.UsageMax : caps.NotRange.Usage;
    capability.bitField = caps.BitField;
    capability.dataIndex = caps.IsRange ? caps.Range.DataIndexMin : caps.NotRange.DataIndex;
    return capability;
}

// The input capabilities as the portable layout builder takes them
// (InputCapabilities.h), which makes the same layout of them as Linux makes
// of the descriptor.
std::vector<InputCapability> inputCapabilities(PHIDP_PREPARSED_DATA preparsed, const HIDP_CAPS &caps)
{
    std::vector<InputCapability> capabilities;
    FieldPlaces places(preparsed, caps.InputReportByteLength);

    std::vector<HIDP_VALUE_CAPS> values(caps.NumberInputValueCaps);
    USHORT valueCount = caps.NumberInputValueCaps;
    if (valueCount == 0 || HidP_GetValueCaps(HidP_Input, values.data(), &valueCount, preparsed) != HIDP_STATUS_SUCCESS)
        valueCount = 0;
    for (USHORT i = 0; i < valueCount && i < values.size(); ++i) {
        const HIDP_VALUE_CAPS &value = values[i];
        InputCapability capability = sharedMembers(value);
        capability.bitSize = value.BitSize;
        capability.reportCount = value.ReportCount;
        capability.logicalMin = value.LogicalMin;
        capability.logicalMax = value.LogicalMax;
        capability.firstBitOffset = places.ofValue(value);
        capabilities.push_back(capability);
    }

    std::vector<HIDP_BUTTON_CAPS> buttons(caps.NumberInputButtonCaps);
    USHORT buttonCount = caps.NumberInputButtonCaps;
    if (buttonCount == 0
        || HidP_GetButtonCaps(HidP_Input, buttons.data(), &buttonCount, preparsed) != HIDP_STATUS_SUCCESS)
        buttonCount = 0;
    for (USHORT i = 0; i < buttonCount && i < buttons.size(); ++i) {
        const HIDP_BUTTON_CAPS &button = buttons[i];
        InputCapability capability = sharedMembers(button);
        // hid.dll makes a button of every one-bit field, whose range is 0 to 1.
        capability.bitSize = 1;
        capability.logicalMin = 0;
        capability.logicalMax = 1;
        capability.firstBitOffset = places.ofButton(button);
        capabilities.push_back(capability);
    }
    return capabilities;
}

// A read that fails this way on an input pipe is the device leaving.
HidStatus readStatusOf(DWORD error)
{
    switch (error) {
    case ERROR_OPERATION_ABORTED:
    case ERROR_GEN_FAILURE:
        return HidStatus::DeviceGone;
    default:
        return statusOf(error);
    }
}

class WindowsHidInputReader final : public HidInputReader {
public:
    WindowsHidInputReader(UniqueHandle handle, std::string path, InputLayout layout, std::size_t reportLength,
                          HANDLE event)
        : m_handle(std::move(handle))
        , m_path(std::move(path))
        , m_layout(std::move(layout))
        , m_buffer(reportLength)
        , m_event(event)
    {
        m_overlapped.hEvent = m_event;
    }

    ~WindowsHidInputReader() override
    {
        // The read in flight writes into m_buffer: it must be over first.
        if (m_pending) {
            CancelIo(m_handle.get());
            DWORD ignored = 0;
            GetOverlappedResult(m_handle.get(), &m_overlapped, &ignored, TRUE);
        }
        CloseHandle(m_event);
    }
    WindowsHidInputReader(const WindowsHidInputReader &) = delete;
    WindowsHidInputReader &operator=(const WindowsHidInputReader &) = delete;

    const InputLayout &layout() const override { return m_layout; }

    HidResult read(InputReading *reading, std::chrono::milliseconds timeout) override
    {
        if (m_buffer.empty()) { // the interface has no input report
            Sleep(static_cast<DWORD>(timeout.count()));
            return HidResult::ok(0);
        }
        if (!m_pending) {
            ResetEvent(m_event);
            if (!ReadFile(m_handle.get(), m_buffer.data(), static_cast<DWORD>(m_buffer.size()), nullptr,
                          &m_overlapped)) {
                const DWORD error = GetLastError();
                if (error != ERROR_IO_PENDING)
                    return failure(error);
            }
            m_pending = true;
        }
        // A read that times out stays in flight, for the next call to wait on.
        const DWORD waited = WaitForSingleObject(m_event, static_cast<DWORD>(timeout.count()));
        if (waited == WAIT_TIMEOUT)
            return HidResult::ok(0);
        DWORD got = 0;
        const BOOL done = GetOverlappedResult(m_handle.get(), &m_overlapped, &got, FALSE);
        const DWORD error = done ? ERROR_SUCCESS : GetLastError();
        if (!done && error == ERROR_IO_INCOMPLETE)
            return HidResult::ok(0);
        m_pending = false;
        if (!done)
            return failure(error);
        // Windows hands every report with its ID byte first, 0 for an
        // unnumbered one, as decodeInputReport takes it.
        *reading = decodeInputReport(m_layout, m_buffer.data(), std::min<std::size_t>(got, m_buffer.size()));
        return HidResult::ok(got);
    }

private:
    HidResult failure(DWORD error) const
    {
        return HidResult::failure(readStatusOf(error), failureDetail(readStep(m_path), systemMessage(error)));
    }

    UniqueHandle m_handle;
    std::string m_path;
    InputLayout m_layout;
    std::vector<std::uint8_t> m_buffer;
    HANDLE m_event;
    OVERLAPPED m_overlapped{};
    bool m_pending = false;
};

} // namespace

std::unique_ptr<HidInputReader> openInputReader(const std::string &path, HidResult &failure)
{
    DWORD openError = 0;
    UniqueHandle handle = openDevice(toWide(path), GENERIC_READ, &openError, FILE_FLAG_OVERLAPPED);
    if (!handle) {
        failure = openFailure(path, openError);
        return nullptr;
    }
    UniquePreparsedData preparsed = preparsedData(handle.get());
    HIDP_CAPS caps{};
    if (!preparsed || HidP_GetCaps(preparsed.get(), &caps) != HIDP_STATUS_SUCCESS) {
        const DWORD error = GetLastError();
        // TRANSLATORS: A step that failed, for "%1: %2": reading what the
        // device declares of its reports. %1 is the device's path.
        const std::string step = withArguments(translated("read the description of %1"), {path});
        failure = HidResult::failure(HidStatus::TransferFailed, failureDetail(step, systemMessage(error)));
        return nullptr;
    }
    HidD_SetNumInputBuffers(handle.get(), kInputBuffers);
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        failure =
            HidResult::failure(HidStatus::TransferFailed, failureDetail(readStep(path), systemMessage(GetLastError())));
        return nullptr;
    }
    InputLayout layout = inputLayoutFromCapabilities(inputCapabilities(preparsed.get(), caps));
    return std::make_unique<WindowsHidInputReader>(std::move(handle), path, std::move(layout),
                                                   caps.InputReportByteLength, event);
}

} // namespace winhid
