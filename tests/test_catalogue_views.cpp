// The browse, search and mine pages built from their QML against a service on 127.0.0.1 and the
// real store, checked through the items they make: the grids' columns follow the window, every
// card fits the cell or row that holds it, a next page leaves the cards on screen in place, and
// every control a viewer can reach carries a name.
#include "AppTestSupport.h"
#include "features/browse/BrowseController.h"
#include "features/mine/MineController.h"
#include "features/search/SearchController.h"
#include "platform/device/AppPlatform.h"
#include "widgets/PosterCardMetrics.h"
#include "widgets/RecordValues.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace stubs;
using namespace Qt::StringLiterals;

namespace {

QString valueOf(const SeenRequest &request, const QString &key)
{
    for (const auto &[k, v] : request.query) {
        if (k == key)
            return v;
    }
    return {};
}

// A listing of `total` titles with long Uyghur names and a year · type line, the tallest card,
// and posters at "<pictures>/p/<id>.jpg" (which answer 404).
QByteArray pageBody(int page, int size, int total, const QString &pictures)
{
    QByteArray items;
    const int pages = std::max(1, (total + size - 1) / size);
    const int count = std::max(0, std::min(size, total - (page - 1) * size));
    for (int i = 0; i < count; ++i) {
        const QByteArray id = QByteArray::number((page - 1) * size + i + 1);
        items += QByteArray(i ? "," : "") + R"({"id":")" + id
            + R"(","name":"ئۇزۇن بىر فىلىمنىڭ ئىسمى )" + id
            + R"(","yilName":"2021","turiName":"تارىخىي","score":7.5,"kisimLength":12)"
            + R"(,"img":")" + pictures.toUtf8() + "/p/" + id + R"(.jpg"})";
    }
    return R"({"items":[)" + items + R"(],"page":)" + QByteArray::number(page) + R"(,"pages":)"
        + QByteArray::number(pages) + R"(,"total":)" + QByteArray::number(total) + "}";
}

const QByteArray kFilters = R"({"ok":1,"turi":[{"id":1,"name":"كىنو"},{"id":2,"name":"تىياتىر"}],)"
                            R"("yil":[{"id":"2020","name":"2020"}]})";

// Shown on screen: visible itself and through every ancestor.
bool shown(QQuickItem *item)
{
    for (QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible())
            return false;
    }
    return true;
}

QList<QQuickItem *> shownCards(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *card : ofType(root, "PosterCard")) {
        if (shown(card))
            out << card;
    }
    return out;
}

} // namespace

class TestCatalogueViews : public QObject {
    Q_OBJECT

    std::unique_ptr<ApiRig> m_rig;
    std::unique_ptr<ViewWindow> m_views;
    int m_total = 60;

    // A page of the application, placed in the mirrored layout the application uses, in a window
    // of the given width.
    QQuickItem *page(const char *path, qreal windowWidth)
    {
        m_views->window->resize(int(windowWidth), 800);
        QQmlComponent component(m_views->engine.get(),
            QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/") + QLatin1String(path)));
        QQuickItem *item = m_views->adopt(component);
        if (item)
            item->setSize(QSizeF(windowWidth, 800));
        return item;
    }

    QQuickItem *grid(QQuickItem *page)
    {
        const QList<QQuickItem *> grids = ofType(page, "PosterGrid");
        return grids.size() == 1 ? grids.first() : nullptr;
    }

    struct Browse {
        QQuickItem *page = nullptr;
        QQuickItem *grid = nullptr;
        BrowseController *controller = nullptr;
    };
    // The browse page 1280 wide with its first cards shown; all null when it never got there.
    Browse openBrowse()
    {
        Browse b;
        b.page = page("browse/BrowsePage.qml", 1280);
        if (!b.page)
            return {};
        b.grid = grid(b.page);
        b.controller = b.page->findChild<BrowseController *>();
        if (!b.grid || !b.controller
            || !QTest::qWaitFor([&] { return showsCards(b.grid); }, kWaitMs))
            return {};
        return b;
    }

    // Shown with cells in it (a grid may stay shown for its header while it has no cells).
    static bool showsCards(const QQuickItem *grid)
    {
        return grid->isVisible() && grid->property("count").toInt() > 0;
    }

    // The card sits inside its cell with room above for its lift, and ends before the row gap.
    static void checkCardFitsCell(QQuickItem *card, QQuickItem *grid)
    {
        QQuickItem *cell = card->parentItem();
        const qreal rowSpacing = grid->property("rowSpacing").toReal();
        QCOMPARE(card->height(), PosterCardMetrics::height(card->width()));
        QCOMPARE(cell->height(), grid->property("cellHeight").toReal());
        QVERIFY2(card->y() - PosterCardMetrics::lift() >= 0, "no room for the lift");
        QVERIFY2(card->y() + card->height() <= cell->height() - rowSpacing + 1e-6,
            qPrintable(u"card ends at %1, cell at %2"_s.arg(card->y() + card->height())
                           .arg(cell->height() - rowSpacing)));
    }

    // Every control that takes the focus or a click is named for a screen reader.
    static void checkEveryControlNamed(QQuickItem *root)
    {
        const QList<QQuickItem *> controls = findAll(root, [](QQuickItem *i) {
            return shown(i)
                && (i->inherits("QQuickAbstractButton") || i->inherits("QQuickTextInput")
                    || (i->activeFocusOnTab() && !i->inherits("QQuickFlickable")));
        });
        QVERIFY(!controls.isEmpty());
        for (QQuickItem *control : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(accessible, control->metaObject()->className());
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                control->metaObject()->className());
        }
    }

private slots:
    void initTestCase()
    {
        QCoro::waitFor(AppPlatform::resolve());
        QCOMPARE(int(AppPlatform::kind()), int(DeviceKind::Desktop));
        QVERIFY(openEmptyStore());

        m_rig = std::make_unique<ApiRig>();
        ServiceStub &service = m_rig->service;
        service.answer(u"/api/movies/filters"_s, kFilters);
        service.answer(u"/api/mix/tfilters"_s, R"({"groups":[]})");
        service.route = [this](const SeenRequest &r) -> std::optional<ServiceStub::Answer> {
            if (r.path != u"/api/mix/movies"_s)
                return std::nullopt;
            const int size = valueOf(r, u"size"_s).toInt();
            const int page = valueOf(r, u"page"_s).toInt();
            // A search for "none" finds nothing.
            const int total = valueOf(r, u"q"_s) == u"none" ? 0 : m_total;
            return ServiceStub::Answer { 200, pageBody(page, size, total, m_rig->service.origin()),
                {} };
        };

        m_views = std::make_unique<ViewWindow>();
        QVERIFY(m_views->ok());
    }

    void cleanup()
    {
        m_views->clear();
        m_total = 60;
    }

    void cleanupTestCase()
    {
        m_views.reset();
        m_rig.reset();
    }

    // The grid's own column count (how many cells fit its width) follows the whole window's
    // width, the cards are as wide as the controller says, and the first row spans exactly the
    // width between the side insets, starting at the right.
    void gridColumnsFollowTheWindow_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qreal>("windowWidth");
        QTest::addColumn<int>("columns");
        const QString browse = u"browse/BrowsePage.qml"_s;
        const QString search = u"search/SearchPage.qml"_s;
        QTest::newRow("browse 1401") << browse << 1401.0 << 7;
        QTest::newRow("browse 1400") << browse << 1400.0 << 5;
        QTest::newRow("browse 1051") << browse << 1051.0 << 5;
        QTest::newRow("browse 1050") << browse << 1050.0 << 4;
        QTest::newRow("browse 721") << browse << 721.0 << 4;
        QTest::newRow("browse 720") << browse << 720.0 << 3;
        QTest::newRow("search 1001") << search << 1001.0 << 5;
        QTest::newRow("search 1000") << search << 1000.0 << 4;
        QTest::newRow("search 721") << search << 721.0 << 4;
        QTest::newRow("search 720") << search << 720.0 << 3;
    }
    void gridColumnsFollowTheWindow()
    {
        QFETCH(QString, path);
        QFETCH(qreal, windowWidth);
        QFETCH(int, columns);
        QQuickItem *p = page(path.toLatin1().constData(), windowWidth);
        QVERIFY(p);
        QQuickItem *g = grid(p);
        QVERIFY(g);
        if (auto *search = p->findChild<SearchController *>())
            search->pickRecent(u"ئالما"_s);
        QVERIFY(QTest::qWaitFor([&] { return showsCards(g); }, kWaitMs));
        polishTree(p);

        QCOMPARE(g->width(), windowWidth);
        const qreal cellWidth = g->property("cellWidth").toReal();
        QCOMPARE(int(g->width() / cellWidth + 1e-6), columns);
        const qreal cardWidth = g->property("cardWidth").toReal();
        const qreal expected = (windowWidth - 2 * 16 - (columns - 1) * 11) / columns;
        QVERIFY2(qAbs(cardWidth - expected) < 1e-6, qPrintable(QString::number(cardWidth)));

        // The first row, from the start (right) edge: `columns` cards 11 apart between the insets.
        QList<QRectF> firstRow;
        for (QQuickItem *card : shownCards(g)) {
            QCOMPARE(card->width(), cardWidth);
            const QRectF r = card->mapRectToItem(p, QRectF(0, 0, card->width(), card->height()));
            if (card->parentItem()->property("index").toInt() < columns)
                firstRow << r;
        }
        QCOMPARE(firstRow.size(), columns);
        std::sort(firstRow.begin(), firstRow.end(),
            [](const QRectF &a, const QRectF &b) { return a.left() > b.left(); });
        QVERIFY(qAbs(firstRow.first().right() - (windowWidth - 16)) < 1e-6);
        QVERIFY(qAbs(firstRow.last().left() - 16) < 1e-6);
        for (int i = 1; i < firstRow.size(); ++i)
            QVERIFY(qAbs(firstRow[i - 1].left() - firstRow[i].right() - 11) < 1e-6);
    }

    // The tile ratio alone would cut the card's text lines off: each cell holds the whole card
    // and its lift, and the row gap stays free.
    void cardFitsItsGridCell_data()
    {
        QTest::addColumn<qreal>("windowWidth");
        QTest::newRow("720") << 720.0;
        QTest::newRow("1280") << 1280.0;
        QTest::newRow("1401") << 1401.0;
        QTest::newRow("1920") << 1920.0;
    }
    void cardFitsItsGridCell()
    {
        QFETCH(qreal, windowWidth);
        QQuickItem *p = page("browse/BrowsePage.qml", windowWidth);
        QVERIFY(p);
        QQuickItem *g = grid(p);
        QVERIFY(g);
        QVERIFY(QTest::qWaitFor([&] { return showsCards(g); }, kWaitMs));
        polishTree(p);
        const QList<QQuickItem *> cards = shownCards(g);
        QVERIFY(!cards.isEmpty());
        for (QQuickItem *card : cards) {
            checkCardFitsCell(card, g);
            for (QQuickItem *text :
                findAll(card, [](QQuickItem *i) { return i->inherits("QQuickText"); })) {
                if (!shown(text))
                    continue;
                const qreal bottom = text->mapToItem(card, QPointF(0, text->height())).y();
                QVERIFY2(
                    bottom <= card->height() + 0.5, qPrintable(text->property("text").toString()));
            }
        }
        // Never shorter than the tile ratio asks.
        const qreal cardWidth = g->property("cardWidth").toReal();
        QVERIFY(g->property("cellHeight").toReal() - 16 >= cardWidth / 0.62 - 1e-6);
    }

    // A 720-pixel window leaves the page 658 high under the desktop's top bar. The filters
    // scroll away with the cards: with the first row whole at the top, the next row shows too.
    void shortWindowShowsMoreThanARow()
    {
        QQuickItem *p = page("browse/BrowsePage.qml", 1280);
        QVERIFY(p);
        p->setHeight(658);
        QQuickItem *g = grid(p);
        QVERIFY(g);
        QVERIFY(QTest::qWaitFor([&] { return showsCards(g); }, kWaitMs));
        polishTree(p);
        const int columns = int(g->width() / g->property("cellWidth").toReal() + 1e-6);
        QQuickItem *chip = ofType(p, "ChoiceChip").value(0);
        QVERIFY(chip);
        QVERIFY(shown(chip));

        QQuickItem *firstCell = nullptr;
        for (QQuickItem *card : shownCards(g)) {
            if (card->parentItem()->property("index").toInt() == 0)
                firstCell = card->parentItem();
        }
        QVERIFY(firstCell);
        g->setProperty("contentY", firstCell->y());
        polishTree(p);
        const QRectF view = g->mapRectToScene(QRectF(0, 0, g->width(), g->height()));
        bool nextRowShows = false;
        for (QQuickItem *card : shownCards(g)) {
            const int index = card->parentItem()->property("index").toInt();
            const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            if (index < columns)
                QVERIFY2(view.contains(r), qPrintable(QString::number(index)));
            else if (index < 2 * columns && r.intersected(view).height() > card->height() / 4)
                nextRowShows = true;
        }
        QVERIFY(nextRowShows);
        const QRectF chipRect = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
        QVERIFY(chipRect.bottom() <= view.top());
    }

    // A next page adds cells after the last: the cards already made are the same items, with the
    // same titles, and nothing above moves.
    void nextPageKeepsTheCardsOnScreen()
    {
        const auto [p, g, browse] = openBrowse();
        QVERIFY2(p, "the browse page showed no cards");
        polishTree(p);
        QCOMPARE(browse->items()->count(), 24);

        struct Seen {
            QPointer<QQuickItem> card;
            QString id;
            QPointF at;
        };
        QList<Seen> before;
        for (QQuickItem *card : shownCards(g))
            before.append({ card, card->property("movie").value<MovieValue>().id(),
                card->mapToItem(g, QPointF(0, 0)) });
        QVERIFY(!before.isEmpty());
        // A remote's focus on the last card stays there.
        QPointer<QQuickItem> focused = before.last().card;
        focused->forceActiveFocus();
        QVERIFY(focused->hasActiveFocus());

        // What the grid's scrolling asks for near its end.
        browse->scrolled(g->property("contentHeight").toReal(), 0);
        QVERIFY(browse->loadingMore());
        QVERIFY(QTest::qWaitFor([&] { return browse->items()->count() == 48; }, kWaitMs));
        polishTree(p);
        for (const Seen &s : before) {
            QVERIFY2(s.card, "a card on screen was made anew");
            QCOMPARE(s.card->property("movie").value<MovieValue>().id(), s.id);
            QCOMPARE(s.card->mapToItem(g, QPointF(0, 0)), s.at);
        }
        QVERIFY(focused);
        QVERIFY2(focused->hasActiveFocus(),
            qPrintable(QDebug::toString(g->window()->activeFocusItem())));
    }

    // A cell asks for its poster only once it has stayed a moment: a scroll through the whole
    // grid, a screen at a time with no pause, asks for none of the cells that went by; where the
    // grid stops, the posters are asked for.
    void fastScrollAsksOnlyForWhereItStops()
    {
        m_total = 72;
        const auto [p, g, browse] = openBrowse();
        QVERIFY2(p, "the browse page showed no cards");
        for (int more = 0; more < 2; ++more) {
            browse->scrolled(g->property("contentHeight").toReal(), 0);
            QVERIFY(QTest::qWaitFor([&] { return !browse->loadingMore(); }, kWaitMs));
        }
        QCOMPARE(browse->items()->count(), 72);
        polishTree(p);
        const auto asked = [&] {
            QSet<QString> ids;
            for (const SeenRequest &r : m_rig->service.seen) {
                if (r.path.startsWith(u"/p/"_s))
                    ids.insert(r.path.mid(3).chopped(4));
            }
            return ids;
        };
        // The first screen settles and asks for its posters.
        QVERIFY(QTest::qWaitFor([&] { return !asked().isEmpty(); }, kWaitMs));
        QTest::qWait(300);

        m_rig->service.seen.clear();
        const qreal end = g->property("contentHeight").toReal() - g->height();
        for (qreal y = g->property("contentY").toReal(); y < end;) {
            y = std::min(end, y + g->height());
            g->setProperty("contentY", y);
            polishTree(p);
        }
        QTest::qWait(400);
        const QSet<QString> askedAfter = asked();
        QSet<QString> near;
        for (QQuickItem *card : ofType(g, "PosterCard")) {
            if (card->isVisible() && card->parentItem()->isVisible())
                near.insert(card->property("movie").value<MovieValue>().id());
        }
        QVERIFY(!askedAfter.isEmpty());
        QVERIFY2(near.contains(askedAfter),
            qPrintable(QStringList(askedAfter.begin(), askedAfter.end()).join(u' ')));
    }

    // A new listing (another filter, or a pull) starts at its top, not where the old one was
    // left.
    void newListingStartsAtTheTop()
    {
        const auto [p, g, browse] = openBrowse();
        QVERIFY2(p, "the browse page showed no cards");
        polishTree(p);
        const qreal top = g->property("originY").toReal() - g->property("topMargin").toReal();
        g->setProperty("contentY", 1200);
        QVERIFY(QTest::qWaitFor([&] { return !browse->loadingMore(); }, kWaitMs));
        QCOMPARE(g->property("contentY").toReal(), 1200.0);

        browse->choose(u"turi"_s, u"2"_s);
        QVERIFY(QTest::qWaitFor([&] { return showsCards(g); }, kWaitMs));
        polishTree(p);
        QCOMPARE(g->property("contentY").toReal(), top);

        g->setProperty("contentY", 900);
        browse->refresh();
        QVERIFY(QTest::qWaitFor([&] { return !browse->loading() && showsCards(g); }, kWaitMs));
        polishTree(p);
        QCOMPARE(g->property("contentY").toReal(), top);
    }

    void searchShowsNothingFoundWithTheQuery()
    {
        QQuickItem *p = page("search/SearchPage.qml", 1280);
        QVERIFY(p);
        auto *search = p->findChild<SearchController *>();
        QVERIFY(search);
        search->pickRecent(u"none"_s);
        QVERIFY(QTest::qWaitFor([&] { return !search->loading(); }, kWaitMs));
        const QList<QQuickItem *> empty = ofType(p, "EmptyView");
        QCOMPARE(empty.size(), 1);
        QVERIFY(shown(empty.first()));
        // Read right to left even though the query is Latin.
        const QString message = empty.first()->property("message").toString();
        QCOMPARE(message, QChar(0x200F) + u"«none» ئۈچۈن نەتىجە تېپىلمىدى"_s);
        QVERIFY(!shown(grid(p)));
    }

    // The rows of the mine screen are as tall as the card with its lift, not just the written
    // row height, which is shorter than a card with both text lines.
    void mineRowsHoldTheirCards()
    {
        Store &store = Store::instance();
        auto m = std::make_shared<Movie>();
        m->id = freshId();
        m->name = u"ئۇزۇن بىر فىلىمنىڭ ئىسمى"_s;
        m->yilName = u"2021"_s;
        m->turiName = u"تارىخىي"_s;
        QVERIFY(run(asValue(store.toggleFavorite(*m))).ok());
        QVERIFY(run(asValue(store.touchHistory(*m))).ok());

        QQuickItem *p = page("mine/MinePage.qml", 1280);
        QVERIFY(p);
        auto *mine = p->findChild<MineController *>();
        QVERIFY(mine);
        QVERIFY(QTest::qWaitFor([&] { return mine->ready(); }, kWaitMs));
        polishTree(p);
        const QList<QQuickItem *> rows = ofType(p, "MineRow");
        QCOMPARE(rows.size(), 2);
        for (QQuickItem *row : rows) {
            QVERIFY(shown(row));
            const QList<QQuickItem *> cards = shownCards(row);
            QCOMPARE(cards.size(), 1);
            QQuickItem *card = cards.first();
            QCOMPARE(card->width(), 108.0);
            const QRectF r = card->mapRectToItem(row, QRectF(0, 0, card->width(), card->height()));
            QVERIFY(r.top() - PosterCardMetrics::lift() >= 0);
            QVERIFY2(r.bottom() <= row->height() + 1e-6,
                qPrintable(u"card ends at %1, row at %2"_s.arg(r.bottom()).arg(row->height())));
        }
        QVERIFY(!ofType(p, "MineHint").isEmpty());
        for (QQuickItem *hint : ofType(p, "MineHint"))
            QVERIFY(!shown(hint));
        QVERIFY(store.isFavorite(m->id));
        QVERIFY(run(asValue(store.toggleFavorite(*m))).ok());
    }

    // The shell builds its tabs hidden: the catalogue tab loads its first page all the same but
    // makes its cards only when first shown, and keeps them when hidden again.
    void hiddenBrowseMakesCardsWhenFirstShown()
    {
        m_views->window->resize(1280, 800);
        QQmlComponent component(m_views->engine.get(),
            QUrl(QStringLiteral("qrc:/qt/qml/Velmo/features/browse/BrowsePage.qml")));
        QQuickItem *p = m_views->adopt(component, { { u"visible"_s, false } });
        QVERIFY(p);
        p->setSize(QSizeF(1280, 800));
        auto *browse = p->findChild<BrowseController *>();
        QVERIFY(browse);
        QQuickItem *g = grid(p);
        QVERIFY(g);
        QVERIFY(QTest::qWaitFor([&] { return browse->total() > 0; }, kWaitMs));
        polishTree(p);
        QCOMPARE(g->property("count").toInt(), 0);

        p->setVisible(true);
        QVERIFY(QTest::qWaitFor([&] { return showsCards(g); }, kWaitMs));
        const int made = g->property("count").toInt();

        const QList<QQuickItem *> cards = shownCards(g);
        QVERIFY(!cards.isEmpty());

        p->setVisible(false);
        polishTree(p);
        QCOMPARE(g->property("count").toInt(), made);
        // A hidden tab keeps its cards' posters.
        for (QQuickItem *card : cards)
            QVERIFY(card->property("pictureWanted").toBool());
        p->setVisible(true);
        QVERIFY(showsCards(g));
    }

    // Whatever changed in the store while the page was covered (a detail page over it) or
    // hidden (another tab) shows once it is shown again.
    void mineReadsAgainWhenShown()
    {
        Store &store = Store::instance();
        QQuickItem *p = page("mine/MinePage.qml", 1280);
        QVERIFY(p);
        auto *mine = p->findChild<MineController *>();
        QVERIFY(mine);
        QVERIFY(QTest::qWaitFor([&] { return mine->ready(); }, kWaitMs));
        const int favorites = mine->favorites()->count();

        p->setVisible(false);
        auto m = std::make_shared<Movie>();
        m->id = freshId();
        m->name = u"n"_s;
        QVERIFY(run(asValue(store.toggleFavorite(*m))).ok());
        QVERIFY(run(asValue(store.touchHistory(*m))).ok());
        QCOMPARE(mine->favorites()->count(), favorites);

        p->setVisible(true);
        QCOMPARE(mine->favorites()->count(), favorites + 1);
        QCOMPARE(mine->favorites()->movies().first()->id, m->id);
        QCOMPARE(mine->history()->movies().first()->id, m->id);
        QVERIFY(run(asValue(store.toggleFavorite(*m))).ok());
    }

    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("browse") << u"browse/BrowsePage.qml"_s;
        QTest::newRow("search idle") << u"search/SearchPage.qml"_s;
        QTest::newRow("search results") << u"search/SearchPage.qml"_s;
        QTest::newRow("mine") << u"mine/MinePage.qml"_s;
    }
    void everyControlIsNamed()
    {
        QFETCH(QString, path);
        // A recent search to show as a chip.
        run(asValue(Store::instance().pushSearch(u"ئالما"_s)));
        QQuickItem *p = page(path.toLatin1().constData(), 1280);
        QVERIFY(p);
        if (auto *browse = p->findChild<BrowseController *>()) {
            QVERIFY(QTest::qWaitFor([&] { return !browse->loading(); }, kWaitMs));
            // The clear chip shows with a filter chosen.
            browse->choose(u"turi"_s, u"1"_s);
            QVERIFY(QTest::qWaitFor([&] { return !browse->loading(); }, kWaitMs));
        }
        if (auto *search = p->findChild<SearchController *>()) {
            if (QByteArray(QTest::currentDataTag()) == "search results") {
                search->pickRecent(u"ئالما"_s);
                QVERIFY(QTest::qWaitFor([&] { return !search->loading(); }, kWaitMs));
                QCOMPARE(search->body(), SearchController::Results);
            } else {
                QCOMPARE(search->body(), SearchController::Idle);
            }
        }
        if (auto *mine = p->findChild<MineController *>())
            QVERIFY(QTest::qWaitFor([&] { return mine->ready(); }, kWaitMs));
        polishTree(p);
        checkEveryControlNamed(p);
    }
};

QTEST_MAIN(TestCatalogueViews)
#include "test_catalogue_views.moc"
