#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace velmo {

// A short text over the video (a seek step, the volume, the speed) that clears itself.
class PlayerToast : public QObject {
    Q_OBJECT

public:
    explicit PlayerToast(int showMs, QObject *parent = nullptr);

    QString text() const { return m_text; }
    // Replaces the text shown, and shows it for the whole time again.
    void show(const QString &text);

signals:
    void textChanged();

private:
    QTimer m_timer;
    QString m_text;
};

} // namespace velmo
