// Shared views: the card, the section row, the skeletons and the error view, built from their QML
// and checked through the items they make, where a slipped binding would otherwise go unseen.
#include "AppTestSupport.h"
#include "widgets/PosterCardMetrics.h"
#include "widgets/RecordValues.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace velmo;
using namespace velmo::test;

namespace {

// An address nobody serves: the card asks for it, and the refusal comes back at once.
const QString kPicture = QStringLiteral("http://127.0.0.1:9/p/1.jpg");

// The defaults describe a card with no badges: one episode, a score of 0, no picture and the first
// source. A test changes only the field it is about, so whatever else appears on the card comes
// from that change.
struct MovieFields {
    QString source = QStringLiteral("velmo");
    QString name = QStringLiteral("Title");
    QString img;
    QString yil = QStringLiteral("2021");
    QString turi = QStringLiteral("Drama");
    double score = 0;
    int kisimLength = 1;
};

// Wraps a fresh, immutable Movie in the value type that the card's `movie` property takes. All of
// these share the id "1", so a test that needs to tell titles apart has to go by name.
QVariant movieValue(const MovieFields &f)
{
    Movie m;
    m.id = QStringLiteral("1");
    m.source = f.source;
    m.name = f.name;
    m.img = f.img;
    m.yilName = f.yil;
    m.turiName = f.turi;
    m.score = f.score;
    m.kisimLength = f.kisimLength;
    return QVariant::fromValue(MovieValue(std::make_shared<const Movie>(m)));
}

// `count` titles named "Title 0", "Title 1"…, as a row's items.
QVariantList titles(int count)
{
    QVariantList items;
    for (int i = 0; i < count; ++i) {
        MovieFields f;
        f.name = QStringLiteral("Title %1").arg(i);
        items << movieValue(f);
    }
    return items;
}

// Null means either no match or several, so a caller that needs exactly one item can check the
// pointer alone.
QQuickItem *single(QQuickItem *root, const char *name)
{
    const QList<QQuickItem *> found = ofType(root, name);
    return found.size() == 1 ? found.first() : nullptr;
}

// Children that are laid out, without the Repeater that made them.
QList<QQuickItem *> laidOut(QQuickItem *parent)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : parent->childItems()) {
        // A Repeater is itself an item and sits in childItems() beside its delegates. Counted in,
        // it would turn a grid of six cells into seven and shift the indexes the tests rely on.
        if (!child->inherits("QQuickRepeater"))
            out << child;
    }
    return out;
}

} // namespace

// One ViewWindow serves the whole run: initTestCase() builds it, make() puts views into it, and
// cleanup() clears it after each test function and each data row. Views made within one function
// therefore exist side by side, so searches start from the view in question and not from the
// window.
class TestViews : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewWindow> m_views;
    // Borrowed from m_views, so it is valid only between initTestCase() and cleanupTestCase().
    QQuickWindow *m_window = nullptr;

    // `body` is one Velmo view; it is placed in the mirrored layout the application uses.
    QQuickItem *make(const QByteArray &body, const QVariantMap &props = {})
    {
        // The component lives only as long as this call, so the view has to be created from it
        // before the return. The result may be null, and the tests check it before using it.
        QQmlComponent component(m_views->engine.get());
        component.setData(
            "import QtQuick\nimport Velmo\n" + body, QUrl(QStringLiteral("qrc:/test/View.qml")));
        return m_views->adopt(component, props);
    }

    // Only the width is set from outside; the card works out its own height, which several tests
    // then compare with the poster ratio.
    QQuickItem *card(const MovieFields &f, qreal width = 168)
    {
        return make("PosterCard {}",
            { { QStringLiteral("movie"), movieValue(f) }, { QStringLiteral("width"), width } });
    }

private slots:
    void initTestCase()
    {
        m_views = std::make_unique<ViewWindow>();
        // A failed QVERIFY leaves the function at once, so the window is not touched unless the
        // setup succeeded. In initTestCase() a failure also keeps the test functions from running.
        QVERIFY(m_views->ok());
        m_window = m_views->window.get();
        m_window->resize(1000, 700);
    }

    void cleanup() { m_views->clear(); }

    void cleanupTestCase() { m_views.reset(); }

    void cardBadges_data()
    {
        QTest::addColumn<int>("kisimLength");
        QTest::addColumn<double>("score");
        QTest::addColumn<QString>("episodes"); // "" = no episode badge
        QTest::addColumn<QString>("scoreText"); // "" = no score badge
        // One episode is the highest count without a badge and two the lowest with one. Scores are
        // shown with one decimal: 7.26 becomes "7.3" and 8.0 keeps its zero, while a score of 0
        // means no badge.
        QTest::newRow("single, rounded up") << 1 << 7.26 << ""
                                            << "7.3";
        QTest::newRow("two, whole score") << 2 << 8.0 << "2"
                                          << "8.0";
        QTest::newRow("no score") << 12 << 0.0 << "12"
                                  << "";
    }
    void cardBadges()
    {
        QFETCH(int, kisimLength);
        QFETCH(double, score);
        QFETCH(QString, episodes);
        QFETCH(QString, scoreText);
        MovieFields f;
        f.kisimLength = kisimLength;
        f.score = score;
        QQuickItem *c = card(f);
        QVERIFY(c);
        QQuickItem *badge = single(c, "Badge");
        QQuickItem *scoreBadge = single(c, "ScoreBadge");
        // Both badges exist on every card, whatever its values, and are switched by visibility. A
        // missing item is thus a failure even where the badge is not expected to show.
        QVERIFY(badge && scoreBadge);
        QQuickItem *poster = badge->parentItem();

        QCOMPARE(badge->isVisible(), !episodes.isEmpty());
        QCOMPARE(scoreBadge->isVisible(), !scoreText.isEmpty());
        if (!episodes.isEmpty()) {
            QCOMPARE(badge->property("text").toString(), episodes);
            // Episodes at the top start (right) corner, the score at the top end.
            QCOMPARE(badge->y(), 6.0);
            // The layout is mirrored, so the start corner is measured from the right edge: the
            // badge's right side has to end 6 short of the poster's width.
            QCOMPARE(badge->x() + badge->width(), poster->width() - 6);
        }
        if (!scoreText.isEmpty()) {
            QCOMPARE(scoreBadge->property("text").toString(), scoreText);
            QCOMPARE(scoreBadge->x(), 6.0);
            QCOMPARE(scoreBadge->y(), 6.0);
        }
        // The number itself is drawn, not just held.
        const QList<QQuickItem *> numbers = ofType(badge->isVisible() ? badge : scoreBadge, "Ltr");
        // Where both badges show, as with two episodes and a score of 8.0, the episode number is
        // the one looked at. The drawn score is covered by the single-episode row.
        if (badge->isVisible() || scoreBadge->isVisible()) {
            QCOMPARE(numbers.size(), 1);
            QCOMPARE(numbers.first()->property("value").toString(),
                badge->isVisible() ? episodes : scoreText);
        }
    }

    void secondSourceShowsItsMarkAlone()
    {
        for (const QString &source : { QStringLiteral("marlo"), QStringLiteral("velmo") }) {
            MovieFields f;
            f.source = source;
            QQuickItem *c = card(f);
            QVERIFY(c);
            // The mark has no type name to search for, so it is found by its exact text. The
            // default title "Title" does not match, because the whole text has to be "T".
            const QList<QQuickItem *> marks = findAll(c, [](QQuickItem *i) {
                return i->inherits("QQuickText") && i->property("text").toString() == u"T";
            });
            // Only a title of the second source has the mark at all.
            QCOMPARE(marks.size(), source == u"marlo" ? 1 : 0);
            // The defaults of MovieFields keep both badges hidden, which leaves the mark alone in
            // its corner.
            QVERIFY(!single(c, "Badge")->isVisible());
            QVERIFY(!single(c, "ScoreBadge")->isVisible());
            if (marks.isEmpty())
                continue;
            QQuickItem *mark = marks.first()->parentItem();
            QVERIFY(mark->isVisible());
            // The poster area, around the loader that made the mark.
            QQuickItem *poster = mark->parentItem()->parentItem();
            // The mark's own x and y are relative to the loader around it, so its box is mapped to
            // the poster before it is measured. On a card 168 wide the right edge has to come out
            // at 162.
            const QRectF box
                = mark->mapRectToItem(poster, QRectF(0, 0, mark->width(), mark->height()));
            // Bottom start (right) corner, with neither score nor episodes to lean on.
            QCOMPARE(box.right(), 168.0 - 6);
            QCOMPARE(box.bottom(), poster->height() - 6);
        }
    }

    // Placeholders exist only while awaited or shown, a card's glow only once the card has lit, a
    // chip's fill only while chosen: screens make and reuse many of each, and each is a shader
    // effect.
    void decorationsAreMadeOnlyWhenShown()
    {
        // Ends in a semicolon and a space so that another property can follow on the same line of
        // QML.
        const QByteArray unreachable = "url: \"http://127.0.0.1:9/p.jpg\"; ";
        const struct {
            const char *name;
            QByteArray body;
            bool placeholder;
        } cases[] = {
            { "no address", "VelmoImage { width: 100; height: 150; url: \"\" }", false },
            { "not asked",
                "VelmoImage { width: 100; height: 150; " + unreachable + "active: false }", false },
            { "held", "VelmoImage { width: 100; height: 150; " + unreachable + "held: true }",
                true },
        };
        for (const auto &c : cases) {
            QQuickItem *view = make(c.body);
            QVERIFY2(view, c.name);
            // The count is taken straight after creation, without waiting, so a placeholder made
            // and then removed a moment later would still be caught in the first two cases.
            QVERIFY2(ofType(view, "ShimmerBox").size() == (c.placeholder ? 1 : 0), c.name);
        }

        // Asked for and failed: the placeholder fades out and goes.
        QQuickItem *failing
            = make("VelmoImage { width: 100; height: 150; " + unreachable + "fade: false }");
        QVERIFY(failing);
        // The refusal arrives through the event loop, so this has to wait. Waiting for `failed`
        // first also gives the next check its meaning: the placeholder is gone because the request
        // ended, not because it had yet to start.
        QTRY_VERIFY(failing->property("failed").toBool());
        QTRY_VERIFY(ofType(failing, "ShimmerBox").isEmpty());

        QQuickItem *glow = make("PosterGlow { width: 168; height: 245 }");
        QVERIFY(glow);
        QVERIFY(ofType(glow, "SoftShadow").isEmpty());
        glow->setProperty("lit", true);
        // Compared without waiting: the shadow has to exist as soon as `lit` is set, before any
        // event is processed.
        QCOMPARE(ofType(glow, "SoftShadow").size(), 1);
        QQuickItem *shadow = ofType(glow, "SoftShadow").first();
        QVERIFY(shadow->isVisible());
        // Kept once made, and drawn again only while lit or fading.
        glow->setProperty("lit", false);
        // The shadow stays visible while it fades, so its disappearance is waited for. The count
        // after it shows that the item was hidden and not destroyed.
        QTRY_VERIFY(!shadow->isVisible());
        QCOMPARE(ofType(glow, "SoftShadow").size(), 1);

        // A skeleton kept hidden holds no placeholders.
        QQuickItem *skeleton
            = make("GridSkeleton { width: 600; height: 700; columns: 3; rows: 2; visible: false }");
        QVERIFY(skeleton);
        QVERIFY(ofType(skeleton, "ShimmerBox").isEmpty());
        skeleton->setVisible(true);
        // Three columns by two rows, with two boxes in each cell, give 12. They have to be there
        // as soon as the skeleton becomes visible.
        QCOMPARE(ofType(skeleton, "ShimmerBox").size(), 3 * 2 * 2);

        // A chip's fill: none while not chosen, at once for a chip made chosen.
        QQuickItem *plain = make("ChoiceChip { label: \"2024\" }");
        QQuickItem *chosen = make("ChoiceChip { label: \"2024\"; selected: true }");
        QVERIFY(plain && chosen);
        QVERIFY(ofType(plain, "AccentFill").isEmpty());
        QCOMPARE(ofType(chosen, "AccentFill").size(), 1);
        // A chip created as chosen starts at full opacity, with no fade. The chip chosen later,
        // below, gets its fill at once too, but its opacity is given time to reach 1.
        QCOMPARE(ofType(chosen, "AccentFill").first()->opacity(), 1.0);
        plain->setProperty("selected", true);
        QCOMPARE(ofType(plain, "AccentFill").size(), 1);
        QTRY_COMPARE(ofType(plain, "AccentFill").first()->opacity(), 1.0);
        chosen->setProperty("selected", false);
        // Unlike the glow's shadow, which is kept, the fill is destroyed after the chip is no
        // longer chosen.
        QTRY_VERIFY(ofType(chosen, "AccentFill").isEmpty());
    }

    void metaLineLeavesOutBlankParts()
    {
        MovieFields full;
        MovieFields noYear;
        // Blank covers more than empty: two spaces here, and a null string and a single space in
        // the case below, all have to be left out.
        noYear.yil = QStringLiteral("  ");
        MovieFields none;
        none.yil = QString();
        none.turi = QStringLiteral(" ");

        // The title and the meta line are the only texts beside the poster.
        auto texts = [](QQuickItem *c) {
            // Matches texts exactly two levels below the card, which passes over anything nested
            // deeper, such as the numbers in the badges. The title comes first and the meta line
            // second, and the indexes below depend on that order.
            return findAll(c, [c](QQuickItem *i) {
                return i->parentItem() && i->parentItem()->parentItem() == c
                    && i->inherits("QQuickText");
            });
        };
        QQuickItem *a = card(full);
        QQuickItem *b = card(noYear);
        QQuickItem *n = card(none);
        QVERIFY(a && b && n);
        const QList<QQuickItem *> ta = texts(a), tb = texts(b), tn = texts(n);
        QCOMPARE(ta.size(), 2);
        QCOMPARE(tb.size(), 2);
        QCOMPARE(tn.size(), 2);
        QCOMPARE(ta[1]->property("text").toString(), u"2021 · Drama");
        QVERIFY(tb[1]->isVisible());
        QCOMPARE(tb[1]->property("text").toString(), u"Drama");
        QVERIFY(!tn[1]->isVisible());

        const qreal metaHeight = ta[1]->height();
        // With a height of zero the comparison of the card without a meta line would say almost
        // nothing, so this is ruled out first.
        QVERIFY(metaHeight > 0);
        // A missing year shortens the meta line's text but must not change the card's height.
        QCOMPARE(b->implicitHeight(), a->implicitHeight());
        // The 2 is the gap above the meta line, which has to go together with the line.
        QCOMPARE(n->implicitHeight(), a->implicitHeight() - metaHeight - 2);
        // Built up from its parts: a poster of 1.46 * 168 = 245.28, a gap of 8 and the title's own
        // height.
        QCOMPARE(n->implicitHeight(), 1.46 * 168 + 8 + tn[0]->height());
    }

    void posterAreaAndPictureWidth_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("cacheWidth");
        // Decoded at the shown size (the offscreen screen has one device pixel per point).
        QTest::newRow("desktop") << 168.0 << 168;
        QTest::newRow("phone") << 116.0 << 116;
    }
    void posterAreaAndPictureWidth()
    {
        QFETCH(qreal, width);
        QFETCH(int, cacheWidth);
        MovieFields f;
        f.img = kPicture;
        QQuickItem *c = card(f, width);
        QVERIFY(c);
        QQuickItem *image = single(c, "VelmoImage");
        QVERIFY(image);
        QCOMPARE(image->property("cacheWidth").toInt(), cacheWidth);
        // The poster's height follows from the width alone: 245.28 at 168 and 169.36 at 116. The
        // picture has to fill that area exactly.
        QCOMPARE(image->height(), 1.46 * width);
        QCOMPARE(image->width(), width);
        QCOMPARE(image->parentItem()->height(), 1.46 * width);

        // What the provider is asked for: that width, cut to the poster's shape.
        const QString source = image->property("source").toString();
        const QString prefix = QStringLiteral("image://velmo/");
        QVERIFY2(source.startsWith(prefix), qPrintable(source));
        QString url;
        int decodeWidth = 0;
        PictureShape shape;
        // parseId() takes the part after the provider's prefix, so the prefix is checked and cut
        // off first.
        QVERIFY(VelmoImageProvider::parseId(source.mid(prefix.size()), &url, &decodeWidth, &shape));
        QCOMPARE(url, kPicture);
        QCOMPARE(decodeWidth, cacheWidth);
        // 1 / 1.46 is 0.68493…, while the address for 168 below is built with 0.6849. The
        // tolerance of 1e-4 covers that rounding.
        QVERIFY(qAbs(shape.aspect - 1 / 1.46) < 1e-4);
        // Comparing the whole address at this width also pins the radius, which the aspect check
        // above does not look at.
        if (width == 168)
            QCOMPARE(source,
                VelmoImageProvider::sourceFor(kPicture, 168, PictureShape { 0.6849, 0.0595 }));
    }

    void pictureShapeRoundTrips()
    {
        // Holds characters that have a meaning of their own in an address: "?", "#" and an already
        // escaped slash. If "%2F" were decoded once too often it would come back as "/", and the
        // comparison with `url` would fail.
        const QString url = QStringLiteral("https://cdn.example/p/1.jpg?s=a%2Fb#x");
        const QString source
            = VelmoImageProvider::sourceFor(url, 370, PictureShape { 0.6849, 0.0595 });
        const QString prefix = QStringLiteral("image://velmo/");
        QVERIFY(source.startsWith(prefix));
        QString back;
        int width = 0;
        PictureShape shape;
        QVERIFY(VelmoImageProvider::parseId(source.mid(prefix.size()), &back, &width, &shape));
        QCOMPARE(back, url);
        QCOMPARE(width, 370);
        // Both shape values have four decimals, so they have to come back equal, with no tolerance
        // beyond the usual floating-point comparison.
        QCOMPARE(shape.aspect, 0.6849);
        QCOMPARE(shape.radius, 0.0595);
    }

    void emptySectionRowTakesNoSpace()
    {
        QQuickItem *row = make("SectionRow { width: 1000; title: \"Row\" }",
            { { QStringLiteral("items"), QVariantList {} } });
        QVERIFY(row);
        // Qt Quick's positioners and list views place their children in the polish step, so
        // geometry is read only after it.
        polishTree(row);
        QCOMPARE(row->height(), 0.0);
        QVERIFY(!row->isVisible());
    }

    // A row far from the screen keeps its place but makes its cards only once it comes near.
    void farSectionRowMakesItsCardsWhenNear()
    {
        const QVariantList items = titles(3);
        QQuickItem *far = make("SectionRow { width: 1000; title: \"Row\"; nearView: false }",
            { { QStringLiteral("items"), items } });
        QQuickItem *near = make(
            "SectionRow { width: 1000; title: \"Row\" }", { { QStringLiteral("items"), items } });
        QVERIFY(far && near);
        polishTree(far);
        polishTree(near);
        // Equal heights before any card exists mean that the content below the row does not jump
        // when the cards are made.
        QCOMPARE(far->height(), near->height());
        QVERIFY(ofType(far, "PosterCard").isEmpty());
        far->setProperty("nearView", true);
        polishTree(far);
        QCOMPARE(ofType(far, "PosterCard").size(), 3);
        // Once made, they stay when the row goes far again.
        far->setProperty("nearView", false);
        polishTree(far);
        QCOMPARE(ofType(far, "PosterCard").size(), 3);
    }

    void sectionRowStrip()
    {
        const QVariantList items = titles(3);
        QQuickItem *row = make("SectionRow { width: 1000; title: \"Row\"; itemWidth: 168 }",
            { { QStringLiteral("items"), items } });
        QVERIFY(row);
        polishTree(row);
        QVERIFY(row->isVisible());
        // inherits() goes by the C++ class, so it also finds a type written in QML on top of
        // ListView.
        const QList<QQuickItem *> strips
            = findAll(row, [](QQuickItem *i) { return i->inherits("QQuickListView"); });
        QCOMPARE(strips.size(), 1);
        QQuickItem *strip = strips.first();
        QCOMPARE(strip->property("spacing").toReal(), 0.09 * 168);
        QVERIFY(row->height() >= strip->y() + strip->height());

        QList<QQuickItem *> cards = ofType(strip, "PosterCard");
        QCOMPARE(cards.size(), 3);
        // The order of child items in a list view is not promised to be the list's order, so the
        // cards are sorted by title. Comparing names as text works for these three; from ten
        // titles on, "Title 10" would sort before "Title 2".
        std::sort(cards.begin(), cards.end(), [](QQuickItem *l, QQuickItem *r) {
            return l->property("movie").value<MovieValue>().name()
                < r->property("movie").value<MovieValue>().name();
        });
        for (QQuickItem *c : cards)
            QCOMPARE(c->width(), 168.0);
        // In list order from the start (right) edge, 15.12 apart.
        const qreal first = cards[0]->mapToItem(strip, QPointF(cards[0]->width(), 0)).x();
        const qreal second = cards[1]->mapToItem(strip, QPointF(cards[1]->width(), 0)).x();
        // The first card's right edge sits 16 in from the strip's right edge. Each card is
        // measured by its right edge because that is where the mirrored list starts.
        QCOMPARE(first, strip->width() - 16);
        QCOMPARE(first - second, 168 + 0.09 * 168);
    }

    // The band a row gives its cards holds the whole card, its year · type line included, and
    // room for the lift of an active card, at every card width the screens use.
    void cardFitsItsRow_data()
    {
        QTest::addColumn<qreal>("itemWidth");
        QTest::newRow("desktop home") << 168.0;
        QTest::newRow("tv home") << 190.0;
        QTest::newRow("phone home") << 116.0;
        QTest::newRow("related titles") << 118.0;
    }
    void cardFitsItsRow()
    {
        QFETCH(qreal, itemWidth);
        MovieFields f;
        // Joins Arabic script and Latin letters in one title, so the height checks run on a line
        // that may draw on more than one font.
        f.name = QStringLiteral("ئۇزۇن بىر فىلىمنىڭ ئىسمى Long Title");
        f.turi = QStringLiteral("تارىخىي");
        QQuickItem *row = make("SectionRow { width: 1000; title: \"Row\" }",
            { { QStringLiteral("items"), QVariantList { movieValue(f), movieValue(f) } },
                { QStringLiteral("itemWidth"), itemWidth } });
        QVERIFY(row);
        polishTree(row);
        const QList<QQuickItem *> strips
            = findAll(row, [](QQuickItem *i) { return i->inherits("QQuickListView"); });
        QCOMPARE(strips.size(), 1);
        QQuickItem *strip = strips.first();
        const QList<QQuickItem *> cards = ofType(strip, "PosterCard");
        QCOMPARE(cards.size(), 2);
        for (QQuickItem *c : cards) {
            // The height the card gives itself has to agree with the shared metrics function,
            // since the band's height further down is checked against the same metrics.
            QCOMPARE(c->height(), PosterCardMetrics::height(itemWidth));
            // Everything the card draws lies inside the card.
            for (QQuickItem *text :
                findAll(c, [](QQuickItem *i) { return i->inherits("QQuickText"); })) {
                if (!text->isVisible())
                    continue;
                // Vertically centred: a line taller than its box spills half its excess below.
                const qreal top = text->mapToItem(c, QPointF(0, 0)).y();
                // For example, a box 20 high with content 26 high is drawn down to (20 + 26) / 2 =
                // 23, so 3 below the box. When the content is the shorter one, qMax keeps the
                // box's own height.
                const qreal drawn = qMax(text->height(),
                    (text->height() + text->property("contentHeight").toReal()) / 2);
                QVERIFY2(top + drawn <= c->height() + 0.5,
                    qPrintable(text->property("text").toString()));
            }
            // The card, lifted while active, lies inside the strip's band.
            const QRectF inStrip = c->mapRectToItem(strip, QRectF(0, 0, c->width(), c->height()));
            // The card is at rest here, so the lift is subtracted by hand to find where its top
            // edge would be while active.
            QVERIFY2(inStrip.top() - PosterCardMetrics::lift() >= 0, "no room for the lift");
            QVERIFY2(inStrip.bottom() <= strip->height() + 1e-6,
                qPrintable(QStringLiteral("card ends at %1, band at %2")
                               .arg(inStrip.bottom())
                               .arg(strip->height())));
        }
        // The checks above would also accept a band that is too tall; this one ties it to the
        // exact height from the metrics.
        QCOMPARE(strip->height(), PosterCardMetrics::bandHeight(itemWidth));
        QVERIFY(row->height() >= strip->y() + strip->height());
    }

    void gridSkeletonFollowsItsArea()
    {
        // Narrower than the window on purpose (a TV page beside its rail): tiles are sized from
        // the area the skeleton fills, as the result grid's are, so none runs under the rail.
        QQuickItem *grid = make(
            "GridSkeleton { width: 600; height: 700; columns: 3; sidePadding: 16; rows: 2 }");
        QVERIFY(grid);
        polishTree(grid);
        const QList<QQuickItem *> grids
            = findAll(grid, [](QQuickItem *i) { return i->inherits("QQuickGrid"); });
        QCOMPARE(grids.size(), 1);
        const QList<QQuickItem *> cells = laidOut(grids.first());
        QCOMPARE(cells.size(), 6);
        // Two insets of 16 and two gaps of 12 come off the 600, leaving 544 for three tiles, about
        // 181.33 each. Sizing from the window, which is 1000 wide, would give a different number.
        const qreal w = (600.0 - 32 - 24) / 3;
        for (QQuickItem *cell : cells) {
            const QList<QQuickItem *> boxes = laidOut(cell);
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(boxes[0]->width(), w);
            QCOMPARE(boxes[1]->width(), 110.0);
            // The cell's height comes from its width by a ratio of 0.62, here about 292.47, and
            // holds the tile and the line under it.
            QCOMPARE(cell->height(), w / 0.62);
        }
        QVERIFY(qAbs(w - 181.33) < 0.005);
        // Three columns 12 apart fill exactly the area between the insets.
        const QRectF last
            = cells[2]->mapRectToItem(m_window->contentItem(), QRectF(0, 0, cells[2]->width(), 1));
        const QRectF firstCell
            = cells[0]->mapRectToItem(m_window->contentItem(), QRectF(0, 0, cells[0]->width(), 1));
        // In a mirrored grid the first cell lies at the right, so the outer edges are picked with
        // qMax and qMin and not by index. Three tiles and two gaps make 544 + 24 = 568, the same
        // as 600 - 32.
        QCOMPARE(qMax(last.right(), firstCell.right()) - qMin(last.left(), firstCell.left()),
            600.0 - 32);
    }

    void gridSkeletonCellCount_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("5x3") << 5 << 3;
        QTest::newRow("4x2") << 4 << 2;
    }
    void gridSkeletonCellCount()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QQuickItem *grid = make("GridSkeleton { width: 1000; height: 700 }",
            { { QStringLiteral("columns"), columns }, { QStringLiteral("rows"), rows } });
        QVERIFY(grid);
        const QList<QQuickItem *> grids
            = findAll(grid, [](QQuickItem *i) { return i->inherits("QQuickGrid"); });
        QCOMPARE(grids.size(), 1);
        // The expected counts are 15 and 8, without the Repeater, which laidOut() leaves out.
        QCOMPARE(laidOut(grids.first()).size(), columns * rows);
    }

    void homeSkeleton_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<qreal>("banner");
        QTest::newRow("desktop") << false << 220.0;
        QTest::newRow("tv") << true << 400.0;
    }
    void homeSkeleton()
    {
        QFETCH(bool, tv);
        QFETCH(qreal, banner);
        QQuickItem *home = make("HomeSkeleton { width: 1000; height: 1400; itemWidth: 168 }",
            { { QStringLiteral("tv"), tv } });
        QVERIFY(home);
        polishTree(home);
        // The skeleton's first child holds the lines from top to bottom, and the indexes below
        // rely on that order.
        const QList<QQuickItem *> lines = laidOut(home->childItems().first());
        // Header, banner, announcement bar, two rows.
        QCOMPARE(lines.size(), 5);
        QVERIFY(isQmlType(lines[1], "ShimmerBox"));
        QCOMPARE(lines[1]->height(), banner);
        // The side inset is 34 on a TV and 16 elsewhere, which leaves a banner 932 or 968 wide.
        QCOMPARE(lines[1]->width(), 1000.0 - 2 * (tv ? 34 : 16));

        for (QQuickItem *rowLine : { lines[3], lines[4] }) {
            const QList<QQuickItem *> parts = laidOut(rowLine);
            QCOMPARE(parts.size(), 2);
            QQuickItem *band = parts[1];
            // The poster's 245.28 plus 34 for what lies around it. The literal 279.28 on the next
            // line checks the sum itself, so a changed factor cannot slip through on both sides.
            QCOMPARE(band->height(), 168 * 1.46 + 34);
            QVERIFY(qAbs(band->height() - 279.28) < 1e-9);
            const QList<QQuickItem *> cardsInBand = laidOut(band->childItems().first());
            QCOMPARE(cardsInBand.size(), 6);
            const QList<QQuickItem *> boxes = laidOut(cardsInBand.first());
            QCOMPARE(boxes.size(), 2);
            QCOMPARE(boxes[0]->width(), 168.0);
            QCOMPARE(boxes[0]->height(), 1.46 * 168);
            // The text line under the poster is 70% of the card's width, 117.6 here.
            QCOMPARE(boxes[1]->width(), 0.7 * 168);
        }
    }

    void detailSkeletonChips()
    {
        // Both variants are made in one function and stay in the window together, so the search
        // for the flow starts from each skeleton and not from the window.
        for (bool tv : { false, true }) {
            QQuickItem *detail = make(
                "DetailSkeleton { width: 1000; height: 900 }", { { QStringLiteral("tv"), tv } });
            QVERIFY(detail);
            const QList<QQuickItem *> flows
                = findAll(detail, [](QQuickItem *i) { return i->inherits("QQuickFlow"); });
            QCOMPARE(flows.size(), 1);
            const QList<QQuickItem *> chips = laidOut(flows.first());
            QCOMPARE(chips.size(), 10);
            for (QQuickItem *chip : chips) {
                QVERIFY(isQmlType(chip, "ShimmerBox"));
                QCOMPARE(chip->width(), tv ? 62.0 : 50.0);
                QCOMPARE(chip->height(), tv ? 46.0 : 38.0);
            }
        }
    }

    void errorViewRetriesOnEveryClick()
    {
        QQuickItem *view = make("ErrorView { anchors.fill: parent }");
        QVERIFY(view);
        const QList<QQuickItem *> buttons
            = findAll(view, [](QQuickItem *i) { return i->inherits("QQuickAbstractButton"); });
        QCOMPARE(buttons.size(), 1);
        QQuickItem *retry = buttons.first();

        // This is what a screen reader gets to see: the button needs a name and a role of its own,
        // whatever it draws.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(retry);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("قايتا سىناش"));
        QCOMPARE(accessible->role(), QAccessible::Button);

        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        polishTree(view);
        // `retry` is looked up by its signature at run time, because a signal declared in QML has
        // no C++ member to point to.
        QSignalSpy spy(view, SIGNAL(retry()));
        // Mouse events are sent in window coordinates, so the centre is mapped to the scene, and
        // only after the polish step has settled the button's place.
        const QPoint centre
            = retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
        QCOMPARE(spy.count(), 1);
        // A second click at the same point shows that the button stays usable after the first and
        // does not work just once.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
        QCOMPARE(spy.count(), 2);
        m_window->hide();
    }

    // A click or a tap presses a button without leaving the white focused look on it; Tab still
    // reaches it, so the keyboard and a remote can.
    void buttonsTakeFocusFromTabNotFromClicks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << QByteArray("AppButton { width: 80; height: 40; text: \"a\" }");
        QTest::newRow("circle") << QByteArray("CircleButton { glyph: \"close\"; label: \"b\" }");
        QTest::newRow("episode chip") << QByteArray("EpisodeButton { number: 3 }");
        // The card is given no movie here, so it also has to take clicks and focus without one.
        QTest::newRow("poster card") << QByteArray("PosterCard { width: 120 }");
    }

    void buttonsTakeFocusFromTabNotFromClicks()
    {
        QFETCH(QByteArray, body);
        QQuickItem *button = make(body);
        QVERIFY(button);
        button->setPosition({ 20, 20 });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Active focus depends on the window being active. In an inactive window the check after
        // the click could pass for the wrong reason, and the Tab key might not reach the button.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        polishTree(button);
        QSignalSpy clicked(button, SIGNAL(clicked()));

        const QPoint centre
            = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre);
        // Shows that the click really landed on the button. Without this, a click that missed
        // would also leave it unfocused.
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!button->hasActiveFocus());

        // Nothing has focus at this point, so Tab moves to the first item that accepts it. That
        // has to be this button, which is why each row runs with only its own view made.
        QTest::keyClick(m_window, Qt::Key_Tab);
        QVERIFY(button->hasActiveFocus());
        m_window->hide();
    }
};

// The views need a GUI application for their window, fonts and input events, so the guiless main
// is not enough here.
QTEST_MAIN(TestViews)
#include "test_views.moc"
