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

// Views create delegates lazily: this positions the view just enough to contain `index`, so its
// delegate exists, and returns it.
QQuickItem *createDelegate(QQuickItem *view, int index);

// The index one step away in direction `d` along the axis the view lays its items out on (a
// horizontal list's neighbour to the left or right, a grid's row above or below); -1 when `d`
// crosses that axis or runs past either end.
int neighbourAlongFlow(const QQuickItem *view, int index, FocusDirection d);

} // namespace velmo::focus
