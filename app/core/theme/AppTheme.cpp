/*
 * Builds one set of text styles and one dark control palette, sized for a TV or for other devices,
 * and offers small font, text-direction and colour helpers. The constructor asks the platform once
 * whether this is a TV and keeps the finished theme; nothing here changes it afterwards. The
 * helpers work from their arguments alone, so the TV scale does not reach a font made by ug().
 */
#include "core/theme/AppTheme.h"

#include "core/config/ServiceConfig.h"
#include "platform/device/AppPlatform.h"

#include <algorithm>

namespace velmo {

ThemeData ThemeData::build(bool isTv)
{
    ThemeData t;
    t.textScale = isTv ? 1.16 : 1.0;
    const QColor text = QColor::fromRgba(Palette::text);
    // Reads t.textScale, so that must be set first. Only the size is multiplied: displayLarge on a
    // TV becomes 46 × 1.16 = 53.36 while its letter spacing stays -0.5. An omitted colour stays
    // invalid, which hasColor() reports as false.
    const auto s = [&](qreal size, int weight, qreal height, QColor color = {}, qreal spacing = 0) {
        return TextStyle(size, weight, height, color, spacing).scaled(t.textScale);
    };
    t.bodyLarge = s(15.5, 400, 1.65, text);
    t.bodyMedium = s(14, 400, 1.65, text);
    t.bodySmall = s(12.5, 400, 1.55, QColor::fromRgba(Palette::textSecondary));
    t.displayLarge = s(46, 800, 1.5, {}, -0.5);
    t.displayMedium = s(36, 800, 1.5);
    t.displaySmall = s(24, 700, 1.55);
    // Captions (a figure's word, a filter group's name) and the figures themselves are read from
    // the sofa on a TV: scaling alone leaves them among the smallest texts on the screen.
    t.labelSmall = isTv ? s(15, 500, 1.45, QColor::fromRgba(Palette::textMuted))
                        : s(11.5, 400, 1.45, QColor::fromRgba(Palette::textMuted));
    t.figure = s(isTv ? 26 : 17, 800, 1.2);
    t.titleLarge = s(19, 700, 1.55);
    t.titleMedium = s(15.5, 600, 1.55);
    t.snackBar = TextStyle(13.5, 400, 1.0, text);

    // Controls draw from the palette, so the dark scheme lives here.
    QPalette &p = t.palette;
    const QColor bg = QColor::fromRgba(Palette::background);
    const QColor surface = QColor::fromRgba(Palette::surface);
    const QColor raised = QColor::fromRgba(Palette::raised);
    const QColor accent = QColor::fromRgba(Palette::accent);
    p.setColor(QPalette::Window, bg);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, raised);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(Palette::textMuted));
    p.setColor(QPalette::Button, raised);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, raised);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Light, QColor::fromRgba(0x1AFFFFFF));
    p.setColor(QPalette::Midlight, QColor::fromRgba(Palette::line));
    p.setColor(QPalette::Mid, QColor::fromRgba(Palette::line));
    p.setColor(QPalette::Dark, bg);
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, accent);
    // The two-argument calls above set a role in every colour group, so the disabled shades must
    // follow them or be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor::fromRgba(Palette::textMuted));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor::fromRgba(Palette::textMuted));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgba(Palette::textMuted));
    return t;
}

AppTheme::AppTheme(QObject *parent)
    : QObject(parent)
    , m_theme(ThemeData::build(AppPlatform::isTv()))
{
}

QFont AppTheme::ug(qreal size, int weight, qreal letterSpacing)
{
    QFont f = AppFont::ug(size, weight);
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QString AppTheme::isolateLtr(const QString &text)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it; empty text still yields these two
    // characters.
    return QChar(0x2066) + text + QChar(0x2069);
}

QString AppTheme::rtl(const QString &text)
{
    // The invisible right-to-left mark counts as the first strong character and so decides the
    // direction; empty text stays empty.
    return text.isEmpty() ? text : QChar(0x200F) + text;
}

QColor AppTheme::alpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    // Replaces the colour's own alpha instead of multiplying it: accentGlow (alpha 0x55) at
    // opacity 1 becomes fully opaque.
    c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return c;
}

QString AppTheme::domain() const
{
    return ServiceConfig::domain();
}

} // namespace velmo
