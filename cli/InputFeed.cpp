#include "InputFeed.h"

#include "Console.h"

namespace {
// How long a thread waits on its node before it looks whether it should stop.
constexpr std::chrono::milliseconds kReadSlice{100};
// The most one wake-up takes before it hands over: a node that reports
// faster than its thread reads would otherwise never let the caller see a
// report. The kernel's queue, so that a thread that found it full still
// hands it over whole.
constexpr std::size_t kMostTakenAtOnce = 64;
} // namespace

InputFeed::InputFeed(const std::vector<HidInputReader *> &readers, std::chrono::milliseconds rest)
    : m_rest(rest)
{
    m_threads.reserve(readers.size());
    for (std::size_t node = 0; node < readers.size(); ++node)
        m_threads.emplace_back(&InputFeed::readNode, this, node, readers[node]);
}

InputFeed::~InputFeed()
{
    m_stopping = true;
    for (std::thread &thread : m_threads)
        thread.join();
}

void InputFeed::readNode(std::size_t node, HidInputReader *reader)
{
    raiseCurrentThreadPriority();
    const bool resting = m_rest.count() > 0;
    const std::chrono::milliseconds firstWait = resting ? std::chrono::milliseconds(0) : kReadSlice;
    std::vector<ReceivedReport> taken;
    taken.reserve(kMostTakenAtOnce);
    while (!m_stopping) {
        // The first read waits for a report (or, resting, only looks); the
        // reports already queued behind it cost one read each, without a
        // wait, until the node is empty.
        HidResult read;
        while (taken.size() < kMostTakenAtOnce) {
            ReceivedReport report;
            report.node = node;
            read = reader->read(&report.reading, taken.empty() ? firstWait : std::chrono::milliseconds(0));
            if (!read || read.transferred == 0)
                break;
            report.time = std::chrono::steady_clock::now();
            taken.push_back(std::move(report));
        }
        const bool empty = taken.empty();
        if (!empty || !read)
            handOver(taken, node, read);
        if (!read)
            return;
        if (empty && resting)
            std::this_thread::sleep_for(m_rest);
    }
}

void InputFeed::handOver(std::vector<ReceivedReport> &taken, std::size_t node, const HidResult &read)
{
    const std::lock_guard lock(m_mutex);
    for (ReceivedReport &report : taken) {
        if (m_waiting.size() >= kMaxWaiting)
            ++m_dropped;
        else
            m_waiting.push_back(std::move(report));
    }
    taken.clear();
    if (!read && !m_failure) {
        m_failure = read;
        m_failedNode = node;
    }
    m_arrived.notify_one();
}

HidResult InputFeed::take(std::vector<ReceivedReport> &into, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, timeout, [this] { return !m_waiting.empty() || m_failure; });
    if (into.empty()) {
        into.swap(m_waiting);
    } else {
        into.insert(into.end(), std::make_move_iterator(m_waiting.begin()), std::make_move_iterator(m_waiting.end()));
        m_waiting.clear();
    }
    return m_failure ? *m_failure : HidResult::ok();
}

std::size_t InputFeed::dropped() const
{
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}

std::size_t InputFeed::failedNode() const
{
    const std::lock_guard lock(m_mutex);
    return m_failedNode;
}
