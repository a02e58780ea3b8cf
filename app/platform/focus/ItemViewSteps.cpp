/*
 * Translates between items, model indexes and directions on screen for list and grid views, and
 * scrolls a view to bring a missing delegate into being. Views are reached through property names
 * and invokable methods. flowDirection() turns two indexes into a direction and
 * neighbourAlongFlow() turns a direction into an index; both rely on indexStep(), so mirrored and
 * bottom-up layouts agree. createDelegate() takes its scrolling direction from flowDirection().
 */
#include "platform/focus/ItemViewSteps.h"

#include "platform/focus/Flickables.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace velmo::focus {

namespace {

// Values of the views' enumerations that the code below relies on.
constexpr int kListHorizontal = Qt::Horizontal;
constexpr int kBottomToTop = 1;
constexpr int kGridFlowTopToBottom = 1;
// How many delegate lengths a view may be scrolled to bring one delegate into being.
constexpr int kMaxCreateSteps = 4;

// +1 when the next index lies towards larger coordinates on `axis`, -1 when towards smaller.
int indexStep(const QQuickItem *view, Qt::Orientation axis)
{
    // The effective direction also includes mirroring inherited through LayoutMirroring.
    if (axis == Qt::Horizontal)
        return view->property("effectiveLayoutDirection").toInt() == Qt::RightToLeft ? -1 : 1;
    return view->property("verticalLayoutDirection").toInt() == kBottomToTop ? -1 : 1;
}

// With 10 items, 4 per line, going on from index 7 gives 11, which becomes 9 because a last line
// follows. From index 8 the result 12 gives -1, as 8 is already on the last line. Steps before the
// start are never clamped.
int clampToLastLine(int next, int index, int count, int perLine)
{
    if (next >= 0 && next < count)
        return next;
    // A shorter last line: its last item is the one below (or beside) a longer line's end.
    if (next >= count && (count - 1) / perLine > index / perLine)
        return count - 1;
    return -1;
}

} // namespace

QList<DelegateSpot> delegateSpots(const QQuickItem *item)
{
    QList<DelegateSpot> spots;
    for (const QQuickItem *child = item; child && child->parentItem();
         child = child->parentItem()) {
        QQuickItem *content = child->parentItem();
        QQuickItem *view = content->parentItem();
        if (!isItemView(view) || contentItemOf(view) != content)
            continue;
        auto *delegate = const_cast<QQuickItem *>(child);
        const int index = indexOfDelegate(view, delegate);
        // A header or footer has no index and is skipped, yet the climb goes on to the views
        // further out.
        if (index >= 0)
            spots << DelegateSpot { view, delegate, index };
    }
    return spots;
}

int indexOfDelegate(QQuickItem *view, const QQuickItem *delegate)
{
    int index = -1;
    // A delegate's position is relative to the content item, the coordinates indexAt() expects.
    // The centre avoids edges shared with a neighbour.
    const QPointF centre(
        delegate->x() + delegate->width() / 2, delegate->y() + delegate->height() / 2);
    QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, centre.x()),
        Q_ARG(qreal, centre.y()));
    // indexAt() answers for the cell under the point; make sure it is this delegate's.
    return index >= 0 && delegateAt(view, index) == delegate ? index : -1;
}

int modelCount(const QQuickItem *view)
{
    // A view without this property reads as 0, so every index is out of range.
    return view->property("count").toInt();
}

QQuickItem *delegateAt(QQuickItem *view, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(
        view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

// The indexes must differ, since equal ones have no direction. createDelegate() keeps to this: the
// index of `near` itself already has a delegate and returns early.
FocusDirection flowDirection(const QQuickItem *view, int from, int to)
{
    const bool linesAreRows = view->inherits("QQuickGridView")
        && view->property("flow").toInt() != kGridFlowTopToBottom;
    const bool horizontal = view->inherits("QQuickListView")
        ? view->property("orientation").toInt() == kListHorizontal
        : !linesAreRows;
    const Qt::Orientation axis = horizontal ? Qt::Horizontal : Qt::Vertical;
    // Two reversals cancel out: from 5 to 3 in a right-to-left list, both sides are false, so the
    // way is Right.
    const bool increasing = (to > from) == (indexStep(view, axis) > 0);
    if (horizontal)
        return increasing ? FocusDirection::Right : FocusDirection::Left;
    return increasing ? FocusDirection::Down : FocusDirection::Up;
}

QQuickItem *createDelegate(QQuickItem *view, int index, const QQuickItem *near)
{
    if (index < 0 || index >= modelCount(view))
        return nullptr;
    if (QQuickItem *existing = delegateAt(view, index))
        return existing;
    const int nearIndex = indexOfDelegate(view, near);
    // Without an index for `near` there is no telling which way to scroll.
    if (nearIndex < 0)
        return nullptr;
    const FocusDirection d = flowDirection(view, nearIndex, index);
    const Qt::Orientation axis = axisOf(d);
    const double step
        = (axis == Qt::Horizontal ? near->width() : near->height()) * (isIncreasing(d) ? 1 : -1);
    for (int i = 0; i < kMaxCreateSteps; ++i) {
        const double now = contentPos(view, axis);
        // Read afresh on each pass, because a view may revise its estimated content size as
        // delegates appear.
        const ScrollRange range = scrollRange(view, axis);
        const double next = std::clamp(now + step, range.min, range.max);
        // At either end of the range the clamp leaves the position as it was, and further passes
        // would change nothing.
        if (std::abs(next - now) < 0.5)
            break;
        // The view fills in what comes into sight at once.
        view->setProperty(contentPosProperty(axis), next);
        if (QQuickItem *made = delegateAt(view, index))
            return made;
    }
    // The view stays where it was scrolled to, even when this returns null.
    return delegateAt(view, index);
}

int neighbourAlongFlow(const QQuickItem *view, int index, FocusDirection d)
{
    const int count = modelCount(view);
    if (index < 0 || index >= count)
        return -1;
    const Qt::Orientation axis = axisOf(d);
    // Left in a right-to-left list gives -1 * -1 = 1, the next higher index.
    const int sign = (isIncreasing(d) ? 1 : -1) * indexStep(view, axis);
    if (view->inherits("QQuickListView")) {
        const bool horizontal = view->property("orientation").toInt() == kListHorizontal;
        if (horizontal != (axis == Qt::Horizontal))
            return -1;
        const int next = index + sign;
        return next >= 0 && next < count ? next : -1;
    }
    if (view->inherits("QQuickGridView")) {
        // A grid fills lines across its flow and adds lines along it.
        const bool linesAreRows = view->property("flow").toInt() != kGridFlowTopToBottom;
        if (linesAreRows != (axis == Qt::Vertical))
            return -1;
        const double cell = view->property(linesAreRows ? "cellWidth" : "cellHeight").toDouble();
        const double across = linesAreRows ? view->width() : view->height();
        // Only whole cells fit on a line: 500 across with cells of 120 gives 4. The minimum of 1
        // covers a cell larger than the view and keeps clampToLastLine() from dividing by zero.
        const int perLine = cell > 0 ? std::max(1, int(std::floor(across / cell))) : 1;
        return clampToLastLine(index + sign * perLine, index, count, perLine);
    }
    return -1;
}

} // namespace velmo::focus
