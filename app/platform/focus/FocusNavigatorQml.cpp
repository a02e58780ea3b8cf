/*
 * Lets QML reach the navigator of the window an item belongs to, and falls back to the focus
 * helpers directly when that window has none. Key-driven state comes from LastInput, seeded with
 * whether the device is a TV.
 */
#include "platform/focus/FocusNavigatorQml.h"

#include "platform/device/AppPlatform.h"
#include "platform/focus/FocusNavigator.h"
#include "platform/focus/ScrollIntoView.h"
#include "platform/focus/TabOrder.h"

#include <QQuickItem>

namespace velmo {

FocusNavigatorQml::FocusNavigatorQml(QObject *parent)
    : QObject(parent)
    , m_lastInput(AppPlatform::isTv())
{
    connect(&m_lastInput, &LastInput::keysChanged, this, &FocusNavigatorQml::keyDrivenChanged);
}

bool FocusNavigatorQml::focusFirstIn(QQuickItem *scope)
{
    if (!scope)
        return false;
    if (FocusNavigator *navigator = FocusNavigator::of(scope->window()))
        return navigator->focusFirstIn(scope);
    // Without a navigator the focus moves but nothing scrolls to the target.
    QQuickItem *target = focus::firstInScope(scope);
    if (target)
        target->forceActiveFocus(Qt::TabFocusReason);
    return target != nullptr;
}

void FocusNavigatorQml::reveal(QQuickItem *item)
{
    if (!item)
        return;
    if (FocusNavigator *navigator = FocusNavigator::of(item->window())) {
        navigator->reveal(item);
        return;
    }
    // Both axes jump straight to their planned end, with no animation.
    for (const focus::ScrollStep &s : focus::planReveal(item, FocusNavigator::kRevealMargin)) {
        s.flickable->setProperty("contentX", s.to.x());
        s.flickable->setProperty("contentY", s.to.y());
    }
}

} // namespace velmo
