#include "platform/focus/ScrollIntoView.h"

#include "platform/focus/Flickables.h"
#include "platform/focus/FocusReach.h"

#include <QQuickItem>

#include <algorithm>

namespace velmo::focus {

namespace {

constexpr double kTolerance = 0.5;

// The largest ancestor of `start` (itself included) inside the flickable's content that fits
// its viewport; null when not even `start` fits.
const QQuickItem *largestFittingBlock(const QQuickItem *flickable, const QQuickItem *start)
{
    const QQuickItem *content = contentItemOf(flickable);
    const QQuickItem *best = nullptr;
    for (const QQuickItem *b = start; b && b != content; b = b->parentItem()) {
        if (b->width() > flickable->width() + kTolerance
            || b->height() > flickable->height() + kTolerance)
            break;
        best = b;
    }
    return best;
}

// New content position on one axis so that [lo, hi] (viewport coordinates) shows as well as it
// can, moving as little as possible.
double revealOnAxis(double pos, double lo, double hi, double view, const ScrollRange &range)
{
    double delta = 0;
    if (hi - lo <= view) {
        if (lo < 0)
            delta = lo;
        else if (hi > view)
            delta = hi - view;
    } else if (lo > 0) {
        delta = lo;
    } else if (hi < view) {
        delta = hi - view;
    }
    return std::clamp(pos + delta, range.min, range.max);
}

} // namespace

QList<ScrollStep> planReveal(const QQuickItem *item, double margin)
{
    QList<ScrollStep> steps;
    if (!item || !item->window())
        return steps;
    // The item's rectangle in scene coordinates as it will stand once the inner moves are done.
    QRectF target = sceneRect(item);
    const QQuickItem *inner = item;
    for (const QQuickItem *f = item->parentItem(); f; f = f->parentItem()) {
        if (!isFlickable(f))
            continue;
        QRectF want = f->mapRectFromScene(target);
        // Blocks above the previous flickable do not move with it, so their rectangles hold.
        if (const QQuickItem *block = largestFittingBlock(f, inner); block && block != item)
            want = want.united(
                f->mapRectFromItem(block, QRectF(0, 0, block->width(), block->height())));
        // The margin only where it still fits, so a viewport-sized page lands exactly.
        const double mx = std::clamp((f->width() - want.width()) / 2, 0.0, margin);
        const double my = std::clamp((f->height() - want.height()) / 2, 0.0, margin);
        want.adjust(-mx, -my, mx, my);
        const QPointF now(contentPos(f, Qt::Horizontal), contentPos(f, Qt::Vertical));
        QPointF to = now;
        if (canScroll(f, Qt::Horizontal))
            to.setX(revealOnAxis(
                now.x(), want.left(), want.right(), f->width(), scrollRange(f, Qt::Horizontal)));
        if (canScroll(f, Qt::Vertical))
            to.setY(revealOnAxis(
                now.y(), want.top(), want.bottom(), f->height(), scrollRange(f, Qt::Vertical)));
        if ((to - now).manhattanLength() > kTolerance)
            steps << ScrollStep { const_cast<QQuickItem *>(f), now, to };
        // What the outer flickables must show: the part of the moved item inside this viewport.
        const QRectF moved = f->mapRectFromScene(target).translated(now - to);
        target = f->mapRectToScene(moved.intersected(QRectF(0, 0, f->width(), f->height())));
        if (target.isEmpty())
            break;
        inner = f;
    }
    return steps;
}

} // namespace velmo::focus
