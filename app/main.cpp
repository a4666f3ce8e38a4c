#include "HidBackend.h"
#include "MainForm.h"
#include "QorvaneApplication.h"

#include <exception>

int main(int argc, char *argv[])
{
    QorvaneApplication app(argc, argv);
    try {
        TMainForm window(makeSystemHidBackend());
        window.show();
        QorvaneApplication::exec();
    } catch (const std::exception &error) {
        QorvaneApplication::showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QorvaneApplication::showException(QString());
    }
    // The exit code tells nothing: every outcome has been shown in the window.
    return 0;
}
