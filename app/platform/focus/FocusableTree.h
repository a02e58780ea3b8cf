#pragma once

#include <QList>

class QQuickItem;

namespace velmo::focus {

// The area a search for the next control covers: the open popup that holds `focus`, otherwise
// the whole window without the popup layer.
QQuickItem *searchRoot(const QQuickItem *focus, QQuickItem *windowRoot);

// The focusable controls under `root` (root included) in reading order: the order the items are
// declared in, except that the delegates of a list or grid follow their model order, not the
// order the view happened to create them in. Hidden, disabled and fully transparent branches are
// left out; so is the popup layer unless `root` lies inside it.
QList<QQuickItem *> focusablesUnder(QQuickItem *root);

// The same, with where `mark` stands among them: the number of controls that come before it in
// reading order (its own index when it is one of them); -1 when `mark` is not in the tree or is
// in a hidden branch.
struct MarkedFocusables {
    QList<QQuickItem *> items;
    qsizetype markAt = -1;
};
MarkedFocusables focusablesUnder(QQuickItem *root, const QQuickItem *mark);

// Whether `item` is `ancestor` or lies inside it.
bool within(const QQuickItem *item, const QQuickItem *ancestor);

} // namespace velmo::focus
