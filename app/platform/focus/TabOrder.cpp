#include "platform/focus/TabOrder.h"

#include "platform/focus/FocusReach.h"
#include "platform/focus/FocusableTree.h"
#include "platform/focus/ItemViewSteps.h"

#include <QQuickItem>

#include <algorithm>

namespace velmo::focus {

namespace {

bool reachable(const QQuickItem *item)
{
    return reach(item, ScrollAllowance::anyAxis()) != Reach::Hidden;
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
    const MarkedFocusables found = focusablesUnder(root, from);
    const QList<QQuickItem *> &list = found.items;
    const qsizetype n = list.size();
    if (n == 0)
        return nullptr;
    // The walk starts just before (after) `from`; from a page or scope that is not a control
    // itself, that is just before (after) the controls inside it.
    qsizetype at = found.markAt;
    const bool isControl = at >= 0 && at < n && list[at] == from;
    if (at < 0)
        at = forward ? n - 1 : 0;
    else if (forward && !isControl)
        at -= 1;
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
