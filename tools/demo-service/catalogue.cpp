/*
 * Generates a made-up catalogue from a seed and answers look-ups in it. One random generator runs
 * through build and relate, so adding, removing or moving a single draw changes the titles that
 * follow. build creates the titles, overrides the fixed ones, settles the order and fills the id
 * index, and relate then links titles by position. buildFeed comes last because it picks its rows
 * and banners from the finished list. The public methods only read after that, so pointers from
 * find and select stay valid while the catalogue lives unchanged.
 */
#include "catalogue.h"

#include <QRandomGenerator>

#include <algorithm>
#include <initializer_list>

namespace demo {

namespace {

// fromUtf16 without a length reads up to the terminating zero, which a u"" literal always has.
QStringList words(std::initializer_list<const char16_t *> items)
{
    QStringList out;
    for (const char16_t *item : items)
        out << QString::fromUtf16(item);
    return out;
}

// Built on the first call and kept, so the returned reference is good for the rest of the program.
// The names in build are distinct only while no word occurs twice in this list or in nouns.
const QStringList &adjectives()
{
    static const QStringList list = words({ u"قارا", u"ئاق", u"قىزىل", u"كۆك", u"ئالتۇن", u"كۈمۈش",
        u"يېشىل", u"سېرىق", u"كونا", u"يېڭى", u"ئاخىرقى", u"تۇنجى", u"يىراق", u"جىمجىت", u"سوغۇق",
        u"ئىسسىق", u"ئۇلۇغ", u"سىرلىق", u"يالغۇز", u"ئۇنتۇلغان", u"يوقالغان", u"ئەركىن", u"گۈزەل",
        u"قەدىمكى", u"كىچىك", u"چوڭ", u"تىنچ", u"ئاپئاق" });
    return list;
}

const QStringList &nouns()
{
    static const QStringList list = words({ u"تاغ", u"يۇلتۇز", u"دېڭىز", u"ئاي", u"شامال", u"يول",
        u"باغ", u"سىر", u"كېچە", u"كۈن", u"دەريا", u"قۇم", u"ئوت", u"گۈل", u"چۆل", u"ئارزۇ",
        u"شەھەر", u"ئۆي", u"ئات", u"بۈركۈت", u"قۇش", u"ناخشا", u"ھايات", u"ئەپسانە", u"كەنت",
        u"ئورمان", u"ئارال", u"قەلئە", u"كۆل", u"باھار", u"قىش", u"يامغۇر", u"قار", u"چىراغ",
        u"خەت", u"دوست", u"ئانا", u"بالا", u"يۈرەك", u"ئۈمىد" });
    return list;
}

const QStringList &sentences()
{
    static const QStringList list = words({
        u"بىر كىچىك كەنتتىن چىققان ياش يىگىت چوڭ شەھەردە ئۆز ئارزۇسىنى ئىزدەيدۇ.",
        u"ئىككى دوست ئۇزۇن سەپەرگە ئاتلىنىپ، يولدا نۇرغۇن سىناقلارغا دۇچ كېلىدۇ.",
        u"بۇ ھېكايە مۇھەببەت، ساداقەت ۋە ئۈمىد توغرىسىدا.",
        u"تاغ ئارىسىدىكى جىمجىت كەنتتە غەلىتە ۋەقەلەر يۈز بېرىدۇ.",
        u"ئائىلە ئەزالىرى ئۇزۇن يىللىق ئايرىلىشتىن كېيىن قايتا ئۇچرىشىدۇ.",
        u"دېڭىز بويىدىكى شەھەردە بىر سىرلىق خەت تېپىلىدۇ.",
        u"بالىلار ئۈچۈن قىزىقارلىق ۋە كۈلكىلىك سەرگۈزەشت.",
        u"تەبىئەت ۋە ھايۋانلار دۇنياسى ھەققىدە چوڭقۇر مەلۇمات بېرىدۇ.",
        u"قەدىمكى قەلئەنىڭ سىرىنى ئېچىش ئۈچۈن بىر گۇرۇپپا ياشلار يولغا چىقىدۇ.",
        u"ئۇ ئۆتمۈشىنى ئۇنتۇپ، يېڭى ھاياتنى باشلاشقا تىرىشىدۇ.",
    });
    return list;
}

// Positions in typeNames(), so both must keep the same order.
constexpr int kFilm = 0, kSeries = 1, kCartoon = 2, kDocumentary = 3;

// Episodes 1..count; the last notReady ones are still to come, and from vipFrom on they need
// a membership (0: none).
QList<Episode> makeEpisodes(int count, int notReady, int vipFrom)
{
    // For 24, 3, 5 this gives episodes 1 to 21 ready, 22 to 24 not ready, and 5 to 24 needing a
    // membership.
    QList<Episode> out;
    for (int no = 1; no <= count; ++no)
        out.append({ no, no <= count - notReady, vipFrom > 0 && no >= vipFrom });
    return out;
}

// Keeps the count, the episode list and the title's membership flag in step. A later call replaces
// all three, so leaving out the last arguments also clears an earlier membership or unfinished
// episodes.
void setEpisodes(Title &t, int count, int notReady = 0, int vipFrom = 0)
{
    t.kisimLength = count;
    t.episodes = makeEpisodes(count, notReady, vipFrom);
    t.vip = vipFrom > 0;
}

} // namespace

const QStringList &Catalogue::typeNames()
{
    static const QStringList list = words({ u"فىلىم", u"تىياتىر", u"كارتون", u"ھۆججەتلىك" });
    return list;
}

// Title::rayun indexes this list. Its size is also the bound of a random draw in build, so a new
// region changes the generated titles.
const QStringList &Catalogue::regionNames()
{
    static const QStringList list
        = words({ u"جۇڭگو", u"تۈركىيە", u"كورېيە", u"ئامېرىكا", u"ياپونىيە" });
    return list;
}

// Newest first, 13 years in all. build draws the year from the same range, 2012 + 0..12, so change
// both together.
QList<int> Catalogue::years()
{
    QList<int> out;
    for (int y = 2024; y >= 2012; --y)
        out << y;
    return out;
}

Catalogue::Catalogue(quint32 seed, int titleCount)
{
    build(seed, qBound(kMinTitles, titleCount, kMaxTitles));
    buildFeed();
}

void Catalogue::build(quint32 seed, int titleCount)
{
    QRandomGenerator rng(seed);
    // Integer division: 320 titles give 200 own and 120 relayed ones. The minimum of 20 gives 12
    // and 8, enough for the highest fixed ids, 1008 and t5005.
    const int velmoCount = titleCount * 5 / 8;

    // Every name is a distinct pair of words: "adjective noun" or "noun ۋە noun".
    QStringList names;
    // 28 adjectives and 40 nouns give 1120 names. The noun pairs below add about a sixth of 40 *
    // 39 = 1560, so roughly 1380 short names exist before longer ones are needed.
    for (const QString &a : adjectives())
        for (const QString &n : nouns())
            names << a + u' ' + n;
    const QString andWord = QString::fromUtf16(u" ۋە ");
    for (const QString &a : nouns())
        for (const QString &b : nouns())
            if (a != b && rng.bounded(6) == 0)
                names << a + andWord + b;
    std::shuffle(names.begin(), names.end(), rng);
    if (names.size() < titleCount) {
        // Large catalogues also get three-word names: "adjective noun ۋە noun".
        QStringList longer;
        // Up to 28 * 40 * 39 = 43680 names, well above kMaxTitles, so the shortfall can always be
        // filled and names.at(i) below stays in range.
        for (const QString &a : adjectives())
            for (const QString &n : nouns())
                for (const QString &m : nouns())
                    if (n != m)
                        longer << a + u' ' + n + andWord + m;
        std::shuffle(longer.begin(), longer.end(), rng);
        names += longer.mid(0, titleCount - names.size());
    }

    QList<Title> all;
    for (int i = 0; i < titleCount; ++i) {
        Title t;
        // The own titles come first. With 320 titles, i = 0..199 become 1001 to 1200 and i =
        // 200..319 become t5001 to t5120.
        const bool marlo = i >= velmoCount;
        t.source = marlo ? Source::Marlo : Source::Velmo;
        t.id = marlo ? QStringLiteral("t%1").arg(5001 + i - velmoCount) : QString::number(1001 + i);
        t.name = names.at(i);
        // One draw split by share: 40 % films, 30 % series, 15 % cartoons and 15 % documentaries.
        // A roll of 72 is a cartoon.
        const int roll = rng.bounded(100);
        t.turi = roll < 40 ? kFilm : roll < 70 ? kSeries : roll < 85 ? kCartoon : kDocumentary;
        t.rayun = rng.bounded(regionNames().size());
        t.year = 2012 + rng.bounded(13);
        // About 8 % get the score 0; the rest lie between 5.0 and 9.6.
        t.score = rng.bounded(100) < 8 ? 0.0 : (50 + rng.bounded(47)) / 10.0;
        // About 15 % are popular, with 10000 to 3009999 plays; the others have 50 to 9999. Likes
        // are a fifth to a thirtieth of that.
        t.plays = rng.bounded(100) < 15 ? 10000 + rng.bounded(3000000) : 50 + rng.bounded(9950);
        t.likes = t.plays / (5 + rng.bounded(26));
        const int first = rng.bounded(sentences().size());
        // Steps 1 to 9 places on from the first sentence and wraps round, so the two always
        // differ. With first = 7 and a draw of 4, (7 + 1 + 4) % 10 = 2.
        const int second = (first + 1 + rng.bounded(sentences().size() - 1)) % sentences().size();
        t.notes = sentences().at(first) + u' ' + sentences().at(second);

        // Films keep one episode. Series get 8 to 40, cartoons 12 to 52, and about half the
        // documentaries 3 to 8.
        int count = 1;
        if (t.turi == kSeries)
            count = 8 + rng.bounded(33);
        else if (t.turi == kCartoon)
            count = 12 + rng.bounded(41);
        else if (t.turi == kDocumentary && rng.bounded(2) == 0)
            count = 3 + rng.bounded(6);
        // A quarter of the multi-part titles are still running and lack their last one to three
        // episodes, so a three-part documentary may have none ready.
        const bool airing = count > 1 && rng.bounded(4) == 0;
        const bool vip = rng.bounded(100) < 12;
        setEpisodes(t, count, airing ? 1 + rng.bounded(3) : 0, vip ? (count > 1 ? 4 : 1) : 0);
        // Single titles always list their episode and skip the draw; about 3 % of the others send
        // only the count.
        t.listsEpisodes = count == 1 || rng.bounded(100) >= 3;
        t.playReady = !marlo || rng.bounded(100) >= 4;
        // Cycles through all eight play styles by position, so PlayStyle must keep eight
        // consecutive values starting at 0.
        t.play = PlayStyle(i % 8);
        t.form = i % 4;
        all.append(t);
    }

    // Fixed titles for the cases a developer wants to reach quickly; they head the listing.
    auto at = [&all](const QString &id) -> Title & {
        // Returns a reference into the list so that callers can edit the title. The id must exist,
        // since the end of the loop is declared unreachable; use only ids that the smallest
        // catalogue contains.
        for (Title &t : all)
            if (t.id == id)
                return t;
        Q_UNREACHABLE();
    };
    struct Fixed {
        const char *id;
        int turi;
        PlayStyle play;
    };
    // The order here is the order at the head of the catalogue. The 13 entries are also what
    // buildFeed takes as its newest row, so adding one means changing the count there.
    const Fixed fixed[] = {
        { "1001", kFilm, PlayStyle::RelativeHls },
        { "1002", kSeries, PlayStyle::RelativeHls },
        { "1003", kSeries, PlayStyle::DirectHls },
        { "1004", kFilm, PlayStyle::DirectLocked },
        { "1005", kSeries, PlayStyle::DirectMp4 },
        { "1006", kSeries, PlayStyle::AbsoluteHls },
        { "1007", kFilm, PlayStyle::AbsoluteMp4 },
        { "1008", kFilm, PlayStyle::BareRelativeHls },
        { "t5001", kSeries, PlayStyle::DirectHls },
        { "t5002", kSeries, PlayStyle::RelativeHls },
        { "t5003", kFilm, PlayStyle::DirectGone },
        { "t5004", kSeries, PlayStyle::BareRelativeHls },
        { "t5005", kCartoon, PlayStyle::RelativeHls },
    };
    QStringList fixedIds;
    for (const Fixed &f : fixed) {
        Title &t = at(QString::fromLatin1(f.id));
        t.turi = f.turi;
        t.play = f.play;
        t.form = 0;
        t.listsEpisodes = true;
        t.playReady = true;
        // Drops whatever episodes and membership the random pass gave the title. Name, year,
        // region and notes stay random.
        setEpisodes(t, f.turi == kFilm ? 1 : 10);
        fixedIds << t.id;
    }
    // These exceptions must follow the loop, which would otherwise reset them.
    setEpisodes(at("1002"), 24, 3, 5);
    at("1002").plays = 1250000;
    at("1002").likes = 98000;
    at("1003").score = 9.1;
    at("1006").listsEpisodes = false;
    setEpisodes(at("1006"), 16);
    at("1007").score = 0;
    at("1007").likes = 0;
    setEpisodes(at("t5001"), 12);
    at("t5001").score = 8.5;
    at("t5002").playReady = false;
    setEpisodes(at("t5002"), 8);
    setEpisodes(at("t5004"), 20);
    at("t5004").listsEpisodes = false;
    setEpisodes(at("t5005"), 26, 2, 4);

    QList<Title> rest;
    for (const Title &t : all)
        if (!fixedIds.contains(t.id))
            rest.append(t);
    // Mixes own and relayed titles, which were generated in two blocks.
    std::shuffle(rest.begin(), rest.end(), rng);
    for (const QString &id : fixedIds)
        m_titles.append(at(id));
    m_titles.append(rest);
    // The index stores positions, so it is filled once the order is final. Reordering m_titles
    // later would make find return wrong titles.
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        m_index.insert(m_titles.at(i).id, i);

    relate(rng);
}

// Related titles: six of the same type and two of others, drawn at random (linear in the size of
// the catalogue, so large ones start quickly).
void Catalogue::relate(QRandomGenerator &rng)
{
    // Groups positions by type so that the first six picks need not search the whole catalogue.
    QHash<int, QList<qsizetype>> byType;
    for (qsizetype i = 0; i < m_titles.size(); ++i)
        byType[m_titles.at(i).turi].append(i);
    // `want` distinct titles of the pool that fit, other than self; `candidates` of them exist.
    const auto draw = [&rng, this](qsizetype self, qsizetype want, qsizetype candidates,
                          qsizetype poolSize, auto poolAt, auto fits) {
        QList<qsizetype> chosen;
        want = std::min(want, candidates);
        // Draws again on a repeat, a misfit or the title itself. The loop ends because want was
        // capped at the number of candidates, so a caller must never pass more candidates than
        // really exist.
        while (chosen.size() < want) {
            const qsizetype pick = poolAt(qsizetype(rng.bounded(quint32(poolSize))));
            if (pick != self && fits(pick) && !chosen.contains(pick))
                chosen.append(pick);
        }
        QStringList ids;
        for (qsizetype index : chosen)
            ids << m_titles.at(index).id;
        return ids;
    };
    const qsizetype count = m_titles.size();
    for (qsizetype i = 0; i < count; ++i) {
        const int type = m_titles.at(i).turi;
        const QList<qsizetype> &same = byType[type];
        // The title itself is in its own group, hence size() - 1. The only title of its type gets
        // none of these six, and the loop in draw never starts.
        QStringList related = draw(
            i, 6, same.size() - 1, same.size(), [&same](qsizetype k) { return same.at(k); },
            [](qsizetype) { return true; });
        // Draws from the whole catalogue and rejects the title's own type, so the candidates are
        // all titles outside the group.
        related += draw(
            i, 2, count - same.size(), count, [](qsizetype k) { return k; },
            [this, type](qsizetype k) { return m_titles.at(k).turi != type; });
        m_titles[i].related = related;
    }
}

void Catalogue::buildFeed()
{
    // Returns the ids of the best titles that pass keep, or fewer than count if not enough pass.
    // The stable sort leaves ties in catalogue order, which puts the fixed titles first among
    // equals.
    auto topBy = [this](auto keep, auto better, int count) {
        QList<const Title *> picked;
        for (const Title &t : m_titles)
            if (keep(t))
                picked << &t;
        std::stable_sort(picked.begin(), picked.end(), better);
        QStringList ids;
        for (const Title *t : picked.mid(0, count))
            ids << t->id;
        return ids;
    };
    auto byPlays = [](const Title *a, const Title *b) { return a->plays > b->plays; };
    auto byScore = [](const Title *a, const Title *b) { return a->score > b->score; };
    auto byLikes = [](const Title *a, const Title *b) { return a->likes > b->likes; };
    // Calls no title better than another, so the stable sort keeps the catalogue's order.
    auto inOrder = [](const Title *, const Title *) { return false; };

    QStringList newest;
    for (int i = 0; i < 13; ++i)
        newest << m_titles.at(i).id;
    m_rows = {
        { QString::fromUtf16(u"يېڭى قوشۇلغانلار"), newest },
        { QString::fromUtf16(u"ئالقىشلىق تىياتىرلار"),
            topBy([](const Title &t) { return !t.isMarlo() && t.turi == kSeries; }, byPlays, 12) },
        { QString::fromUtf16(u"ئېسىل فىلىملەر"),
            topBy([](const Title &t) { return t.turi == kFilm; }, byScore, 12) },
        { QString::fromUtf16(u"كارتونلار"),
            topBy([](const Title &t) { return t.turi == kCartoon; }, inOrder, 12) },
        { QString::fromUtf16(u"تېزدىن كېلىدۇ"), {} },
    };
    m_sections = {
        { QString::fromUtf16(u"تاللانغان تىياتىرلار"),
            topBy([](const Title &t) { return t.isMarlo() && t.turi == kSeries; }, byLikes, 12) },
        { QString::fromUtf16(u"ھۆججەتلىك فىلىملەر"),
            topBy([](const Title &t) { return t.turi == kDocumentary; }, inOrder, 10) },
    };

    // Uses the result of find without a test, so it may be called only with ids of fixed titles.
    auto nameOf = [this](const char *id) { return find(QString::fromLatin1(id))->name; };
    // A banner's position is the number in its picture's address. The third is an advertisement
    // without a title id; the fourth has an empty title, so its picture falls back to the name of
    // title 1002.
    m_banners = {
        { QStringLiteral("1003"), nameOf("1003"), false },
        { QStringLiteral("t5001"), nameOf("t5001"), false },
        { QString(), QString::fromUtf16(u"VIP ئەزا بولۇپ، ئېلانسىز كۆرۈڭ"), true },
        { QStringLiteral("1002"), QString(), false },
        { QStringLiteral("t5004"), nameOf("t5004"), false },
        { QStringLiteral("1006"), nameOf("1006"), false },
    };

    m_announcements = {
        { QString::fromUtf16(u"خۇش كەلدىڭىز"),
            QString::fromUtf16(
                u"Velmo88 غا خۇش كەلدىڭىز! يېڭى فىلىم ۋە تىياتىرلار ھەر كۈنى قوشۇلىدۇ.") },
        { QString::fromUtf16(u"مۇلازىمېتىر ئاسرىلىدۇ"),
            QString::fromUtf16(u"بۇ ھەپتە ئاخىرى مۇلازىمېتىر ئاسرىلىدۇ، بەزى فىلىملەر ۋاقىتلىق "
                               u"ئېچىلماسلىقى مۇمكىن.") },
        { QString::fromUtf16(u"يېڭى ئىقتىدار"),
            QString::fromUtf16(u"ئەمدى كۆرگەن يېرىڭىزدىن داۋاملاشتۇرۇپ كۆرەلەيسىز، ساقلىغان "
                               u"فىلىملىرىڭىزنى «مېنىڭ» بېتىدە تاپالايسىز.") },
    };
}

// Gives null for an unknown id. The pointer refers into m_titles and is not the caller's to
// delete.
const Title *Catalogue::find(const QString &id) const
{
    const auto it = m_index.constFind(id);
    return it == m_index.constEnd() ? nullptr : &m_titles.at(*it);
}

// Filters that are set must all match, and empty ones are ignored. Combining "tf" with a type,
// region or year finds nothing, because no title is both own and relayed. Results keep the
// catalogue's order.
QList<const Title *> Catalogue::select(const ListQuery &query) const
{
    // The own catalogue's dimensions pick its own titles; "tf" picks relayed ones.
    auto matches = [&query](const Title &t) {
        // Filter values count from 1, so "2" selects index 1, the series. They are compared as
        // text, so "02" or a word matches nothing.
        if (!query.turi.isEmpty() && (t.isMarlo() || QString::number(t.turi + 1) != query.turi))
            return false;
        if (!query.rayun.isEmpty() && (t.isMarlo() || QString::number(t.rayun + 1) != query.rayun))
            return false;
        if (!query.yil.isEmpty() && (t.isMarlo() || QString::number(t.year) != query.yil))
            return false;
        if (!query.tf.isEmpty()
            && (!t.isMarlo()
                || (query.tf != marloTypeValue(t.turi) && query.tf != marloRegionValue(t.rayun))))
            return false;
        // A search of spaces alone trims to an empty string, which every name contains, so it
        // filters nothing out.
        if (!query.q.isEmpty() && !t.name.contains(query.q.trimmed(), Qt::CaseInsensitive))
            return false;
        return true;
    };
    QList<const Title *> out;
    for (const Title &t : m_titles)
        if (matches(t))
            out << &t;
    return out;
}

// Counts announced episodes too, including those not ready yet.
int Catalogue::totalEpisodes() const
{
    int sum = 0;
    for (const Title &t : m_titles)
        sum += t.kisimLength;
    return sum;
}

} // namespace demo
