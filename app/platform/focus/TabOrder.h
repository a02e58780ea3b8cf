#pragma once

class QQuickItem;

namespace velmo::focus {

// The control Tab (forward) or Shift+Tab moves to from `from` within `root`, in reading order
// (see focusablesUnder), wrapping at either end. Only controls on screen or reachable by
// scrolling count; a list or grid is entered at its first (last) delegate on screen and walked
// by index, its next delegate created when the view has not made it yet. Null when there is no
// other control.
QQuickItem *nextInTabOrder(QQuickItem *root, QQuickItem *from, bool forward);

// The first control on screen inside `scope` in reading order (the last when `forward` is false);
// when none is on screen, the first one scrolling can bring into view.
QQuickItem *firstInScope(QQuickItem *scope, bool forward = true);

} // namespace velmo::focus
