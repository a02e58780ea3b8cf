/*
 * Crops a picture around its centre to an aspect ratio, then clips the result to rounded corners;
 * the same two numbers can be written as text. The crop comes first because the radius is a
 * fraction of the width that remains.
 */
#include "core/images/PictureShape.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace velmo {

QString shapeTag(const PictureShape &shape)
{
    if (shape.isPlain())
        return {};
    // Negative values cut nothing, just like 0, so both are written as 0.0000.
    return QStringLiteral(",%1,%2").arg(QString::number(std::max(shape.aspect, 0.0), 'f', 4),
        QString::number(std::max(shape.radius, 0.0), 'f', 4));
}

QImage shapedPicture(const QImage &source, const PictureShape &shape)
{
    if (source.isNull() || shape.isPlain())
        return source;
    QImage image = source;
    if (shape.aspect > 0) {
        const double current = double(image.width()) / image.height();
        QRect crop = image.rect();
        if (current > shape.aspect) {
            // A 400x300 source at aspect 1 becomes 300 wide, starting at x = 50. Adding 0.5 rounds
            // to nearest, and the minimum of 1 keeps an extreme ratio from giving an empty crop.
            crop.setWidth(std::max(1, int(image.height() * shape.aspect + 0.5)));
            crop.moveLeft((image.width() - crop.width()) / 2);
        } else if (current < shape.aspect) {
            crop.setHeight(std::max(1, int(image.width() / shape.aspect + 0.5)));
            crop.moveTop((image.height() - crop.height()) / 2);
        }
        if (crop != image.rect())
            image = image.copy(crop);
    }
    if (shape.radius > 0) {
        QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
        rounded.fill(Qt::transparent);
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const double r = shape.radius * image.width();
        path.addRoundedRect(QRectF(rounded.rect()), r, r);
        painter.setClipPath(path);
        painter.drawImage(0, 0, image);
        painter.end();
        image = rounded;
    }
    return image;
}

} // namespace velmo
