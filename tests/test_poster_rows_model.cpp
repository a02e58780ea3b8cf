// The poster grid's rows over a list of titles: how titles fall into rows, and that a next page
// fills the last row and adds rows after it without touching the rows before, under the model
// tester's checks.
#include "widgets/MovieListModel.h"
#include "widgets/PosterRowsModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace velmo;
using namespace Qt::StringLiterals;

namespace {

QList<MoviePtr> movies(int from, int count)
{
    QList<MoviePtr> out;
    for (int i = from; i < from + count; ++i) {
        auto m = std::make_shared<Movie>();
        m->id = QString::number(i);
        out << m;
    }
    return out;
}

// Each row as its title ids, an empty slot as "-".
QStringList layout(const PosterRowsModel &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QModelIndex i = rows.index(r);
        QStringList ids;
        const QVariantList places = i.data(PosterRowsModel::MoviesRole).toList();
        for (const QVariant &place : places) {
            const MovieValue m = place.value<MovieValue>();
            ids << (m.isValid() ? m.id() : u"-"_s);
        }
        const int filled = i.data(PosterRowsModel::FilledRole).toInt();
        if (i.data(PosterRowsModel::FirstRole).toInt() != r * rows.columns()
            || ids.count(u"-"_s) != places.size() - filled)
            ids << u"!"_s;
        out << ids.join(u' ');
    }
    return out;
}

} // namespace

class TestPosterRowsModel : public QObject {
    Q_OBJECT

private slots:
    void titlesFallIntoRows_data()
    {
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << 0 << 3 << QStringList {};
        QTest::newRow("whole rows") << 4 << 2 << QStringList { u"0 1"_s, u"2 3"_s };
        QTest::newRow("short last row") << 4 << 3 << QStringList { u"0 1 2"_s, u"3 - -"_s };
        QTest::newRow("one column") << 2 << 1 << QStringList { u"0"_s, u"1"_s };
        QTest::newRow("no columns is one") << 2 << 0 << QStringList { u"0"_s, u"1"_s };
    }
    void titlesFallIntoRows()
    {
        QFETCH(int, titles);
        QFETCH(int, columns);
        QFETCH(QStringList, rows);
        MovieListModel source;
        source.reset(movies(0, titles));
        PosterRowsModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(columns);
        model.setSource(&source);
        QCOMPARE(layout(model), rows);
    }

    // The grid keeps the cards of the rows already there; only the short last row changes.
    void nextPageFillsTheLastRowAndAddsRows()
    {
        MovieListModel source;
        source.reset(movies(0, 4));
        PosterRowsModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(3);
        model.setSource(&source);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        source.append(movies(4, 4));
        QCOMPARE(layout(model), (QStringList { u"0 1 2"_s, u"3 4 5"_s, u"6 7 -"_s }));
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(inserted.first().at(2).toInt(), 2);

        // A page that ends a row exactly touches no row before it.
        changed.clear();
        source.append(movies(8, 1));
        QCOMPARE(changed.size(), 1);
        source.append(movies(9, 3));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(layout(model).last(), u"9 10 11"_s);
    }

    // A new listing, another column count or a source that goes: the rows start anew.
    void rowsStartAnew()
    {
        auto source = std::make_unique<MovieListModel>();
        source->reset(movies(0, 5));
        PosterRowsModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(2);
        model.setSource(source.get());
        QCOMPARE(model.rowCount(), 3);

        source->reset(movies(10, 2));
        QCOMPARE(layout(model), QStringList { u"10 11"_s });
        model.setColumns(1);
        QCOMPARE(layout(model), (QStringList { u"10"_s, u"11"_s }));
        source.reset();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.source(), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPosterRowsModel)
#include "test_poster_rows_model.moc"
