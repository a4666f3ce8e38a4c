#pragma once

#include <QWidget>

class QTabWidget;

// What the window shows below its grid when the user asks for more than
// the grid: pages beside the joystick's settings (its live axes, say),
// never in place of them. Closed, it is hidden and costs nothing: a page
// that does work starts it in its showEvent and stops it in its hideEvent.
class Drawer : public QWidget {
    Q_OBJECT
public:
    // Tall enough for the axes, hats and buttons of a stick's node.
    static constexpr int kHeight = 290;

    explicit Drawer(QWidget *parent = nullptr);

    // Adds a page after those already there; the drawer owns it.
    void addPage(QWidget *page, const QString &title);
    QTabWidget *pages() const { return m_pages; }

private:
    QTabWidget *m_pages = nullptr;
};
