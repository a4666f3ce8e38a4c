// Every sentence that the core hands out (a HID failure's detail, a
// backend's warning, a profile's or the history's problem) goes through the
// translation. With a lookup that gives each sentence back in other letters
// (fullwidth), placeholders kept, between ⟦ and ⟧, what the core hands out
// must be one such sentence, with nothing left in plain letters but the
// values put into it: paths, numbers, the names of a file's keys, the
// system's own text for an error.
#include "DeviceOperations.h"
#include "HidDevice.h"
#include "HidrawSysfs.h"
#include "HistoryEntry.h"
#include "HistoryStore.h"
#include "LinuxHidBackend.h"
#include "MemoryHidBackend.h"
#include "ParamValues.h"
#include "ProfileFormat.h"
#include "SmallFiles.h"
#include "StickIdentity.h"
#include "StickTurn.h"
#include "Translation.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both marks are three UTF-8 bytes long and hold no ASCII letter, so they can stay in a message
// while it is searched for English left behind.
constexpr char kOpening[] = "⟦";
constexpr char kClosing[] = "⟧";

// Works on single bytes and without the locale. The bytes of a UTF-8 sequence all lie outside both
// ranges, so fullwidth letters and the brackets never count as plain ones.
bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A translator's sentence as the test's language has it: every letter in
// its fullwidth form (U+FF21 on), so that plain letters left in a message
// can only be values or English that went round the catalogue.
std::string pseudoTranslated(const char *english)
{
    std::string text = kOpening;
    for (const char *c = english; *c != '\0'; ++c) {
        // A placeholder such as %1 is copied whole, digit included, so that a value can still be
        // put in its place. At the last character c[1] is the terminating zero, which fails the
        // range test, so nothing beyond the string is read.
        if (c[0] == '%' && c[1] >= '1' && c[1] <= '9') {
            text.append(c, 2);
            ++c;
        } else if (isAsciiLetter(*c)) {
            // The three bytes are the UTF-8 form of the code point. For 'A', 0x41 + 0xFEE0 =
            // 0xFF21, which gives EF BC A1; for 'a', 0xFF41 gives EF BD 81. All letters land
            // between U+FF21 and U+FF5A, so three bytes are enough.
            const char32_t fullwidth = static_cast<char32_t>(*c) + 0xFEE0;
            text += static_cast<char>(0xE0 | (fullwidth >> 12));
            text += static_cast<char>(0x80 | ((fullwidth >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (fullwidth & 0x3F));
        } else {
            text += *c;
        }
    }
    return text + kClosing;
}

// Only a count of 1 takes the singular; 0 takes the other form. The count itself is not written
// into the text, where its placeholder stays.
std::string pseudoCounted(const char *englishOne, const char *englishOther, std::size_t count)
{
    return pseudoTranslated(count == 1 ? englishOne : englishOther);
}

// `message` with every value taken out, the longest first, so that a value
// that holds another goes whole.
std::string withoutValues(std::string message, std::vector<std::string> values)
{
    // With "x" taken out before "x.dz-low", the remainder ".dz-low" would no longer match its
    // value and would be reported as English.
    std::sort(values.begin(), values.end(), [](const auto &a, const auto &b) { return a.size() > b.size(); });
    for (const std::string &value : values) {
        // An empty value is found at every position and erasing it changes nothing, so the loop
        // below would never end.
        if (value.empty())
            continue;
        // The search goes on from where the value was cut out, so repeats standing side by side
        // are all removed.
        for (std::size_t at = message.find(value); at != std::string::npos; at = message.find(value, at))
            message.erase(at, value.size());
    }
    return message;
}

// What one case made the core say, and the values that may stand in it as
// they are.
struct Provoked {
    // At least one is required, and each is checked by itself.
    std::vector<std::string> messages;
    // Shared by all messages of the case. One that a message doesn't hold does no harm, and
    // numbers need no entry, since only letters are looked for.
    std::vector<std::string> values;
};
using Provocation = std::function<Provoked()>;

// Makes the missing parent folders first. The stream is a temporary, so the file is flushed and
// closed before the function returns and the core can read it at once.
void writeFile(const fs::path &path, const std::string &content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A profile whose every line is wrong in another way.
constexpr char kFaultyProfile[] = R"({"format": "qorvane-profile", "version": 1, "colour": "red",
    "axes": {"x": {"dz-low": 30, "resolution": true, "gain": 2}, "y": [], "z": {}}})";

} // namespace

// Lets a QTest data column carry the function. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Provocation)

class TestPseudoTranslation : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this before each row, but after the data function has filled the table.
    void init() { setTranslationLookup({pseudoTranslated, pseudoCounted}); }
    void cleanup() { setTranslationLookup({nullptr, nullptr}); }

    void everySentenceIsTranslated_data();
    void everySentenceIsTranslated();
};

void TestPseudoTranslation::everySentenceIsTranslated_data()
{
    QTest::addColumn<Provocation>("provoke");

    QTest::newRow("transfer to an unplugged joystick") << Provocation([] {
        MemoryHidBackend backend;
        backend.plug({});
        HidDevice device(backend, backend.devices().front());
        device.markUnplugged();
        std::array<std::uint8_t, 129> report{0x59};
        return Provoked{{device.SetFeature(report.data(), report.size()).detail}, {device.info().path}};
    });
    QTest::newRow("reply too short for the block") << Provocation([] {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        backend.setHandlers(id, nullptr, [](std::uint8_t *, std::size_t) { return HidResult::ok(5); });
        HidDevice device(backend, backend.devices().front());
        FrameBuffer frame{};
        DeviceOperations operations(frame, JoystickConnection{&device, 129}, [](int) {});
        return Provoked{{operations.readParamBlock().failure.detail}, {}};
    });
    QTest::newRow("joystick kept busy past the wait") << Provocation([] {
        MemoryHidBackend backend;
        const int id = backend.plug({});
        backend.setLockedElsewhere(id, true);
        HidDevice device(backend, backend.devices().front());
        SteadyTime now{};
        const StickTurn::Wait wait{
            [&now](StickTurn::Grant &, std::chrono::milliseconds timeout) { return now += timeout, false; },
            [&now] { return now; }};
        const StickTurn turn(&device, wait);
        return Provoked{{turn.result().detail}, {device.info().path}};
    });
    QTest::newRow("hidraw transfers refused, too long, or locked") << Provocation([] {
        const QTemporaryDir folder;
        HidDeviceInfo node;
        node.path = (fs::path(folder.path().toStdString()) / "not-hidraw").string();
        writeFile(node.path, std::string(256, '\0'));
        LinuxHidBackend backend;
        const std::unique_ptr<HidConnection> first = backend.open(node, nullptr);
        const std::unique_ptr<HidConnection> second = backend.open(node, nullptr);
        std::vector<std::uint8_t> report(129, 0x59);
        const std::string refused = first->getFeature(report.data(), report.size()).detail;
        report.resize(16384, 0x59);
        const std::string tooLong = first->setFeature(report.data(), report.size()).detail;
        first->tryLock();
        const std::string locked = second->tryLock().detail;
        return Provoked{{refused, tooLong, locked}, {node.path, std::strerror(ENOTTY)}};
    });
    QTest::newRow("hidraw node missing") << Provocation([] {
        const QTemporaryDir folder;
        HidDeviceInfo node;
        node.path = (fs::path(folder.path().toStdString()) / "hidraw99").string();
        LinuxHidBackend backend;
        HidResult opened;
        backend.open(node, &opened);
        return Provoked{{opened.detail, backend.checkAccess(node).detail}, {node.path, std::strerror(ENOENT)}};
    });
    QTest::newRow("report descriptor refused") << Provocation([] {
        const QTemporaryDir folder;
        const fs::path descriptor = fs::path(folder.path().toStdString()) / "report_descriptor";
        writeFile(descriptor, "\x75\x08\xB4"); // Pop without Push
        std::vector<std::string> warnings;
        hidraw::readFeatureReports(descriptor.parent_path().string(),
                                   [&warnings](const std::string &warning) { warnings.push_back(warning); });
        return Provoked{warnings, {descriptor.string()}};
    });
    QTest::newRow("advice for a joystick that may not be opened") << Provocation([] {
        return Provoked{{accessAdvice()},
                        {"70-qorvane.rules", "qorvanectl udev-rule | sudo tee /etc/udev/rules.d/70-qorvane.rules",
                         "sudo udevadm control --reload", "sudo udevadm trigger --subsystem-match=hidraw"}};
    });

    QTest::newRow("profile wrong in every way") << Provocation([] {
        return Provoked{readProfile(kFaultyProfile).problems,
                        {"\"colour\"", "format", "version", "joystick", "calibrated", "axes", "history", "x.dz-low",
                         "30", "x.resolution", "true", "false", "\"gain\"", "x", paramNameList(), "axes.y", "\"z\"",
                         axisNameList()}};
    });
    QTest::newRow("profile of another format and version") << Provocation([] {
        return Provoked{{readProfile(R"({"format": "other"})").problems.front(),
                         readProfile(R"({"format": "qorvane-profile", "version": 2})").problems.front()},
                        {"format", "qorvane-profile"}};
    });
    QTest::newRow("profile with more problems than are told") << Provocation([] {
        std::string profile = R"({"format": "qorvane-profile", "version": 1, "axes": {)";
        std::vector<std::string> values = {axisNameList()};
        for (int i = 0; i < 25; ++i) {
            profile += (i == 0 ? "\"axis" : ", \"axis") + std::to_string(i) + "\": {}";
            values.push_back("\"axis" + std::to_string(i) + "\"");
        }
        return Provoked{readProfile(profile + "}}").problems, values};
    });

    QTest::newRow("history entry that is a plain profile") << Provocation([] {
        std::string problem;
        readHistoryEntry(profileDocument(HidDeviceInfo{}, false, ParamTable{}), &problem);
        return Provoked{{problem}, {"history"}};
    });
    QTest::newRow("history entries of another joystick, or too large") << Provocation([] {
        const QTemporaryDir folder;
        HidDeviceInfo joystick;
        joystick.serialNumber = "OURS";
        const HistoryStore store(folder.path().toStdString(), stickIdentity(joystick));
        HistoryEntry entry;
        entry.stick = "11c0:5606 serial THEIRS";
        writeFile(store.directory() / "00000001-20261212T172813Z.json", historyEntryDocument(entry, joystick));
        writeFile(store.directory() / "00000002-20261212T172814Z.json", std::string(100000, ' '));
        FileProblem unlisted;
        std::vector<std::string> problems;
        for (const StoredEntry &stored : store.entries(&unlisted))
            problems.push_back(stored.problem);
        return Provoked{problems, {entry.stick}};
    });
    QTest::newRow("no place for the history") << Provocation([] {
        const EnvironmentLookup nothingSet = [](const char *) { return std::nullopt; };
        std::string xdg;
        std::string windows;
        historyDirectory(nothingSet, StateLayout::Xdg, &xdg);
        historyDirectory(nothingSet, StateLayout::Windows, &windows);
        return Provoked{{xdg, windows}, {"XDG_STATE_HOME", "HOME", "LOCALAPPDATA"}};
    });
    QTest::newRow("history folder where a file is") << Provocation([] {
        const QTemporaryDir folder;
        const fs::path file = fs::path(folder.path().toStdString()) / "history";
        writeFile(file, "not a folder");
        const HistoryStore store(file, "11c0:5606 serial OURS");
        const FileProblem problem = store.makeDirectory();
        return Provoked{{problem.message}, {utf8Text(store.directory()), problem.error.message()}};
    });
    QTest::newRow("small files neither written nor read") << Provocation([] {
        const QTemporaryDir folder;
        const fs::path path = fs::path(folder.path().toStdString());
        FileProblem unread;
        readSmallFile(path / "missing.json", 1024, &unread);
        return Provoked{{writeFileAtomically(path, "{}").message, unread.message}, {utf8Text(path)}};
    });
}

void TestPseudoTranslation::everySentenceIsTranslated()
{
    QFETCH(Provocation, provoke);
    // The core is made to speak here, with the lookup in place.
    const Provoked provoked = provoke();
    // Without this, a case that provoked nothing would pass, as the loop would have nothing to
    // check.
    QVERIFY(!provoked.messages.empty());
    for (const std::string &message : provoked.messages) {
        // Catches English put before or after a translated sentence; the check below catches what
        // was put inside it.
        QVERIFY2(message.starts_with(kOpening) && message.ends_with(kClosing), message.c_str());
        const std::string left = withoutValues(message, provoked.values);
        QVERIFY2(std::none_of(left.begin(), left.end(), isAsciiLetter), ("English left in " + message).c_str());
    }
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestPseudoTranslation)
#include "tst_pseudotranslation.moc"
