#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QStringList>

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
//
// A light says something only by its colour, so for a screen reader it can
// carry a description of each index. The description given for "not set
// yet" holds until the next setImageIndex() call, even one that repeats the
// index shown: the colour before the first reading may be the same as that
// of a real state.
class StatusImage : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int imageIndex READ imageIndex WRITE setImageIndex)
public:
    explicit StatusImage(QWidget *parent = nullptr);

    void setImageList(const ImageList *list);
    int imageIndex() const { return m_index; }
    void setImageIndex(int index);

    // `byIndex[i]` describes image index i (none for an index past its end).
    void describeStates(const QStringList &byIndex, const QString &notSetYet);

private:
    void refresh();
    void updateDescription();

    const ImageList *m_list = nullptr;
    int m_index = -1;
    QStringList m_descriptions;
    QString m_notSetDescription;
    bool m_set = false;
};
