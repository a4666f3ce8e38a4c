#pragma once

// The input reports of several nodes of one stick, read each by a thread of
// its own and handed to the caller in the order they came, so that no node
// waits for another and none of their kernel queues (64 reports on Linux)
// overflows while the caller prints. A reader never waits for the caller:
// it holds the lock only to append what it read, and the caller only to
// swap the waiting reports out.

#include "HidBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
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
    // outlive the feed. A thread that wakes for a report takes every report
    // waiting behind it before it hands them over, so that after a while
    // off the processor it empties its node's queue at one read a report.
    // With a `rest`, a thread that finds its node empty sleeps that long
    // before it looks again: far fewer wake-ups at a thousand reports a
    // second, for a caller that can wait that long (the kernel keeps 64
    // reports, 64 ms of them at that rate). Without, it waits on the node
    // and wakes the moment a report comes.
    explicit InputFeed(const std::vector<HidInputReader *> &readers,
                       std::chrono::milliseconds rest = std::chrono::milliseconds(0));
    // Stops and joins the threads (within one read timeout).
    ~InputFeed();
    InputFeed(const InputFeed &) = delete;
    InputFeed &operator=(const InputFeed &) = delete;

    // Moves every report waiting now to the end of `into` (at no cost while
    // `into` is empty), after waiting up to `timeout` for the first when
    // none is. Returns the failure of a node once every report that came
    // before it has been taken, else ok.
    HidResult take(std::vector<ReceivedReport> &into, std::chrono::milliseconds timeout);

    // The node whose failure take() returned.
    std::size_t failedNode() const;

    // Reports lost because the caller did not take them in time.
    std::size_t dropped() const;

private:
    void readNode(std::size_t node, HidInputReader *reader);
    // Appends what one wake-up of a reader took; records its failure, if any.
    void handOver(std::vector<ReceivedReport> &taken, std::size_t node, const HidResult &read);

    const std::chrono::milliseconds m_rest;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<ReceivedReport> m_waiting;
    std::optional<HidResult> m_failure;
    std::size_t m_failedNode = 0;
    std::size_t m_dropped = 0;
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_threads;
};
