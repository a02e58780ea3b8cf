#include "platform/focus/FocusNavigator.h"

#include "core/logging/Logging.h"
#include "platform/focus/Flickables.h"
#include "platform/focus/FocusReach.h"
#include "platform/focus/FocusableTree.h"
#include "platform/focus/ItemViewSteps.h"
#include "platform/focus/ScrollIntoView.h"
#include "platform/focus/SpatialSearch.h"
#include "platform/focus/TabOrder.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QQuickItem>
#include <QQuickWindow>

namespace velmo {

using namespace focus;

namespace {

bool isStackView(const QQuickItem *item)
{
    return item && item->inherits("QQuickStackView");
}

QQuickItem *currentPage(const QQuickItem *stack)
{
    return stack->property("currentItem").value<QQuickItem *>();
}

bool plain(const QKeyEvent *key)
{
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Tab: forward; Shift+Tab (Backtab): backward; anything else, or with Ctrl, Alt or Meta: none.
std::optional<bool> tabDirection(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (key->key() == Qt::Key_Backtab
        || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return false;
    if (key->key() == Qt::Key_Tab)
        return true;
    return std::nullopt;
}

std::optional<FocusDirection> arrow(const QKeyEvent *key)
{
    return plain(key) ? directionOfKey(key->key()) : std::nullopt;
}

// Multi-line editors type Tab as text.
bool typesTab(const QQuickItem *item)
{
    return item->inherits("QQuickTextEdit");
}

// A press that put the focus on what it pressed: scrolling now would move the control away from
// under the pointer before the release.
bool pointerHeld()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// The focus leaves a list, grid or page that scrolls along the direction of travel only at its
// end: a control further along inside it (on screen or beyond its edge) comes before any control
// outside, however near. Otherwise a short line at the end of a clipped list (the last filter
// group, half out of view) loses to the grid under the list.
QQuickItem *inScrollersFirst(
    const QList<QQuickItem *> &candidates, const QQuickItem *from, FocusDirection d)
{
    for (const QQuickItem *p = from->parentItem(); p; p = p->parentItem()) {
        if (!isFlickable(p) || !canScroll(p, axisOf(d)))
            continue;
        QList<QQuickItem *> inside;
        for (QQuickItem *c : candidates) {
            if (p->isAncestorOf(c))
                inside << c;
        }
        if (QQuickItem *target = bestInDirection(inside, from, d))
            return target;
    }
    return bestInDirection(candidates, from, d);
}

} // namespace

FocusNavigator *FocusNavigator::attach(QQuickWindow *window)
{
    if (FocusNavigator *existing = of(window))
        return existing;
    return new FocusNavigator(window);
}

FocusNavigator *FocusNavigator::of(const QQuickWindow *window)
{
    return window ? window->findChild<FocusNavigator *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

FocusNavigator::FocusNavigator(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleDelay);
    connect(&m_settle, &QTimer::timeout, this, &FocusNavigator::checkShown);
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusNavigator::scheduleCheck);
    window->installEventFilter(this);
    window->contentItem()->installEventFilter(this);
}

bool FocusNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_window)
        return beforeDelivery(key);
    if (watched == m_window->contentItem())
        return unhandledAtRoot(key);
    if (auto *item = qobject_cast<QQuickItem *>(watched); isItemView(item))
        return atItemView(item, key);
    return false;
}

// Tab belongs to the focused control: Qt Quick steps through its own chain there, before any
// ancestor hears of the key, and that chain knows nothing of clipping or scrolling. So Tab is
// taken here, unless the focused item is not a control (it may use Tab itself; if it does not,
// the key reaches the root and is taken there).
bool FocusNavigator::beforeDelivery(QKeyEvent *key)
{
    m_tried = nullptr;
    QQuickItem *focus = m_window->activeFocusItem();
    if (const std::optional<bool> forward = tabDirection(key)) {
        if (focus && focus != m_window->contentItem()
            && (!focus->activeFocusOnTab() || typesTab(focus)))
            return false;
        step(*forward);
        key->accept();
        return true;
    }
    const std::optional<FocusDirection> d = arrow(key);
    if (!d)
        return false;
    // Without any focus the window delivers keys to nobody.
    if (!focus) {
        move(*d);
        key->accept();
        return true;
    }
    filterItemViewsAround(focus);
    return false;
}

bool FocusNavigator::unhandledAtRoot(QKeyEvent *key)
{
    if (const std::optional<bool> forward = tabDirection(key)) {
        step(*forward);
        key->accept();
        return true;
    }
    const std::optional<FocusDirection> d = arrow(key);
    if (!d || key == m_tried)
        return false;
    if (!move(*d))
        return false;
    key->accept();
    return true;
}

// Lists and grids step their current index on arrow keys, whatever delegate holds the focus;
// here the arrows move by what is on screen instead. A key that finds nothing goes on to the
// view's ancestors, not to the view.
bool FocusNavigator::atItemView(QQuickItem *view, QKeyEvent *key)
{
    const std::optional<FocusDirection> d = arrow(key);
    QQuickItem *focus = m_window->activeFocusItem();
    if (!d || !focus || focus == view || !view->isAncestorOf(focus))
        return false;
    m_tried = key;
    key->setAccepted(move(*d));
    return true;
}

bool FocusNavigator::move(FocusDirection d)
{
    finishScrolling();
    QQuickItem *root = m_window->contentItem();
    QQuickItem *from = m_window->activeFocusItem();
    if (!from || from == root)
        return focusFirstIn(root);
    // Still on a control that has just turned invisible or disabled.
    if (from->activeFocusOnTab() && !isShowable(from)) {
        recover();
        return m_window->activeFocusItem() != from;
    }
    // Keys a page or scope without a focused control let through: into its first control.
    if (!isFocusable(from))
        return focusFirstIn(from) || focusFirstIn(searchRoot(from, root));
    // A list or grid makes delegates only near what it shows; make the neighbour in that
    // direction exist so it can be chosen.
    for (const DelegateSpot &spot : delegateSpots(from)) {
        const int next = neighbourAlongFlow(spot.view, spot.index, d);
        if (next < 0)
            continue;
        createDelegate(spot.view, next, spot.delegate);
        break;
    }
    QQuickItem *target = inScrollersFirst(focusablesUnder(searchRoot(from, root)), from, d);
    if (!target)
        return false;
    qCDebug(lcFocus) << "arrow" << int(d) << "from" << from << "to" << target;
    focusControl(target, Qt::TabFocusReason);
    return true;
}

bool FocusNavigator::step(bool forward)
{
    finishScrolling();
    QQuickItem *root = m_window->contentItem();
    QQuickItem *from = m_window->activeFocusItem();
    if (from == root)
        from = nullptr;
    QQuickItem *target = nextInTabOrder(searchRoot(from, root), from, forward);
    if (!target || target == from)
        return false;
    qCDebug(lcFocus) << (forward ? "tab" : "backtab") << "from" << from << "to" << target;
    focusControl(target, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FocusNavigator::focusFirstIn(QQuickItem *scope)
{
    finishScrolling();
    QQuickItem *target = scope ? firstInScope(scope) : nullptr;
    if (!target)
        return false;
    focusControl(target, Qt::TabFocusReason);
    return true;
}

void FocusNavigator::focusControl(QQuickItem *target, Qt::FocusReason reason)
{
    target->forceActiveFocus(reason);
    noteFocus(target);
    reveal(target);
}

void FocusNavigator::reveal(QQuickItem *item)
{
    for (const ScrollStep &s : planReveal(item, kRevealMargin)) {
        QQuickItem *f = s.flickable;
        for (Qt::Orientation axis : { Qt::Horizontal, Qt::Vertical }) {
            const double from = axis == Qt::Horizontal ? s.from.x() : s.from.y();
            const double to = axis == Qt::Horizontal ? s.to.x() : s.to.y();
            if (qFuzzyCompare(from, to))
                continue;
            if (m_scrollDuration <= 0) {
                f->setProperty(contentPosProperty(axis), to);
                continue;
            }
            auto *animation = new QPropertyAnimation(f, contentPosProperty(axis), f);
            animation->setDuration(m_scrollDuration);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            animation->setStartValue(from);
            animation->setEndValue(to);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
            m_animations << animation;
        }
    }
}

// A new key starts from where the last scroll was going, not from halfway there.
void FocusNavigator::finishScrolling()
{
    const QList<QPointer<QPropertyAnimation>> running = std::exchange(m_animations, {});
    for (const QPointer<QPropertyAnimation> &animation : running) {
        if (animation && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}

void FocusNavigator::scheduleCheck()
{
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    // After the change that moved the focus has finished (a page destroyed, a model reset).
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkQueued = false;
            checkFocus();
        },
        Qt::QueuedConnection);
}

void FocusNavigator::checkFocus()
{
    QQuickItem *root = m_window->contentItem();
    QQuickItem *focus = m_window->activeFocusItem();
    if (focus && focus == m_focus) {
        // Qt Quick leaves the focus on an item that turns invisible.
        if (!isShowable(focus))
            recover();
        return;
    }
    if (isFallback(focus) && lastFocusGone()) {
        recover();
        return;
    }
    if (!focus || focus == root)
        return;
    // A StackView gives the focus to the page it shows. A page shown again after the one above
    // it closed gets back the control that opened that one. A new page that is a plain item
    // (not a focus scope) cannot keep a control's focus request of its own against the view:
    // its first control takes the focus.
    if (!isFocusable(focus) && isStackView(focus->parentItem())) {
        if (QQuickItem *opener = rememberedOn(focus)) {
            qCDebug(lcFocus) << "back to" << opener << "on" << focus;
            focusControl(opener, Qt::OtherFocusReason);
            return;
        }
        if (!(focus->flags() & QQuickItem::ItemIsFocusScope)) {
            if (focusFirstIn(focus))
                return;
            // Still fading in: its controls count once the view has finished the transition.
            m_enteringPage = focus;
            connect(focus->parentItem(), SIGNAL(busyChanged()), this, SLOT(onStackSettled()),
                Qt::UniqueConnection);
        }
    }
    noteFocus(focus);
    if (!isFocusable(focus))
        return;
    if (reach(focus, ScrollAllowance::anyAxis()) == Reach::Hidden) {
        recoverNear(sceneRect(focus));
        return;
    }
    if (!pointerHeld()) {
        finishScrolling();
        reveal(focus);
    }
}

QQuickItem *FocusNavigator::rememberedOn(const QQuickItem *page) const
{
    QQuickItem *control = m_pageMemory.value(page);
    if (control && isFocusable(control)
        && reach(control, ScrollAllowance::anyAxis()) != Reach::Hidden)
        return control;
    return nullptr;
}

// Qt Quick hands the focus of a control that is hidden, disabled or destroyed (a delegate put
// back in its view's pool too) to the focus scope around it (or to nobody); a list or grid
// that gets it passes it on to its current delegate, which is no control. Anything else taking
// the focus chose to.
bool FocusNavigator::isFallback(const QQuickItem *item) const
{
    if (!item || item == m_window->contentItem())
        return true;
    const auto inChain = [this](const QQuickItem *candidate) {
        for (const QPointer<QQuickItem> &p : m_focusChain) {
            if (p == candidate)
                return true;
        }
        return false;
    };
    if (inChain(item))
        return true;
    if (item->activeFocusOnTab())
        return false;
    for (const DelegateSpot &spot : delegateSpots(item)) {
        if (inChain(spot.view))
            return true;
    }
    return false;
}

bool FocusNavigator::lastFocusGone() const
{
    return m_hadFocus && (!m_focus || !isShowable(m_focus));
}

void FocusNavigator::recover()
{
    // A page that closed or was covered: back to the control last focused on the page shown now.
    if (m_stack && (!m_stackPage || currentPage(m_stack) != m_stackPage)) {
        if (QQuickItem *page = currentPage(m_stack)) {
            if (QQuickItem *opener = rememberedOn(page)) {
                qCDebug(lcFocus) << "back to" << opener << "on" << page;
                focusControl(opener, Qt::OtherFocusReason);
                return;
            }
            if (focusFirstIn(page))
                return;
        }
    }
    // No control has held the focus yet, so there is no place to stay near (the nearest to the
    // window's corner would be some card at the far end of a screen just shown); the keys start
    // from the first control instead.
    if (m_controlRect.isEmpty())
        return;
    recoverNear(m_controlRect);
}

bool FocusNavigator::recoverNear(const QRectF &where)
{
    QQuickItem *target = nearestShown(focusablesUnder(m_window->contentItem()), where);
    if (!target)
        return false;
    qCDebug(lcFocus) << "focus lost near" << where << ", now on" << target;
    focusControl(target, Qt::OtherFocusReason);
    return true;
}

void FocusNavigator::noteFocus(QQuickItem *item)
{
    for (const QMetaObject::Connection &c : std::exchange(m_focusWatch, {}))
        disconnect(c);
    m_focusWatch << connect(
        item, &QQuickItem::visibleChanged, this, &FocusNavigator::scheduleCheck);
    m_focusWatch << connect(
        item, &QQuickItem::enabledChanged, this, &FocusNavigator::scheduleCheck);
    m_focus = item;
    m_hadFocus = true;
    m_focusChain.clear();
    m_stack = nullptr;
    m_stackPage = nullptr;
    const bool control = isFocusable(item);
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p != item)
            m_focusChain << p;
        QQuickItem *parent = p->parentItem();
        if (isStackView(parent)) {
            if (!m_stack) {
                m_stack = parent;
                m_stackPage = p;
            }
            if (control)
                remember(p, item);
        }
    }
    filterItemViewsAround(item);
    if (control) {
        m_control = item;
        m_controlRect = sceneRect(item);
        watchScrolling(item);
    }
}

// Arrow keys inside a list or grid are taken before the view steps its current index.
void FocusNavigator::filterItemViewsAround(const QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (isItemView(p))
            p->installEventFilter(this);
    }
}

void FocusNavigator::remember(QQuickItem *page, QQuickItem *control)
{
    if (!m_pageMemory.contains(page))
        connect(page, &QObject::destroyed, this, [this, page] { m_pageMemory.remove(page); });
    m_pageMemory.insert(page, control);
}

void FocusNavigator::watchScrolling(const QQuickItem *control)
{
    for (const QMetaObject::Connection &c : std::exchange(m_scrollWatch, {}))
        disconnect(c);
    for (QQuickItem *p = control->parentItem(); p; p = p->parentItem()) {
        if (!isFlickable(p))
            continue;
        m_scrollWatch << connect(p, SIGNAL(contentXChanged()), this, SLOT(onWatchedScroll()));
        m_scrollWatch << connect(p, SIGNAL(contentYChanged()), this, SLOT(onWatchedScroll()));
    }
}

void FocusNavigator::onStackSettled()
{
    QQuickItem *page = m_enteringPage;
    if (!page || page->parentItem()->property("busy").toBool())
        return;
    m_enteringPage = nullptr;
    if (m_window->activeFocusItem() == page)
        focusFirstIn(page);
}

void FocusNavigator::onWatchedScroll()
{
    m_settle.start();
}

// The views around the focused control have come to rest: if they carried it off screen (a
// wheel, a swipe, a carousel turning its page), the control nearest to where it was takes over.
void FocusNavigator::checkShown()
{
    QQuickItem *focus = m_window->activeFocusItem();
    if (!focus || focus != m_control)
        return;
    for (const QPointer<QPropertyAnimation> &animation : std::as_const(m_animations)) {
        if (animation && animation->state() == QAbstractAnimation::Running) {
            m_settle.start();
            return;
        }
    }
    if (isShown(focus)) {
        m_controlRect = sceneRect(focus);
        return;
    }
    recoverNear(m_controlRect);
}

} // namespace velmo
