#pragma once

#include <Qt>

#include <optional>

namespace velmo {

// A direction as the viewer sees it on screen. Left and Right stay visual in the mirrored layout:
// geometry is compared in scene coordinates, where mirroring has already been applied.
enum class FocusDirection { Left, Right, Up, Down };

inline bool isHorizontal(FocusDirection d)
{
    return d == FocusDirection::Left || d == FocusDirection::Right;
}

inline Qt::Orientation axisOf(FocusDirection d)
{
    return isHorizontal(d) ? Qt::Horizontal : Qt::Vertical;
}

// Towards larger coordinates (right or down).
inline bool isIncreasing(FocusDirection d)
{
    return d == FocusDirection::Right || d == FocusDirection::Down;
}

inline std::optional<FocusDirection> directionOfKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return FocusDirection::Left;
    case Qt::Key_Right:
        return FocusDirection::Right;
    case Qt::Key_Up:
        return FocusDirection::Up;
    case Qt::Key_Down:
        return FocusDirection::Down;
    default:
        return std::nullopt;
    }
}

} // namespace velmo
