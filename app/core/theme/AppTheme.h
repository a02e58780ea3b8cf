#pragma once

#include "core/theme/TextStyle.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <qqmlintegration.h>

namespace velmo {

// The colours shared by the theme and every view.
namespace Palette {
inline constexpr QRgb background = 0xFF07070B;
inline constexpr QRgb surface = 0xFF12121A;
inline constexpr QRgb raised = 0xFF1C1C28;
inline constexpr QRgb line = 0xFF272733;
inline constexpr QRgb accent = 0xFFE8352A;
inline constexpr QRgb accentStart = 0xFFF0473A;
inline constexpr QRgb accentEnd = 0xFFCB2A20;
inline constexpr QRgb gold = 0xFFF3C24C;
inline constexpr QRgb text = 0xFFF5F5F7;
inline constexpr QRgb textSecondary = 0xFFB7B7C6;
inline constexpr QRgb textMuted = 0xFF83839A;

// Derived colours of the views, named by what they do.
inline constexpr QRgb white = 0xFFFFFFFF; // focused fills, text over pictures and the accent
inline constexpr QRgb black = 0xFF000000; // text on a focused (white) fill, the player's canvas
inline constexpr QRgb topBar = 0xFF0E0F13; // the desktop shell's bar
inline constexpr QRgb railTop = 0xFF12131A; // the TV rail's gradient, top
inline constexpr QRgb railBottom = 0xFF0A0A0F; // and bottom
inline constexpr QRgb accentDeep = 0xFFB71F18; // lower end of the section heading bar
inline constexpr QRgb accentBright = 0xFFFF3B30; // the brand mark's rule
inline constexpr QRgb accentFaint = 0x26E8352A; // fill of accent tags
inline constexpr QRgb accentSoft = 0x33E8352A; // fill of the retry control, glow of the play button
inline constexpr QRgb accentGlow = 0x55E8352A; // soft shadow of active cards and focused buttons
inline constexpr QRgb brandGlow = 0x33B3120F; // the drawn brand mark's radial glow
inline constexpr QRgb goldFaint = 0x26F3C24C; // fill of gold tags and the announcement icon
inline constexpr QRgb goldLine = 0x66F3C24C; // border of the hovered announcement bar
inline constexpr QRgb shimmerBase = 0xFF17171F;
inline constexpr QRgb shimmerBand = 0xFF23232F;
inline constexpr QRgb veil = 0x14FFFFFF; // the faintest white fill (continue hint)
inline constexpr QRgb hoverFill = 0x1FFFFFFF; // hovered plain controls, idle episode buttons
inline constexpr QRgb faintFill = 0x26FFFFFF; // round overlay buttons, badges on video
inline constexpr QRgb faintLine = 0x33FFFFFF; // rings of round buttons, the poster frame
inline constexpr QRgb track = 0x3DFFFFFF; // inactive slider track, scroll thumb, idle page dots
inline constexpr QRgb handle = 0x4DFFFFFF; // the sheet's drag handle
inline constexpr QRgb textFaint = 0x99FFFFFF; // small texts and icons over video
inline constexpr QRgb textDim = 0xB3FFFFFF; // white at 70 %: hovered tabs, neutral pills
inline constexpr QRgb textOnMedia = 0xCCFFFFFF; // the platform badge
inline constexpr QRgb mutedLine = 0x4D83839A; // outline of the "more" control
inline constexpr QRgb glass = 0x80000000; // translucent black of buttons and tags over pictures
inline constexpr QRgb badgeFill = 0xA6000000; // poster badges
inline constexpr QRgb shadow = 0x66000000; // soft black shadows
inline constexpr QRgb scrim = 0xCC000000; // the player's error layer
inline constexpr QRgb notice = 0xCC15151C; // toasts and notices over video
} // namespace Palette

// The complete theme, built once for the root view.
struct ThemeData {
    qreal textScale = 1;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle labelSmall, titleLarge, titleMedium;
    TextStyle figure; // a count shown large, over its caption
    TextStyle snackBar; // never scaled
    QPalette palette;

    static ThemeData build(bool isTv);
};

// QML face of the theme: `AppTheme.accent`, `AppTheme.bodyMedium`, ...
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor raised READ raised CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentStart READ accentStart CONSTANT)
    Q_PROPERTY(QColor accentEnd READ accentEnd CONSTANT)
    Q_PROPERTY(QColor gold READ gold CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor topBar READ topBar CONSTANT)
    Q_PROPERTY(QColor railTop READ railTop CONSTANT)
    Q_PROPERTY(QColor railBottom READ railBottom CONSTANT)
    Q_PROPERTY(QColor accentDeep READ accentDeep CONSTANT)
    Q_PROPERTY(QColor accentBright READ accentBright CONSTANT)
    Q_PROPERTY(QColor accentFaint READ accentFaint CONSTANT)
    Q_PROPERTY(QColor accentSoft READ accentSoft CONSTANT)
    Q_PROPERTY(QColor accentGlow READ accentGlow CONSTANT)
    Q_PROPERTY(QColor brandGlow READ brandGlow CONSTANT)
    Q_PROPERTY(QColor goldFaint READ goldFaint CONSTANT)
    Q_PROPERTY(QColor goldLine READ goldLine CONSTANT)
    Q_PROPERTY(QColor shimmerBase READ shimmerBase CONSTANT)
    Q_PROPERTY(QColor shimmerBand READ shimmerBand CONSTANT)
    Q_PROPERTY(QColor veil READ veil CONSTANT)
    Q_PROPERTY(QColor hoverFill READ hoverFill CONSTANT)
    Q_PROPERTY(QColor faintFill READ faintFill CONSTANT)
    Q_PROPERTY(QColor faintLine READ faintLine CONSTANT)
    Q_PROPERTY(QColor track READ track CONSTANT)
    Q_PROPERTY(QColor handle READ handle CONSTANT)
    Q_PROPERTY(QColor textFaint READ textFaint CONSTANT)
    Q_PROPERTY(QColor textDim READ textDim CONSTANT)
    Q_PROPERTY(QColor textOnMedia READ textOnMedia CONSTANT)
    Q_PROPERTY(QColor mutedLine READ mutedLine CONSTANT)
    Q_PROPERTY(QColor glass READ glass CONSTANT)
    Q_PROPERTY(QColor badgeFill READ badgeFill CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor notice READ notice CONSTANT)
    Q_PROPERTY(qreal textScale READ textScale CONSTANT)
    Q_PROPERTY(velmo::TextStyle bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(velmo::TextStyle bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(velmo::TextStyle bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(velmo::TextStyle displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(velmo::TextStyle displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(velmo::TextStyle displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(velmo::TextStyle labelSmall READ labelSmall CONSTANT)
    Q_PROPERTY(velmo::TextStyle figure READ figure CONSTANT)
    Q_PROPERTY(velmo::TextStyle titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(velmo::TextStyle titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(velmo::TextStyle snackBar READ snackBar CONSTANT)
    Q_PROPERTY(QPalette palette READ palette CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)

public:
    explicit AppTheme(QObject *parent = nullptr);

    // Text in the theme's font stack at exactly the given size and weight. The TV scale belongs to
    // the nine text styles only; a view that wants another size on a TV set chooses it itself.
    Q_INVOKABLE static QFont ug(qreal size, int weight = 400, qreal letterSpacing = 0);
    // Text wrapped so it keeps left-to-right order inside the right-to-left interface.
    Q_INVOKABLE static QString isolateLtr(const QString &text);
    // Uyghur text read right to left even when it starts with a Latin word or a number.
    Q_INVOKABLE static QString rtl(const QString &text);
    // A colour of the palette at another opacity, for shades that fade it out.
    Q_INVOKABLE static QColor alpha(const QColor &color, qreal opacity);

    QColor background() const { return QColor::fromRgba(Palette::background); }
    QColor surface() const { return QColor::fromRgba(Palette::surface); }
    QColor raised() const { return QColor::fromRgba(Palette::raised); }
    QColor line() const { return QColor::fromRgba(Palette::line); }
    QColor accent() const { return QColor::fromRgba(Palette::accent); }
    QColor accentStart() const { return QColor::fromRgba(Palette::accentStart); }
    QColor accentEnd() const { return QColor::fromRgba(Palette::accentEnd); }
    QColor gold() const { return QColor::fromRgba(Palette::gold); }
    QColor text() const { return QColor::fromRgba(Palette::text); }
    QColor textSecondary() const { return QColor::fromRgba(Palette::textSecondary); }
    QColor textMuted() const { return QColor::fromRgba(Palette::textMuted); }
    QColor white() const { return QColor::fromRgba(Palette::white); }
    QColor black() const { return QColor::fromRgba(Palette::black); }
    QColor topBar() const { return QColor::fromRgba(Palette::topBar); }
    QColor railTop() const { return QColor::fromRgba(Palette::railTop); }
    QColor railBottom() const { return QColor::fromRgba(Palette::railBottom); }
    QColor accentDeep() const { return QColor::fromRgba(Palette::accentDeep); }
    QColor accentBright() const { return QColor::fromRgba(Palette::accentBright); }
    QColor accentFaint() const { return QColor::fromRgba(Palette::accentFaint); }
    QColor accentSoft() const { return QColor::fromRgba(Palette::accentSoft); }
    QColor accentGlow() const { return QColor::fromRgba(Palette::accentGlow); }
    QColor brandGlow() const { return QColor::fromRgba(Palette::brandGlow); }
    QColor goldFaint() const { return QColor::fromRgba(Palette::goldFaint); }
    QColor goldLine() const { return QColor::fromRgba(Palette::goldLine); }
    QColor shimmerBase() const { return QColor::fromRgba(Palette::shimmerBase); }
    QColor shimmerBand() const { return QColor::fromRgba(Palette::shimmerBand); }
    QColor veil() const { return QColor::fromRgba(Palette::veil); }
    QColor hoverFill() const { return QColor::fromRgba(Palette::hoverFill); }
    QColor faintFill() const { return QColor::fromRgba(Palette::faintFill); }
    QColor faintLine() const { return QColor::fromRgba(Palette::faintLine); }
    QColor track() const { return QColor::fromRgba(Palette::track); }
    QColor handle() const { return QColor::fromRgba(Palette::handle); }
    QColor textFaint() const { return QColor::fromRgba(Palette::textFaint); }
    QColor textDim() const { return QColor::fromRgba(Palette::textDim); }
    QColor textOnMedia() const { return QColor::fromRgba(Palette::textOnMedia); }
    QColor mutedLine() const { return QColor::fromRgba(Palette::mutedLine); }
    QColor glass() const { return QColor::fromRgba(Palette::glass); }
    QColor badgeFill() const { return QColor::fromRgba(Palette::badgeFill); }
    QColor shadow() const { return QColor::fromRgba(Palette::shadow); }
    QColor scrim() const { return QColor::fromRgba(Palette::scrim); }
    QColor notice() const { return QColor::fromRgba(Palette::notice); }
    qreal textScale() const { return m_theme.textScale; }
    TextStyle bodyLarge() const { return m_theme.bodyLarge; }
    TextStyle bodyMedium() const { return m_theme.bodyMedium; }
    TextStyle bodySmall() const { return m_theme.bodySmall; }
    TextStyle displayLarge() const { return m_theme.displayLarge; }
    TextStyle displayMedium() const { return m_theme.displayMedium; }
    TextStyle displaySmall() const { return m_theme.displaySmall; }
    TextStyle labelSmall() const { return m_theme.labelSmall; }
    TextStyle figure() const { return m_theme.figure; }
    TextStyle titleLarge() const { return m_theme.titleLarge; }
    TextStyle titleMedium() const { return m_theme.titleMedium; }
    TextStyle snackBar() const { return m_theme.snackBar; }
    QPalette palette() const { return m_theme.palette; }
    QString domain() const;

private:
    ThemeData m_theme;
};

} // namespace velmo
