#include "platform/focus/TabOrder.h"

#include "platform/focus/FocusReach.h"
#include "platform/focus/FocusableTree.h"
#include "platform/focus/ItemViewSteps.h"

#include <QQuickItem>

namespace velmo::focus {

namespace {

bool reachable(const QQuickItem *item)
{
    return reach(item, ScrollAllowance::anyAxis()) != Reach::Hidden;
}

// Where `from` sits in `list`: its own position, or that of the closest control inside it or
// around it that the list holds; -1 when none.
qsizetype positionOf(const QList<QQuickItem *> &list, const QQuickItem *from)
{
    const qsizetype own = list.indexOf(from);
    if (own >= 0)
        return own;
    for (const QQuickItem *p = from ? from->parentItem() : nullptr; p; p = p->parentItem()) {
        const qsizetype at = list.indexOf(p);
        if (at >= 0)
            return at;
    }
    return -1;
}

// Makes sure the delegate after (before) the one holding `from` exists, in the innermost view
// that has one; views create delegates only near what they show.
void createNextDelegate(const QQuickItem *from, bool forward)
{
    for (const DelegateSpot &spot : delegateSpots(from)) {
        const int next = spot.index + (forward ? 1 : -1);
        if (next < 0 || next >= modelCount(spot.view))
            continue;
        createDelegate(spot.view, next, spot.delegate);
        return;
    }
}

// The outermost view holding `item` in a delegate that does not also hold `from`.
QQuickItem *viewEntered(const QQuickItem *item, const QQuickItem *from)
{
    QQuickItem *entered = nullptr;
    for (const DelegateSpot &spot : delegateSpots(item)) {
        if (!within(from, spot.view))
            entered = spot.view;
    }
    return entered;
}

} // namespace

QQuickItem *nextInTabOrder(QQuickItem *root, QQuickItem *from, bool forward)
{
    if (!root)
        return nullptr;
    if (from)
        createNextDelegate(from, forward);
    const QList<QQuickItem *> list = focusablesUnder(root);
    const qsizetype n = list.size();
    if (n == 0)
        return nullptr;
    qsizetype at = positionOf(list, from);
    if (at < 0)
        at = forward ? n - 1 : 0;
    const int step = forward ? 1 : -1;
    for (qsizetype k = 1; k <= n; ++k) {
        QQuickItem *candidate = list[((at + step * k) % n + n) % n];
        if (candidate == from)
            break;
        if (!reachable(candidate))
            continue;
        // Entering a list or grid from outside: start at what it shows, not at what it keeps
        // ready off screen.
        if (QQuickItem *view = viewEntered(candidate, from)) {
            for (qsizetype j = k; j <= n; ++j) {
                QQuickItem *inside = list[((at + step * j) % n + n) % n];
                if (!within(inside, view))
                    break;
                if (isShown(inside))
                    return inside;
            }
        }
        return candidate;
    }
    return nullptr;
}

QQuickItem *firstInScope(QQuickItem *scope, bool forward)
{
    QList<QQuickItem *> list = focusablesUnder(scope);
    if (!forward)
        std::reverse(list.begin(), list.end());
    for (QQuickItem *item : list) {
        if (isShown(item))
            return item;
    }
    for (QQuickItem *item : list) {
        if (reachable(item))
            return item;
    }
    return nullptr;
}

} // namespace velmo::focus
