// Decoding time of a large home feed: JSON parse plus HomeData::fromJson, as the client does it on
// every fresh home response and on every start from the stored snapshot.

#include "core/models/Models.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velmo;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kTargetChars = 800000;
constexpr int kRuns = 30;

// Small deterministic generator, so every run measures the same feed.
class Lcg {
public:
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    int below(int n) { return int(next() % quint32(n)); }

private:
    quint32 m_state = 20240611u;
};

const QStringList kSyllables = { u"قا"_s, u"ر"_s, u"يول"_s, u"تاغ"_s, u"دې"_s, u"ڭىز"_s, u"سۇ"_s,
    u"ئاي"_s, u"گۈل"_s, u"بۇ"_s, u"لاق"_s, u"يۇل"_s, u"تۇز"_s, u"چى"_s, u"راغ"_s, u"كۆك"_s,
    u"مۇز"_s, u"باھار"_s };
const QStringList kTypes = { u"فىلىم"_s, u"تىياتىر"_s, u"كارتون"_s, u"ھۆججەتلىك"_s };
const QStringList kRegions
    = { u"جۇڭگو"_s, u"كورېيە"_s, u"تۈركىيە"_s, u"ئامېرىكا"_s, u"ياپونىيە"_s };

QString uyghurName(Lcg &rng)
{
    QString name;
    const int words = 1 + rng.below(3);
    for (int w = 0; w < words; ++w) {
        if (w)
            name += u' ';
        const int parts = 2 + rng.below(2);
        for (int p = 0; p < parts; ++p)
            name += kSyllables[rng.below(kSyllables.size())];
    }
    return name;
}

QJsonObject movie(Lcg &rng, int serial)
{
    QJsonObject m;
    const bool marlo = rng.below(4) == 0;
    if (marlo) {
        m.insert("id"_L1, u"t"_s + QString::number(50000 + serial));
        m.insert("source"_L1, u"marlo"_s);
    } else {
        m.insert("id"_L1, 1000 + serial);
    }
    m.insert(rng.below(5) ? "name"_L1 : "velmo_name"_L1, uyghurName(rng));
    m.insert(rng.below(5) ? "img"_L1 : "img_src"_L1,
        u"https://img.velmo88.example/posters/%1/%2.webp"_s.arg(serial % 97).arg(serial));
    m.insert("turiName"_L1, kTypes[rng.below(kTypes.size())]);
    m.insert("rayunName"_L1, kRegions[rng.below(kRegions.size())]);
    if (rng.below(2))
        m.insert("yilName"_L1, 1995 + rng.below(30));
    else
        m.insert("yilName"_L1, QString::number(1995 + rng.below(30)));
    m.insert("notes"_L1, rng.below(3) ? u"HD"_s : u"يېڭىلاندى"_s);
    const double score = (50 + rng.below(50)) / 10.0;
    if (rng.below(3))
        m.insert("score"_L1, score);
    else
        m.insert("score"_L1, QString::number(score));
    m.insert(rng.below(4) ? "kisimLength"_L1 : "episodesCount"_L1, 1 + rng.below(60));
    m.insert("plays"_L1, rng.below(2000000));
    m.insert("likes"_L1, QString::number(rng.below(90000)));
    m.insert("vip"_L1, rng.below(6) == 0 ? QJsonValue(1) : QJsonValue(false));
    return m;
}

qsizetype charsOf(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)).size();
}

QByteArray homeFeed()
{
    Lcg rng;
    int serial = 0;
    QJsonArray banners;
    for (int i = 0; i < 10; ++i) {
        QJsonObject b;
        b.insert("velmoId"_L1, i % 3 ? QJsonValue(2000 + i) : QJsonValue(u"t7%1"_s.arg(i)));
        b.insert("img"_L1, u"https://img.velmo88.example/banners/%1.jpg"_s.arg(i));
        b.insert("title"_L1, uyghurName(rng));
        b.insert("score"_L1, 8.1);
        b.insert("kisimLength"_L1, 12 + i);
        b.insert("isAd"_L1, i == 9);
        banners.append(b);
    }

    QJsonObject home;
    home.insert("banners"_L1, banners);
    home.insert("stats"_L1, QJsonObject { { "movies"_L1, 18342 }, { "episodes"_L1, "412908" } });
    QJsonArray announcements;
    announcements.append(
        QJsonObject { { "title"_L1, u"ئۇقتۇرۇش"_s }, { "content"_L1, QString() } });
    home.insert("announcements"_L1, announcements);

    // Rows and sections of 24 titles until the feed nearly reaches the target size.
    QJsonArray rows;
    QJsonArray sections;
    qsizetype size = charsOf(home);
    for (int r = 0;; ++r) {
        QJsonArray items;
        for (int i = 0; i < 24; ++i)
            items.append(movie(rng, serial++));
        const QJsonObject row { { "name"_L1, uyghurName(rng) }, { "items"_L1, items } };
        const qsizetype rowChars = charsOf(row) + 1;
        if (size + rowChars + 32 > kTargetChars)
            break;
        size += rowChars;
        (r % 3 == 2 ? sections : rows).append(row);
    }
    home.insert("rows"_L1, rows);
    home.insert("sections"_L1, sections);

    // Pad the announcement so the feed has exactly the target length.
    const qsizetype missing = kTargetChars - charsOf(home);
    if (missing > 0) {
        announcements[0] = QJsonObject { { "title"_L1, u"ئۇقتۇرۇش"_s },
            { "content"_L1, QString(missing, QChar(0x0626)) } };
        home.insert("announcements"_L1, announcements);
    }
    return QJsonDocument(home).toJson(QJsonDocument::Compact);
}

} // namespace

int main()
{
    const QByteArray body = homeFeed();
    const qsizetype chars = QString::fromUtf8(body).size();

    qsizetype sink = 0;
    std::vector<double> ms;
    ms.reserve(kRuns);
    for (int run = -1; run < kRuns; ++run) { // run -1 warms caches and allocator
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        const HomeData home = HomeData::fromJson(doc.object());
        const qint64 ns = timer.nsecsElapsed();
        sink += home.rows.size() + home.sections.size() + home.banners.size();
        if (run >= 0)
            ms.push_back(ns / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double median = (ms[kRuns / 2 - 1] + ms[kRuns / 2]) / 2;

    std::printf("home decode (%lld chars): median %.2f ms over %d runs\n",
        static_cast<long long>(chars), median, kRuns);
    return sink > 0 ? 0 : 1;
}
