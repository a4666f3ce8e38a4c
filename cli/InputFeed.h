#pragma once

// The input reports of several nodes of one stick, read each by a thread of
// its own and handed to the caller in the order they came, so that no node
// waits for another and none of their kernel queues (64 reports on Linux)
// overflows while the caller prints.

#include "HidBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct ReceivedReport {
    std::chrono::steady_clock::time_point time; // when it was read
    std::size_t node = 0;                       // index into the readers given
    InputReading reading;
};

class InputFeed {
public:
    // Reports that wait for the caller beyond this many are dropped and
    // counted: a caller whose output has stalled must not take all memory.
    static constexpr std::size_t kMaxWaiting = 100000;

    // Starts reading at once. The readers stay owned by the caller and must
    // outlive the feed. With a `rest`, a thread that finds its node empty
    // sleeps that long before it looks again, and then takes every report
    // that came meanwhile: far fewer wake-ups at a thousand reports a
    // second, for a caller that can wait that long (the kernel keeps 64
    // reports, 64 ms of them at that rate). Without, each report is taken
    // the moment it comes.
    explicit InputFeed(const std::vector<HidInputReader *> &readers,
                       std::chrono::milliseconds rest = std::chrono::milliseconds(0));
    // Stops and joins the threads (within one read timeout).
    ~InputFeed();
    InputFeed(const InputFeed &) = delete;
    InputFeed &operator=(const InputFeed &) = delete;

    // Moves every report waiting now to the end of `into`, after waiting up
    // to `timeout` for the first when none is. Returns the failure of a node
    // once every report that came before it has been taken, else ok.
    HidResult take(std::vector<ReceivedReport> &into, std::chrono::milliseconds timeout);

    // The node whose failure take() returned.
    std::size_t failedNode() const;

    // Reports lost because the caller did not take them in time.
    std::size_t dropped() const;

private:
    void readNode(std::size_t node, HidInputReader *reader);

    const std::chrono::milliseconds m_rest;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<ReceivedReport> m_waiting;
    std::optional<HidResult> m_failure;
    std::size_t m_failedNode = 0;
    std::size_t m_dropped = 0;
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
};
