#pragma once

#include "platform/focus/FocusDirection.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>

class QKeyEvent;
class QPropertyAnimation;
class QQuickItem;
class QQuickWindow;

namespace velmo {

// Keyboard focus movement for one window, the same on every screen:
// - an arrow key that no control handles moves the focus to the nearest control in that
//   direction on screen (or just beyond the edge of a list, grid or page in that direction);
//   inside a ListView or GridView too, instead of the view stepping its current index;
// - Tab and Shift+Tab walk the controls in reading order, skipping any that cannot be shown;
// - the focused control is scrolled into view in every flickable around it;
// - the focus is never left on a control that has been hidden, disabled, destroyed or scrolled
//   away: it moves to the nearest control shown, and when a page of a StackView closes or is
//   covered, to the control last focused on the page shown now (the one that opened the page).
// Works on any item tree; screens need not know about it.
class FocusNavigator : public QObject {
    Q_OBJECT

public:
    static constexpr int kScrollDuration = 180;
    static constexpr int kSettleDelay = 150;
    static constexpr double kRevealMargin = 12;

    // The window's navigator, made on first call and owned by the window.
    static FocusNavigator *attach(QQuickWindow *window);
    // The navigator attached to `window`, or null.
    static FocusNavigator *of(const QQuickWindow *window);

    // Each answers whether the focus moved.
    bool move(FocusDirection d);
    bool step(bool forward);
    // Focuses the first control shown inside `scope`, in reading order.
    bool focusFirstIn(QQuickItem *scope);

    // Scrolls every flickable around `item` so that it shows.
    void reveal(QQuickItem *item);

    // 0 scrolls at once.
    int scrollDuration() const { return m_scrollDuration; }
    void setScrollDuration(int ms) { m_scrollDuration = ms; }
    // How long views must rest after scrolling before a focused control they scrolled off screen
    // hands the focus on.
    int settleDelay() const { return m_settle.interval(); }
    void setSettleDelay(int ms) { m_settle.setInterval(ms); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onWatchedScroll();
    void onStackSettled();

private:
    explicit FocusNavigator(QQuickWindow *window);

    bool beforeDelivery(QKeyEvent *key);
    bool unhandledAtRoot(QKeyEvent *key);
    bool atItemView(QQuickItem *view, QKeyEvent *key);

    void focusControl(QQuickItem *target, Qt::FocusReason reason);
    void scheduleCheck();
    void checkFocus();
    void checkShown();
    void noteFocus(QQuickItem *item);
    void remember(QQuickItem *page, QQuickItem *control);
    void watchScrolling(const QQuickItem *control);
    void filterItemViewsAround(const QQuickItem *item);
    bool isFallback(const QQuickItem *item) const;
    bool lastFocusGone() const;
    QQuickItem *rememberedOn(const QQuickItem *page) const;
    void recover();
    bool recoverNear(const QRectF &where);
    void finishScrolling();

    QQuickWindow *m_window;
    int m_scrollDuration = kScrollDuration;
    QTimer m_settle;
    bool m_checkQueued = false;
    const QKeyEvent *m_tried = nullptr;

    // The item that last held the focus (control or not), and its ancestors at that time.
    QPointer<QQuickItem> m_focus;
    QList<QPointer<QQuickItem>> m_focusChain;
    bool m_hadFocus = false;
    // The innermost StackView page around it.
    QPointer<QQuickItem> m_stack;
    QPointer<QQuickItem> m_stackPage;

    // The control that last held the focus and where it was last seen on screen.
    QPointer<QQuickItem> m_control;
    QRectF m_controlRect;

    QHash<const QObject *, QPointer<QQuickItem>> m_pageMemory;
    // A page the view focused while it was still coming in, to enter once it has.
    QPointer<QQuickItem> m_enteringPage;
    QList<QMetaObject::Connection> m_focusWatch;
    QList<QMetaObject::Connection> m_scrollWatch;
    QList<QPointer<QPropertyAnimation>> m_animations;
};

} // namespace velmo
