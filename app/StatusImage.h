#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

#include <vector>

// Indexes into ImageList::statusLights().
enum StatusLight : int {
    LightGreen = 0, // connected; calibrated
    LightGrey = 1,  // not connected
    LightRed = 2,   // before the first tick; not calibrated
};

// A list of equally sized images addressed by index, each with a name.
class ImageList {
public:
    void add(const QString &name, const QPixmap &image);
    int count() const { return static_cast<int>(m_images.size()); }
    QString imageName(int index) const;
    QPixmap image(int index) const; // null for an index out of range

    // The status lights, from the program's resources.
    static ImageList statusLights();

private:
    struct Entry {
        QString name;
        QPixmap image;
    };
    std::vector<Entry> m_images;
};

// Shows the image of an ImageList that imageIndex selects.
class StatusImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int imageIndex READ imageIndex WRITE setImageIndex)
public:
    explicit StatusImage(QWidget *parent = nullptr);

    void setImageList(const ImageList *list);
    int imageIndex() const { return m_index; }
    void setImageIndex(int index);

private:
    void refresh();

    const ImageList *m_list = nullptr;
    int m_index = -1;
};
