#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <qqmlintegration.h>

namespace velmo {

// One text style of the theme: font (with the Uyghur font stack), size in logical pixels,
// line height as a multiple of the size, and an optional colour (else the surrounding colour).
class TextStyle {
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(qreal size READ size CONSTANT)
    Q_PROPERTY(qreal lineHeight READ lineHeight CONSTANT)
    Q_PROPERTY(qreal letterSpacing READ letterSpacing CONSTANT)
    Q_PROPERTY(int weight READ weight CONSTANT)
    Q_PROPERTY(bool hasColor READ hasColor CONSTANT)
    Q_PROPERTY(QColor color READ color CONSTANT)

public:
    TextStyle() = default;
    TextStyle(qreal size, int weight, qreal lineHeight, QColor color = {}, qreal letterSpacing = 0);

    QFont font() const;
    qreal size() const { return m_size; }
    qreal lineHeight() const { return m_lineHeight; }
    qreal letterSpacing() const { return m_letterSpacing; }
    int weight() const { return m_weight; }
    bool hasColor() const { return m_color.isValid(); }
    QColor color() const { return m_color; }

    TextStyle scaled(qreal factor) const;
    TextStyle withColor(QColor color) const;

    friend bool operator==(const TextStyle &, const TextStyle &) = default;

private:
    qreal m_size = 14;
    int m_weight = 400;
    qreal m_lineHeight = 1;
    QColor m_color;
    qreal m_letterSpacing = 0;
};

// The Uyghur font stack, first family with a glyph wins.
struct AppFont {
    static QStringList families();
    // A font of the stack at the given size (logical pixels) and CSS-style weight (100..900).
    static QFont ug(qreal size, int weight = 400);
};

} // namespace velmo
