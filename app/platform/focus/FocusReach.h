#pragma once

#include "platform/focus/FocusDirection.h"

#include <QRectF>

#include <optional>

class QQuickItem;

namespace velmo::focus {

// A control that keyboard traversal may land on: it takes the focus on Tab (activeFocusOnTab,
// which a control's Qt.TabFocus policy sets), is visible and enabled with all its ancestors, is
// not fully transparent and has a size.
bool isFocusable(const QQuickItem *item);

// Visible and enabled with all ancestors, and no ancestor fully transparent.
bool isShowable(const QQuickItem *item);

QRectF sceneRect(const QQuickItem *item);

enum class Reach {
    Hidden, // clipped away, outside the window, or in a page of a pager that is not shown
    Shown, // some part of it is on screen now
    ByScrolling, // off screen inside scrolling views that can bring it into view
};

// Which scrolling may bring an item into view: none; any; or only along a direction of travel,
// by flickables around the control the travel starts from (the item must lie beyond the viewport
// on that side).
struct ScrollAllowance {
    bool any = false;
    std::optional<FocusDirection> toward;
    const QQuickItem *from = nullptr;

    static ScrollAllowance none() { return {}; }
    static ScrollAllowance anyAxis() { return { true, std::nullopt, nullptr }; }
    static ScrollAllowance along(FocusDirection d, const QQuickItem *from)
    {
        return { false, d, from };
    }
};

// Where the item stands against every clipping ancestor, every flickable viewport (clipping or
// not) and the window.
Reach reach(const QQuickItem *item, ScrollAllowance allowance);

// The part of the item on screen now, in scene coordinates; empty when none is.
QRectF shownRect(const QQuickItem *item);

inline bool isShown(const QQuickItem *item)
{
    return reach(item, ScrollAllowance::none()) == Reach::Shown;
}

} // namespace velmo::focus
