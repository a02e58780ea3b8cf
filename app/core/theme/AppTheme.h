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
} // namespace Palette

// The complete theme, built once for the root view.
struct ThemeData {
    qreal textScale = 1;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle labelSmall, titleLarge, titleMedium;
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
    Q_PROPERTY(qreal textScale READ textScale CONSTANT)
    Q_PROPERTY(velmo::TextStyle bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(velmo::TextStyle bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(velmo::TextStyle bodySmall READ bodySmall CONSTANT)
    Q_PROPERTY(velmo::TextStyle displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(velmo::TextStyle displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(velmo::TextStyle displaySmall READ displaySmall CONSTANT)
    Q_PROPERTY(velmo::TextStyle labelSmall READ labelSmall CONSTANT)
    Q_PROPERTY(velmo::TextStyle titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(velmo::TextStyle titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(velmo::TextStyle snackBar READ snackBar CONSTANT)
    Q_PROPERTY(QPalette palette READ palette CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)

public:
    explicit AppTheme(QObject *parent = nullptr);

    // Text in the theme's font stack at a given size and weight, scaled like the theme's styles.
    Q_INVOKABLE QFont ug(
        qreal size, int weight = 400, bool scaleForTv = true, qreal letterSpacing = 0) const;
    // Text wrapped so it keeps left-to-right order inside the right-to-left interface.
    Q_INVOKABLE static QString isolateLtr(const QString &text);
    // Uyghur text read right to left even when it starts with a Latin word or a number.
    Q_INVOKABLE static QString rtl(const QString &text);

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
    qreal textScale() const { return m_theme.textScale; }
    TextStyle bodyLarge() const { return m_theme.bodyLarge; }
    TextStyle bodyMedium() const { return m_theme.bodyMedium; }
    TextStyle bodySmall() const { return m_theme.bodySmall; }
    TextStyle displayLarge() const { return m_theme.displayLarge; }
    TextStyle displayMedium() const { return m_theme.displayMedium; }
    TextStyle displaySmall() const { return m_theme.displaySmall; }
    TextStyle labelSmall() const { return m_theme.labelSmall; }
    TextStyle titleLarge() const { return m_theme.titleLarge; }
    TextStyle titleMedium() const { return m_theme.titleMedium; }
    TextStyle snackBar() const { return m_theme.snackBar; }
    QPalette palette() const { return m_theme.palette; }
    QString domain() const;

private:
    ThemeData m_theme;
};

} // namespace velmo
