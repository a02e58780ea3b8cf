// The detail screen's episode list as a model: what each row says, and that a new episode to play
// touches only the rows involved, under the model tester's checks.
#include "features/detail/EpisodeListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;

namespace {

// Drives an EpisodeListModel directly, with no view, from a fixed list of four episodes. Each test
// builds its own model under a QAbstractItemModelTester, which turns a broken model contract into
// a test failure, and attaches its signal spies at the point where counting should begin. The
// checks go from the contents of the rows, through a change of the current episode, to replacing
// and emptying the whole list.
QList<Episode> episodes()
{
    // 1 and 2 playable, 3 for VIP only, 4 not ready yet.
    return { { 1, true, false }, { 2, true, false }, { 3, true, true }, { 4, false, false } };
}

// Flattens recorded dataChanged signals into row numbers in the order sent, with both ends of each
// range included: one signal over rows 0 to 1 and two single-row signals both give { 0, 1 }.
// Repeats are kept, so a row announced twice fails the comparison.
QList<int> rows(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy) {
        const auto from = args.at(0).toModelIndex();
        const auto to = args.at(1).toModelIndex();
        for (int r = from.row(); r <= to.row(); ++r)
            out << r;
    }
    return out;
}

} // namespace

class TestEpisodeModel : public QObject {
    Q_OBJECT

private slots:
    void rowsDescribeEachEpisode()
    {
        EpisodeListModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&model, &EpisodeListModel::countChanged);
        model.setEpisodes(episodes(), 2);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.count(), 4);
        QCOMPARE(count.count(), 1);

        struct Row {
            int number;
            bool current, locked, playable;
        };
        // The 2 given to setEpisodes is an episode number, not a row, so row 1 is current. Episode
        // 3 has its first flag set but is VIP only, so it must read locked and not playable, just
        // like episode 4.
        const Row expected[] = {
            { 1, false, false, true },
            { 2, true, false, true },
            { 3, false, true, false },
            { 4, false, true, false },
        };
        for (int r = 0; r < 4; ++r) {
            const QModelIndex i = model.index(r);
            QCOMPARE(i.data(EpisodeListModel::NumberRole).toInt(), expected[r].number);
            QCOMPARE(i.data(EpisodeListModel::CurrentRole).toBool(), expected[r].current);
            QCOMPARE(i.data(EpisodeListModel::LockedRole).toBool(), expected[r].locked);
            QCOMPARE(i.data(EpisodeListModel::PlayableRole).toBool(), expected[r].playable);
        }
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.value(EpisodeListModel::NumberRole), QByteArray("number"));
        QCOMPARE(names.value(EpisodeListModel::CurrentRole), QByteArray("current"));
    }

    void aNewCurrentEpisodeChangesOnlyTheTwoRows()
    {
        EpisodeListModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEpisodes(episodes(), 1);
        // Attached after the first fill, so that only what setCurrent sends is counted.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.setCurrent(2);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(rows(changed), (QList<int> { 0, 1 }));
        QCOMPARE(changed.first().at(2).value<QList<int>>(),
            QList<int> { EpisodeListModel::CurrentRole });
        QVERIFY(model.index(1).data(EpisodeListModel::CurrentRole).toBool());
        QVERIFY(!model.index(0).data(EpisodeListModel::CurrentRole).toBool());

        // The same episode again, or none at all (nothing playable).
        changed.clear();
        model.setCurrent(2);
        QCOMPARE(changed.count(), 0);
        // No episode has number 0, so only row 1, which loses the mark, may be announced.
        model.setCurrent(0);
        QCOMPARE(rows(changed), QList<int> { 1 });
    }

    void aNewTitleResetsTheList()
    {
        EpisodeListModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEpisodes(episodes(), 1);
        QSignalSpy count(&model, &EpisodeListModel::countChanged);
        model.setEpisodes({ { 1, true, false } }, 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(count.count(), 1);
        model.setEpisodes({}, 0);
        QCOMPARE(model.rowCount(), 0);
        // With no rows, index(0) gives an invalid index, and data() must answer it with an invalid
        // QVariant.
        QVERIFY(!model.data(model.index(0), EpisodeListModel::NumberRole).isValid());
    }
};

QTEST_GUILESS_MAIN(TestEpisodeModel)
#include "test_episode_model.moc"
