#pragma once

#include <QFont>
#include <QObject>
#include <qqmlintegration.h>

namespace velmo {

// The poster card's sizes, all derived from its width: the card lays itself out with them, and
// every row or grid that holds cards sizes its band from them, so the two never drift apart.
class PosterCardMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal lift READ lift CONSTANT)
    Q_PROPERTY(qreal headroom READ headroom CONSTANT)
    Q_PROPERTY(qreal textGap READ textGap CONSTANT)
    Q_PROPERTY(qreal metaGap READ metaGap CONSTANT)

public:
    using QObject::QObject;

    // How far an active card rises, and the room above a card for that and its outline.
    static qreal lift() { return 4; }
    static qreal headroom() { return 6; }
    // Poster to title, and title to the year · type line.
    static qreal textGap() { return 8; }
    static qreal metaGap() { return 2; }

    Q_INVOKABLE static qreal posterHeight(qreal width);
    Q_INVOKABLE static QFont titleFont(qreal width);
    Q_INVOKABLE static QFont metaFont(qreal width);
    // One line of the title and of the year · type line, as the card gives them.
    Q_INVOKABLE static qreal titleHeight(qreal width);
    Q_INVOKABLE static qreal metaHeight(qreal width);
    // The card: poster, title and, unless it is left out, the year · type line.
    Q_INVOKABLE static qreal height(qreal width, bool withMeta = true);
    // The band a row or a grid cell gives one card: the tallest card and its headroom.
    Q_INVOKABLE static qreal bandHeight(qreal width);
};

} // namespace velmo
