#pragma once

#include "core/models/Models.h"
#include "widgets/RecordValues.h"

#include <QObject>
#include <QVariantList>
#include <qcorotask.h>
#include <qqmlintegration.h>

namespace velmo {

// State of the home screen: the feed on screen, whether a first load runs, and whether the feed
// is still the stored snapshot. Shows the snapshot at once and refreshes in the background.
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool stale READ stale NOTIFY stateChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY dataChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(int totalMovies READ totalMovies NOTIFY dataChanged)
    Q_PROPERTY(int totalEpisodes READ totalEpisodes NOTIFY dataChanged)
    Q_PROPERTY(QVariantList banners READ banners NOTIFY dataChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY dataChanged)
    Q_PROPERTY(QVariantList announcements READ announcements NOTIFY dataChanged)

public:
    explicit HomeController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool stale() const { return m_stale; }
    bool hasData() const { return bool(m_data); }
    bool refreshing() const { return m_refreshing > 0; }
    int totalMovies() const { return m_data ? m_data->totalMovies : 0; }
    int totalEpisodes() const { return m_data ? m_data->totalEpisodes : 0; }
    QVariantList banners() const { return m_banners; }
    // Rows first, then sections, each in received order.
    QVariantList rows() const { return m_rows; }
    QVariantList announcements() const { return m_announcements; }
    HomeDataPtr data() const { return m_data; }

    // Pull-to-refresh and retry.
    Q_INVOKABLE void refresh();
    QCoro::Task<> refreshTask();

    // The title a banner opens: none for advertisements and banners without an id.
    Q_INVOKABLE static QString bannerTarget(const velmo::BannerValue &banner);

signals:
    void stateChanged();
    void dataChanged();
    void refreshingChanged();

private:
    void setData(HomeDataPtr data);

    HomeDataPtr m_data;
    QVariantList m_banners;
    QVariantList m_rows;
    QVariantList m_announcements;
    bool m_loading = true;
    bool m_stale = false;
    int m_refreshing = 0;
};

} // namespace velmo
