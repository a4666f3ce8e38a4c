#include "TryMacros.h"
#include "X11Display.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// The real program, closed the way a user closes it: through the close
// button's request to its window. It runs on a private X server because the
// offscreen platform has no way to ask a window to close from outside.
class TestProgramExit : public QObject {
    Q_OBJECT
private slots:
    void closingTheWindowEndsWithExitCodeZero()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed (packaging/install-deps.sh test installs it)");

        // Xvfb picks a free display itself and writes its number to stdout.
        QProcess server;
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1024x768x24")});
        QVERIFY(server.waitForStarted());
        QByteArray announced;
        TRY_VERIFY_WITH_TIMEOUT((announced += server.readAllStandardOutput()).contains('\n'), 20000);
        const QString display = QLatin1Char(':') + QString::fromLatin1(announced.trimmed());
        X11Display x11(display);
        QVERIFY2(x11.isConnected(), qPrintable(display));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Under the leak checker, the exit code also says whether the program
        // leaked; libraries beneath Qt that leak on their own are excused by
        // the functions that leak. Their frames are seen only by the slow
        // unwinder: Debian builds Qt without frame pointers.
        environment.insert(
            QStringLiteral("LSAN_OPTIONS"),
            QStringLiteral("suppressions=" QORVANE_LSAN_SUPPRESSIONS ":print_suppressions=0:fast_unwind_on_malloc=0"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QORVANE_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());

        // The whole title: Qt would append an application display name to it.
        std::uint32_t window = 0;
        TRY_VERIFY_WITH_TIMEOUT((window = x11.findWindow(QStringLiteral("Qorvane  V.1.00"))) != 0, 30000);
        // The desktop entry's StartupWMClass names this class.
        const QStringList windowClass = x11.windowClass(window);
        QVERIFY(x11.requestClose(window));
        const bool finished = program.waitForFinished(30000);
        const QByteArray output = program.readAllStandardError();
        if (!finished)
            program.kill();
        server.terminate();
        server.waitForFinished();

        QCOMPARE(windowClass, (QStringList{QStringLiteral("qorvane"), QStringLiteral("Qorvane")}));
        QVERIFY2(finished, output.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, output.constData());
    }
};

QTEST_GUILESS_MAIN(TestProgramExit)
#include "tst_programexit.moc"
