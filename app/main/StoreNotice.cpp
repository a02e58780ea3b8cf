/*
 * Raises a notice when the store stops keeping data, and lowers it when the timer runs out or
 * dismiss() is called. The store's signal and the constructor's check both lead to show(), where
 * m_told is never reset, so later calls do nothing.
 */
#include "main/StoreNotice.h"

#include "core/store/Store.h"

namespace velmo {

StoreNotice::StoreNotice(QObject *parent)
    : StoreNotice(&Store::instance(), 10000, parent)
{
}

StoreNotice::StoreNotice(Store *store, int showMs, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    m_hide.setSingleShot(true);
    m_hide.setInterval(showMs);
    connect(&m_hide, &QTimer::timeout, this, &StoreNotice::dismiss);
    if (!m_store)
        return;
    connect(m_store, &Store::keepingStopped, this, &StoreNotice::show);
    // A signal sent before the connection was made is missed, so the current state is checked too.
    if (!m_store->isKeeping())
        show();
}

QString StoreNotice::text() const
{
    return QStringLiteral(
        "ساقلاش مەغلۇپ بولدى: ياقتۇرغانلار ۋە كۆرۈش خاتىرىسى بۇ قېتىم ساقلانمايدۇ");
}

void StoreNotice::show()
{
    if (m_told)
        return;
    m_told = true;
    m_shown = true;
    emit shownChanged();
    m_hide.start();
}

void StoreNotice::dismiss()
{
    m_hide.stop();
    if (!m_shown)
        return;
    m_shown = false;
    emit shownChanged();
}

} // namespace velmo
