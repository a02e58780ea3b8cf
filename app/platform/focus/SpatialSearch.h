#pragma once

#include "platform/focus/FocusDirection.h"

#include <QList>
#include <QRectF>

class QQuickItem;

namespace velmo::focus {

// The control to move to from `source` in direction `d`, among `candidates`: those lying wholly
// past the source's edge on that side, either on screen or just beyond the edge of a list, grid
// or page around the source in that direction. Candidates overlapping the source on the cross
// axis come first (nearest edge, then nearest centre across); the others by a distance that
// weighs the main axis more. Null when there is none.
QQuickItem *bestInDirection(
    const QList<QQuickItem *> &candidates, const QQuickItem *source, FocusDirection d);

// The on-screen control nearest to `to`: wholly shown ones first, then by centre distance.
QQuickItem *nearestShown(const QList<QQuickItem *> &candidates, const QRectF &to);

} // namespace velmo::focus
