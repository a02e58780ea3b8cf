/*
 * Prepares an image reader and summarises what its header says.
 */
#include "core/images/PictureHeader.h"

#include <QImageReader>

namespace velmo {

PictureHeader readPictureHeader(QImageReader &reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    PictureHeader header;
    header.format = reader.format();
    header.stored = reader.size();
    // The 90-degree bit is also set in the 270-degree and mirrored quarter turns, so one mask
    // catches them all.
    header.turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    return header;
}

} // namespace velmo
