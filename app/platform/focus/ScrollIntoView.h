#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>

class QQuickItem;

namespace velmo::focus {

// One flickable's move: its content position now and where it should go.
struct ScrollStep {
    QPointer<QQuickItem> flickable;
    QPointF from;
    QPointF to;
};

// The moves that bring `item` into view, innermost flickable first: each flickable around it
// moves its content by the least amount that shows the item plus `margin` (kept within the
// content's bounds). Where the item sits in a larger block that still fits the viewport (the
// card's whole row, a banner's whole page), the block is shown instead, so a row arrives with
// its title and a pager lands on a page boundary. Flickables that need no move are left out.
QList<ScrollStep> planReveal(const QQuickItem *item, double margin);

} // namespace velmo::focus
