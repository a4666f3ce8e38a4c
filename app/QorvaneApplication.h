#pragma once

#include <QApplication>

#include <functional>

// The application object. An exception that escapes an event handler is
// shown in a message box captioned with the application's title, and the
// event loop goes on.
class QorvaneApplication : public QApplication {
    Q_OBJECT
public:
    //: The error box's title: the program's name, which most languages keep
    //: as it is.
    static constexpr char kTitle[] = QT_TR_NOOP("Qorvane");

    QorvaneApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows `message` in an error box captioned "Qorvane".
    static void showException(const QString &message);
};
