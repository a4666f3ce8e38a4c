// Draws the status lights and the program icon into a resources directory:
//   qorvane_artwork <resources dir>
// writes lights/circle_{green,grey,red}.png, icon/qorvane-<N>.png and
// icon/qorvane.ico (the Windows program's icon, of the same images). The
// images are committed; run this only to change the artwork.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int LightSize = 16;

struct Light {
    const char *name;
    QColor body;      // the colour the light reads as
    QColor highlight; // where the light is nearest to the viewer
};

const std::array<Light, 3> Lights = {{
    {"circle_green", QColor(0x2f, 0xa8, 0x2f), QColor(0xa8, 0xf0, 0x9c)},
    {"circle_grey", QColor(0xc8, 0xc8, 0xc8), QColor(0xfa, 0xfa, 0xfa)},
    {"circle_red", QColor(0xd0, 0x22, 0x1c), QColor(0xff, 0x9c, 0x8c)},
}};

// Every size a desktop or window manager commonly asks for, up to 64.
constexpr std::array IconSizes = {16, 20, 22, 24, 28, 32, 36, 40, 44, 48, 56, 64};
static_assert(IconSizes.size() == 12);
static_assert(IconSizes.front() == 16 && IconSizes.back() == 64);

// The icon is drawn on a 64 x 64 canvas and scaled to each size.
constexpr qreal IconCanvas = 64.0;

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A glossy ball: a radial body lit from the upper left, a grey rim, and a
// soft white reflection across its upper half.
void paintGlossyBall(QPainter &painter, const QRectF &ball, const QColor &body, const QColor &highlight,
                     const QColor &rim, qreal rimWidth)
{
    const QPointF centre = ball.center();
    const qreal radius = ball.width() / 2.0;

    QRadialGradient shading(centre, radius, centre - QPointF(radius * 0.35, radius * 0.4));
    shading.setColorAt(0.0, highlight);
    shading.setColorAt(0.55, body);
    shading.setColorAt(1.0, body.darker(135));
    painter.setPen(QPen(rim, rimWidth));
    painter.setBrush(shading);
    painter.drawEllipse(ball.adjusted(rimWidth / 2, rimWidth / 2, -rimWidth / 2, -rimWidth / 2));

    const QRectF gloss(centre.x() - radius * 0.55, ball.top() + radius * 0.18, radius * 1.1, radius * 0.75);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 220));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shine);
    painter.drawEllipse(gloss);
}

QImage drawLight(const Light &light)
{
    QImage image = transparentImage(LightSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlossyBall(painter, QRectF(0, 0, LightSize, LightSize), light.body, light.highlight, QColor(0x80, 0x80, 0x80),
                    1.0);
    return image;
}

// A blue tile with an arcade-style joystick: a dark base, a steel stick
// leaning to the right and a red ball on top.
void paintIcon(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF tileRect(2, 2, 60, 60);
    QLinearGradient tileFill(tileRect.topLeft(), tileRect.bottomLeft());
    tileFill.setColorAt(0.0, QColor(0x4a, 0x82, 0xe0));
    tileFill.setColorAt(1.0, QColor(0x1d, 0x3d, 0x8c));
    painter.setPen(QPen(QColor(0x14, 0x2a, 0x60), 2.0));
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tileRect, 12, 12);

    const QRectF baseSide(10, 40, 44, 16);
    const QRectF baseTop(10, 36, 44, 14);
    QLinearGradient sideFill(baseSide.topLeft(), baseSide.bottomLeft());
    sideFill.setColorAt(0.0, QColor(0x30, 0x30, 0x34));
    sideFill.setColorAt(1.0, QColor(0x10, 0x10, 0x12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sideFill);
    painter.drawEllipse(baseSide);
    QRadialGradient topFill(baseTop.center(), baseTop.width() / 2);
    topFill.setColorAt(0.0, QColor(0x6a, 0x6a, 0x72));
    topFill.setColorAt(1.0, QColor(0x3a, 0x3a, 0x40));
    painter.setBrush(topFill);
    painter.drawEllipse(baseTop);

    const QRectF fireButton(14, 39, 9, 5);
    painter.setBrush(QColor(0xf0, 0xc0, 0x20));
    painter.drawEllipse(fireButton);

    const QPointF stickFoot(32, 43);
    const QPointF stickHead(39, 19);
    QLinearGradient steel(QPointF(30, 0), QPointF(38, 0));
    steel.setColorAt(0.0, QColor(0x9a, 0x9a, 0xa2));
    steel.setColorAt(0.5, QColor(0xf2, 0xf2, 0xf6));
    steel.setColorAt(1.0, QColor(0x70, 0x70, 0x78));
    painter.setPen(QPen(QBrush(steel), 5.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(stickFoot, stickHead);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x22, 0x22, 0x26));
    painter.drawEllipse(stickFoot, 6.0, 2.6);

    const qreal ballRadius = 10.0;
    paintGlossyBall(painter, QRectF(stickHead - QPointF(ballRadius, ballRadius + 1), QSizeF(2, 2) * ballRadius),
                    QColor(0xd8, 0x20, 0x20), QColor(0xff, 0x90, 0x80), QColor(0x60, 0x08, 0x08), 1.5);
}

QImage drawIcon(int size)
{
    QImage image = transparentImage(size);
    QPainter painter(&image);
    painter.scale(size / IconCanvas, size / IconCanvas);
    paintIcon(painter);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    // Plain ARGB, so that the file keeps straight (not premultiplied) alpha.
    if (image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        return true;
    std::fprintf(stderr, "qorvane_artwork: cannot write %s\n", qPrintable(path));
    return false;
}

void appendLittleEndian(QByteArray &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// An .ico file whose entries are PNG images, as Windows has read them since
// Vista: a 6-byte header, a 16-byte directory entry per image, the images.
bool saveIco(const std::vector<QImage> &images, const QString &path)
{
    std::vector<QByteArray> pngs;
    for (const QImage &image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
            return false;
        pngs.push_back(png);
    }
    constexpr int HeaderSize = 6;
    constexpr int EntrySize = 16;
    QByteArray ico;
    appendLittleEndian(ico, 0, 2); // reserved
    appendLittleEndian(ico, 1, 2); // an icon, not a cursor
    appendLittleEndian(ico, std::uint32_t(images.size()), 2);
    std::uint32_t offset = HeaderSize + EntrySize * std::uint32_t(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height 0 stand for 256; ours are all smaller.
        appendLittleEndian(ico, std::uint32_t(images[i].width()), 1);
        appendLittleEndian(ico, std::uint32_t(images[i].height()), 1);
        appendLittleEndian(ico, 0, 1);  // no palette
        appendLittleEndian(ico, 0, 1);  // reserved
        appendLittleEndian(ico, 1, 2);  // colour planes
        appendLittleEndian(ico, 32, 2); // bits per pixel
        appendLittleEndian(ico, std::uint32_t(pngs[i].size()), 4);
        appendLittleEndian(ico, offset, 4);
        offset += std::uint32_t(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        ico.append(png);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size())
        return true;
    std::fprintf(stderr, "qorvane_artwork: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qorvane_artwork <resources dir>\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    for (const char *subdir : {"lights", "icon"}) {
        if (!resources.mkpath(QString::fromLatin1(subdir))) {
            std::fprintf(stderr, "qorvane_artwork: cannot create %s in %s\n", subdir, argv[1]);
            return 1;
        }
    }

    bool ok = true;
    for (const Light &light : Lights)
        ok &=
            save(drawLight(light), resources.filePath(QStringLiteral("lights/%1.png").arg(QLatin1String(light.name))));
    std::vector<QImage> icons;
    for (const int size : IconSizes) {
        icons.push_back(drawIcon(size));
        ok &= save(icons.back(), resources.filePath(QStringLiteral("icon/qorvane-%1.png").arg(size)));
    }
    ok &= saveIco(icons, resources.filePath(QStringLiteral("icon/qorvane.ico")));
    return ok ? 0 : 1;
}
