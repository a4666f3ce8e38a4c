#include "QorvaneApplication.h"

#include "WindowLanguage.h"

#include <QMessageBox>

#include <exception>

QorvaneApplication::QorvaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The application name is also the class of the window's WM_CLASS,
    // which the desktop entry's StartupWMClass matches. No display name is
    // set: Qt would append it to every window title on X11 and Wayland, and
    // the window's title is exactly TMainForm::kCaption.
    setApplicationName(QString::fromLatin1(kTitle));
    setApplicationVersion(QStringLiteral("1.00"));
    // Wayland compositors match the window to its menu entry and icon by this.
    setDesktopFileName(QStringLiteral("io.github.qorvane.Qorvane"));
    installWindowTranslations(*this, installedCatalogueFolder());
}

bool QorvaneApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showException(QString());
    }
    return false;
}

void QorvaneApplication::showException(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, tr(kTitle), message, QMessageBox::Ok);
    box.exec();
}
