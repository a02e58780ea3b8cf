#pragma once

#include <QByteArray>
#include <QSize>

class QImageReader;

namespace velmo {

// What a picture's header says before any pixel is decoded. Reading it is the loader's first
// step with bytes from the network, so it has to hold up against anything.
struct PictureHeader {
    QByteArray format;
    // Invalid when the header does not say.
    QSize stored;
    // Shown turned by 90 degrees (an orientation tag): width and height swap on screen.
    bool turned = false;

    QSize shown() const { return turned ? stored.transposed() : stored; }
};

// Sets the reader up as the loader decodes (format from the content, orientation applied) and
// reads the header; the caller goes on to decode with the same reader.
PictureHeader readPictureHeader(QImageReader &reader);

} // namespace velmo
