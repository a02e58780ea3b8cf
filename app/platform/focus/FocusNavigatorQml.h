#pragma once

#include "platform/focus/LastInput.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace velmo {

// What screens may ask of the window's focus navigation. A shell that moves the focus into its
// content area uses focusFirstIn(area). Controls show their focused look only while `keyDriven`:
// `activeFocus && FocusNavigator.keyDriven`.
class FocusNavigatorQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FocusNavigator)
    QML_SINGLETON
    // The last input was a key (on a TV also before any input).
    Q_PROPERTY(bool keyDriven READ keyDriven NOTIFY keyDrivenChanged)

public:
    explicit FocusNavigatorQml(QObject *parent = nullptr);

    bool keyDriven() const { return m_lastInput.keys(); }

    // Focuses the first control shown inside `scope`, in reading order; false when it holds none.
    Q_INVOKABLE bool focusFirstIn(QQuickItem *scope);
    // Scrolls every list, grid and page around `item` so that it shows.
    Q_INVOKABLE void reveal(QQuickItem *item);

signals:
    void keyDrivenChanged();

private:
    LastInput m_lastInput;
};

} // namespace velmo
