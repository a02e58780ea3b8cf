#include "platform/focus/SpatialSearch.h"

#include "platform/focus/FocusReach.h"

#include <QQuickItem>

#include <cmath>
#include <limits>
#include <tuple>

namespace velmo::focus {

namespace {

// Small overlaps and rounding are not a position: 1 px of slack on every comparison.
constexpr double kSlack = 1.0;

// Android's and the web's rule of thumb: the main axis counts about 13 times the cross axis.
constexpr double kMainAxisWeight = 13.0;

// Wholly past the leading edge of `s`: a control beside a neighbour row's end is not "left of"
// it just because it starts further left.
bool inHalfPlane(const QRectF &s, const QRectF &c, FocusDirection d)
{
    switch (d) {
    case FocusDirection::Left:
        return c.right() <= s.left() + kSlack;
    case FocusDirection::Right:
        return c.left() >= s.right() - kSlack;
    case FocusDirection::Up:
        return c.bottom() <= s.top() + kSlack;
    case FocusDirection::Down:
        return c.top() >= s.bottom() - kSlack;
    }
    return false;
}

// Edge-to-edge gap along the direction of travel (0 when they overlap).
double mainGap(const QRectF &s, const QRectF &c, FocusDirection d)
{
    switch (d) {
    case FocusDirection::Left:
        return std::max(0.0, s.left() - c.right());
    case FocusDirection::Right:
        return std::max(0.0, c.left() - s.right());
    case FocusDirection::Up:
        return std::max(0.0, s.top() - c.bottom());
    case FocusDirection::Down:
        return std::max(0.0, c.top() - s.bottom());
    }
    return 0;
}

bool inBeam(const QRectF &s, const QRectF &c, FocusDirection d)
{
    if (isHorizontal(d))
        return std::min(s.bottom(), c.bottom()) - std::max(s.top(), c.top()) > kSlack;
    return std::min(s.right(), c.right()) - std::max(s.left(), c.left()) > kSlack;
}

double crossDistance(const QRectF &s, const QRectF &c, FocusDirection d)
{
    return isHorizontal(d) ? std::abs(s.center().y() - c.center().y())
                           : std::abs(s.center().x() - c.center().x());
}

} // namespace

QQuickItem *bestInDirection(
    const QList<QQuickItem *> &candidates, const QQuickItem *source, FocusDirection d)
{
    const QRectF from = sceneRect(source);
    QQuickItem *best = nullptr;
    // (outside the beam, distance, cross distance): smaller is better.
    std::tuple<int, double, double> bestKey { 2, 0, 0 };
    for (QQuickItem *c : candidates) {
        if (c == source)
            continue;
        const QRectF r = sceneRect(c);
        if (!inHalfPlane(from, r, d))
            continue;
        if (reach(c, ScrollAllowance::along(d, source)) == Reach::Hidden)
            continue;
        const double gap = mainGap(from, r, d);
        const double cross = crossDistance(from, r, d);
        const bool beam = inBeam(from, r, d);
        const std::tuple<int, double, double> key = beam
            ? std::make_tuple(0, gap, cross)
            : std::make_tuple(1, kMainAxisWeight * gap * gap + cross * cross, cross);
        if (!best || key < bestKey) {
            best = c;
            bestKey = key;
        }
    }
    return best;
}

QQuickItem *nearestShown(const QList<QQuickItem *> &candidates, const QRectF &to)
{
    QQuickItem *best = nullptr;
    std::pair<bool, double> bestKey { true, std::numeric_limits<double>::max() };
    for (QQuickItem *c : candidates) {
        const QRectF shown = shownRect(c);
        if (shown.isEmpty())
            continue;
        const QRectF r = sceneRect(c);
        const bool partly
            = shown.width() < r.width() - kSlack || shown.height() < r.height() - kSlack;
        const QPointF delta = r.center() - to.center();
        const std::pair<bool, double> key { partly, std::hypot(delta.x(), delta.y()) };
        if (!best || key < bestKey) {
            best = c;
            bestKey = key;
        }
    }
    return best;
}

} // namespace velmo::focus
