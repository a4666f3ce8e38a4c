#include "CommandFailure.h"
#include "CommandStick.h"
#include "Commands.h"
#include "Console.h"
#include "HidFailure.h"
#include "InputFeed.h"
#include "TextOutput.h"
#include "Translation.h"
#include "WatchView.h"

#include <ostream>
#include <vector>

// watch reads input reports only: it opens no feature connection, so it
// sends the stick nothing and takes no lock, and runs beside the window and
// every other command.

namespace {

using Clock = std::chrono::steady_clock;

// The view is drawn at most this often, however fast the stick reports.
constexpr std::chrono::milliseconds kFrameInterval{33};
// How long the live view's readers rest when their node is empty; a tenth
// of the kernel's queue at a thousand reports a second.
constexpr std::chrono::milliseconds kLiveReaderRest{6};
// How long a wait for reports lasts before a stop request is looked at.
constexpr std::chrono::milliseconds kStopCheckInterval{100};

constexpr char kCursorUp[] = "\x1b[%zuA";
constexpr char kClearToEndOfLine[] = "\x1b[K";

constexpr StepSentences kWatching{
    // TRANSLATORS: Said by watch, which shows the joystick's axes and buttons as it reports them.
    translatedLater("the joystick went away while watching it"),
    // TRANSLATORS: %1 is the joystick's device node (/dev/hidraw3). Said by watch, which shows the
    // joystick's axes and buttons as it reports them.
    translatedLater("the joystick at %1: watching it failed"),
};

struct WatchedNodes {
    std::vector<HidInputReader *> readers;
    std::vector<InputState> states;
};

// Fails when no node of the stick reports an axis.
WatchedNodes nodesToWatch(const StickInput &input)
{
    WatchedNodes watched;
    bool anyAxis = false;
    for (const InputNode &node : input.nodes) {
        anyAxis = anyAxis || !node.reader->layout().axes.empty();
        watched.states.emplace_back(node.path, node.reader->layout());
        watched.readers.push_back(node.reader.get());
    }
    if (!anyAxis) {
        // TRANSLATORS: %1 names the joystick, its IDs and its device node.
        throw failed(withArguments(translated("this stick reports no axes (%1)"), {describeJoystick(input.joystick)}));
    }
    return watched;
}

// "/dev/hidraw3, /dev/hidraw4 and /dev/hidraw5"
std::string nodeList(const WatchedNodes &watched)
{
    std::string list;
    for (std::size_t node = 0; node < watched.states.size(); ++node) {
        const std::string &path = watched.states[node].path();
        if (node == 0) {
            list = path;
        } else if (node + 1 < watched.states.size()) {
            // TRANSLATORS: Adds a device node (%2) to a list of them (%1) that goes on after it.
            list = withArguments(translated("%1, %2"), {list, path});
        } else {
            // TRANSLATORS: Adds the last device node (%2) to a list of them (%1): "/dev/hidraw3 and /dev/hidraw4".
            list = withArguments(translated("%1 and %2"), {list, path});
        }
    }
    return list;
}

CommandFailure wentAway(const InputFeed &feed, const WatchedNodes &watched, const HidResult &failure)
{
    return hidFailure(failure, watched.states[feed.failedNode()].path(), kWatching);
}

bool countReached(const Invocation &invocation, std::size_t shown)
{
    return invocation.count != 0 && shown >= invocation.count;
}

// The lines are written here, on the calling thread, and the nodes are
// read by the feed's threads: an output that stalls (a pager, a full pipe)
// holds up only this loop, while the reports pile up in the feed.
void printJsonLines(CommandContext &context, WatchedNodes &watched)
{
    const StopRequests stop;
    const ClosedOutputFails closedOutputFails;
    const Clock::time_point start = Clock::now();
    InputFeed feed(watched.readers);
    // TRANSLATORS: %1 lists the device nodes whose reports are printed. Ctrl+C is the key that stops.
    context.err << withArguments(translated("watching %1; Ctrl+C stops"), {nodeList(watched)}) << std::endl;

    std::vector<ReportJson> json;
    for (const InputState &node : watched.states)
        json.emplace_back(node.path(), node.layout());

    std::size_t shown = 0;
    std::vector<ReceivedReport> batch;
    while (!stop.requested() && !countReached(context.invocation, shown)) {
        batch.clear();
        const HidResult taken = feed.take(batch, kStopCheckInterval);
        for (const ReceivedReport &report : batch) {
            if (countReached(context.invocation, shown))
                break;
            context.out << json[report.node].line(report.time - start, report.reading) << '\n';
            ++shown;
        }
        // Every line taken is out before the next wait: a program reading
        // the pipe sees each report when it comes, however few follow.
        context.out.flush();
        // An output that no one reads any more (a closed pipe) or that
        // takes nothing (a full disk) ends the watch.
        if (!context.out)
            throw failed(translated("cannot write the reports: the output was closed or is full"));
        if (!taken && !countReached(context.invocation, shown))
            throw wentAway(feed, watched, taken);
    }
    if (const std::size_t dropped = feed.dropped(); dropped != 0) {
        // TRANSLATORS: %1 is how many of the joystick's reports were not printed.
        const std::string droppedText = translatedCount("%1 reports were dropped: the output did not keep up",
                                                        "%1 reports were dropped: the output did not keep up", dropped);
        context.err << withArguments(droppedText, {std::to_string(dropped)}) << '\n';
    }
}

// Rewrites the view in place: up to its first line, then each line over
// the old one.
class LiveView {
public:
    LiveView(std::ostream &out, TerminalSession &terminal, std::string heading)
        : m_out(out)
        , m_terminal(terminal)
        , m_heading(std::move(heading))
    {
    }

    void draw(const std::vector<InputState> &nodes)
    {
        // One column short of the edge: a full line would wrap on some
        // terminals and throw the count of lines off.
        const std::size_t width = m_terminal.columns() > 1 ? m_terminal.columns() - 1 : 1;
        const std::vector<std::string> lines = watchViewLines(m_heading, nodes, width);
        if (m_drawn > 0) {
            char up[32];
            std::snprintf(up, sizeof up, kCursorUp, m_drawn);
            m_out << up;
        }
        for (const std::string &line : lines)
            m_out << '\r' << line << kClearToEndOfLine << '\n';
        m_out.flush();
        m_drawn = lines.size();
    }

private:
    std::ostream &m_out;
    TerminalSession &m_terminal;
    std::string m_heading;
    std::size_t m_drawn = 0;
};

void showLive(CommandContext &context, const HidDeviceInfo &joystick, WatchedNodes &watched)
{
    const StopRequests stop;
    TerminalSession terminal(context.out);
    InputFeed feed(watched.readers, kLiveReaderRest);
    // The keys first: a narrow terminal cuts the line at its end.
    // TRANSLATORS: Heads the live view of watch; q and Ctrl+C are the keys that stop it, %1 names the joystick.
    const std::string heading = withArguments(translated("q or Ctrl+C stops: %1"), {describeJoystick(joystick)});
    LiveView view(context.out, terminal, heading);
    view.draw(watched.states);

    std::size_t shown = 0;
    std::vector<ReceivedReport> batch;
    Clock::time_point nextFrame = Clock::now() + kFrameInterval;
    while (!stop.requested() && !countReached(context.invocation, shown)) {
        const Clock::time_point now = Clock::now();
        if (now < nextFrame) {
            const char key = terminal.waitForKey(std::chrono::ceil<std::chrono::milliseconds>(nextFrame - now));
            if (key == 'q' || key == 'Q')
                break;
            continue;
        }
        batch.clear();
        const HidResult taken = feed.take(batch, std::chrono::milliseconds(0));
        // Every report in turn, so that the view holds the newest value of
        // each axis, whichever report carried it.
        for (const ReceivedReport &report : batch) {
            if (countReached(context.invocation, shown))
                break;
            watched.states[report.node].apply(report.reading);
            ++shown;
        }
        if (!batch.empty())
            view.draw(watched.states);
        if (!taken && !countReached(context.invocation, shown))
            throw wentAway(feed, watched, taken);
        nextFrame = now + kFrameInterval;
    }
}

} // namespace

int runWatch(CommandContext &context, StickInput &input)
{
    WatchedNodes watched = nodesToWatch(input);
    if (context.invocation.json || !isTerminal(context.out))
        printJsonLines(context, watched);
    else
        showLive(context, input.joystick, watched);
    return ExitDone;
}
