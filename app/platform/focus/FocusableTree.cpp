/*
 * Walks the item tree depth first and gathers the controls Tab may land on, along with the place
 * of a marked item among them. focusablesUnder() checks the root and its ancestors once; collect()
 * then tests each item on the way down and cuts a hidden branch at its top. Nothing is kept
 * between calls.
 */
#include "platform/focus/FocusableTree.h"

#include "platform/focus/Flickables.h"
#include "platform/focus/FocusReach.h"
#include "platform/focus/ItemViewSteps.h"

#include <QQuickItem>

#include <algorithm>

namespace velmo::focus {

namespace {

bool isPopupItem(const QQuickItem *item)
{
    return item->inherits("QQuickPopupItem");
}

bool isPopupLayer(const QQuickItem *item)
{
    return item->inherits("QQuickOverlay");
}

// A view's content children in model order; headers, footers and highlights (no index) first.
QList<QQuickItem *> inModelOrder(QQuickItem *view, const QList<QQuickItem *> &children)
{
    QList<std::pair<int, QQuickItem *>> keyed;
    keyed.reserve(children.size());
    for (QQuickItem *child : children)
        keyed.append({ indexOfDelegate(view, child), child });
    // The sort must be stable: headers and highlights all carry -1 and keep their child order
    // ahead of delegate 0.
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QQuickItem *> ordered;
    ordered.reserve(keyed.size());
    for (const auto &entry : keyed)
        ordered << entry.second;
    return ordered;
}

void collect(QQuickItem *item, bool isRoot, MarkedFocusables &out, const QQuickItem *mark)
{
    if (!item->isVisible() || !item->isEnabled() || item->opacity() <= 0)
        return;
    if (!isRoot && isPopupLayer(item))
        return;
    // Noted before the item itself is added, so after three controls a mark gets 3 whether it is
    // the fourth control or only a container.
    if (item == mark)
        out.markAt = out.items.size();
    // An item without a size is not listed, but its children are still visited.
    if (item->activeFocusOnTab() && item->width() > 0 && item->height() > 0)
        out.items << item;
    QList<QQuickItem *> children = item->childItems();
    QQuickItem *owner = item->parentItem();
    if (isItemView(owner) && contentItemOf(owner) == item)
        children = inModelOrder(owner, children);
    for (QQuickItem *child : children)
        collect(child, false, out, mark);
}

} // namespace

bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    return item && ancestor && (item == ancestor || ancestor->isAncestorOf(item));
}

QQuickItem *searchRoot(const QQuickItem *focus, QQuickItem *windowRoot)
{
    for (const QQuickItem *p = focus; p; p = p->parentItem()) {
        if (isPopupItem(p))
            return const_cast<QQuickItem *>(p);
    }
    return windowRoot;
}

MarkedFocusables focusablesUnder(QQuickItem *root, const QQuickItem *mark)
{
    MarkedFocusables out;
    // collect() never looks above the root, and opacity() is the item's own value, so a
    // transparent ancestor is caught only here.
    if (root && isShowable(root))
        collect(root, true, out, mark);
    return out;
}

QList<QQuickItem *> focusablesUnder(QQuickItem *root)
{
    return focusablesUnder(root, nullptr).items;
}

} // namespace velmo::focus
