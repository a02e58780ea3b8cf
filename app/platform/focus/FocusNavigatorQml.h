#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace velmo {

// What screens may ask of the window's focus navigation. A shell that moves the focus into its
// content area uses focusFirstIn(area).
class FocusNavigatorQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FocusNavigator)
    QML_SINGLETON

public:
    using QObject::QObject;

    // Focuses the first control shown inside `scope`, in reading order; false when it holds none.
    Q_INVOKABLE bool focusFirstIn(QQuickItem *scope);
    // Scrolls every list, grid and page around `item` so that it shows.
    Q_INVOKABLE void reveal(QQuickItem *item);
};

} // namespace velmo
