#include "WindowsHidInput.h"

#include "WindowsDeviceFile.h"
#include "WindowsText.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace winhid {

namespace {

// The class driver keeps 32 reports for a reader by default, half a tenth
// of a second of a stick that reports a thousand times a second. Our own
// buffer holds more, so that a reader busy for a moment loses none.
constexpr ULONG kInputBuffers = 512;

// hid.dll gives the axes as value capabilities and the buttons as button
// capabilities, each one usage or a range of them; a value item of several
// fields under one usage is a "usage value array", which hid.dll reads only
// whole and which no stick uses for its axes, so it is left out.
struct WindowsLayout {
    InputLayout layout;
    std::vector<USHORT> axisCollections; // each axis's link collection, for HidP_GetUsageValue
};

// A maximum that reads below the minimum is a one- or two-byte item meant
// unsigned (25 FF for 255), which Windows sign-extends.
std::int64_t logicalMaximum(const HIDP_VALUE_CAPS &caps)
{
    if (caps.LogicalMax >= caps.LogicalMin || caps.LogicalMin < 0 || caps.BitSize == 0 || caps.BitSize > 32)
        return caps.LogicalMax;
    const std::uint64_t mask = caps.BitSize >= 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << caps.BitSize) - 1;
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(caps.LogicalMax) & mask);
}

// hid.dll does not hand the capabilities out in the order the descriptor
// declares them (it gives Y before X), so they are put in the order of
// report, usage page and usage: the same from run to run, and the
// descriptor's own order for the usual stick.
void sortByPlace(WindowsLayout &described)
{
    InputLayout &layout = described.layout;
    std::vector<std::size_t> order(layout.axes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto key = [&layout](std::size_t i) {
        const InputAxis &axis = layout.axes[i];
        return std::tuple(axis.place.reportId, axis.usagePage, axis.usage);
    };
    std::stable_sort(order.begin(), order.end(), [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<InputAxis> axes;
    std::vector<USHORT> collections;
    for (const std::size_t i : order) {
        axes.push_back(layout.axes[i]);
        collections.push_back(described.axisCollections[i]);
    }
    layout.axes = std::move(axes);
    described.axisCollections = std::move(collections);
    std::stable_sort(layout.buttons.begin(), layout.buttons.end(), [](const InputButton &a, const InputButton &b) {
        return std::tuple(a.place.reportId, a.number) < std::tuple(b.place.reportId, b.number);
    });
}

WindowsLayout describeInput(PHIDP_PREPARSED_DATA preparsed, const HIDP_CAPS &caps)
{
    WindowsLayout described;
    InputLayout &layout = described.layout;
    std::vector<HIDP_VALUE_CAPS> values(caps.NumberInputValueCaps);
    USHORT valueCount = caps.NumberInputValueCaps;
    if (valueCount == 0 || HidP_GetValueCaps(HidP_Input, values.data(), &valueCount, preparsed) != HIDP_STATUS_SUCCESS)
        valueCount = 0;
    for (USHORT i = 0; i < valueCount && i < values.size(); ++i) {
        const HIDP_VALUE_CAPS &value = values[i];
        layout.usesReportIds = layout.usesReportIds || value.ReportID != 0;
        if (!isAxisUsagePage(value.UsagePage) || value.BitSize == 0 || value.BitSize > 32)
            continue;
        const USAGE first = value.IsRange ? value.Range.UsageMin : value.NotRange.Usage;
        const USAGE last = value.IsRange ? std::max(value.Range.UsageMin, value.Range.UsageMax) : first;
        if (!value.IsRange && value.ReportCount > 1)
            continue;
        for (unsigned usage = first; usage <= last && layout.axes.size() < kMaxInputFields; ++usage) {
            InputAxis axis;
            axis.usagePage = value.UsagePage;
            axis.usage = static_cast<std::uint16_t>(usage);
            axis.logicalMinimum = value.LogicalMin;
            axis.logicalMaximum = logicalMaximum(value);
            axis.place = {value.ReportID, 0, static_cast<std::uint8_t>(value.BitSize)};
            layout.axes.push_back(axis);
            described.axisCollections.push_back(value.LinkCollection);
        }
    }
    std::vector<HIDP_BUTTON_CAPS> buttons(caps.NumberInputButtonCaps);
    USHORT buttonCount = caps.NumberInputButtonCaps;
    if (buttonCount == 0
        || HidP_GetButtonCaps(HidP_Input, buttons.data(), &buttonCount, preparsed) != HIDP_STATUS_SUCCESS)
        buttonCount = 0;
    for (USHORT i = 0; i < buttonCount && i < buttons.size(); ++i) {
        const HIDP_BUTTON_CAPS &button = buttons[i];
        layout.usesReportIds = layout.usesReportIds || button.ReportID != 0;
        if (button.UsagePage != kButtonPage)
            continue;
        const USAGE first = button.IsRange ? button.Range.UsageMin : button.NotRange.Usage;
        const USAGE last = button.IsRange ? std::max(button.Range.UsageMin, button.Range.UsageMax) : first;
        for (unsigned usage = first; usage <= last && layout.buttons.size() < kMaxInputFields; ++usage)
            layout.buttons.push_back({static_cast<std::uint16_t>(usage), {button.ReportID, 0, 1}});
    }
    sortByPlace(described);
    nameAxes(layout.axes);
    return described;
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
    WindowsHidInputReader(UniqueHandle handle, std::string path, UniquePreparsedData preparsed, WindowsLayout layout,
                          std::size_t reportLength, HANDLE event)
        : m_handle(std::move(handle))
        , m_path(std::move(path))
        , m_preparsed(std::move(preparsed))
        , m_described(std::move(layout))
        , m_buffer(reportLength)
        , m_event(event)
    {
        m_overlapped.hEvent = m_event;
        m_usages.resize(HidP_MaxUsageListLength(HidP_Input, kButtonPage, m_preparsed.get()));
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

    const InputLayout &layout() const override { return m_described.layout; }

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
        *reading = decode(std::min<std::size_t>(got, m_buffer.size()));
        return HidResult::ok(got);
    }

private:
    HidResult failure(DWORD error) const
    {
        return HidResult::failure(readStatusOf(error), "read " + m_path + ": " + systemMessage(error));
    }

    // Windows hands every report with its ID byte first, 0 for an unnumbered one.
    InputReading decode(std::size_t size)
    {
        InputReading reading;
        if (size == 0)
            return reading;
        reading.reportId = m_buffer[0];
        auto *report = reinterpret_cast<PCHAR>(m_buffer.data());
        const auto length = static_cast<ULONG>(size);
        const InputLayout &layout = m_described.layout;
        for (std::size_t index = 0; index < layout.axes.size(); ++index) {
            const InputAxis &axis = layout.axes[index];
            if (axis.place.reportId != reading.reportId)
                continue;
            ULONG raw = 0;
            if (HidP_GetUsageValue(HidP_Input, axis.usagePage, m_described.axisCollections[index], axis.usage, &raw,
                                   m_preparsed.get(), report, length)
                != HIDP_STATUS_SUCCESS)
                continue;
            const std::int64_t value =
                axis.logicalMinimum < 0 ? signExtend(raw, axis.place.bitSize) : std::int64_t{raw};
            reading.axes.push_back({index, value});
        }
        if (layout.buttons.empty())
            return reading;
        ULONG downCount = static_cast<ULONG>(m_usages.size());
        const bool listed = !m_usages.empty()
                            && HidP_GetUsages(HidP_Input, kButtonPage, 0, m_usages.data(), &downCount,
                                              m_preparsed.get(), report, length)
                                   == HIDP_STATUS_SUCCESS;
        if (!listed)
            return reading;
        for (std::size_t index = 0; index < layout.buttons.size(); ++index) {
            const InputButton &button = layout.buttons[index];
            if (button.place.reportId != reading.reportId)
                continue;
            const auto end = m_usages.begin() + std::min<std::size_t>(downCount, m_usages.size());
            reading.buttons.push_back({index, std::find(m_usages.begin(), end, button.number) != end});
        }
        return reading;
    }

    UniqueHandle m_handle;
    std::string m_path;
    UniquePreparsedData m_preparsed;
    WindowsLayout m_described;
    std::vector<std::uint8_t> m_buffer;
    std::vector<USAGE> m_usages;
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
        failure = HidResult::failure(HidStatus::TransferFailed,
                                     "read the description of " + path + ": " + systemMessage(GetLastError()));
        return nullptr;
    }
    HidD_SetNumInputBuffers(handle.get(), kInputBuffers);
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        failure = HidResult::failure(HidStatus::TransferFailed, "read " + path + ": " + systemMessage(GetLastError()));
        return nullptr;
    }
    WindowsLayout layout = describeInput(preparsed.get(), caps);
    return std::make_unique<WindowsHidInputReader>(std::move(handle), path, std::move(preparsed), std::move(layout),
                                                   caps.InputReportByteLength, event);
}

} // namespace winhid
