#pragma once

#include "platform/focus/FocusDirection.h"

#include <QList>

class QQuickItem;

namespace velmo::focus {

// An item inside one delegate of a ListView or GridView.
struct DelegateSpot {
    QQuickItem *view = nullptr;
    QQuickItem *delegate = nullptr;
    int index = -1;
};

// The item views holding `item` inside one of their delegates, innermost first.
QList<DelegateSpot> delegateSpots(const QQuickItem *item);

int indexOfDelegate(QQuickItem *view, const QQuickItem *delegate);
int modelCount(const QQuickItem *view);

// The delegate made for `index`, or null when the view has not created it (yet).
QQuickItem *delegateAt(QQuickItem *view, int index);

// The direction on screen in which index `to` lies from index `from`, along the axis the view
// adds its items (or lines of items) on.
FocusDirection flowDirection(const QQuickItem *view, int from, int to);

// Views create delegates only for what they show. This scrolls the view towards `index` in
// steps of the size of `near` (a delegate shown now, which stays on screen) until the delegate
// for `index` exists, and returns it (null when it still does not). Jumping there instead would
// make the view drop and remake every delegate, the focused one included.
QQuickItem *createDelegate(QQuickItem *view, int index, const QQuickItem *near);

// The index one step away in direction `d` along the axis the view lays its items out on (a
// horizontal list's neighbour to the left or right, a grid's row above or below); -1 when `d`
// crosses that axis or runs past either end.
int neighbourAlongFlow(const QQuickItem *view, int index, FocusDirection d);

} // namespace velmo::focus
