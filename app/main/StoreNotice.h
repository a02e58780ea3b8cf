#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <qqmlintegration.h>

namespace velmo {

class Store;

// Tells the viewer, once per run, that favourites, history and positions are not being kept on
// the device (the store could not be opened, or the disk refused a write). Shown for a while,
// or until dismissed.
class StoreNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    explicit StoreNotice(QObject *parent = nullptr);
    StoreNotice(Store *store, int showMs, QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    QString text() const;
    Q_INVOKABLE void dismiss();

signals:
    void shownChanged();

private:
    void show();

    QPointer<Store> m_store;
    QTimer m_hide;
    bool m_shown = false;
    bool m_told = false;
};

} // namespace velmo
