// qorvane_window_screenshot LANGUAGE FILE.png
//
// Draws the window in LANGUAGE ("en" for its own English, or one of
// po/LINGUAS, from the catalogues of the build) as docs/window.png shows
// it: no joystick connected, both lights set. The joystick's bus is the
// in-memory one, so a stick plugged into the machine changes nothing.
#include "MainForm.h"
#include "MemoryHidBackend.h"
#include "WindowLanguage.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: qorvane_window_screenshot LANGUAGE FILE.png\n", stderr);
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

    TMainForm window(std::make_unique<MemoryHidBackend>());
    // The window only shows itself: nothing to keep a history of.
    window.setHistoryEnvironment({[](const char *name) -> std::optional<std::string> {
                                      return std::string_view(name) == "QORVANE_NO_HISTORY"
                                                 ? std::optional<std::string>("1")
                                                 : std::nullopt;
                                  },
                                  [] { return std::chrono::system_clock::time_point{}; }});
    window.show();
    QCoreApplication::processEvents();
    // The connection light turns from the red it starts with to grey on the
    // first tick of its timer.
    window.Timer1Timer();
    // docs/window.png was cut from an X server's screen with a pixel of its
    // black background around the window; the others match it, and the
    // window draws the same pixels off screen as on X.
    QPixmap shot(window.size() + QSize(2, 2));
    shot.fill(Qt::black);
    QPainter(&shot).drawPixmap(1, 1, window.grab());
    if (!shot.save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
