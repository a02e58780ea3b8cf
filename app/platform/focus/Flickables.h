#pragma once

#include <QRectF>

class QQuickItem;

namespace velmo::focus {

// Flickable, ListView, GridView and the other scrolling views are private classes of Qt Quick;
// they are recognised by class name and driven through their properties.
bool isFlickable(const QQuickItem *item);
bool isItemView(const QQuickItem *item);

QQuickItem *contentItemOf(const QQuickItem *flickable);

// Whether the content is larger than the viewport along that axis, margins included.
bool canScroll(const QQuickItem *flickable, Qt::Orientation axis);

// The range contentX (or contentY) may take.
struct ScrollRange {
    double min = 0;
    double max = 0;
};
ScrollRange scrollRange(const QQuickItem *flickable, Qt::Orientation axis);

double contentPos(const QQuickItem *flickable, Qt::Orientation axis);
const char *contentPosProperty(Qt::Orientation axis);

// A pager shows one page at a time (a banner carousel, a swipe view): the controls of the pages
// that are not shown do not count as reachable by scrolling. Recognised as an item view that
// snaps one item at a time, or a plain flickable whose content is a series of viewport-sized
// children along the axis it scrolls.
bool isPaged(const QQuickItem *flickable);

} // namespace velmo::focus
