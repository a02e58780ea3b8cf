/*
 * Paints posters and banners and keeps the encoded JPEG bytes, so a repeated request skips the
 * drawing. Both public methods take the same path: look up the key, paint a background derived
 * from a text hash, lay shadowed text over it, add a badge where asked, then encode and store. The
 * cache has no lock, so calls must not overlap between threads.
 */
#include "image_painter.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace demo {

namespace {

// Stable across runs, unlike qHash, so an id always gets the same colours.
quint32 fnv1a(const QString &text)
{
    quint32 h = 2166136261u;
    for (QChar c : text) {
        // Each step takes a whole UTF-16 unit, not a byte, and the unsigned product wraps at 32
        // bits by design.
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QFont uyghurFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({ QStringLiteral("UKIJ Tuz"), QStringLiteral("Noto Naskh Arabic"),
        QStringLiteral("Noto Sans Arabic") });
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void paintBackground(QPainter &p, const QSize &size, const QString &key, bool horizontal)
{
    const quint32 h = fnv1a(key);
    const int hue = int(h % 360);
    // The second hue lies 30 to 119 degrees further round the circle, so the two ends never share
    // a hue: 300 with an offset of 50 gives 380 % 360 = 20.
    const int hue2 = (hue + 30 + int((h >> 9) % 90)) % 360;
    QLinearGradient g(0, 0, horizontal ? size.width() : 0, horizontal ? 0 : size.height());
    g.setColorAt(0, QColor::fromHsv(hue, 150, 215));
    g.setColorAt(1, QColor::fromHsv(hue2, 210, 55));
    p.fillRect(QRect(QPoint(0, 0), size), g);

    // Seeded with the same hash as the hues, so the circles follow from the key too.
    QRandomGenerator rng(h);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // For a 360 pixel wide poster the radius is 45 plus 0 to 119.
        const int r = size.width() / 8 + rng.bounded(size.width() / 3);
        p.setBrush(QColor(255, 255, 255, 18 + rng.bounded(30)));
        p.drawEllipse(QPoint(rng.bounded(size.width()), rng.bounded(size.height())), r, r);
    }
    // Darker lower part keeps the title readable on light colours.
    QLinearGradient shade(0, size.height() * 0.45, 0, size.height());
    // Above the gradient's start its first, transparent stop carries on, so filling the whole
    // picture leaves the top 45% as it was.
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(QRect(QPoint(0, 0), size), shade);
}

void shadowedText(QPainter &p, const QRect &rect, int flags, const QString &text)
{
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(rect.translated(2, 2), flags, text);
    p.setPen(Qt::white);
    p.drawText(rect, flags, text);
}

// The text uses the painter's current font, so callers set that first.
void badge(QPainter &p, const QRect &rect, const QColor &fill, const QString &text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(rect, 8, 8);
    p.setPen(QColor(30, 20, 0));
    p.drawText(rect, Qt::AlignCenter, text);
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

} // namespace

QByteArray ImagePainter::poster(
    const QString &id, const QString &title, const QString &caption, bool vip)
{
    // The key holds the id but not the title, caption or VIP mark; a later call with the same id
    // gets the first picture even if those differ.
    const QString key = QStringLiteral("poster:") + id;
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;

    const QSize size(360, 540);
    // A new QImage holds undefined pixels; the full-size fill in paintBackground is what gives
    // each one a value.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setLayoutDirection(Qt::RightToLeft);
    paintBackground(p, size, id + title, false);

    p.setFont(uyghurFont(46, true));
    shadowedText(p, QRect(20, 250, size.width() - 40, 210),
        Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, title);
    p.setFont(uyghurFont(22, false));
    shadowedText(p, QRect(20, 470, size.width() - 40, 50), Qt::AlignCenter, caption);

    p.setLayoutDirection(Qt::LeftToRight); // the Latin labels
    QFont small;
    small.setPixelSize(18);
    small.setBold(true);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 150));
    p.drawText(QRect(0, 12, size.width() - 14, 24), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("#") + id);
    if (vip)
        badge(p, QRect(14, 12, 58, 28), QColor(0xF5, 0xC5, 0x42), QStringLiteral("VIP"));
    // Painting ends before the image is read for encoding.
    p.end();

    const QByteArray bytes = jpeg(image);
    m_cache.insert(key, bytes);
    return bytes;
}

QByteArray ImagePainter::banner(int index, const QString &title, const QString &caption, bool isAd)
{
    const QString key = QStringLiteral("banner:%1").arg(index);
    if (const auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;

    const QSize size(960, 540);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.setLayoutDirection(Qt::RightToLeft);
    paintBackground(p, size, key + title, true);

    // The text sits at the reading start (right), leaving the other side to the picture.
    const int margin = 56;
    p.setFont(uyghurFont(66, true));
    // At 960 wide the box runs from 320 to 904, which leaves the 56 pixel margin. AlignAbsolute is
    // needed because the right-to-left layout would otherwise turn AlignRight into left.
    shadowedText(p, QRect(size.width() / 3, 230, size.width() * 2 / 3 - margin, 180),
        Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignBottom | Qt::TextWordWrap, title);
    p.setFont(uyghurFont(30, false));
    shadowedText(p, QRect(size.width() / 3, 420, size.width() * 2 / 3 - margin, 60),
        Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, caption);
    if (isAd) {
        p.setFont(uyghurFont(26, true));
        // Starts at 794 and is 110 wide, so its right edge meets that of the text at 904.
        badge(p, QRect(size.width() - margin - 110, 40, 110, 44), QColor(0xF5, 0xC5, 0x42),
            QString::fromUtf16(u"ئېلان"));
    }
    p.end();

    const QByteArray bytes = jpeg(image);
    m_cache.insert(key, bytes);
    return bytes;
}

} // namespace demo
