/*
 * Checks how the velmo models are built from JSON: which values each field accepts, which default
 * it takes otherwise, and which shapes stop decoding with an error. Most tests come in pairs,
 * where a _data slot fills a table and the slot of the same name runs once per row, so a new case
 * is usually a new row. Table cells mostly hold raw JSON text, which the helpers join into an
 * object and parse before a fromJson function sees it. The later tests hand whole bodies to the
 * text decoders instead, because member order, odd numbers and broken syntax exist only in the
 * text. No state is shared between tests.
 */
#include "core/models/Models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace velmo;
using namespace Qt::StringLiterals;

namespace {

// Turns the JSON text of a test into an object with Qt's own parser. Bodies that are deliberately
// not JSON must go straight to a decoder that takes text, since they can't pass through here.
QJsonObject parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Ends the whole run rather than failing one row. An empty object returned here would look
    // like a body with absent members, and rows that expect defaults would pass on a typing
    // mistake.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("test input is not a JSON object: %s", text.constData());
    return doc.object();
}

// "key":value, or nothing when value (JSON text) is empty, so tables can leave a member out.
QByteArray member(const QByteArray &key, const QByteArray &value)
{
    // The key goes in unescaped, so it has to be a plain name. A value of two quote characters is
    // not empty here, which keeps an empty JSON string apart from an absent member.
    return value.isEmpty() ? QByteArray() : '"' + key + "\":" + value;
}

// Joins the members that are present into one object and parses it. With an absent id and the
// source "marlo" the text is {"source":"marlo"}, and with nothing present it is {}.
QJsonObject objectOf(std::initializer_list<QByteArray> members)
{
    QByteArrayList present;
    for (const QByteArray &m : members) {
        // An empty piece kept in the list would leave a stray comma, and parse() would end the run
        // on it.
        if (!m.isEmpty())
            present << m;
    }
    return parse('{' + present.join(',') + '}');
}

// The pointer to member lets one helper read either the key or the name of the groups. Joining
// with a bar puts number, order and content into one comparison, so expected texts can't use a bar
// inside a name.
QString keysOf(const QList<FilterGroup> &groups, QString FilterGroup::*field)
{
    QStringList out;
    for (const FilterGroup &g : groups)
        out << g.*field;
    return out.join(u'|');
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in this order. A _data
// slot has to carry the exact name of its test plus the suffix, or the test gets no rows.
class TestModels : public QObject {
    Q_OBJECT

private slots:
    void sourceRule_data();
    void sourceRule();
    void textForm_data();
    void textForm();
    void integerField_data();
    void integerField();
    void realField_data();
    void realField();
    void preferredMembers_data();
    void preferredMembers();
    void bannerHasNoAlternatives();
    void flags_data();
    void flags();
    void typeLine_data();
    void typeLine();
    void toJsonRoundTrip();
    void detail();
    void playReady_data();
    void playReady();
    void homeFeed();
    void homeStats_data();
    void homeStats();
    void moviePage_data();
    void moviePage();
    void velmoFilters_data();
    void velmoFilters();
    void marloFilters();
    void filtersKeepGroupsBeforeFailure();
    void structuralFailures_data();
    void structuralFailures();
    void unrepresentableNumbers_data();
    void unrepresentableNumbers();
    void jsonText_data();
    void jsonText();
};

// The rule behind the rows: a non-empty source is kept, otherwise an id starting with t means
// marlo and any other id means velmo. When the source is marlo, the id also gains a leading t
// unless it has one, so 812 becomes t812.
void TestModels::sourceRule_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expectedId");
    QTest::addColumn<QString>("expectedSource");

    // The id and source cells are JSON text, so quotes inside the raw string belong to the value:
    // 5 is a number and "5" a string.
    QTest::newRow("numeric id, marlo") << QByteArray("812") << QByteArray(R"("marlo")") << "t812"
                                       << "marlo";
    QTest::newRow("t id, no source") << QByteArray(R"("t5")") << QByteArray() << "t5"
                                     << "marlo";
    QTest::newRow("numeric id, no source") << QByteArray("5") << QByteArray() << "5"
                                           << "velmo";
    QTest::newRow("text id, velmo") << QByteArray(R"("5")") << QByteArray(R"("velmo")") << "5"
                                    << "velmo";
    QTest::newRow("marlo, already prefixed")
        << QByteArray(R"("t9")") << QByteArray(R"("marlo")") << "t9"
        << "marlo";
    // The explicit source beats the prefix, and the id is left as it came, so a velmo title can
    // carry an id starting with t.
    QTest::newRow("t id, velmo source kept")
        << QByteArray(R"("t9")") << QByteArray(R"("velmo")") << "t9"
        << "velmo";
    QTest::newRow("empty source counts as none")
        << QByteArray(R"("t7")") << QByteArray(R"("")") << "t7"
        << "marlo";
    QTest::newRow("null source") << QByteArray("7") << QByteArray("null") << "7"
                                 << "velmo";
    QTest::newRow("other source unchanged") << QByteArray("3") << QByteArray(R"("other")") << "3"
                                            << "other";
    // The prefix test is case-sensitive. T3 counts as having no prefix and gets one, which gives
    // tT3.
    QTest::newRow("capital T is no prefix")
        << QByteArray(R"("T3")") << QByteArray(R"("marlo")") << "tT3"
        << "marlo";
    QTest::newRow("null id") << QByteArray("null") << QByteArray() << ""
                             << "velmo";
    // The absent id first reads as empty text and is then prefixed like any other, leaving a lone
    // t.
    QTest::newRow("absent id, marlo") << QByteArray() << QByteArray(R"("marlo")") << "t"
                                      << "marlo";
    // This is 2 to the power 53 plus 1, which a double can't hold. An id that passed through a
    // double would end in 992 instead of 993.
    QTest::newRow("large id stays exact")
        << QByteArray("9007199254740993") << QByteArray(R"("marlo")") << "t9007199254740993"
        << "marlo";
}

void TestModels::sourceRule()
{
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, source);
    QFETCH(QString, expectedId);
    QFETCH(QString, expectedSource);

    const Movie movie = Movie::fromJson(objectOf({ member("id", id), member("source", source) }));
    QCOMPARE(movie.id, expectedId);
    QCOMPARE(movie.source, expectedSource);
    // isMarlo() has to follow the source and not the id: the row with id t9 and source velmo
    // expects false.
    QCOMPARE(movie.isMarlo(), expectedSource == u"marlo");

    // A banner applies the same rule but reads its id from velmoId, so the table serves both
    // types.
    const BannerItem banner
        = BannerItem::fromJson(objectOf({ member("velmoId", id), member("source", source) }));
    QCOMPARE(banner.velmoId, expectedId);
    QCOMPARE(banner.source, expectedSource);
}

// Text fields accept any scalar. Numbers are written out, booleans become their words, and null,
// absent, object and list all read as empty without an error.
void TestModels::textForm_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("string") << QByteArray(R"("abc")") << "abc";
    QTest::newRow("Uyghur string") << QByteArray(R"("قىزىل چىراغ")") << u"قىزىل چىراغ"_s;
    QTest::newRow("empty string") << QByteArray(R"("")") << "";
    QTest::newRow("integer") << QByteArray("812") << "812";
    // The value decides and not the spelling: 812, 812.0 and 8.12e2 all give 812, so an id stays
    // the same however it was written.
    QTest::newRow("integral with fraction") << QByteArray("812.0") << "812";
    QTest::newRow("integral with exponent") << QByteArray("8.12e2") << "812";
    QTest::newRow("negative") << QByteArray("-4") << "-4";
    QTest::newRow("fraction") << QByteArray("8.5") << "8.5";
    QTest::newRow("short fraction") << QByteArray("0.1") << "0.1";
    // Guards against Qt's default of six significant digits, which would turn this number into
    // 1.23457e+06.
    QTest::newRow("many digits") << QByteArray("1234567.125") << "1234567.125";
    QTest::newRow("true") << QByteArray("true") << "true";
    QTest::newRow("false") << QByteArray("false") << "false";
    QTest::newRow("null") << QByteArray("null") << "";
    QTest::newRow("absent") << QByteArray() << "";
    QTest::newRow("object") << QByteArray("{}") << "";
    QTest::newRow("list") << QByteArray("[1]") << "";
}

void TestModels::textForm()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    QCOMPARE(Movie::fromJson(objectOf({ member("turiName", value) })).turiName, expected);
    QCOMPARE(BannerItem::fromJson(objectOf({ member("title", value) })).title, expected);

    // A filter item's id uses the same text form, except that no id at all reads "null".
    const QList<FilterGroup> groups
        = FilterGroup::fromVelmoJson("{\"g\":[{" + member("id", value) + "}]}");
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0].items.size(), 1);
    // Absent and null are the two cases that read "null". An object or a list as the id still
    // gives empty text, as in the other fields.
    const bool noId = value.isEmpty() || value == "null";
    QCOMPARE(groups[0].items[0].id, noId ? u"null"_s : expected);
}

// Where usesDefault is true the expected column is ignored and the 0 is filler, because the
// default differs from field to field.
void TestModels::integerField_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("usesDefault");
    QTest::addColumn<int>("expected");

    QTest::newRow("number") << QByteArray("12") << false << 12;
    QTest::newRow("text") << QByteArray(R"("12")") << false << 12;
    // Zero is a real value and must not be taken for a missing one: kisimLength reads 0 here, not
    // its default of 1.
    QTest::newRow("zero") << QByteArray("0") << false << 0;
    QTest::newRow("negative text") << QByteArray(R"("-3")") << false << -3;
    QTest::newRow("plus sign") << QByteArray(R"("+4")") << false << 4;
    QTest::newRow("padded text") << QByteArray(R"(" 7 ")") << false << 7;
    QTest::newRow("integral number with fraction") << QByteArray("12.0") << false << 12;
    QTest::newRow("exponent number") << QByteArray("1e2") << false << 100;
    QTest::newRow("int max") << QByteArray("2147483647") << false << 2147483647;
    QTest::newRow("trailing letters") << QByteArray(R"("12a")") << true << 0;
    QTest::newRow("fraction text") << QByteArray(R"("8.5")") << true << 0;
    QTest::newRow("fraction number") << QByteArray("8.5") << true << 0;
    // Text has to be a plain whole number. 12.0 is accepted as a JSON number because its value is
    // integral, but the text "12.0" is not.
    QTest::newRow("integral text with fraction") << QByteArray(R"("12.0")") << true << 0;
    QTest::newRow("empty text") << QByteArray(R"("")") << true << 0;
    QTest::newRow("sign only") << QByteArray(R"("-")") << true << 0;
    QTest::newRow("hex text") << QByteArray(R"("0x1A")") << true << 0;
    // These characters are digits in Unicode, yet only ASCII digits count.
    QTest::newRow("Arabic-Indic digits") << QByteArray(R"("١٢")") << true << 0;
    // One more than the largest int. It has to fall back to the default, as a plain narrowing
    // would typically wrap it to a negative number.
    QTest::newRow("above int") << QByteArray("2147483648") << true << 0;
    QTest::newRow("above int as text") << QByteArray(R"("99999999999")") << true << 0;
    QTest::newRow("true") << QByteArray("true") << true << 0;
    QTest::newRow("null") << QByteArray("null") << true << 0;
    QTest::newRow("absent") << QByteArray() << true << 0;
    QTest::newRow("object") << QByteArray("{}") << true << 0;
}

void TestModels::integerField()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, usesDefault);
    QFETCH(int, expected);

    // Three integer fields with different defaults: 1, 0 and the page asked for.
    QCOMPARE(Movie::fromJson(objectOf({ member("kisimLength", value) })).kisimLength,
        usesDefault ? 1 : expected);
    QCOMPARE(Episode::fromJson(objectOf({ member("no", value) })).no, usesDefault ? 0 : expected);
    // The second argument is the page asked for, and it becomes the page number when the body has
    // no usable one.
    QCOMPARE(MoviePage::fromJson(objectOf({ member("page", value) }), 7).page,
        usesDefault ? 7 : expected);
}

// Real fields take numbers and numeric text, with spaces around the text ignored. Everything else
// in the table reads as 0.0, so a bad score looks the same as a score of zero.
void TestModels::realField_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("number") << QByteArray("8.5") << 8.5;
    QTest::newRow("integer") << QByteArray("7") << 7.0;
    QTest::newRow("negative") << QByteArray("-2.5") << -2.5;
    QTest::newRow("text") << QByteArray(R"("8.5")") << 8.5;
    QTest::newRow("padded text") << QByteArray(R"(" 9.25 ")") << 9.25;
    QTest::newRow("exponent text") << QByteArray(R"("1e1")") << 10.0;
    QTest::newRow("not a number") << QByteArray(R"("n/a")") << 0.0;
    // The decimal sign is a point whatever the locale. The text is rejected as a whole, giving 0.0
    // and not the 8 before the comma.
    QTest::newRow("comma decimal") << QByteArray(R"("8,5")") << 0.0;
    QTest::newRow("nan text") << QByteArray(R"("nan")") << 0.0;
    QTest::newRow("inf text") << QByteArray(R"("inf")") << 0.0;
    QTest::newRow("empty text") << QByteArray(R"("")") << 0.0;
    QTest::newRow("true") << QByteArray("true") << 0.0;
    QTest::newRow("null") << QByteArray("null") << 0.0;
    QTest::newRow("absent") << QByteArray() << 0.0;
}

void TestModels::realField()
{
    QFETCH(QByteArray, value);
    QFETCH(double, expected);

    // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at zero. The
    // rows expecting 0.0 therefore need exactly zero.
    QCOMPARE(Movie::fromJson(objectOf({ member("score", value) })).score, expected);
    QCOMPARE(BannerItem::fromJson(objectOf({ member("score", value) })).score, expected);
}

// Three fields have a second member to fall back on: velmo_name for name, img_src for img and
// episodesCount for kisimLength. The fallback applies when the first member is null or absent, not
// when it is empty or unusable.
void TestModels::preferredMembers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("img");
    QTest::addColumn<int>("kisimLength");

    QTest::newRow("first members win") << QByteArray(
        R"({"name":"A","velmo_name":"B","img":"a.jpg","img_src":"b.jpg","kisimLength":3,"episodesCount":24})")
                                       << "A"
                                       << "a.jpg" << 3;
    // The alternative count arrives as text and still gives 24, so it goes through the same
    // integer conversion as the first.
    QTest::newRow("null first members") << QByteArray(
        R"({"name":null,"velmo_name":"B","img":null,"img_src":"b.jpg","kisimLength":null,"episodesCount":"24"})")
                                        << "B"
                                        << "b.jpg" << 24;
    QTest::newRow("absent first members")
        << QByteArray(R"({"velmo_name":"B","img_src":"b.jpg","episodesCount":24})") << "B"
        << "b.jpg" << 24;
    QTest::newRow("empty first members win")
        << QByteArray(R"({"name":"","velmo_name":"B","img":"","img_src":"b.jpg"})") << ""
        << "" << 1;
    // The choice of member comes before the conversion. kisimLength is present, so it is chosen,
    // "x" can't be converted, and the result is the default 1 even though 24 stands next to it.
    QTest::newRow("unusable count still wins")
        << QByteArray(R"({"kisimLength":"x","episodesCount":24})") << ""
        << "" << 1;
    QTest::newRow("nothing") << QByteArray("{}") << ""
                             << "" << 1;
}

void TestModels::preferredMembers()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(QString, img);
    QFETCH(int, kisimLength);

    const Movie movie = Movie::fromJson(parse(json));
    QCOMPARE(movie.name, name);
    QCOMPARE(movie.img, img);
    QCOMPARE(movie.kisimLength, kisimLength);
}

// Banners don't use the second members that Movie accepts, so img_src and episodesCount are
// ignored here. Their kisimLength also defaults to 0, where a Movie has 1.
void TestModels::bannerHasNoAlternatives()
{
    const BannerItem banner = BannerItem::fromJson(
        parse(R"({"velmoId":4,"img_src":"b.jpg","episodesCount":24,"title":"T"})"));
    QCOMPARE(banner.img, QString());
    QCOMPARE(banner.kisimLength, 0);
    QCOMPARE(banner.title, u"T"_s);

    const BannerItem full = BannerItem::fromJson(parse(
        R"({"velmoId":"t4","img":"https://cdn.example/a b.jpg?x=1","kisimLength":"16","isAd":true})"));
    // The address must come through character for character, with its space neither encoded nor
    // cut.
    QCOMPARE(full.img, u"https://cdn.example/a b.jpg?x=1"_s);
    QCOMPARE(full.kisimLength, 16);
    QCOMPARE(full.source, u"marlo"_s);
    QVERIFY(full.isAd);
}

// Two rules for booleans share one table. The looser one takes true and the number 1, the stricter
// one takes true alone, and no text counts in either.
void TestModels::flags_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("trueOrOne");
    QTest::addColumn<bool>("onlyTrue");

    QTest::newRow("true") << QByteArray("true") << true << true;
    QTest::newRow("one") << QByteArray("1") << true << false;
    QTest::newRow("one with fraction") << QByteArray("1.0") << true << false;
    QTest::newRow("false") << QByteArray("false") << false << false;
    QTest::newRow("zero") << QByteArray("0") << false << false;
    QTest::newRow("two") << QByteArray("2") << false << false;
    QTest::newRow("text one") << QByteArray(R"("1")") << false << false;
    QTest::newRow("text true") << QByteArray(R"("true")") << false << false;
    QTest::newRow("null") << QByteArray("null") << false << false;
    QTest::newRow("absent") << QByteArray() << false << false;
}

void TestModels::flags()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, trueOrOne);
    QFETCH(bool, onlyTrue);

    QCOMPARE(Movie::fromJson(objectOf({ member("vip", value) })).vip, trueOrOne);
    QCOMPARE(Episode::fromJson(objectOf({ member("ready", value) })).ready, trueOrOne);
    QCOMPARE(Episode::fromJson(objectOf({ member("vip", value) })).vip, trueOrOne);
    // The field with the strict rule: a banner sent with isAd as 1 is not marked as an ad.
    QCOMPARE(BannerItem::fromJson(objectOf({ member("isAd", value) })).isAd, onlyTrue);
}

// The line joins the three parts with a middle dot between spaces and leaves out blank parts, so
// no separator stands at an end or twice in a row.
void TestModels::typeLine_data()
{
    QTest::addColumn<QString>("turi");
    QTest::addColumn<QString>("rayun");
    QTest::addColumn<QString>("yil");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all three") << u"فىلىم"_s << u"جۇڭگو"_s << "2024" << u"فىلىم · جۇڭگو · 2024"_s;
    QTest::newRow("only region") << "" << u"جۇڭگو"_s << "" << u"جۇڭگو"_s;
    QTest::newRow("first and last") << "A"
                                    << ""
                                    << "2024" << u"A · 2024"_s;
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
    // A tab and a no-break space count as blank too, so two of the three parts vanish and B stands
    // alone.
    QTest::newRow("blank parts dropped") << "  " << u"\t\u00A0"_s << "B"
                                         << "B";
    // Blankness is only a test and does not trim what stays. "A " and " 2024" keep their spaces,
    // which gives two spaces on each side of the dot.
    QTest::newRow("kept parts not trimmed") << "A "
                                            << ""
                                            << " 2024" << u"A  ·  2024"_s;
}

void TestModels::typeLine()
{
    QFETCH(QString, turi);
    QFETCH(QString, rayun);
    QFETCH(QString, yil);
    QFETCH(QString, expected);

    Movie movie;
    movie.turiName = turi;
    movie.rayunName = rayun;
    movie.yilName = yil;
    QCOMPARE(movie.typeLine(), expected);
}

// toJson() writes a reduced form of a title. This test fixes which members it holds, their JSON
// types, and what is lost when they are read back.
void TestModels::toJsonRoundTrip()
{
    const Movie movie = Movie::fromJson(parse(R"({
        "id": 812, "source": "marlo", "name": "قار", "img": "/p/812.jpg", "turiName": "فىلىم",
        "rayunName": "قازاقىستان", "yilName": 2023, "notes": "HD", "score": "8.5",
        "episodesCount": 24, "plays": 900, "likes": 12, "vip": 1})"));

    const QJsonObject json = movie.toJson();
    QStringList keys = json.keys();
    keys.sort();
    // The full key list is compared, so a member added to or dropped from toJson() fails here
    // until the list is changed with it.
    QCOMPARE(keys,
        QStringList({ "id", "img", "kisimLength", "name", "rayunName", "score", "source",
            "turiName", "yilName" }));
    // The id and yilName came in as the numbers 812 and 2023. They are written as the text the
    // fields hold, not in the form they were sent.
    for (const char *text : { "id", "source", "name", "img", "turiName", "rayunName", "yilName" })
        QVERIFY2(json.value(QLatin1String(text)).isString(), text);
    QVERIFY(json.value("score").isDouble());
    QCOMPARE(json.value("score").toDouble(), 8.5);
    // The count came in as episodesCount and leaves as kisimLength, so the written form uses a
    // single name. The fallback of -1 keeps a missing or non-integral value from passing as a
    // count.
    QCOMPARE(json.value("kisimLength").toInteger(-1), 24);
    QCOMPARE(json.value("yilName").toString(), u"2023"_s);

    // Through the stored text, as the store keeps it.
    const Movie back
        = Movie::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
    // Reading the title again must not prefix it again: the id was stored as t812 with source
    // marlo, and stays t812 rather than becoming tt812.
    QCOMPARE(back.id, u"t812"_s);
    QCOMPARE(back.source, u"marlo"_s);
    QCOMPARE(back.name, movie.name);
    QCOMPARE(back.img, movie.img);
    QCOMPARE(back.turiName, movie.turiName);
    QCOMPARE(back.rayunName, movie.rayunName);
    QCOMPARE(back.yilName, movie.yilName);
    QCOMPARE(back.score, 8.5);
    QCOMPARE(back.kisimLength, 24);
    // notes, plays, likes and vip are not written, so they return to their defaults although the
    // first body had HD, 900, 12 and 1.
    QCOMPARE(back.notes, QString());
    QCOMPARE(back.plays, 0);
    QCOMPARE(back.likes, 0);
    QCOMPARE(back.vip, false);

    // The stored source wins over the id rule.
    Movie own;
    // With the id alone, the leading t would make this title marlo when read back, so toJson() has
    // to write the source as well.
    own.id = u"t9"_s;
    own.source = u"velmo"_s;
    QCOMPARE(Movie::fromJson(own.toJson()).source, u"velmo"_s);
}

// Nested objects go through the same field rules as top-level ones: the second episode has its
// number as text and ready as 1, and the related titles have their source and id worked out
// separately.
void TestModels::detail()
{
    const MovieDetail d = MovieDetail::fromJson(parse(R"({
        "movie": {"id": 31, "name": "يول", "kisimLength": 3},
        "episodes": [{"no": 1, "ready": true}, {"no": "2", "ready": 1, "vip": true}, {"no": 3}],
        "related": [{"id": "t8"}, {"id": 9, "source": "marlo"}],
        "playReady": true})"),
        false);
    QCOMPARE(d.movie.id, u"31"_s);
    QCOMPARE(d.movie.name, u"يول"_s);
    QCOMPARE(d.episodes.size(), 3);
    QCOMPARE(d.episodes[1].no, 2);
    QVERIFY(d.episodes[1].ready && d.episodes[1].vip);
    QVERIFY(!d.episodes[2].ready);
    QCOMPARE(d.related.size(), 2);
    // The first related title has no source and gets marlo from its t. The second has the source
    // and gets the t added to its 9.
    QCOMPARE(d.related[0]->source, u"marlo"_s);
    QCOMPARE(d.related[1]->id, u"t9"_s);
    QVERIFY(d.playReady);

    // An empty movie object is enough to decode. A null list and an absent list both give an empty
    // one.
    const MovieDetail bare = MovieDetail::fromJson(parse(R"({"movie":{},"episodes":null})"), true);
    QVERIFY(bare.episodes.isEmpty());
    QVERIFY(bare.related.isEmpty());
}

// The default depends on the flag. Without it a title is ready unless the body says false, so even
// 0 leaves it ready; with it nothing but true makes the title ready.
void TestModels::playReady_data()
{
    QTest::addColumn<bool>("marlo");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");

    QTest::newRow("velmo, absent") << false << QByteArray() << true;
    QTest::newRow("velmo, null") << false << QByteArray("null") << true;
    QTest::newRow("velmo, true") << false << QByteArray("true") << true;
    QTest::newRow("velmo, false") << false << QByteArray("false") << false;
    QTest::newRow("velmo, zero") << false << QByteArray("0") << true;
    QTest::newRow("marlo, absent") << true << QByteArray() << false;
    QTest::newRow("marlo, true") << true << QByteArray("true") << true;
    QTest::newRow("marlo, one") << true << QByteArray("1") << false;
    QTest::newRow("marlo, false") << true << QByteArray("false") << false;
}

void TestModels::playReady()
{
    QFETCH(bool, marlo);
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);

    // The movie has the id t1 in every row, which by itself reads as marlo. The results still
    // differ between the two halves of the table, so the flag passed in decides and not the source
    // of the movie.
    const QJsonObject json = objectOf({ member("playReady", value), R"("movie":{"id":"t1"})" });
    QCOMPARE(MovieDetail::fromJson(json, marlo).playReady, expected);
}

// Decodes one feed holding all its parts at once, to show that they don't disturb each other and
// that null or missing lists become empty ones.
void TestModels::homeFeed()
{
    const HomeData home = HomeData::fromJson(parse(R"({
        "banners": [{"velmoId": 5, "img": "b.jpg", "title": "باش", "score": 9, "isAd": 1},
                    {"velmoId": 6, "source": "marlo"}],
        "rows": [{"name": "يېڭى", "items": [{"id": 1}, {"id": "t2"}]}, {"name": "بوش"}],
        "sections": null,
        "announcements": [{"title": "ئۇقتۇرۇش", "content": 7}, {}],
        "stats": {"movies": "120", "episodes": 3400}})"));

    QCOMPARE(home.banners.size(), 2);
    QCOMPARE(home.banners[0].velmoId, u"5"_s);
    QCOMPARE(home.banners[0].source, u"velmo"_s);
    QCOMPARE(home.banners[0].score, 9.0);
    // The banner was sent isAd as 1, which the strict rule does not accept.
    QVERIFY(!home.banners[0].isAd);
    QCOMPARE(home.banners[1].velmoId, u"t6"_s);
    QCOMPARE(home.rows.size(), 2);
    QCOMPARE(home.rows[0].name, u"يېڭى"_s);
    QCOMPARE(home.rows[0].items.size(), 2);
    QCOMPARE(home.rows[0].items[1]->source, u"marlo"_s);
    // A row without items is kept with an empty list, so the number and positions of the rows
    // match the body.
    QVERIFY(home.rows[1].items.isEmpty());
    QVERIFY(home.sections.isEmpty());
    QCOMPARE(home.announcements.size(), 2);
    QCOMPARE(home.announcements[0].title, u"ئۇقتۇرۇش"_s);
    QCOMPARE(home.announcements[0].content, u"7"_s);
    // The second announcement is an empty object. It still takes its place in the list, with empty
    // fields.
    QCOMPARE(home.announcements[1].title, QString());
    QCOMPARE(home.totalMovies, 120);
    QCOMPARE(home.totalEpisodes, 3400);
}

// A count that can't be used is 0 and no error, as with 1.5 here. A stats value that is itself
// neither an object nor null is an error, which structuralFailures covers.
void TestModels::homeStats_data()
{
    QTest::addColumn<QByteArray>("stats");
    QTest::addColumn<int>("movies");
    QTest::addColumn<int>("episodes");

    QTest::newRow("absent") << QByteArray() << 0 << 0;
    QTest::newRow("null") << QByteArray("null") << 0 << 0;
    QTest::newRow("empty") << QByteArray("{}") << 0 << 0;
    QTest::newRow("unusable counts") << QByteArray(R"({"movies":"many","episodes":1.5})") << 0 << 0;
    QTest::newRow("counts") << QByteArray(R"({"movies":12,"episodes":"40"})") << 12 << 40;
}

void TestModels::homeStats()
{
    QFETCH(QByteArray, stats);
    QFETCH(int, movies);
    QFETCH(int, episodes);

    const HomeData home = HomeData::fromJson(objectOf({ member("stats", stats) }));
    QCOMPARE(home.totalMovies, movies);
    QCOMPARE(home.totalEpisodes, episodes);
}

// After the body the cells are the requested page, then the expected item count, page, pages and
// total. Without usable members, page takes the requested number, pages is 1 and total is 0.
void TestModels::moviePage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("total");

    QTest::newRow("complete") << QByteArray(R"({"items":[{},{}],"page":2,"pages":"9","total":210})")
                              << 2 << 2 << 2 << 9 << 210;
    QTest::newRow("nothing but items") << QByteArray(R"({"items":[{}]})") << 3 << 1 << 3 << 1 << 0;
    QTest::newRow("null page") << QByteArray(R"({"page":null})") << 4 << 0 << 4 << 1 << 0;
    QTest::newRow("unusable page")
        << QByteArray(R"({"page":"next","pages":"x","total":1.5})") << 5 << 0 << 5 << 1 << 0;
    // A usable page in the body wins even when it differs from the one asked for: 6 was requested,
    // but the result is 1.
    QTest::newRow("page as sent wins") << QByteArray(R"({"page":"1"})") << 6 << 0 << 1 << 1 << 0;
}

void TestModels::moviePage()
{
    QFETCH(QByteArray, json);
    QFETCH(int, requested);
    QFETCH(int, items);
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(int, total);

    const MoviePage p = MoviePage::fromJson(parse(json), requested);
    QCOMPARE(p.items.size(), items);
    QCOMPARE(p.page, page);
    QCOMPARE(p.pages, pages);
    QCOMPARE(p.total, total);
}

// Each member holding a list becomes a group, in the order of the body. turi, yil and rayun get a
// Uyghur display name, other keys serve as their own name, and null members and ok make no group.
void TestModels::velmoFilters_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("itemCounts");

    QTest::newRow("ok skipped, known and other key")
        << QByteArray(R"({"ok":true,"turi":[{"id":1,"name":"كىنو"}],"dorama":[{"id":"k"},{}]})")
        << "turi|dorama" << u"تۈر|dorama"_s << "1|2";
    // QJsonObject keeps its members sorted by key, so this order can't be recovered from a parsed
    // object. That is why the decoder takes the text of the body.
    QTest::newRow("body order, not sorted")
        << QByteArray(R"({"yil":[],"rayun":[],"turi":[],"ok":1,"abc":[]})") << "yil|rayun|turi|abc"
        << u"يىل|رايون|تۈر|abc"_s << "0|0|0|0";
    QTest::newRow("null member skipped")
        << QByteArray(R"({"turi":null,"yil":[]})") << "yil" << u"يىل"_s << "0";
    // Brackets and quotes inside strings must not be counted as structure. The name ends in an
    // escaped backslash, so the quote after it closes the string; reading that quote as escaped
    // would run on into the next group.
    QTest::newRow("nested values with brackets in strings") << QByteArray(
        R"({"z":[{"id":"}{\"]","name":"[\\"}],"a":[{"id":{"k":[1,{"m":"]"}]}}],"q":[]})")
                                                            << "z|a|q"
                                                            << "z|a|q"
                                                            << "1|1|0";
    QTest::newRow("escaped names") << QByteArray(R"({"\u0074uri":[],"k\"q":[],"\ud83c\udfac":[]})")
                                   << u"turi|k\"q|🎬"_s << u"تۈر|k\"q|🎬"_s << "0|0|0";
    // The first key happens to equal the display name of turi, but it is an ordinary unknown key
    // and is passed through unchanged.
    QTest::newRow("Uyghur names") << QByteArray(R"({"تۈر":[],"yil":[]})") << u"تۈر|yil"_s
                                  << u"تۈر|يىل"_s << "0|0";
    // The second b replaces the items of the first but keeps its position, so b stays ahead of a
    // and has 2 items, not 1 or 3.
    QTest::newRow("repeated name: first place, last value")
        << QByteArray(R"({"b":[{"id":1}],"a":[],"b":[{"id":2},{"id":3}]})") << "b|a"
        << "b|a"
        << "2|0";
    // The first three bytes are the UTF-8 byte order mark, which has to be skipped before the
    // opening brace is looked for.
    QTest::newRow("byte order mark and white space")
        << QByteArray("\xEF\xBB\xBF \n{ \"yil\" : [ ] ,\r\n\t\"turi\":[ {\"id\" : 2} ] }\n")
        << "yil|turi" << u"يىل|تۈر"_s << "0|1";
    QTest::newRow("numbers and literals between groups")
        << QByteArray(R"({"ok":1.5e3,"x":null,"turi":[],"y":null})") << "turi" << u"تۈر"_s << "0";
    QTest::newRow("empty") << QByteArray("{}") << ""
                           << ""
                           << "";
}

void TestModels::velmoFilters()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, keys);
    QFETCH(QString, names);
    QFETCH(QString, itemCounts);

    const QList<FilterGroup> groups = FilterGroup::fromVelmoJson(body);
    QCOMPARE(keysOf(groups, &FilterGroup::key), keys);
    QCOMPARE(keysOf(groups, &FilterGroup::name), names);
    QStringList counts;
    for (const FilterGroup &g : groups) {
        // The flag tells the two kinds of filter apart, and groups from this decoder must never
        // carry it.
        QVERIFY(!g.isMarlo);
        counts << QString::number(g.items.size());
    }
    QCOMPARE(counts.join(u'|'), itemCounts);
}

// This form lists its groups in an array, so order survives parsing and a QJsonObject is enough.
// Key and name both come from the body.
void TestModels::marloFilters()
{
    const QList<FilterGroup> groups = FilterGroup::fromMarloJson(parse(R"({"groups":[
        {"key":"tf","name":"تۈرلەر","items":[{"id":"t1","name":"فىلىم"},{"id":7}]},
        {"key":5,"items":null}]})"));
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].key, u"tf"_s);
    QCOMPARE(groups[0].name, u"تۈرلەر"_s);
    QVERIFY(groups[0].isMarlo && groups[1].isMarlo);
    QCOMPARE(groups[0].items.size(), 2);
    QCOMPARE(groups[0].items[0].name, u"فىلىم"_s);
    QCOMPARE(groups[0].items[1].id, u"7"_s);
    QCOMPARE(groups[1].key, u"5"_s);
    // A missing name stays empty here, while the velmo decoder would use the key in its place.
    QCOMPARE(groups[1].name, QString());
    QVERIFY(groups[1].items.isEmpty());

    QVERIFY(FilterGroup::fromMarloJson(parse("{}")).isEmpty());
    QVERIFY(FilterGroup::fromMarloJson(parse(R"({"groups":null})")).isEmpty());
}

// The append functions add to the caller's list group by group, so an exception leaves the
// finished groups in it. A caller can show those and still report the error.
void TestModels::filtersKeepGroupsBeforeFailure()
{
    QList<FilterGroup> groups;
    FilterGroup::appendVelmoJson(R"({"turi":[{"id":1}]})", groups);
    QVERIFY_THROWS_EXCEPTION(
        DecodeError, FilterGroup::appendVelmoJson(R"({"yil":[],"bad":[1],"rayun":[]})", groups));
    // turi was there before the call, yil was complete before bad failed, and rayun comes after
    // the failure and is never added. The broken group leaves nothing behind.
    QCOMPARE(keysOf(groups, &FilterGroup::key), u"turi|yil"_s);

    QVERIFY_THROWS_EXCEPTION(DecodeError,
        FilterGroup::appendMarloJson(parse(R"({"groups":[{"key":"tf"},{"items":[2]}]})"), groups));
    // The second decoder continues the same list: tf is added, and the group whose item is 2 is
    // not.
    QCOMPARE(keysOf(groups, &FilterGroup::key), u"turi|yil|tf"_s);
    QVERIFY(groups.last().isMarlo);
}

// A wrong kind of value in a scalar field gives a default, but where a list or an object belongs
// it throws. The last column is the path the error must report, with indexes counted from zero.
void TestModels::structuralFailures_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("member");

    QTest::newRow("banners not a list") << "home" << QByteArray(R"({"banners":{}})") << "banners";
    QTest::newRow("rows a text") << "home" << QByteArray(R"({"rows":"[]"})") << "rows";
    QTest::newRow("row not an object") << "home" << QByteArray(R"({"rows":[1]})") << "rows[0]";
    // The path leads through both levels: the text "x" is the third item of the second row, hence
    // rows[1].items[2].
    QTest::newRow("row item not an object")
        << "home" << QByteArray(R"({"rows":[{"items":[]},{"items":[{},{},"x"]}]})")
        << "rows[1].items[2]";
    // Null in place of a whole list means an empty list, but null as an element of one is an
    // error.
    QTest::newRow("null section") << "home" << QByteArray(R"({"sections":[null]})")
                                  << "sections[0]";
    QTest::newRow("announcement a text")
        << "home" << QByteArray(R"({"announcements":["a"]})") << "announcements[0]";
    QTest::newRow("banner a list") << "home" << QByteArray(R"({"banners":[[]]})") << "banners[0]";
    QTest::newRow("stats a number") << "home" << QByteArray(R"({"stats":5})") << "stats";
    QTest::newRow("stats a list") << "home" << QByteArray(R"({"stats":[]})") << "stats";
    // movie is the one member here that has to be present. Absent and null fail like a wrong kind,
    // where the lists beside it would simply be empty.
    QTest::newRow("movie absent") << "detail" << QByteArray(R"({"episodes":[]})") << "movie";
    QTest::newRow("movie null") << "detail" << QByteArray(R"({"movie":null})") << "movie";
    QTest::newRow("movie a text") << "detail" << QByteArray(R"({"movie":"31"})") << "movie";
    QTest::newRow("movie a list") << "detail" << QByteArray(R"({"movie":[{}]})") << "movie";
    QTest::newRow("episode a number")
        << "detail" << QByteArray(R"({"movie":{},"episodes":[{},{},3]})") << "episodes[2]";
    QTest::newRow("related an object")
        << "detail" << QByteArray(R"({"movie":{},"related":{}})") << "related";
    QTest::newRow("page items a number") << "page" << QByteArray(R"({"items":3})") << "items";
    QTest::newRow("page item a list") << "page" << QByteArray(R"({"items":[[]]})") << "items[0]";
    QTest::newRow("groups an object") << "marlo" << QByteArray(R"({"groups":{}})") << "groups";
    QTest::newRow("group item not an object")
        << "marlo" << QByteArray(R"({"groups":[{"items":[]},{"items":[true]}]})")
        << "groups[1].items[0]";
    QTest::newRow("velmo group an object")
        << "velmo" << QByteArray(R"({"ok":true,"turi":{}})") << "turi";
    // Skipping goes by the name ok and not by the kind of value, so a text under another name is
    // an error.
    QTest::newRow("velmo group a text") << "velmo" << QByteArray(R"({"msg":"ok"})") << "msg";
    QTest::newRow("velmo item not an object")
        << "velmo" << QByteArray(R"({"yil":[{},1]})") << "yil[1]";
    // With no member to blame, the path is empty. These bytes go to the decoder directly, since
    // parse() would end the run on them.
    QTest::newRow("velmo body not JSON") << "velmo" << QByteArray("<html>") << "";
    QTest::newRow("velmo body a list") << "velmo" << QByteArray("[]") << "";
}

void TestModels::structuralFailures()
{
    QFETCH(QString, decoder);
    QFETCH(QByteArray, body);
    // This local hides the helper function of the same name, so bodies in this test come
    // ready-made from the table.
    QFETCH(QString, member);

    try {
        // A decoder name added to the table needs its own branch, because the final else sends any
        // other name to the velmo decoder.
        if (decoder == u"home")
            HomeData::fromJson(parse(body));
        else if (decoder == u"detail")
            MovieDetail::fromJson(parse(body), false);
        else if (decoder == u"page")
            MoviePage::fromJson(parse(body), 1);
        else if (decoder == u"marlo")
            FilterGroup::fromMarloJson(parse(body));
        else
            FilterGroup::fromVelmoJson(body);
    } catch (const DecodeError &e) {
        QCOMPARE(e.member(), member);
        QVERIFY(!e.detail().isEmpty());
        // The message has to open with the path, so that a log line alone shows where decoding
        // stopped.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(member), e.what());
        // The expected way out. Reaching the end of the function means that nothing was thrown.
        return;
    }
    QFAIL("decoded without an error");
}

// Covers numbers that are valid JSON but don't fit the target. Some fit no number type at all,
// others fit a double but not an integer, and the columns show how each field reads them.
void TestModels::unrepresentableNumbers_data()
{
    QTest::addColumn<QByteArray>("number");
    // The text a representable number reads as; empty for one that cannot be represented.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("real");
    QTest::addColumn<int>("kisimLength");

    QTest::newRow("100001 digits") << QByteArray(100001, '9') << QString() << 0.0 << 1;
    // The largest double is about 1.8e308. The number must not turn into infinity, which would
    // then reach the score and the text fields.
    QTest::newRow("beyond a double") << QByteArray("1e400") << QString() << 0.0 << 1;
    QTest::newRow("negative beyond a double") << QByteArray("-1e400") << QString() << 0.0 << 1;
    // This is below the smallest double and is not rounded to zero: the text is empty rather than
    // "0", and kisimLength takes its default 1 rather than 0.
    QTest::newRow("too small for a double") << QByteArray("1e-400") << QString() << 0.0 << 1;
    QTest::newRow("too small, many digits")
        << QByteArray("0." + QByteArray(400, '0') + '1') << QString() << 0.0 << 1;
    QTest::newRow("too many digits for an integer, still a double")
        << QByteArray("1" + QByteArray(24, '0')) << "1e+24" << 1e24 << 1;
    // This is 2 to the power 64. The text shows the shortest digits that read back as the same
    // double, filled up with zeros, so it ends in 2000 and not 1616.
    QTest::newRow("beyond 64 bits, still a double")
        << QByteArray("18446744073709551616") << "18446744073709552000" << 18446744073709551616.0
        << 1;
    // A zero stays zero whatever its exponent, so this one is representable and kisimLength is
    // really 0 here.
    QTest::newRow("zero written long") << QByteArray("0.0e-999") << "0" << 0.0 << 0;
}

// Puts the same number into many places of a body and decodes it from text, so the spelling
// reaches the model decoder without passing through parse().
void TestModels::unrepresentableNumbers()
{
    QFETCH(QByteArray, number);
    QFETCH(QString, text);
    QFETCH(double, real);
    QFETCH(int, kisimLength);

    // A value that cannot be represented is one of the wrong kind: every field takes its default.
    const Movie movie = Movie::fromJsonText("{\"id\":" + number + ",\"name\":" + number
        + ",\"velmo_name\":\"B\",\"turiName\":" + number + ",\"score\":" + number
        + ",\"kisimLength\":" + number + ",\"plays\":" + number + ",\"vip\":" + number + '}');
    QCOMPARE(movie.id, text);
    QCOMPARE(movie.source, u"velmo"_s);
    QCOMPARE(movie.name, text); // present, so the alternative is not taken
    QCOMPARE(movie.turiName, text);
    QCOMPARE(movie.score, real);
    QCOMPARE(movie.kisimLength, kisimLength);
    // The same in all rows: the number is either unusable as an integer, which gives the default
    // 0, or zero itself.
    QCOMPARE(movie.plays, 0);
    QVERIFY(!movie.vip);

    // The rest of a feed is unharmed.
    const HomeData home = HomeData::fromJsonText(R"({"stats":{"movies":)" + number
        + R"(,"episodes":5},"rows":[{"name":"r","items":[{"id":1,"likes":)" + number + "}]}]}");
    QCOMPARE(home.totalMovies, 0);
    // This count follows the odd number in the text, so reading 5 shows that the reader went on at
    // the right place.
    QCOMPARE(home.totalEpisodes, 5);
    QCOMPARE(home.rows.size(), 1);
    QCOMPARE(home.rows[0].items.size(), 1);
    QCOMPARE(home.rows[0].items[0]->likes, 0);

    // Where a list or an object is required, it is the same mismatch as any other scalar.
    for (const auto &[body, member] :
        { std::pair { QByteArray("{\"rows\":" + number + '}'), u"rows"_s },
            std::pair { QByteArray("{\"rows\":[" + number + "]}"), u"rows[0]"_s },
            std::pair { QByteArray("{\"stats\":" + number + '}'), u"stats"_s } }) {
        // All rows pass through here, the representable numbers included, since even a plain zero
        // is no list and no object.
        try {
            HomeData::fromJsonText(body);
            QFAIL("decoded without an error");
        } catch (const DecodeError &e) {
            QCOMPARE(e.member(), member);
        }
    }
}

// Tells two failures apart: text that is not JSON is "syntax", and valid JSON of the wrong kind is
// "shape" with the path. Several rows accept more than strict JSON allows, and those allowances
// are fixed here too.
void TestModels::jsonText_data()
{
    QTest::addColumn<QByteArray>("text");
    // "name" of a title, "rows" of a feed (their count), or "syntax" / "shape: MEMBER" failures.
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"name\":\"a\"}") << "name"
                                     << "a";
    // Strict JSON wants these characters escaped. They are accepted raw and kept as they are.
    QTest::newRow("raw control characters in a string")
        << QByteArray("{\"name\":\"a\tb\nc\x01\"}") << "name" << u"a\tb\nc\u0001"_s;
    // Half of a surrogate pair is kept as a single UTF-16 unit. The expected text is put together
    // with a QChar because a C++ literal can't name a lone surrogate.
    QTest::newRow("escape of an unpaired surrogate")
        << QByteArray(R"({"name":"a\ud800b"})") << "name" << (u"a"_s + QChar(0xD800) + u"b"_s);
    QTest::newRow("escaped pair") << QByteArray(R"({"name":"\ud83c\udfac\n\"\/"})") << "name"
                                  << u"🎬\n\"/"_s;
    // The first name decodes to name and the second to name2, so the second is a different member
    // and its b is ignored.
    QTest::newRow("escaped member name")
        << QByteArray(R"({"n\u0061me":"a","\u006eame2":"b"})") << "name"
        << "a";
    QTest::newRow("number with nothing after the point")
        << QByteArray(R"({"name":5.,"kisimLength":3.})") << "name"
        << "5";
    QTest::newRow("repeated member: the last counts")
        << QByteArray(R"({"name":"a","name":"b"})") << "name"
        << "b";
    QTest::newRow("unused members are read too")
        << QByteArray(R"({"x":[{"y":[1,-2.5e3,true,false,null,"\u0041"]}],"name":"a"})") << "name"
        << "a";
    // The shape is judged on the last list of that name. An error met in the first must wait until
    // it is known that no later one replaces it.
    QTest::newRow("repeated list: a broken first one does not count")
        << QByteArray(R"({"rows":[1],"rows":[{}]})") << "rows"
        << "1";
    QTest::newRow("repeated list: a broken last one does")
        << QByteArray(R"({"rows":[{}],"rows":5})") << "rows"
        << "shape: rows";
    // The shape is already wrong at the start, yet the broken literal after it decides. The whole
    // text has to be read before a shape error is reported.
    QTest::newRow("not JSON wins over a wrong shape")
        << QByteArray(R"({"rows":[1],"x":tru})") << "rows"
        << "syntax";
    QTest::newRow("cut off") << QByteArray(R"({"rows":[{"items":[{}]})") << "rows"
                             << "syntax";
    QTest::newRow("two values") << QByteArray("{} {}") << "rows"
                                << "syntax";
    QTest::newRow("garbage after the value") << QByteArray("{}x") << "rows"
                                             << "syntax";
    QTest::newRow("empty") << QByteArray() << "rows"
                           << "syntax";
    // Valid JSON whose outermost value is not an object is a shape error with an empty path.
    // Nothing follows the colon, because there is no member to name.
    QTest::newRow("a list") << QByteArray("[{}]") << "rows"
                            << "shape: ";
    QTest::newRow("a string") << QByteArray(R"("x")") << "rows"
                              << "shape: ";
    QTest::newRow("a number") << QByteArray(" 7 ") << "rows"
                              << "shape: ";
    // The first value is already of the wrong kind, but what follows makes the text invalid, so
    // reading can't stop at it.
    QTest::newRow("two scalars") << QByteArray("1 2") << "rows"
                                 << "syntax";
    QTest::newRow("a cut-off list") << QByteArray("[1,") << "rows"
                                    << "syntax";
    QTest::newRow("unknown escapes stand for their character")
        << QByteArray(R"({"name":"\x\]"})") << "name"
        << "x]";
    // QJsonDocument drops a byte order mark opening a plain string, and keeps every one in a
    // string with escapes.
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("byte order mark opening a plain string")
        << QByteArray("{\"name\":\"" + bom + "a" + bom + "\"}") << "name" << u"a\uFEFF"_s;
    // The unknown escape \d gives d, and both marks after it stay, so the result has four
    // characters.
    QTest::newRow("byte order marks after an unknown escape")
        << QByteArray("{\"name\":\"\\d" + bom + bom + "a\"}") << "name" << u"d\uFEFF\uFEFFa"_s;
    QTest::newRow("byte order mark opening a string with an escape")
        << QByteArray("{\"name\":\"" + bom + "a\\n\"}") << "name" << u"\uFEFFa\n"_s;
    // The backslash is dropped and the tab after it is kept.
    QTest::newRow("backslash before a raw control character")
        << QByteArray("{\"name\":\"a\\\tb\"}") << "name" << u"a\tb"_s;
    // The two bytes are one Arabic letter. A backslash stands for the next character only within
    // ASCII, so this is an error and not the letter itself.
    QTest::newRow("backslash before a letter beyond ASCII")
        << QByteArray("{\"name\":\"\\\xD9\x82\"}") << "name"
        << "syntax";
    // 0xDC opens a two-byte sequence, but a backslash follows where the second byte belongs.
    QTest::newRow("backslash before a byte that is not UTF-8")
        << QByteArray("{\"name\":\"\\\xDC\\\\\"}") << "name"
        << "syntax";
    QTest::newRow("bad hex in an escape") << QByteArray(R"({"name":"\u12g4"})") << "name"
                                          << "syntax";
    // Members the model doesn't use are still checked, so a bad literal in one rejects the whole
    // text.
    QTest::newRow("bad literal in an unused member")
        << QByteArray(R"({"zzz":nul,"name":"a"})") << "name"
        << "syntax";
    QTest::newRow("bad number in an unused member")
        << QByteArray(R"({"zzz":01,"name":"a"})") << "name"
        << "syntax";
    QTest::newRow("not UTF-8") << QByteArray("{\"name\":\"\xff\"}") << "name"
                               << "syntax";
    QTest::newRow("trailing comma") << QByteArray(R"({"name":"a",})") << "name"
                                    << "syntax";
    // Nesting this deep is accepted even in a member nobody reads, and the name after it is still
    // found.
    QTest::newRow("500 levels deep")
        << QByteArray("{\"x\":" + QByteArray(500, '[') + QByteArray(500, ']') + ",\"name\":\"a\"}")
        << "name"
        << "a";
    // The brackets match, so it is the depth alone that is refused. A recursive reader without a
    // limit could exhaust the stack on such a body.
    QTest::newRow("100000 levels deep")
        << QByteArray("{\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}") << "name"
        << "syntax";
}

void TestModels::jsonText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, decoder);
    QFETCH(QString, expected);

    try {
        QString got;
        if (decoder == u"name")
            got = Movie::fromJsonText(text).name;
        else
            got = QString::number(HomeData::fromJsonText(text).rows.size());
        // Rows that expect a failure need no separate check: if they decode, the result is
        // compared with "syntax" or "shape: ..." and fails here.
        QCOMPARE(got, expected);
    } catch (const JsonSyntaxError &e) {
        // Handlers are tried in order, so this one stays ahead of DecodeError. A syntax error
        // taken by the later handler would read as "shape: " with an empty path.
        QVERIFY2(expected == u"syntax", e.what());
        QVERIFY(e.member().isEmpty());
    } catch (const DecodeError &e) {
        QCOMPARE(u"shape: "_s + e.member(), expected);
    }
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc include
// must stay below the class, because the generated code needs its full definition.
QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
