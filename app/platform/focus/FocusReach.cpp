/*
 * Decides whether an item can be seen, now or after scrolling. The walk starts from the item's
 * scene rectangle and goes outward through its ancestors, cutting the rectangle at each clip or
 * viewport, or sliding it where scrolling is allowed. What is left is finally cut to the window.
 * reach and shownRect are two ways of asking the same walk.
 */
#include "platform/focus/FocusReach.h"

#include "platform/focus/Flickables.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace velmo::focus {

namespace {

// Touching edges do not count as overlap.
constexpr double kMinOverlap = 0.5;

// Spans 0 to 100 and 100 to 200 share 0, so they do not overlap.
bool overlaps(double aLo, double aHi, double bLo, double bHi)
{
    return std::min(aHi, bHi) - std::max(aLo, bLo) > kMinOverlap;
}

bool overlapsOn(const QRectF &a, const QRectF &b, Qt::Orientation axis)
{
    return axis == Qt::Horizontal ? overlaps(a.left(), a.right(), b.left(), b.right())
                                  : overlaps(a.top(), a.bottom(), b.top(), b.bottom());
}

QRectF meet(const QRectF &a, const QRectF &b)
{
    const QRectF r = a.intersected(b);
    return r.width() > kMinOverlap && r.height() > kMinOverlap ? r : QRectF();
}

// Moves `r` along `axis` just inside `viewport`, as scrolling would.
QRectF slidInto(QRectF r, const QRectF &viewport, Qt::Orientation axis)
{
    // An item larger than the viewport lines up with its near edge. In a viewport from 0 to 400,
    // an item at 500 to 600 lands at 300 to 400, but one at 500 to 1100 lands at 0 to 600.
    if (axis == Qt::Horizontal) {
        if (r.left() < viewport.left())
            r.moveLeft(viewport.left());
        else
            r.moveRight(std::max(viewport.right(), viewport.left() + r.width()));
    } else {
        if (r.top() < viewport.top())
            r.moveTop(viewport.top());
        else
            r.moveBottom(std::max(viewport.bottom(), viewport.top() + r.height()));
    }
    return r;
}

// The side of the viewport the item lies on along `axis`: -1 before, +1 after.
int sideOf(const QRectF &r, const QRectF &viewport, Qt::Orientation axis)
{
    const double centre = axis == Qt::Horizontal ? r.center().x() : r.center().y();
    const double mid = axis == Qt::Horizontal ? viewport.center().x() : viewport.center().y();
    return centre < mid ? -1 : 1;
}

bool scrollableToward(const QQuickItem *flickable, const QRectF &r, const QRectF &viewport,
    Qt::Orientation axis, const ScrollAllowance &allowance)
{
    if (!canScroll(flickable, axis))
        return false;
    if (allowance.any)
        return true;
    if (!allowance.toward || axisOf(*allowance.toward) != axis)
        return false;
    // A flickable that does not contain the starting item gets no allowance to scroll.
    if (allowance.from && !flickable->isAncestorOf(allowance.from))
        return false;
    // Travelling Down needs the item on the +1 side, Up on the -1 side.
    return sideOf(r, viewport, axis) == (isIncreasing(*allowance.toward) ? 1 : -1);
}

Reach walk(const QQuickItem *item, const ScrollAllowance &allowance, QRectF *shown)
{
    if (!isShowable(item))
        return Reach::Hidden;
    QRectF r = sceneRect(item);
    bool scrolled = false;
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        const bool flickable = isFlickable(p);
        if (!flickable && !p->clip())
            continue;
        const QRectF viewport = sceneRect(p);
        const QRectF inside = meet(r, viewport);
        if (!inside.isEmpty()) {
            // Outer ancestors are judged by the part that survived this one, not by the whole
            // item.
            r = inside;
            continue;
        }
        if (!flickable || isPaged(p))
            return Reach::Hidden;
        // Off the viewport along exactly one axis, which the flickable can scroll.
        const bool acrossH = overlapsOn(r, viewport, Qt::Horizontal);
        const bool acrossV = overlapsOn(r, viewport, Qt::Vertical);
        // Neither overlapping means the item lies off diagonally, and sliding along one axis would
        // not bring it in.
        if (acrossH == acrossV)
            return Reach::Hidden;
        // The axis to scroll is the one without overlap: an item at x 500, y 50 beside a 400 by
        // 300 viewport shares its rows, so the scroll is horizontal.
        const Qt::Orientation axis = acrossV ? Qt::Horizontal : Qt::Vertical;
        if (!scrollableToward(p, r, viewport, axis, allowance))
            return Reach::Hidden;
        // The walk goes on from where the item would be after the scroll, so outer viewports are
        // tested against that place.
        r = meet(slidInto(r, viewport, axis), viewport);
        if (r.isEmpty())
            return Reach::Hidden;
        scrolled = true;
    }
    r = meet(r, QRectF(QPointF(0, 0), item->window()->size()));
    if (r.isEmpty())
        return Reach::Hidden;
    // After a slide the rectangle is hypothetical, so the caller's value is left untouched.
    if (shown && !scrolled)
        *shown = r;
    return scrolled ? Reach::ByScrolling : Reach::Shown;
}

} // namespace

bool isShowable(const QQuickItem *item)
{
    if (!item || !item->window() || !item->isVisible() || !item->isEnabled())
        return false;
    // Visibility and enabled state already include the ancestors, but opacity does not: a child of
    // a fully transparent parent still reports its own 1.
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->opacity() <= 0)
            return false;
    }
    return true;
}

bool isFocusable(const QQuickItem *item)
{
    return item && item->activeFocusOnTab() && item->width() > 0 && item->height() > 0
        && isShowable(item);
}

// Starts at 0,0 because the mapping takes the item's own coordinates. The item must not be null.
QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

Reach reach(const QQuickItem *item, ScrollAllowance allowance)
{
    return walk(item, allowance, nullptr);
}

// Empty when the item is hidden or would need scrolling.
QRectF shownRect(const QQuickItem *item)
{
    QRectF shown;
    walk(item, ScrollAllowance::none(), &shown);
    return shown;
}

} // namespace velmo::focus
