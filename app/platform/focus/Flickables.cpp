/*
 * Handles Qt Quick's scrolling views through the meta-object system: class names tell what an item
 * is, and named properties give its geometry. The scroll limits come from scrollRange; canScroll
 * compares its two ends, and isPaged asks canScroll before it measures any children.
 */
#include "platform/focus/Flickables.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace velmo::focus {

namespace {

// A property the item lacks reads as 0, because an invalid QVariant converts to 0. The item itself
// must not be null.
double number(const QQuickItem *item, const char *name)
{
    return item->property(name).toDouble();
}

bool sameSize(double a, double b)
{
    return std::abs(a - b) < 0.5;
}

// ListView.SnapOneItem and GridView.SnapOneRow share the value 2.
constexpr int kSnapOne = 2;

} // namespace

bool isFlickable(const QQuickItem *item)
{
    return item && item->inherits("QQuickFlickable");
}

bool isItemView(const QQuickItem *item)
{
    return item && item->inherits("QQuickItemView");
}

QQuickItem *contentItemOf(const QQuickItem *flickable)
{
    return flickable ? flickable->property("contentItem").value<QQuickItem *>() : nullptr;
}

// Margins widen the range at both ends. With origin 0, content 1000, margins of 20 and a view of
// 400, it runs from -20 to 620.
ScrollRange scrollRange(const QQuickItem *flickable, Qt::Orientation axis)
{
    const bool h = axis == Qt::Horizontal;
    const double origin = number(flickable, h ? "originX" : "originY");
    const double extent = number(flickable, h ? "contentWidth" : "contentHeight");
    const double before = number(flickable, h ? "leftMargin" : "topMargin");
    const double after = number(flickable, h ? "rightMargin" : "bottomMargin");
    const double view = h ? flickable->width() : flickable->height();
    ScrollRange range { origin - before, origin + extent + after - view };
    // Content of 100 in a view of 400 without margins would give a maximum of -300; raising it to
    // the minimum leaves an empty range, so canScroll answers false.
    range.max = std::max(range.min, range.max);
    return range;
}

bool canScroll(const QQuickItem *flickable, Qt::Orientation axis)
{
    const ScrollRange range = scrollRange(flickable, axis);
    return range.max - range.min > 0.5;
}

const char *contentPosProperty(Qt::Orientation axis)
{
    return axis == Qt::Horizontal ? "contentX" : "contentY";
}

double contentPos(const QQuickItem *flickable, Qt::Orientation axis)
{
    return number(flickable, contentPosProperty(axis));
}

bool isPaged(const QQuickItem *flickable)
{
    if (!isFlickable(flickable))
        return false;
    if (isItemView(flickable))
        return flickable->property("snapMode").toInt() == kSnapOne;
    const QQuickItem *content = contentItemOf(flickable);
    if (!content)
        return false;
    for (Qt::Orientation axis : { Qt::Horizontal, Qt::Vertical }) {
        // Without this, full-width rows in a vertically scrolling column would pass for pages
        // across.
        if (!canScroll(flickable, axis))
            continue;
        const double view = axis == Qt::Horizontal ? flickable->width() : flickable->height();
        int pages = 0;
        bool allPages = true;
        for (const QQuickItem *child : content->childItems()) {
            // Hidden or zero-sized children, such as a Repeater, would otherwise spoil the size
            // comparison.
            if (!child->isVisible() || child->width() <= 0 || child->height() <= 0)
                continue;
            const double size = axis == Qt::Horizontal ? child->width() : child->height();
            allPages = allPages && sameSize(size, view);
            ++pages;
        }
        // A single viewport-sized child is no series.
        if (allPages && pages >= 2)
            return true;
    }
    return false;
}

} // namespace velmo::focus
