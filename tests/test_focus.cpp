// Keyboard focus movement on small item trees made for these tests: arrow keys by what is on
// screen in a right-to-left layout, Tab in reading order, scrolling the focused control into
// view, the focus kept on a shown control when its own goes away, and the TV rail handing the
// focus to the screen shown.
#include "platform/focus/FocusNavigator.h"
#include "shells/tv_shell/TvShellController.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace velmo;

namespace {

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

QRectF sceneBox(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// All of the item lies inside the window and inside every clipping or scrolling ancestor.
bool wholeOnScreen(const QQuickItem *item)
{
    QRectF bounds(QPointF(0, 0), item->window()->size());
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() || p->inherits("QQuickFlickable"))
            bounds = bounds.intersected(sceneBox(p));
    }
    return item->isVisible() && bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneBox(item));
}

int keyOf(QChar c)
{
    switch (c.unicode()) {
    case 'L':
        return Qt::Key_Left;
    case 'R':
        return Qt::Key_Right;
    case 'U':
        return Qt::Key_Up;
    case 'D':
        return Qt::Key_Down;
    }
    return 0;
}

} // namespace

class TestFocus : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;

    QQuickItem *load(const char *fixture)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_view->setSource(QUrl::fromLocalFile(QStringLiteral(FOCUS_FIXTURES "/") + fixture));
        if (m_view->status() != QQuickView::Ready)
            qWarning() << m_view->errors();
        m_view->show();
        m_view->requestActivate();
        if (!QTest::qWaitForWindowActive(m_view.get()))
            return nullptr;
        FocusNavigator *navigator = FocusNavigator::attach(m_view.get());
        navigator->setScrollDuration(0);
        navigator->setSettleDelay(0);
        return m_view->rootObject();
    }

    QQuickItem *item(const QString &name) const { return findItem(m_view->rootObject(), name); }

    QString focused() const
    {
        QQuickItem *focus = m_view->activeFocusItem();
        return focus ? focus->objectName() : QString();
    }

    void focusOn(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, qPrintable(name));
        target->forceActiveFocus();
        QCOMPARE(focused(), name);
        // The navigator notes focus changes made elsewhere once the event loop turns.
        QCoreApplication::processEvents();
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_view.get(), Qt::Key(key), modifiers);
    }

    // Delivers the key at once, with no turn of the event loop after it.
    void pressNow(int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_view.get(), &up);
    }

    // Lets two frames be drawn, and whatever waited for them run.
    void drawFrames()
    {
        QSignalSpy frames(m_view.get(), &QQuickWindow::frameSwapped);
        for (int i = 1; i <= 2; ++i) {
            m_view->update();
            QTRY_VERIFY(frames.count() >= i);
            QCoreApplication::processEvents();
        }
    }

    TvShellController *tvController() const
    {
        QQuickItem *frame = m_view->rootObject()->property("frame").value<QQuickItem *>();
        return frame ? frame->property("controller").value<TvShellController *>() : nullptr;
    }

    // After each key of `keys` (letters L R U D) the focus is on the next name of `expected` and
    // all of that control is on screen.
    void walk(const QString &keys, const QStringList &expected)
    {
        QCOMPARE(keys.size(), expected.size());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            press(keyOf(keys[i]));
            const QString context = QStringLiteral("key %1 (%2)").arg(i).arg(keys[i]);
            QVERIFY2(focused() == expected[i],
                qPrintable(context + ": on " + focused() + ", expected " + expected[i]));
            QVERIFY2(
                wholeOnScreen(m_view->activeFocusItem()), qPrintable(context + " " + focused()));
        }
    }

private slots:
    void cleanup() { m_view.reset(); }

    void arrowsOverRailAndGrid_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");

        // The rail is at the right edge; the grid's first cell is at its right, next to the rail.
        QTest::newRow("up and down the rail, stopping at its end")
            << "rail1"
            << "UUDDDU" << QStringList { "rail0", "rail0", "rail1", "rail2", "rail3", "rail2" };
        QTest::newRow("left into the grid's row beside it, along the row, back")
            << "rail1"
            << "LLLLLR" << QStringList { "cell4", "cell5", "cell6", "cell7", "cell7", "cell6" };
        QTest::newRow("up a column and right out to the rail")
            << "cell5"
            << "URRR" << QStringList { "cell1", "cell0", "rail0", "rail0" };
        QTest::newRow("into the closer row, down past the screen, up to the top")
            << "rail3"
            << "LDDUUUUUUU"
            << QStringList { "cell12", "cell16", "cell20", "cell16", "cell12", "cell8", "cell4",
                   "cell0", "cell0", "cell0" };
    }

    void arrowsOverRailAndGrid()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QVERIFY(load("RailAndGrid.qml"));
        focusOn(start);
        walk(keys, expected);
    }

    // Cells below the screen do not exist until the grid scrolls to them.
    void downAndUpALongGrid()
    {
        QVERIFY(load("RailAndGrid.qml"));
        focusOn(QStringLiteral("cell1"));
        QStringList down, up;
        for (int row = 1; row < 50; ++row)
            down << QStringLiteral("cell%1").arg(1 + 4 * row);
        for (int row = 48; row >= 0; --row)
            up << QStringLiteral("cell%1").arg(1 + 4 * row);
        walk(QString(down.size(), u'D'), down);
        if (QTest::currentTestFailed())
            return;
        walk(QString(up.size(), u'U'), up);
    }

    void alongAStripAndDownAPage()
    {
        QVERIFY(load("Feed.qml"));
        focusOn(QStringLiteral("card0_0"));

        // In the right-to-left layout the next card is on the left.
        QStringList along, back;
        for (int i = 1; i < 20; ++i)
            along << QStringLiteral("card0_%1").arg(i);
        along << QStringLiteral("card0_19");
        for (int i = 18; i >= 0; --i)
            back << QStringLiteral("card0_%1").arg(i);
        walk(QString(along.size(), u'L'), along);
        if (QTest::currentTestFailed())
            return;
        walk(QString(back.size(), u'R'), back);
        if (QTest::currentTestFailed())
            return;

        // Each row arrives whole, with its title.
        for (int row = 1; row < 6; ++row) {
            walk(QStringLiteral("D"), { QStringLiteral("card%1_0").arg(row) });
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(wholeOnScreen(item(QStringLiteral("title%1").arg(row))),
                qPrintable(QString::number(row)));
        }
        walk(QStringLiteral("UUUUUU"),
            { "card4_0", "card3_0", "card2_0", "card1_0", "card0_0", "top" });
        QCOMPARE(item(QStringLiteral("feed"))->property("contentY").toDouble(), 0.0);
    }

    void downFromFilterChipsToTheGrid_data()
    {
        QTest::addColumn<int>("along");
        // Group 3 has 6 chips: far along the first strips there is no chip straight under.
        QTest::newRow("first chip") << 0;
        QTest::newRow("a few chips along") << 3;
        QTest::newRow("beyond the end of the lower strips") << 12;
    }

    // Down goes through every group of the clipped panel in turn, each scrolled in, and then
    // into the grid's first row; Up comes back to the last group.
    void downFromFilterChipsToTheGrid()
    {
        QFETCH(int, along);
        QVERIFY(load("ChipsAndGrid.qml"));
        focusOn(QStringLiteral("chip0_0"));
        for (int i = 1; i <= along; ++i)
            walk(QStringLiteral("L"), { QStringLiteral("chip0_%1").arg(i) });
        for (int group = 1; group < 4; ++group) {
            press(Qt::Key_Down);
            QVERIFY2(focused().startsWith(QStringLiteral("chip%1_").arg(group)),
                qPrintable(QStringLiteral("group %1: on %2").arg(group).arg(focused())));
            QVERIFY2(wholeOnScreen(m_view->activeFocusItem()), qPrintable(focused()));
        }
        press(Qt::Key_Down);
        QVERIFY2(focused().startsWith(QLatin1String("card")), qPrintable(focused()));
        QVERIFY2(wholeOnScreen(m_view->activeFocusItem()), qPrintable(focused()));
        const int card = focused().mid(4).toInt();
        QVERIFY2(card < 6, qPrintable(focused()));
        press(Qt::Key_Up);
        QVERIFY2(focused().startsWith(QLatin1String("chip3_")), qPrintable(focused()));
        QVERIFY2(wholeOnScreen(m_view->activeFocusItem()), qPrintable(focused()));
    }

    void focusLeavesAVanishedControl_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("change");
        struct Row {
            const char *name;
            QString target;
            QString change;
        };
        for (const Row &r : {
                 Row { "hidden", "middle", "visible" },
                 Row { "group around it hidden", "group", "visible" },
                 Row { "disabled", "middle", "enabled" },
                 Row { "group around it disabled", "group", "enabled" },
                 Row { "destroyed", "middle", "destroyed" },
             })
            QTest::newRow(r.name) << r.target << r.change;
    }

    // The focus goes to the control nearest to where the vanished one was.
    void focusLeavesAVanishedControl()
    {
        QFETCH(QString, target);
        QFETCH(QString, change);
        QQuickItem *root = load("Vanishing.qml");
        QVERIFY(root);
        focusOn(QStringLiteral("middle"));
        if (change == QLatin1String("destroyed"))
            root->setProperty("middleShown", false);
        else
            item(target)->setProperty(qPrintable(change), false);
        QTRY_COMPARE(focused(), QStringLiteral("near"));
    }

    void focusLeavesAHiddenCardForOneBesideIt_data()
    {
        QTest::addColumn<int>("countAfter");
        QTest::newRow("cell hidden") << 12;
        QTest::newRow("cell hidden, then more titles") << 16;
    }

    // A grid hides the cell of the focused card (as it does putting a cell back in its pool)
    // and, when titles arrive, hands its focus to its current cell, which is no control: the
    // focus goes to a card beside the hidden one all the same.
    void focusLeavesAHiddenCardForOneBesideIt()
    {
        QFETCH(int, countAfter);
        QQuickItem *root = load("GridCurrent.qml");
        QVERIFY(root);
        focusOn(QStringLiteral("card5"));
        root->setProperty("hiddenCell", 5);
        root->setProperty("count", countAfter);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QString now = focused();
        QVERIFY2(now.startsWith(QLatin1String("card")) && now != QLatin1String("card5"),
            qPrintable("on " + now));
    }

    // A screen shown in place of one where no control held the focus yet: the focus is not put
    // on whatever control lies nearest the window's corner, and Tab starts at the first control.
    void tabStartsAtTheFirstControlOfAScreenShownInstead()
    {
        QQuickItem *root = load("Screens.qml");
        QVERIFY(root);
        focusOn(QStringLiteral("screen0"));
        root->setProperty("shown", 1);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(focused() != QLatin1String("corner1"), qPrintable(focused()));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("start1"));
    }

    void focusedLookFollowsKeysOnly_data()
    {
        QTest::addColumn<QString>("input");
        for (const char *input : { "click", "touch", "wheel" })
            QTest::newRow(input) << QString::fromLatin1(input);
    }

    // A control given the focus by the navigator after a pointer was used (its focused control
    // went away) holds the focus without the focused look; the next key brings the look back.
    void focusedLookFollowsKeysOnly()
    {
        QFETCH(QString, input);
        QQuickItem *root = load("KeyLook.qml");
        QVERIFY(root);
        QQuickItem *first = item(QStringLiteral("first"));
        QQuickItem *second = item(QStringLiteral("second"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("first"));
        QVERIFY(first->property("focused").toBool());

        const QPoint empty(600, 400);
        if (input == QLatin1String("click")) {
            QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, empty);
        } else if (input == QLatin1String("touch")) {
            // Registered with the platform for the rest of the run.
            static QPointingDevice *const screen = QTest::createTouchDevice();
            QTest::touchEvent(m_view.get(), screen).press(0, empty);
            QTest::touchEvent(m_view.get(), screen).release(0, empty);
        } else {
            QWheelEvent wheel(empty, m_view->mapToGlobal(empty), QPoint(), QPoint(0, -120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_view.get(), &wheel);
        }
        QCOMPARE(focused(), QStringLiteral("first"));
        QVERIFY(!first->property("focused").toBool());

        first->setVisible(false);
        QTRY_COMPARE(focused(), QStringLiteral("second"));
        QVERIFY(!second->property("focused").toBool());

        press(Qt::Key_Right);
        QCOMPARE(focused(), QStringLiteral("second"));
        QVERIFY(second->property("focused").toBool());
    }

    void focusReturnsToTheOpenerOfAClosedPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("focusOnPage");
        struct Row {
            const char *name;
            QString kind;
            QString focusOnPage;
        };
        for (const Row &r : {
                 Row { "page focuses a control", "control", "inner0" },
                 // The view focuses the page itself; the first arrow key enters it.
                 Row { "page takes no focus", "none", "second" },
                 Row { "page focuses a scope of its own", "scope", "second" },
                 // A plain item cannot hold a focus request of its own against the view.
                 Row { "plain page takes no focus", "plain", "inner0" },
             })
            QTest::newRow(r.name) << r.kind << r.focusOnPage;
    }

    void focusReturnsToTheOpenerOfAClosedPage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, focusOnPage);
        QQuickItem *root = load("Pages.qml");
        QVERIFY(root);
        auto *stack = root->property("stack").value<QQuickItem *>();
        focusOn(QStringLiteral("open0"));
        walk(QStringLiteral("RR"), { "open1", "open2" });
        if (QTest::currentTestFailed())
            return;

        QMetaObject::invokeMethod(root, "openWith", Q_ARG(QVariant, kind));
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTRY_COMPARE(focused(), focusOnPage);
        if (kind == QLatin1String("none"))
            walk(QStringLiteral("D"), { "inner0" });
        if (QTest::currentTestFailed())
            return;

        QMetaObject::invokeMethod(root, "close");
        QTRY_VERIFY(!stack->property("busy").toBool());
        QTRY_COMPARE(focused(), QStringLiteral("open2"));
        QVERIFY(wholeOnScreen(m_view->activeFocusItem()));
    }

    // Tab walks what can be shown, in reading order: never a clipped, hidden or outside control,
    // nor a pager's page that is not shown; every card of the strip in turn, each scrolled in.
    void tabLandsOnlyOnShownControls()
    {
        QVERIFY(load("TabWalk.qml"));
        QStringList forward { "first", "slide0" };
        for (int i = 0; i < 30; ++i)
            forward << QStringLiteral("card%1").arg(i);
        forward << "last"
                << "first";
        QStringList backward { "last" };
        for (int i = 29; i >= 0; --i)
            backward << QStringLiteral("card%1").arg(i);
        backward << "slide0"
                 << "first";

        for (const auto &[names, modifiers] :
            { std::pair { forward, Qt::NoModifier }, std::pair { backward, Qt::ShiftModifier } }) {
            for (const QString &name : names) {
                press(Qt::Key_Tab, modifiers);
                QVERIFY2(focused() == name, qPrintable("on " + focused() + ", expected " + name));
                QVERIFY2(wholeOnScreen(m_view->activeFocusItem()), qPrintable(name));
            }
        }
    }

    // A grid whose cells are taller than itself reuses its delegates while Tab makes the next
    // one: the walk still goes card by card, never back to the grid's start.
    void tabWalksAGridInOrder()
    {
        QVERIFY(load("TabGrid.qml"));
        focusOn("first");
        for (int i = 0; i < 30; ++i) {
            press(Qt::Key_Tab);
            const QString name = QStringLiteral("card%1").arg(i);
            QVERIFY2(focused() == name, qPrintable("on " + focused() + ", expected " + name));
            QVERIFY2(wholeOnScreen(m_view->activeFocusItem()), qPrintable(name));
        }
        for (int i = 28; i >= 0; --i) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            const QString name = QStringLiteral("card%1").arg(i);
            QVERIFY2(focused() == name, qPrintable("on " + focused() + ", expected " + name));
        }
    }

    // A pager that turns its page by itself takes the focus along to the control now shown in
    // the same place.
    void focusFollowsATurningPager()
    {
        QQuickItem *root = load("TabWalk.qml");
        QVERIFY(root);
        auto *pager = root->property("pager").value<QQuickItem *>();
        focusOn(QStringLiteral("slide0"));
        pager->setProperty("contentX", pager->width());
        QTRY_COMPARE(focused(), QStringLiteral("slide1"));
        pager->setProperty("contentX", 2 * pager->width());
        QTRY_COMPARE(focused(), QStringLiteral("slide2"));
    }

    void shellEntersTheShownScreen()
    {
        QQuickItem *root = load("Shell.qml");
        QVERIFY(root);
        focusOn(QStringLiteral("entry"));
        QVariant entered;
        QMetaObject::invokeMethod(root, "enterContent", Q_RETURN_ARG(QVariant, entered));
        QVERIFY(entered.toBool());
        QCOMPARE(focused(), QStringLiteral("shownScreen0"));
    }

    // The TV rail: the first entry focused at start, also when a screen asked for the focus
    // first; Up and Down move along it without switching screens; Enter switches; Left enters
    // the screen shown, first the area itself, then, after the next frame, its first control;
    // Left inside a screen and Right back are plain movement.
    void tvRailAndContent()
    {
        QVERIFY(load("TvFrame.qml"));
        TvShellController *controller = tvController();
        QVERIFY(controller);
        QTRY_COMPARE(focused(), QStringLiteral("entry0"));

        walk(QStringLiteral("DDU"), { "entry1", "entry2", "entry1" });
        QCOMPARE(controller->index(), 0);
        QVERIFY(item(QStringLiteral("entry0"))->property("selected").toBool());
        QVERIFY(!item(QStringLiteral("entry1"))->property("selected").toBool());

        pressNow(Qt::Key_Left);
        QCOMPARE(focused(), QStringLiteral("content"));
        QVERIFY(controller->entering());
        QTRY_COMPARE(focused(), QStringLiteral("screen0_0"));
        walk(QStringLiteral("LRR"), { "screen0_1", "screen0_0", "entry0" });

        walk(QStringLiteral("DD"), { "entry1", "entry2" });
        press(Qt::Key_Return);
        QCOMPARE(controller->index(), 2);
        QCOMPARE(focused(), QStringLiteral("entry2"));
        press(Qt::Key_Left);
        QTRY_COMPARE(focused(), QStringLiteral("screen2_0"));
    }

    void tvRailKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("taken");
        QTest::newRow("left") << int(Qt::Key_Left) << false << true;
        QTest::newRow("left held down") << int(Qt::Key_Left) << true << false;
        for (int key : { Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape })
            QTest::newRow(qPrintable(QStringLiteral("key %1").arg(key))) << key << false << false;
    }

    // Only a fresh Left is the rail's; a held Left moves like any arrow.
    void tvRailKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, taken);
        TvShellController controller;
        QCOMPARE(controller.railKey(key, autoRepeat), taken);
    }

    void tvEnteringAbandoned_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : { "shell removed", "shell hidden", "focus taken elsewhere" })
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    // Whatever happens between the key and the next frame, the deferred step touches nothing
    // that is gone and takes the focus from nobody.
    void tvEnteringAbandoned()
    {
        QFETCH(QString, change);
        QQuickItem *root = load("TvFrame.qml");
        QVERIFY(root);
        QPointer<TvShellController> controller = tvController();
        QVERIFY(controller);
        QTRY_COMPARE(focused(), QStringLiteral("entry0"));

        pressNow(Qt::Key_Left);
        QCOMPARE(focused(), QStringLiteral("content"));
        if (change == QLatin1String("shell removed"))
            root->setProperty("shown", false);
        else if (change == QLatin1String("shell hidden"))
            root->property("frame").value<QQuickItem *>()->setVisible(false);
        else
            item(QStringLiteral("entry3"))->forceActiveFocus();

        drawFrames();
        if (controller)
            QVERIFY(!controller->entering());
        QVERIFY2(!focused().startsWith(QLatin1String("screen")), qPrintable(focused()));
        if (change == QLatin1String("focus taken elsewhere"))
            QCOMPARE(focused(), QStringLiteral("entry3"));
    }
};

QTEST_MAIN(TestFocus)
#include "test_focus.moc"
