#include "InputFeed.h"

namespace {
// How long a thread waits on its node before it looks whether it should stop.
constexpr std::chrono::milliseconds kReadSlice{100};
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
    while (!m_stopping) {
        ReceivedReport report;
        report.node = node;
        const bool resting = m_rest.count() > 0;
        const HidResult read = reader->read(&report.reading, resting ? std::chrono::milliseconds(0) : kReadSlice);
        if (!read) {
            const std::lock_guard lock(m_mutex);
            if (!m_failure) {
                m_failure = read;
                m_failedNode = node;
            }
            m_arrived.notify_one();
            return;
        }
        if (read.transferred == 0) {
            if (resting)
                std::this_thread::sleep_for(m_rest);
            continue;
        }
        report.time = std::chrono::steady_clock::now();
        const std::lock_guard lock(m_mutex);
        if (m_waiting.size() >= kMaxWaiting) {
            ++m_dropped;
            continue;
        }
        m_waiting.push_back(std::move(report));
        m_arrived.notify_one();
    }
}

HidResult InputFeed::take(std::vector<ReceivedReport> &into, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, timeout, [this] { return !m_waiting.empty() || m_failure; });
    while (!m_waiting.empty()) {
        into.push_back(std::move(m_waiting.front()));
        m_waiting.pop_front();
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
