#pragma once

#include <QObject>

#include <memory>

namespace velmo {

// Deleter for a QObject owned by a smart pointer that may be dropped from inside one of the
// object's own signals: the object goes at the next turn of the event loop.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<typename T>
using LaterPtr = std::unique_ptr<T, DeleteLater>;

} // namespace velmo
