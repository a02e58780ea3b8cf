#pragma once

#include <QObject>

namespace velmo {

// Whether the viewer's last input was a key or a pointer (mouse, touch, pen, wheel), for the
// whole application. The focused look follows keys only: a control that takes the focus because
// it was tapped, or because the focus moved on by itself after a page closed or a list reloaded,
// shows no focus ring until a key is pressed.
class LastInput : public QObject {
    Q_OBJECT

public:
    // `keys`: the state before any input (true where there is no pointer, as on a TV).
    explicit LastInput(bool keys, QObject *parent = nullptr);
    ~LastInput() override;

    bool keys() const { return m_keys; }

signals:
    void keysChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void set(bool keys);

    bool m_keys;
};

} // namespace velmo
