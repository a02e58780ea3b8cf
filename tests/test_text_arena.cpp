/*
 * Feeds UTF-8 and Latin-1 bytes to a TextArena and compares the strings it cuts with those Qt
 * makes from the same input. The UTF-8 table mixes plain, multi-byte and malformed input with
 * lengths on both sides of kLongText, and each row is checked for characters, length and
 * terminator. The other tests hold strings past the life of their arena, and change one string
 * while another from the same arena is still in use.
 */
#include "core/models/TextArena.h"

#include <QTest>

#include <memory>
#include <string_view>

using velmo::json::TextArena;

// Texts cut from shared blocks must be indistinguishable from ones Qt allocates: the same
// characters, terminated, alive after the arena and their neighbours are gone, and changeable
// without touching their neighbours.
class TestTextArena : public QObject {
    Q_OBJECT

private slots:
    void sameTextAsQt_data();
    void sameTextAsQt();
    void textsOutliveTheArena();
    void changingATextLeavesItsNeighbours();
    void numbersAsLatin1();
};

void TestTextArena::sameTextAsQt_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("ascii address") << QByteArray("https://img.velmo88.example/p/1.webp");
    QTest::newRow("uyghur") << QStringLiteral(u"قاراڭغۇ تاغ").toUtf8();
    QTest::newRow("mixed") << QStringLiteral(u"HD يېڭىلاندى 2024").toUtf8();
    QTest::newRow("three-byte") << QByteArray("\xE2\x80\xAB\xE2\x81\xA6x\xEF\xBF\xBD");
    QTest::newRow("byte order mark first") << QByteArray("\xEF\xBB\xBFtitle");
    // Each four-byte sequence becomes a surrogate pair, so these 10 bytes must give 6 UTF-16
    // units: 1 + 2 + 2 + 1.
    QTest::newRow("outside the basic plane") << QByteArray("a\xF0\x9F\x8E\xAC\xF4\x8F\xBF\xBFz");
    QTest::newRow("cut sequence") << QByteArray("ab\xD9");
    QTest::newRow("lone continuation") << QByteArray("a\x80z");
    QTest::newRow("overlong") << QByteArray("\xC0\xAF\xE0\x80\xAF");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("past the last code point") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("long, allocated alone") << QByteArray(TextArena::kLongText + 1, 'x');
    QTest::newRow("just short enough") << QByteArray(TextArena::kLongText, 'y');
}

void TestTextArena::sameTextAsQt()
{
    QFETCH(QByteArray, utf8);
    TextArena arena;
    const QString made = arena.fromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
    const QString expected = QString::fromUtf8(utf8);
    QCOMPARE(made, expected);
    QCOMPARE(made.size(), expected.size());
    // size() leaves the terminator out, so the comparisons above would not notice if it were
    // missing.
    QCOMPARE(made.utf16()[made.size()], u'\0');
}

void TestTextArena::textsOutliveTheArena()
{
    QStringList kept;
    {
        // The inner scope ends the arena before the comparisons. Each number has seven digits and
        // takes eight units with its terminator, hence the division by 8.
        TextArena arena;
        // Enough to fill several blocks.
        for (int i = 0; i < 3 * TextArena::kBlockUnits / 8; ++i)
            kept.append(arena.fromUtf8(std::to_string(1000000 + i)));
    }
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(kept[i], QString::number(1000000 + i));
}

void TestTextArena::changingATextLeavesItsNeighbours()
{
    TextArena arena;
    QString first = arena.fromUtf8("first");
    const QString second = arena.fromUtf8("second");
    first.append(QStringLiteral(" and more"));
    first[0] = u'F';
    QCOMPARE(first, QStringLiteral("First and more"));
    // Checked last, so an append or a write that ran into the adjacent text shows up here.
    QCOMPARE(second, QStringLiteral("second"));

    // The last user of a block may grow in place, over texts that are gone.
    auto arena2 = std::make_unique<TextArena>();
    QString only = arena2->fromUtf8("only");
    {
        const QString gone = arena2->fromUtf8("gone");
    }
    arena2.reset();
    only.append(QString(40, u'!'));
    QCOMPARE(only, QStringLiteral("only") + QString(40, u'!'));
}

void TestTextArena::numbersAsLatin1()
{
    TextArena arena;
    QCOMPARE(arena.fromLatin1("-9223372036854775808"), QStringLiteral("-9223372036854775808"));
    QCOMPARE(arena.fromLatin1("\xE9t\xE9"), QString::fromLatin1("\xE9t\xE9"));
    // Qt compares null and empty strings as equal, so only isNull() can tell them apart.
    QVERIFY(!arena.fromLatin1("").isNull());
}

QTEST_GUILESS_MAIN(TestTextArena)
#include "test_text_arena.moc"
