#include "QorvaneApplication.h"

#include <QMessageBox>

#include <exception>

QorvaneApplication::QorvaneApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(kTitle));
    setApplicationDisplayName(QString::fromLatin1(kTitle));
    setApplicationVersion(QStringLiteral("1.00"));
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
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kTitle), message, QMessageBox::Ok);
    box.exec();
}
