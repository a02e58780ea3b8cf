#include "platform/focus/LastInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

namespace velmo {

namespace {

// Modifiers alone (Shift before a click, Ctrl+wheel) say nothing about how the viewer moves.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

} // namespace

LastInput::LastInput(bool keys, QObject *parent)
    : QObject(parent)
    , m_keys(keys)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

LastInput::~LastInput()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool LastInput::eventFilter(QObject *watched, QEvent *event)
{
    // An event reaches the window first and then its items: the window's copy is enough.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!isModifierOnly(static_cast<QKeyEvent *>(event)->key()))
            set(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Wheel:
        set(false);
        break;
    default:
        break;
    }
    return false;
}

void LastInput::set(bool keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    emit keysChanged();
}

} // namespace velmo
