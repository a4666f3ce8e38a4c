#include "MemoryHidBackend.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
std::string keyFor(int id)
{
    return "memory:" + std::to_string(id);
}

HidResult statusResult(HidStatus status, const std::string &what)
{
    switch (status) {
    case HidStatus::Ok:
        return HidResult::ok();
    case HidStatus::PermissionDenied:
        return HidResult::failure(status, what + ": Permission denied");
    case HidStatus::DeviceGone:
        return HidResult::failure(status, what + ": No such device");
    case HidStatus::TransferFailed:
        return HidResult::failure(status, what + ": short transfer");
    case HidStatus::Busy:
        return HidResult::failure(status, what + ": locked by another program");
    }
    return HidResult::ok();
}
} // namespace

class MemoryHidBackend::Connection : public HidConnection {
public:
    Connection(MemoryHidBackend &backend, int device)
        : m_backend(backend)
        , m_device(device)
    {
    }
    ~Connection() override
    {
        m_backend.giveUpWait(m_device, this);
        m_backend.unlock(m_device, this);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    HidResult setFeature(const std::uint8_t *data, std::size_t size) override
    {
        // The backend only reads through this pointer for a set.
        return m_backend.transfer(m_device, Direction::Set, const_cast<std::uint8_t *>(data), size);
    }
    HidResult getFeature(std::uint8_t *data, std::size_t size) override
    {
        return m_backend.transfer(m_device, Direction::Get, data, size);
    }
    HidResult tryLock() override { return m_backend.tryLock(m_device, this); }
    void unlock() override { m_backend.unlock(m_device, this); }
    std::unique_ptr<LockRequest> waitForLock(LockGranted granted) override
    {
        return m_backend.waitForLock(m_device, this, std::move(granted));
    }
    bool stillAttached() const override { return m_backend.isPlugged(m_device); }

private:
    MemoryHidBackend &m_backend;
    int m_device;
};

class MemoryHidBackend::Request : public LockRequest {
public:
    Request(MemoryHidBackend &backend, int device, const void *holder)
        : m_backend(backend)
        , m_device(device)
        , m_holder(holder)
    {
    }
    ~Request() override { m_backend.giveUpWait(m_device, m_holder); }
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;

private:
    MemoryHidBackend &m_backend;
    int m_device;
    const void *m_holder;
};

class MemoryHidBackend::InputReader : public HidInputReader {
public:
    InputReader(const DeviceTraits &traits, std::string path)
        : m_layout(parseInputLayout(traits.inputDescriptor.data(), traits.inputDescriptor.size()))
        , m_reports(traits.inputReports.begin(), traits.inputReports.end())
        , m_vanish(traits.vanishAfterInput)
        , m_feed(traits.inputFeed)
        , m_path(std::move(path))
    {
        if (m_feed && m_feed->watchable)
            armTicks();
    }

    ~InputReader() override
    {
        if (m_ticks >= 0)
            ::close(m_ticks);
    }

    InputReader(const InputReader &) = delete;
    InputReader &operator=(const InputReader &) = delete;

    const InputLayout &layout() const override { return m_layout; }

    HidResult read(InputReading *reading, std::chrono::milliseconds timeout) override
    {
        if (m_reports.empty() && m_feed)
            return readFeed(reading, timeout);
        if (m_reports.empty()) {
            if (m_vanish)
                return statusResult(HidStatus::DeviceGone, "read " + m_path);
            std::this_thread::sleep_for(timeout);
            return HidResult::ok(0);
        }
        const std::vector<std::uint8_t> report = std::move(m_reports.front());
        m_reports.pop_front();
        *reading = decodeInputReport(m_layout, report.data(), report.size());
        return HidResult::ok(report.size());
    }

    int readyDescriptor() const override { return m_ticks; }

private:
    using Clock = std::chrono::steady_clock;

    // A timer that fires once a period, from the reader's opening: readable
    // whenever a report has come due since it was last drained.
    void armTicks()
    {
        m_ticks = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_ticks < 0)
            throw std::runtime_error("MemoryHidBackend: cannot create an input feed's timer");
        const auto period = std::chrono::duration_cast<std::chrono::nanoseconds>(m_feed->period).count();
        itimerspec every{};
        every.it_interval.tv_sec = static_cast<time_t>(period / 1000000000);
        every.it_interval.tv_nsec = static_cast<long>(period % 1000000000);
        every.it_value = every.it_interval;
        m_opened = Clock::now();
        ::timerfd_settime(m_ticks, 0, &every, nullptr);
    }

    Clock::time_point due(std::uint64_t n) const
    {
        return m_opened + n * std::chrono::duration_cast<Clock::duration>(m_feed->period);
    }

    HidResult readFeed(InputReading *reading, std::chrono::milliseconds timeout)
    {
        const Clock::time_point giveUp = Clock::now() + timeout;
        while (Clock::now() < due(m_next)) {
            if (m_ticks >= 0) {
                // Caught up: the descriptor stays quiet until the next tick.
                std::uint64_t expirations = 0;
                [[maybe_unused]] const ssize_t drained = ::read(m_ticks, &expirations, sizeof expirations);
                if (Clock::now() >= due(m_next))
                    break;
            }
            if (Clock::now() >= giveUp)
                return HidResult::ok(0);
            std::this_thread::sleep_until(std::min(due(m_next), giveUp));
        }
        const std::vector<std::uint8_t> report = m_feed->report(m_next, due(m_next));
        ++m_next;
        *reading = decodeInputReport(m_layout, report.data(), report.size());
        return HidResult::ok(report.size());
    }

    InputLayout m_layout;
    std::deque<std::vector<std::uint8_t>> m_reports;
    bool m_vanish;
    std::optional<DeviceTraits::InputFeed> m_feed;
    std::string m_path;
    int m_ticks = -1;
    Clock::time_point m_opened = Clock::now();
    std::uint64_t m_next = 0;
};

MemoryHidBackend::MemoryHidBackend()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("MemoryHidBackend: cannot create its wake-up pipe");
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    const auto started = std::chrono::steady_clock::now();
    m_clock = [started] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    };
}

MemoryHidBackend::~MemoryHidBackend()
{
    ::close(m_wakeRead);
    ::close(m_wakeWrite);
}

int MemoryHidBackend::plug(const DeviceTraits &traits)
{
    const int id = m_nextId++;
    m_devices[id].traits = traits;
    announceChange();
    return id;
}

void MemoryHidBackend::unplug(int device)
{
    unplugUnannounced(device);
    announceChange();
}

void MemoryHidBackend::unplugUnannounced(int device)
{
    auto it = m_devices.find(device);
    if (it != m_devices.end())
        it->second.plugged = false;
}

bool MemoryHidBackend::isPlugged(int device) const
{
    auto it = m_devices.find(device);
    return it != m_devices.end() && it->second.plugged;
}

void MemoryHidBackend::setHandlers(int device, SetHandler onSet, GetHandler onGet)
{
    m_devices[device].onSet = std::move(onSet);
    m_devices[device].onGet = std::move(onGet);
}

void MemoryHidBackend::failNextTransfers(int device, HidStatus status, int count)
{
    for (int i = 0; i < count; ++i)
        m_devices[device].failures.push_back(status);
}

void MemoryHidBackend::failNextGet(int device, HidStatus status)
{
    m_devices[device].getFailures.push_back(status);
}

void MemoryHidBackend::setOpenStatus(int device, HidStatus status)
{
    m_devices[device].openStatus = status;
}

void MemoryHidBackend::setLockedElsewhere(int device, bool locked)
{
    Device &target = m_devices[device];
    if (locked) {
        target.lockHolder = &target;
    } else if (target.lockHolder == &target) {
        target.lockHolder = nullptr;
        target.grantedUntaken = nullptr;
        grantToFirstWaiter(device);
    }
}

void MemoryHidBackend::queueElsewhere(int device)
{
    Device &target = m_devices[device];
    target.lockWaiters.push_back({&target, [](const HidResult &) {}});
    grantToFirstWaiter(device);
}

int MemoryHidBackend::lockWaiters(int device) const
{
    auto it = m_devices.find(device);
    return it == m_devices.end() ? 0 : static_cast<int>(it->second.lockWaiters.size());
}

std::unique_ptr<LockRequest> MemoryHidBackend::waitForLock(int device, const void *holder, LockGranted granted)
{
    Device &target = m_devices[device];
    giveUpWait(device, holder);
    target.lockWaiters.push_back({holder, std::move(granted)});
    if (target.lockHolder == nullptr)
        grantToFirstWaiter(device);
    return std::make_unique<Request>(*this, device, holder);
}

void MemoryHidBackend::giveUpWait(int device, const void *holder)
{
    auto it = m_devices.find(device);
    if (it == m_devices.end())
        return;
    Device &target = it->second;
    std::erase_if(target.lockWaiters, [holder](const LockWaiter &waiter) { return waiter.holder == holder; });
    // Granted and never taken: let go at once.
    if (target.grantedUntaken == holder) {
        target.grantedUntaken = nullptr;
        unlock(device, holder);
    }
}

void MemoryHidBackend::grantToFirstWaiter(int device)
{
    Device &target = m_devices[device];
    if (target.lockHolder != nullptr || target.lockWaiters.empty())
        return;
    LockWaiter first = std::move(target.lockWaiters.front());
    target.lockWaiters.pop_front();
    target.lockHolder = first.holder;
    target.grantedUntaken = first.holder;
    if (m_lockObserver)
        m_lockObserver("lock");
    first.granted(HidResult::ok());
}

bool MemoryHidBackend::isLocked(int device) const
{
    auto it = m_devices.find(device);
    return it != m_devices.end() && it->second.lockHolder != nullptr;
}

void MemoryHidBackend::beforeNextLock(int device, std::function<void()> otherProgram)
{
    m_devices[device].beforeNextLock = std::move(otherProgram);
}

HidResult MemoryHidBackend::tryLock(int device, const void *holder)
{
    Device &target = m_devices[device];
    if (target.lockHolder != nullptr && target.lockHolder != holder)
        return statusResult(HidStatus::Busy, "lock");
    if (target.lockHolder == holder) {
        // Granted to this connection's wait: taken now. Taken again while
        // held, it would go with the first unlock: the observer is told.
        if (target.grantedUntaken == holder)
            target.grantedUntaken = nullptr;
        else if (m_lockObserver)
            m_lockObserver("lock again");
        return HidResult::ok();
    }
    if (target.beforeNextLock) {
        const std::function<void()> otherProgram = std::exchange(target.beforeNextLock, {});
        otherProgram();
    }
    target.lockHolder = holder;
    if (m_lockObserver)
        m_lockObserver("lock");
    return HidResult::ok();
}

void MemoryHidBackend::unlock(int device, const void *holder)
{
    Device &target = m_devices[device];
    if (target.lockHolder != holder)
        return;
    target.lockHolder = nullptr;
    if (target.grantedUntaken == holder)
        target.grantedUntaken = nullptr;
    if (m_lockObserver)
        m_lockObserver("unlock");
    grantToFirstWaiter(device);
}

int MemoryHidBackend::openCount(int device) const
{
    auto it = m_devices.find(device);
    return it == m_devices.end() ? 0 : it->second.opens;
}

void MemoryHidBackend::announceChange()
{
    if (m_changePending)
        return;
    m_changePending = true;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite, &wake, 1);
}

bool MemoryHidBackend::processChanges()
{
    char drain[64];
    while (::read(m_wakeRead, drain, sizeof drain) > 0) {
    }
    const bool changed = m_changePending;
    m_changePending = false;
    return changed;
}

std::vector<HidDeviceInfo> MemoryHidBackend::devices() const
{
    std::vector<HidDeviceInfo> list;
    for (const auto &[id, device] : m_devices) {
        if (!device.plugged)
            continue;
        HidDeviceInfo info;
        info.instanceKey = keyFor(id);
        info.path = "/dev/memhid" + std::to_string(id);
        info.setupClassGuid = device.traits.setupClassGuid;
        info.vendorId = device.traits.vendorId;
        info.productId = device.traits.productId;
        info.productName = device.traits.productName;
        info.featureReportByteLength = device.traits.featureReportByteLength;
        info.featureReportLengths = device.traits.featureReportLengths;
        info.featureReportIds = device.traits.featureReportIds;
        info.serialNumber = device.traits.serialNumber;
        info.usbPort = device.traits.usbPort;
        list.push_back(info);
    }
    return list;
}

const MemoryHidBackend::Device *MemoryHidBackend::find(const HidDeviceInfo &info, int *id) const
{
    for (const auto &[candidate, device] : m_devices) {
        if (keyFor(candidate) == info.instanceKey) {
            *id = candidate;
            return &device;
        }
    }
    return nullptr;
}

HidResult MemoryHidBackend::checkAccess(const HidDeviceInfo &info) const
{
    int id = 0;
    const Device *device = find(info, &id);
    if (!device || !device->plugged)
        return statusResult(HidStatus::DeviceGone, info.path);
    return statusResult(device->openStatus, info.path);
}

std::optional<int> MemoryHidBackend::openableDevice(const HidDeviceInfo &info, HidResult *error) const
{
    const HidResult access = checkAccess(info);
    if (error)
        *error = access;
    if (!access)
        return std::nullopt;
    int id = 0;
    find(info, &id);
    return id;
}

std::unique_ptr<HidConnection> MemoryHidBackend::open(const HidDeviceInfo &info, HidResult *error)
{
    const std::optional<int> id = openableDevice(info, error);
    if (!id)
        return nullptr;
    ++m_devices[*id].opens;
    return std::make_unique<Connection>(*this, *id);
}

std::unique_ptr<HidInputReader> MemoryHidBackend::openInput(const HidDeviceInfo &info, HidResult *error)
{
    const std::optional<int> id = openableDevice(info, error);
    if (!id)
        return nullptr;
    ++m_devices[*id].inputOpens;
    return std::make_unique<InputReader>(m_devices[*id].traits, info.path);
}

int MemoryHidBackend::inputOpenCount(int device) const
{
    auto it = m_devices.find(device);
    return it == m_devices.end() ? 0 : it->second.inputOpens;
}

HidResult MemoryHidBackend::transfer(int id, Direction direction, std::uint8_t *data, std::size_t size)
{
    Transfer record;
    record.timeMs = m_clock();
    record.device = id;
    record.direction = direction;

    HidResult result;
    Device &device = m_devices[id];
    if (!device.plugged) {
        result = statusResult(HidStatus::DeviceGone, "transfer");
    } else if (!device.failures.empty()) {
        result = statusResult(device.failures.front(), "transfer");
        device.failures.pop_front();
    } else if (direction == Direction::Get && !device.getFailures.empty()) {
        result = statusResult(device.getFailures.front(), "transfer");
        device.getFailures.pop_front();
    } else if (direction == Direction::Set) {
        result = device.onSet ? device.onSet(data, size) : HidResult::ok();
    } else if (device.onGet) {
        result = device.onGet(data, size);
    } else {
        std::fill(data, data + size, std::uint8_t{0});
    }

    if (result && (result.transferred == 0 || result.transferred > size))
        result.transferred = size;
    record.status = result.status;
    if (direction == Direction::Set)
        record.data.assign(data, data + size);
    else if (result)
        record.data.assign(data, data + result.transferred);
    m_transfers.push_back(std::move(record));
    return result;
}
