import QtQuick
import Velmo

// The brand gradient of buttons, badges and marks.
Gradient {
    orientation: Gradient.Horizontal
    GradientStop { position: 0; color: AppTheme.accentStart }
    GradientStop { position: 1; color: AppTheme.accentEnd }
}
