#include "StatusImage.h"

void ImageList::add(const QString &name, const QPixmap &image)
{
    m_images.push_back({name, image});
}

QString ImageList::imageName(int index) const
{
    return index >= 0 && index < count() ? m_images[static_cast<std::size_t>(index)].name : QString();
}

QPixmap ImageList::image(int index) const
{
    return index >= 0 && index < count() ? m_images[static_cast<std::size_t>(index)].image : QPixmap();
}

ImageList ImageList::statusLights()
{
    ImageList list;
    for (const char *name : {"circle_green", "circle_grey", "circle_red"})
        list.add(QString::fromLatin1(name), QPixmap(QStringLiteral(":/lights/%1.png").arg(QLatin1String(name))));
    return list;
}

StatusImage::StatusImage(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void StatusImage::setImageList(const ImageList *list)
{
    m_list = list;
    refresh();
}

void StatusImage::setImageIndex(int index)
{
    m_set = true;
    if (index != m_index) {
        m_index = index;
        refresh();
    }
    updateDescription();
}

void StatusImage::describeStates(const QStringList &byIndex, const QString &notSetYet)
{
    m_descriptions = byIndex;
    m_notSetDescription = notSetYet;
    m_set = false;
    updateDescription();
}

void StatusImage::updateDescription()
{
    // Setting a description announces it, and the connection light is set
    // on every timer tick: only a change is news.
    const QString description = m_set ? m_descriptions.value(m_index) : m_notSetDescription;
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
}

void StatusImage::refresh()
{
    setPixmap(m_list ? m_list->image(m_index) : QPixmap());
}
