#pragma once

#include "HidBackend.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A HID backend that lives in memory, for tests: devices are plugged and
// unplugged by the test, every transfer is recorded with the time it
// happened, and answers and failures can be scripted.
//
// Like a real system, plug events reach the program through its change
// handle (a pipe), never from inside the call that caused them.
class MemoryHidBackend : public HidBackend {
public:
    struct DeviceTraits {
        std::uint16_t vendorId = 0x11C0;
        std::uint16_t productId = 0x5606;
        std::string productName = "Test Joystick";
        std::uint32_t featureReportByteLength = 129;
        std::string setupClassGuid = kHidSetupClassGuid;
        // Each feature report's own length, ID included; empty: not declared.
        std::map<std::uint8_t, std::uint32_t> featureReportLengths;
        // The feature report IDs its descriptor declares; unset: not read.
        std::optional<std::set<std::uint8_t>> featureReportIds;
        std::string serialNumber;
        std::string usbPort;
        // What its report descriptor declares of input reports (the whole
        // descriptor may be given); empty: none.
        std::vector<std::uint8_t> inputDescriptor;
        // The input reports, report ID first (0 where the descriptor numbers
        // none), that each reader opened on the device receives at once, in
        // this order; then nothing more, or with vanishAfterInput the device
        // going away.
        std::vector<std::vector<std::uint8_t>> inputReports;
        bool vanishAfterInput = false;
        // A stick that reports on its own, for benchmarks: after
        // inputReports, each reader receives report(n), report n being due
        // n periods after the reader was opened (by the steady clock). A
        // reader that falls behind takes them in order, none dropped.
        struct InputFeed {
            std::chrono::microseconds period{1000};
            // Report n, told when it was due.
            std::function<std::vector<std::uint8_t>(std::uint64_t n, std::chrono::steady_clock::time_point due)> report;
            // The reader hands out a descriptor that becomes readable when
            // a report is due, as hidraw's does; else read() is the only
            // way to wait, as with hid.dll.
            bool watchable = false;
        };
        std::optional<InputFeed> inputFeed;
    };

    enum class Direction { Set, Get };
    struct Transfer {
        std::int64_t timeMs = 0;
        int device = 0;
        Direction direction = Direction::Set;
        std::vector<std::uint8_t> data; // what was sent, or what the reply brought
        HidStatus status = HidStatus::Ok;
    };

    // Answers for one device; unset handlers accept a set and answer a get
    // with zeros. A get handler reports the length of its reply in
    // HidResult::transferred; a plain ok() stands for the whole buffer.
    using SetHandler = std::function<HidResult(const std::uint8_t *data, std::size_t size)>;
    using GetHandler = std::function<HidResult(std::uint8_t *data, std::size_t size)>;

    MemoryHidBackend();
    ~MemoryHidBackend() override;

    int plug(const DeviceTraits &traits);
    void unplug(int device);
    // Unplugs the device as the system does before it tells anyone: its
    // transfers fail and its open connections see it gone, but the change
    // is announced only by announceChanges().
    void unplugUnannounced(int device);
    void announceChanges() { announceChange(); }
    bool isPlugged(int device) const;

    void setHandlers(int device, SetHandler onSet, GetHandler onGet);
    // The next transfer(s) of the device fail with `status`. A failing get
    // with TransferFailed models a short transfer.
    void failNextTransfers(int device, HidStatus status, int count = 1);
    // The next fetch fails with `status`; sets go through.
    void failNextGet(int device, HidStatus status);
    // Opening (and checkAccess) fails with `status` until cleared with Ok.
    void setOpenStatus(int device, HidStatus status);
    // Another program holds the device's lock (or lets it go).
    void setLockedElsewhere(int device, bool locked);
    // Another program waits for the device's lock behind the waits under
    // way; once its turn comes it holds the lock as setLockedElsewhere does.
    void queueElsewhere(int device);
    // Whether any connection, or another program, holds the device's lock.
    bool isLocked(int device) const;
    // Runs `otherProgram` once, the next time a connection asks for the
    // device's lock and finds it free, before that connection gets it: a
    // program that was waiting for the joystick and took its turn first.
    void beforeNextLock(int device, std::function<void()> otherProgram);
    // Told "lock" each time a connection takes the device's lock, "lock
    // again" when one that holds it takes it once more (outside a granted
    // wait), and "unlock" each time one lets it go.
    void setLockObserver(std::function<void(const char *event)> observer) { m_lockObserver = std::move(observer); }
    // How many waits for the device's lock are under way.
    int lockWaiters(int device) const;

    void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }
    const std::vector<Transfer> &transfers() const { return m_transfers; }
    void clearTransfers() { m_transfers.clear(); }
    int openCount(int device) const;
    // How many input readers were opened on the device.
    int inputOpenCount(int device) const;

    std::vector<HidDeviceInfo> devices() const override;
    std::unique_ptr<HidConnection> open(const HidDeviceInfo &device, HidResult *error) override;
    // The reader lives on its own, from a copy of the device's input
    // traits, so that it may be read from another thread.
    std::unique_ptr<HidInputReader> openInput(const HidDeviceInfo &device, HidResult *error) override;
    HidResult checkAccess(const HidDeviceInfo &device) const override;
    HidChangeHandle changeHandle() const override { return m_wakeRead; }
    bool processChanges() override;

private:
    class Connection;
    class InputReader;
    struct LockWaiter {
        const void *holder = nullptr; // the Connection that waits
        LockGranted granted;
    };
    struct Device {
        DeviceTraits traits;
        bool plugged = true;
        SetHandler onSet;
        GetHandler onGet;
        std::deque<HidStatus> failures;
        std::deque<HidStatus> getFailures;
        HidStatus openStatus = HidStatus::Ok;
        int opens = 0;
        int inputOpens = 0;
        const void *lockHolder = nullptr; // a Connection, or the device itself for another program
        std::function<void()> beforeNextLock;
        std::deque<LockWaiter> lockWaiters;   // in the order they came, as a kernel queues them
        const void *grantedUntaken = nullptr; // a wait's connection that has the lock but did not take it yet
    };

    HidResult transfer(int device, Direction direction, std::uint8_t *data, std::size_t size);
    class Request;

    HidResult tryLock(int device, const void *holder);
    void unlock(int device, const void *holder);
    std::unique_ptr<LockRequest> waitForLock(int device, const void *holder, LockGranted granted);
    void giveUpWait(int device, const void *holder);
    // The lock is free: the first wait gets it.
    void grantToFirstWaiter(int device);
    const Device *find(const HidDeviceInfo &info, int *id) const;
    // The id of the device `info` names when it may be opened now; else
    // nothing, and why in `error`.
    std::optional<int> openableDevice(const HidDeviceInfo &info, HidResult *error) const;
    void announceChange();

    std::map<int, Device> m_devices;
    int m_nextId = 1;
    bool m_changePending = false;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::vector<Transfer> m_transfers;
    std::function<std::int64_t()> m_clock;
    std::function<void(const char *)> m_lockObserver;
};
