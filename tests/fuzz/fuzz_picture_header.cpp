// A picture's header, read as the image loader reads it before decoding any pixel.

#include "FuzzSupport.h"
#include "core/images/PictureHeader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

using namespace velmo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image format plug-ins are found through the application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = fuzz::bytes(data, size).toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const PictureHeader header = readPictureHeader(reader);
    if (header.stored.isValid() && header.format.isEmpty())
        std::abort();
    return 0;
}
