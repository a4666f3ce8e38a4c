// qorvane_window_screenshot LANGUAGE FILE.png [--live]
//
// Draws the window in LANGUAGE ("en" for its own English, or one of
// po/LINGUAS, from the catalogues of the build) as docs/window.png shows
// it: no joystick connected, both lights set. The joystick's bus is the
// in-memory one, so a stick plugged into the machine changes nothing.
// With --live, as docs/live.png shows it: a stick of two nodes connected,
// moved off centre, and the drawer open on its Live page.
#include "InputLayoutText.h"
#include "MainForm.h"
#include "MemoryHidBackend.h"
#include "WindowLanguage.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The emulator's stick (qorvane-uhid-joystick --axes --second-interface):
// the configuration node with X, Y, Rz, a throttle and eight buttons, and
// a joystick-only node with X, Y, a hat and eight buttons.
void plugMovedStick(MemoryHidBackend &backend)
{
    MemoryHidBackend::DeviceTraits configuration;
    configuration.serialNumber = "QV-0001";
    configuration.inputDescriptor = bytes("05010904a1018501"
                                          "09300931150026ff0f750c95028102"
                                          "0935150026ff03750a95018102750695018103"
                                          "050209bb1581257f750895018102"
                                          "05091901290815002501750195088102"
                                          "c0");
    configuration.inputReports = {{0x01, 0x00, 0x5C, 0x55, 0x90, 0x01, 0x40, 0x05}};
    backend.plug(configuration);
    MemoryHidBackend::DeviceTraits other = configuration;
    other.inputDescriptor = bytes("05010904a101"
                                  "09300931150026ff00750895028102"
                                  "093915002507750495018142750495018103"
                                  "05091901290815002501750195088102"
                                  "c0");
    other.inputReports = {{0x00, 0x30, 0x80, 0x01, 0x81}};
    backend.plug(other);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool live = arguments.size() == 4 && arguments[3] == u"--live";
    if (arguments.size() != 3 && !live) {
        std::fputs("usage: qorvane_window_screenshot LANGUAGE FILE.png [--live]\n", stderr);
        return 2;
    }
    const QString &language = arguments[1];
    const QString &file = arguments[2];
    if (language != u"en") {
        const QString folder = QStringLiteral(QORVANE_BUILT_CATALOGUES);
        if (!QTranslator().load(QStringLiteral("qorvane_") + language, folder)) {
            std::fprintf(stderr, "no catalogue for %s in %s\n", qPrintable(language), qPrintable(folder));
            return 1;
        }
        // Qt takes no catalogue that holds no translation yet: the window
        // stays English, as it does for the language's users.
        installWindowLanguage(app, language, folder);
    }

    auto *backend = new MemoryHidBackend;
    TMainForm window{std::unique_ptr<HidBackend>(backend)};
    // The window only shows itself: nothing to keep a history of.
    window.setHistoryEnvironment({[](const char *name) -> std::optional<std::string> {
                                      return std::string_view(name) == "QORVANE_NO_HISTORY"
                                                 ? std::optional<std::string>("1")
                                                 : std::nullopt;
                                  },
                                  [] { return std::chrono::system_clock::time_point{}; }});
    window.show();
    QCoreApplication::processEvents();
    if (live) {
        plugMovedStick(*backend);
        QCoreApplication::processEvents();
        window.setDrawerOpen(true);
        // The page's readers hand over the reports they hold at once.
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
    }
    // The connection light turns from the red it starts with to grey on the
    // first tick of its timer.
    window.Timer1Timer();
    // docs/window.png was cut from an X server's screen with a pixel of its
    // black background around the window; the others match it, and the
    // window draws the same pixels off screen as on X.
    QPixmap shot(window.size() + QSize(2, 2));
    shot.fill(Qt::black);
    QPainter(&shot).drawPixmap(1, 1, window.grab());
    // The next screenshot starts with the drawer closed again.
    window.setDrawerOpen(false);
    if (!shot.save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
