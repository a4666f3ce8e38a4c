#include "Drawer.h"

#include <QTabWidget>
#include <QVBoxLayout>

Drawer::Drawer(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("drawer"));
    m_pages->setObjectName(QStringLiteral("drawerPages"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);
    layout->addWidget(m_pages);
    // It lies over the log area below the window's edge, which must not show through.
    setAutoFillBackground(true);
    setFixedHeight(kHeight);
}

void Drawer::addPage(QWidget *page, const QString &title)
{
    m_pages->addTab(page, title);
}
