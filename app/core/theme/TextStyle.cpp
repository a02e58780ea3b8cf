#include "core/theme/TextStyle.h"

namespace velmo {

QStringList AppFont::families()
{
    // fontconfig has no plain "UKIJ" family on Linux; the next entries cover it there.
    return { QStringLiteral("UKIJ"), QStringLiteral("UKIJ Tuz"), QStringLiteral("UKIJ Tuz Tom"),
        QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Arabic"),
        QStringLiteral("Microsoft Uighur"), QStringLiteral("Segoe UI"), QStringLiteral("Arial") };
}

QFont AppFont::ug(qreal size, int weight)
{
    QFont f;
    f.setFamilies(families());
    // Point sizes keep fractional logical pixel sizes (15.5, 16.24) at the usual 96 dpi.
    f.setPointSizeF(size * 72.0 / 96.0);
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TextStyle::TextStyle(qreal size, int weight, qreal lineHeight, QColor color, qreal letterSpacing)
    : m_size(size)
    , m_weight(weight)
    , m_lineHeight(lineHeight)
    , m_color(color)
    , m_letterSpacing(letterSpacing)
{
}

QFont TextStyle::font() const
{
    QFont f = AppFont::ug(m_size, m_weight);
    if (m_letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, m_letterSpacing);
    return f;
}

TextStyle TextStyle::scaled(qreal factor) const
{
    TextStyle s = *this;
    s.m_size *= factor;
    return s;
}

TextStyle TextStyle::withColor(QColor color) const
{
    TextStyle s = *this;
    s.m_color = color;
    return s;
}

} // namespace velmo
