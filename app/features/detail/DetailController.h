#pragma once

#include "core/models/Models.h"
#include "core/store/ResumePoint.h"
#include "features/detail/EpisodeListModel.h"
#include "features/detail/TagValue.h"
#include "widgets/RecordValues.h"
#include "widgets/TimeText.h"

#include <QObject>
#include <QVariantList>
#include <qcorotask.h>
#include <qqmlintegration.h>

namespace velmo {

class Store;

// State of a title's detail screen: the detail once loaded, the favourite flag, and the values
// derived from the store (the episode to play and where to continue it).
class DetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieId READ movieId WRITE setMovieId NOTIFY movieIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY stateChanged)
    Q_PROPERTY(bool fav READ fav NOTIFY favChanged)
    Q_PROPERTY(velmo::MovieValue movie READ movie NOTIFY stateChanged)
    // Each a tagValue, made once per loaded detail.
    Q_PROPERTY(QVariantList tags READ tags NOTIFY stateChanged)
    Q_PROPERTY(velmo::EpisodeListModel *episodes READ episodes CONSTANT)
    Q_PROPERTY(QVariantList related READ related NOTIFY stateChanged)
    Q_PROPERTY(int firstPlayable READ firstPlayable NOTIFY progressChanged)
    Q_PROPERTY(bool playEnabled READ playEnabled NOTIFY progressChanged)
    Q_PROPERTY(bool showContinue READ showContinue NOTIFY progressChanged)
    Q_PROPERTY(QString continueTime READ continueTime NOTIFY progressChanged)
    Q_PROPERTY(bool showCounts READ showCounts NOTIFY stateChanged)
    Q_PROPERTY(QString playsText READ playsText NOTIFY stateChanged)
    Q_PROPERTY(QString likesText READ likesText NOTIFY stateChanged)
    Q_PROPERTY(int playTotal READ playTotal NOTIFY stateChanged)

public:
    explicit DetailController(QObject *parent = nullptr);

    QString movieId() const { return m_movieId; }
    void setMovieId(const QString &id);
    bool loading() const { return m_loading; }
    bool hasDetail() const { return bool(m_detail); }
    bool fav() const { return m_fav; }
    MovieValue movie() const;
    QVariantList tags() const { return m_tags; }
    EpisodeListModel *episodes() { return &m_episodeModel; }
    QVariantList related() const;
    int firstPlayable() const { return m_first; }
    bool playEnabled() const { return m_detail && m_detail->playReady && m_first >= 1; }
    bool showContinue() const { return m_first >= 1 && resumeSecond(m_position) > 0; }
    QString continueTime() const { return timeText(m_position); }
    bool showCounts() const;
    QString playsText() const;
    QString likesText() const;
    // Episode count handed to the player: the title's count, else the received list's length.
    int playTotal() const;

    Q_INVOKABLE void load(bool showSkeleton = false);
    QCoro::Task<> loadTask(bool showSkeleton = false);
    Q_INVOKABLE void toggleFavorite();
    QCoro::Task<> toggleFavoriteTask();
    // The store may have changed while another page was on top (the player saves positions).
    Q_INVOKABLE void refreshProgress();

    // The episodes shown: the received ones, or 1..N made up from the episode count (N <= 200).
    static QList<Episode> episodeList(const MovieDetail &detail);
    // The episode to start: the last one stored if playable, else the first playable, 0 if none.
    static int firstPlayableEp(
        const MovieDetail &detail, const QList<Episode> &episodes, int lastEp);
    // The tag line of a title: source, type line, score, episode count, VIP.
    static QList<TagValue> tagsOf(const Movie &movie);
    // Below 10000 the number; from 10000 on tens of thousands with one decimal and "w".
    static QString countText(int count);

signals:
    void movieIdChanged();
    void stateChanged();
    void favChanged();
    void progressChanged();

private:
    MovieDetailPtr m_detail;
    QList<Episode> m_episodes;
    EpisodeListModel m_episodeModel;
    QVariantList m_tags;
    QString m_movieId;
    bool m_loading = true;
    bool m_fav = false;
    int m_first = 0;
    int m_position = 0;
};

} // namespace velmo
