#pragma once

#include "core/images/ImageCache.h"

#include <QtQml/qqml.h>
#include <qqmlintegration.h>

namespace velmo {

// Registers the picture cache as the QML singleton `ImageCache`.
struct ImageCacheForeign {
    Q_GADGET
    QML_FOREIGN(velmo::ImageCache)
    QML_NAMED_ELEMENT(ImageCache)
    QML_SINGLETON
};

} // namespace velmo
