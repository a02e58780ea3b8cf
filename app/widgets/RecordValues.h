/*
 * Defines the small value types through which QML reads movies, banners, named rows and
 * announcements. The movie and banner types wrap a handle to a record and read through it on each
 * call, falling back to an empty text, zero or false when there is none. The row and announcement
 * types carry their own data instead. Properties are CONSTANT, so a view sees new data by being
 * given a new value, not through a change signal.
 */
#pragma once

#include "core/models/CatalogueSource.h"
#include "core/models/Models.h"

#include <QObject>
#include <QVariantList>
#include <qqmlintegration.h>

namespace velmo {

// Read-only views of the shared records for QML. They hold the record by reference and derive
// the few display texts that views would otherwise compute in JavaScript.

class MovieValue {
    Q_GADGET
    QML_VALUE_TYPE(movieValue)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString source READ source CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString img READ img CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString typeLine READ typeLine CONSTANT)
    Q_PROPERTY(QString metaLine READ metaLine CONSTANT)
    Q_PROPERTY(double score READ score CONSTANT)
    Q_PROPERTY(QString scoreText READ scoreText CONSTANT)
    Q_PROPERTY(int kisimLength READ kisimLength CONSTANT)
    Q_PROPERTY(int plays READ plays CONSTANT)
    Q_PROPERTY(int likes READ likes CONSTANT)
    Q_PROPERTY(bool vip READ vip CONSTANT)
    Q_PROPERTY(bool isMarlo READ isMarlo CONSTANT)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)

public:
    // Without a record the value is invalid but still readable; PosterRowsModel pads its last row
    // with such values.
    MovieValue() = default;
    explicit MovieValue(MoviePtr movie)
        : m_movie(std::move(movie))
    {
    }

    // The reference is to the member, so it must not outlive this value.
    const MoviePtr &movie() const { return m_movie; }
    bool isValid() const { return bool(m_movie); }
    QString id() const { return m_movie ? m_movie->id : QString(); }
    QString source() const { return m_movie ? m_movie->source : QString(); }
    QString name() const { return m_movie ? m_movie->name : QString(); }
    QString img() const { return m_movie ? m_movie->img : QString(); }
    QString notes() const { return m_movie ? m_movie->notes : QString(); }
    QString typeLine() const { return m_movie ? m_movie->typeLine() : QString(); }
    // Year and type, each left out when blank: the poster card's second line.
    QString metaLine() const;
    double score() const { return m_movie ? m_movie->score : 0; }
    // A missing record scores 0, so this gives "0.0" and not an empty text; check isValid to tell
    // the two apart.
    QString scoreText() const { return oneDecimal(score()); }
    int kisimLength() const { return m_movie ? m_movie->kisimLength : 0; }
    int plays() const { return m_movie ? m_movie->plays : 0; }
    int likes() const { return m_movie ? m_movie->likes : 0; }
    bool vip() const { return m_movie && m_movie->vip; }
    bool isMarlo() const { return m_movie && m_movie->isMarlo(); }

    // Scores are shown with exactly one decimal: 7.26 -> "7.3", 8 -> "8.0".
    static QString oneDecimal(double value);

    // Compares the handles alone and reads no field of the record here.
    friend bool operator==(const MovieValue &a, const MovieValue &b)
    {
        return a.m_movie == b.m_movie;
    }

private:
    MoviePtr m_movie;
};

class BannerValue {
    Q_GADGET
    QML_VALUE_TYPE(bannerValue)
    Q_PROPERTY(QString velmoId READ velmoId CONSTANT)
    Q_PROPERTY(QString img READ img CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString scoreText READ scoreText CONSTANT)
    Q_PROPERTY(double score READ score CONSTANT)
    Q_PROPERTY(int kisimLength READ kisimLength CONSTANT)
    Q_PROPERTY(bool isAd READ isAd CONSTANT)
    Q_PROPERTY(bool isMarlo READ isMarlo CONSTANT)

public:
    BannerValue() = default;
    // Shares ownership, so the banner record lives at least as long as any value that holds it.
    explicit BannerValue(std::shared_ptr<const BannerItem> banner)
        : m_banner(std::move(banner))
    {
    }

    QString velmoId() const { return m_banner ? m_banner->velmoId : QString(); }
    QString img() const { return m_banner ? m_banner->img : QString(); }
    QString title() const { return m_banner ? m_banner->title : QString(); }
    double score() const { return m_banner ? m_banner->score : 0; }
    // Uses the same rounding as movies, so equal scores read alike on banners and cards.
    QString scoreText() const { return MovieValue::oneDecimal(score()); }
    int kisimLength() const { return m_banner ? m_banner->kisimLength : 0; }
    bool isAd() const { return m_banner && m_banner->isAd; }
    bool isMarlo() const { return m_banner && m_banner->source == kMarloSource; }

    // Pointer identity: two separate records with equal contents compare unequal.
    friend bool operator==(const BannerValue &a, const BannerValue &b)
    {
        return a.m_banner == b.m_banner;
    }

private:
    std::shared_ptr<const BannerItem> m_banner;
};

// Owns its name and items. The getters return copies, which stay cheap because Qt's strings and
// lists share their data until one is modified.
class RowValue {
    Q_GADGET
    QML_VALUE_TYPE(rowValue)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QVariantList items READ items CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    RowValue() = default;
    RowValue(QString name, QVariantList items)
        : m_name(std::move(name))
        , m_items(std::move(items))
    {
    }

    QString name() const { return m_name; }
    QVariantList items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // Compares contents, unlike the record-backed types: the names must match, and the items must
    // be equal in the same order.
    friend bool operator==(const RowValue &a, const RowValue &b)
    {
        return a.m_name == b.m_name && a.m_items == b.m_items;
    }

private:
    QString m_name;
    QVariantList m_items;
};

// The fields are public for C++ to fill, but QML gets no change signal, so set them before handing
// the value over.
class AnnouncementValue {
    Q_GADGET
    QML_VALUE_TYPE(announcementValue)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)

public:
    QString title;
    QString content;

    friend bool operator==(const AnnouncementValue &, const AnnouncementValue &) = default;
};

// Keeps the order and length of the input; an empty handle becomes an invalid MovieValue and is
// not skipped.
QVariantList movieValues(const QList<MoviePtr> &movies);

} // namespace velmo
