// Decoding a home feed into HomeData, as the client does with every fresh home answer (from the
// body's bytes) and at start from the stored snapshot (from its text), beside the floor measured
// in the same run: simdjson parsing the same text and walking every value of it.
//
//   bench_home_decode [FILE]   FILE: a feed to decode instead of the generated 800000-character one

#include "BenchSupport.h"
#include "core/api/Api.h"
#include "core/models/Models.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <simdjson.h>

#include <cstdio>
#include <ctime>

using namespace velmo;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kTargetChars = 800000;
constexpr int kRounds = 5;
constexpr int kRunsPerRound = 7;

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

// Touches every value as a reader of the text would: every name, string, number and literal.
quint64 walk(simdjson::dom::element element)
{
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::OBJECT: {
        quint64 sum = 1;
        for (const auto member : simdjson::dom::object(element))
            sum += member.key.size() + walk(member.value);
        return sum;
    }
    case element_type::ARRAY: {
        quint64 sum = 1;
        for (const simdjson::dom::element item : simdjson::dom::array(element))
            sum += walk(item);
        return sum;
    }
    case element_type::STRING:
        return std::string_view(element).size();
    case element_type::INT64:
        return quint64(int64_t(element));
    case element_type::UINT64:
        return uint64_t(element);
    case element_type::DOUBLE:
        return quint64(double(element));
    case element_type::BOOL:
        return bool(element) ? 1 : 0;
    case element_type::NULL_VALUE:
        return 0;
    }
    return 0;
}

quint64 walk(simdjson::ondemand::value value)
{
    using simdjson::ondemand::json_type;
    switch (value.type().value()) {
    case json_type::object: {
        quint64 sum = 1;
        for (auto member : value.get_object()) {
            simdjson::ondemand::field field;
            if (std::move(member).get(field))
                return 0;
            sum += field.unescaped_key().value().size() + walk(field.value());
        }
        return sum;
    }
    case json_type::array: {
        quint64 sum = 1;
        for (auto item : value.get_array())
            sum += walk(item.value());
        return sum;
    }
    case json_type::string:
        return value.get_string().value().size();
    case json_type::number:
        return quint64(value.get_double().value());
    case json_type::boolean:
        return value.get_bool().value() ? 1 : 0;
    case json_type::null:
        return value.is_null().value() ? 0 : 1;
    }
    return 0;
}

// Time this thread spent on the processor: on a shared machine, time spent waiting for it would
// make the longer task look slower than it is.
double cpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QString name = QStringLiteral("generated feed");
    QByteArray body;
    if (argc > 1) {
        name = QString::fromLocal8Bit(argv[1]);
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 2;
        }
        body = file.readAll();
    } else {
        body = homeFeed();
    }
    const QString snapshot = QString::fromUtf8(body);

    // Checked once before timing, so a feed that does not decode is reported, not measured.
    try {
        HomeData::fromJsonText(body);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s does not decode: %s\n", qPrintable(name), error.what());
        return 1;
    }

    velmo::JsonParser parser;
    simdjson::dom::parser domParser;
    simdjson::ondemand::parser onDemandParser;
    const simdjson::padded_string padded(body.constData(), size_t(body.size()));

    // Each task runs a few times in a row, so it meets its own data in the caches as it would
    // in a loop of its own; the rounds alternate between tasks so that the machine's ups and
    // downs reach all of them alike. As in the client, the previous feed is still held while
    // the next one is decoded.
    QList<double> ours, fromSnapshot, dom, onDemand, qtParse;
    quint64 sink = 0;
    HomeData previous;
    HomeDataPtr previousStored;
    // task() returns what it made, released after the clock stops.
    const auto timed = [](QList<double> &into, bool keep, auto &&task) {
        for (int run = 0; run < kRunsPerRound + 1; ++run) {
            const double start = cpuMs();
            [[maybe_unused]] auto made = task();
            const double ms = cpuMs() - start;
            if (keep && run > 0) // the first run of a round warms the caches
                into.append(ms);
        }
    };
    for (int round = -1; round < kRounds; ++round) {
        const bool keep = round >= 0;
        timed(ours, keep, [&] {
            HomeData home = HomeData::fromJsonText(body, &parser);
            sink += home.rows.size() + home.sections.size() + home.banners.size();
            std::swap(previous, home);
            return home;
        });
        timed(fromSnapshot, keep, [&] {
            HomeDataPtr stored = Api::homeFromSnapshot(snapshot, &parser);
            sink += stored ? stored->rows.size() : 0;
            std::swap(previousStored, stored);
            return stored;
        });
        timed(dom, keep, [&] { return sink += walk(domParser.parse(padded).value()); });
        // What the client did before: QJsonDocument alone, without building any record.
        timed(qtParse, keep, [&] { return QJsonDocument::fromJson(body); });
        timed(onDemand, keep, [&] {
            simdjson::ondemand::document document = onDemandParser.iterate(padded).value();
            return sink += walk(document.get_value().value());
        });
    }

    const double oursMedian = bench::median(ours);
    const double domMedian = bench::median(dom);
    const double onDemandMedian = bench::median(onDemand);
    // Times are this thread's processor time.
    std::printf("home decode %s (%lld bytes, %lld chars): median %.2f ms over %d runs\n",
        qPrintable(name), static_cast<long long>(body.size()),
        static_cast<long long>(snapshot.size()), oursMedian, int(ours.size()));
    std::printf(
        "home decode from the stored snapshot text: median %.2f ms\n", bench::median(fromSnapshot));
    std::printf("floor, simdjson parse + walk of the same text: DOM %.2f ms (ratio %.2f), "
                "on-demand %.2f ms (ratio %.2f); target ratio <= 3\n",
        domMedian, oursMedian / domMedian, onDemandMedian, oursMedian / onDemandMedian);
    std::printf("QJsonDocument parse alone (no records): median %.2f ms\n", bench::median(qtParse));
    return sink > 0 ? 0 : 1;
}
