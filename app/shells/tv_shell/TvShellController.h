#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace velmo {

// The TV frame's state and its one key of its own: Left on a rail entry (towards the content in
// the right-to-left layout) takes the focus into the screen shown. Everything else is left to the
// window's directional focus movement.
class TvShellController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // 0 home, 1 browse, 2 search, 3 mine.
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    // The item around the four screens.
    Q_PROPERTY(QQuickItem *content READ content WRITE setContent NOTIFY contentChanged)

public:
    static constexpr int kPageCount = 4;

    using QObject::QObject;

    int index() const { return m_index; }
    void setIndex(int index);
    QQuickItem *content() const { return m_content; }
    void setContent(QQuickItem *content);

    // A key pressed on a rail entry; answers whether the rail took it. Only a fresh Left press is
    // taken; repeats, releases and other keys go on to the default handling.
    Q_INVOKABLE bool railKey(int key, bool autoRepeat);

    // The rail's first entry takes the focus once the shell is complete, unless a control outside
    // the content holds it already. Screens made with the shell may have asked for it first; the
    // rail comes before them.
    Q_INVOKABLE void takeStartFocus(QQuickItem *entry);

    // Gives the focus to the content area at once and, once the next frame has been drawn, to the
    // first control of the screen shown, provided the shell is still shown and the area itself
    // still holds the focus. Screens made or laid out by the switch get that frame to appear.
    Q_INVOKABLE void enterContent();

    // Whether a step of enterContent is waiting for its frame.
    bool entering() const { return static_cast<bool>(m_pending); }

signals:
    void indexChanged();
    void contentChanged();

private:
    void finishEntering();
    void cancelEntering();

    int m_index = 0;
    QPointer<QQuickItem> m_content;
    QMetaObject::Connection m_pending;
};

} // namespace velmo
