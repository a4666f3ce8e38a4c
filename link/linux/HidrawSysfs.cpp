#include "HidrawSysfs.h"

#include "ReportDescriptor.h"
#include "Translation.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// sysfs attributes are a page or so; these caps only guard against a file
// that is not what its name says.
constexpr std::size_t kMaxUeventSize = 64 * 1024;
constexpr std::size_t kMaxDescriptorSize = 64 * 1024;
constexpr std::size_t kMaxStringAttributeSize = 4096;

using Uevent = std::map<std::string, std::string, std::less<>>;

std::optional<std::string> readCapped(const std::string &path, std::size_t cap)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // sysfs hands out attributes in page-sized pieces, so read until the end.
    std::string content;
    char chunk[4096];
    while (content.size() < cap) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, cap - content.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

std::optional<Uevent> readUevent(const std::string &dir)
{
    const std::optional<std::string> content = readCapped(dir + "/uevent", kMaxUeventSize);
    if (!content)
        return std::nullopt;
    Uevent properties;
    std::string_view rest = *content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && equals > 0)
            properties.emplace(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
    }
    return properties;
}

std::string parentDir(const std::string &dir)
{
    const std::size_t slash = dir.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : dir.substr(0, slash);
}

struct Ancestor {
    std::string dir;
    Uevent uevent;
};

// The nearest directory above `dir` whose uevent passes `matches`.
template <typename Predicate>
std::optional<Ancestor> findAncestor(const std::string &dir, Predicate matches)
{
    for (std::string current = parentDir(dir); !current.empty(); current = parentDir(current)) {
        std::optional<Uevent> uevent = readUevent(current);
        if (uevent && matches(*uevent))
            return Ancestor{current, std::move(*uevent)};
    }
    return std::nullopt;
}

std::string readStringAttribute(const std::string &path)
{
    std::string value = readCapped(path, kMaxStringAttributeSize).value_or(std::string());
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

std::string valueOf(const Uevent &uevent, std::string_view key)
{
    const auto it = uevent.find(key);
    return it == uevent.end() ? std::string() : it->second;
}

std::optional<std::uint32_t> parseHex(std::string_view text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Length of the UTF-8 sequence that `lead` starts; 1 for a stray byte, which
// a lossy decoder would turn into one replacement character.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

namespace hidraw {

std::optional<HidIds> parseHidId(std::string_view value)
{
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t colon = value.find(':');
        fields.push_back(value.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        value.remove_prefix(colon + 1);
    }
    constexpr std::size_t kFields = 3;
    if (fields.size() != kFields)
        return std::nullopt;
    const std::optional<std::uint32_t> bus = parseHex(fields[0]);
    const std::optional<std::uint32_t> vendor = parseHex(fields[1]);
    const std::optional<std::uint32_t> product = parseHex(fields[2]);
    if (!bus || !vendor || !product || *bus > UINT16_MAX || *vendor > UINT16_MAX || *product > UINT16_MAX)
        return std::nullopt;
    return HidIds{static_cast<std::uint16_t>(*vendor), static_cast<std::uint16_t>(*product)};
}

std::string chooseProductName(bool onUsb, const std::string &usbProduct, const std::string &hidName)
{
    const std::string &name = onUsb ? usbProduct : hidName;
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(name[pos]));
        const std::size_t charUnits = length == 4 ? 2 : 1; // beyond the BMP: a surrogate pair
        if (units + charUnits > kMaxProductNameUnits || pos + length > name.size())
            break;
        units += charUnits;
        pos += length;
    }
    return name.substr(0, pos);
}

FeatureReports readFeatureReports(const std::string &hidDeviceDir, const HidWarningSink &warn)
{
    const std::string path = hidDeviceDir + "/report_descriptor";
    const std::optional<std::string> descriptor = readCapped(path, kMaxDescriptorSize);
    if (!descriptor || descriptor->empty())
        return {};
    const ReportDescription description =
        parseReportDescriptor(reinterpret_cast<const std::uint8_t *>(descriptor->data()), descriptor->size());
    if (description.fault != ReportDescriptorFault::None) {
        if (warn) {
            // TRANSLATORS: %1 is the path of the file, %2 what is wrong with
            // the report descriptor in it (such as "truncated item"), %3
            // where it starts.
            const std::string pattern = translated("refusing the report descriptor in %1: %2 at byte %3");
            warn(withArguments(pattern, {path, translated(describeReportDescriptorFault(description.fault)),
                                         std::to_string(description.faultOffset)}));
        }
        return {};
    }
    const ReportLengths &lengths = description.lengths;
    std::set<std::uint8_t> ids;
    for (const auto &[id, length] : lengths.featureReportLengths)
        ids.insert(id);
    return {lengths.featureReportByteLength, lengths.featureReportLengths, std::move(ids)};
}

std::string portFromPhysicalPath(std::string_view hidPhys)
{
    const std::size_t slash = hidPhys.rfind('/');
    if (slash != std::string_view::npos && hidPhys.substr(slash + 1).rfind("input", 0) == 0)
        hidPhys = hidPhys.substr(0, slash);
    return std::string(hidPhys);
}

std::optional<HidDeviceInfo> describeDevice(const std::string &syspath, const std::string &devnode,
                                            const HidWarningSink &warn)
{
    if (devnode.empty())
        return std::nullopt;
    std::string hidraw = std::filesystem::path(syspath).lexically_normal().string();
    while (hidraw.size() > 1 && hidraw.back() == '/')
        hidraw.pop_back();
    const std::optional<Ancestor> hid =
        findAncestor(hidraw, [](const Uevent &uevent) { return uevent.count("HID_ID") != 0; });
    if (!hid)
        return std::nullopt;
    const std::optional<HidIds> ids = parseHidId(valueOf(hid->uevent, "HID_ID"));
    if (!ids)
        return std::nullopt;
    const std::optional<Ancestor> usb =
        findAncestor(hid->dir, [](const Uevent &uevent) { return valueOf(uevent, "DEVTYPE") == "usb_device"; });

    HidDeviceInfo info;
    info.path = devnode;
    info.setupClassGuid = kHidSetupClassGuid;
    info.vendorId = ids->vendorId;
    info.productId = ids->productId;
    info.productName =
        chooseProductName(usb.has_value(), usb ? readStringAttribute(usb->dir + "/product") : std::string(),
                          valueOf(hid->uevent, "HID_NAME"));
    FeatureReports reports = readFeatureReports(hid->dir, warn);
    info.featureReportByteLength = reports.byteLength;
    info.featureReportLengths = std::move(reports.lengths);
    info.featureReportIds = std::move(reports.ids);
    info.serialNumber = valueOf(hid->uevent, "HID_UNIQ");
    info.usbPort = usb ? std::filesystem::path(usb->dir).filename().string()
                       : portFromPhysicalPath(valueOf(hid->uevent, "HID_PHYS"));
    return info;
}

} // namespace hidraw
