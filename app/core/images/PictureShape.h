#pragma once

#include <QImage>
#include <QString>

namespace velmo {

// How a delivered picture is cut: to an aspect ratio (width / height, centred; 0 keeps it) and
// with rounded corners (radius as a fraction of the delivered width; 0 keeps them square).
struct PictureShape {
    double aspect = 0;
    double radius = 0;

    bool isPlain() const { return aspect <= 0 && radius <= 0; }
};

// The shape as written in a picture's source and in cache keys: empty for a plain picture, else
// ",aspect,radius" with four decimals, so a shape read back from a source names the same copy.
QString shapeTag(const PictureShape &shape);

// `source` cut to the shape; the same picture when the shape is plain. Any thread.
QImage shapedPicture(const QImage &source, const PictureShape &shape);

} // namespace velmo
