// Every screen against every way the service can fail: the screen shows its error view, or keeps
// the content it has, every spinner ends, and retrying once the fault is gone brings the content.
// The controllers are driven headless against a scripted faulty service on 127.0.0.1.
#include "AppTestSupport.h"
#include "FaultyService.h"
#include "core/media/FakeMediaPlayer.h"
#include "features/browse/BrowseController.h"
#include "features/detail/DetailController.h"
#include "features/home/HomeController.h"
#include "features/mine/MineController.h"
#include "features/player/DesktopPlayerController.h"
#include "features/search/SearchController.h"
#include "widgets/MovieListModel.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Fault = FaultyService::Fault;

// Written outside the namespaces and with the full type name, because the macro specialises a
// template of the global namespace. The fault column of the data table carries this type.
Q_DECLARE_METATYPE(velmo::test::FaultyService::Fault)

namespace {

// player() compares this with errorText() character for character.
const QString kStartFailed = u"قويۇش مەغلۇپ بولدى"_s;

// The stated length and the episode list agree on 2, the number detail() expects from playTotal().
const QByteArray kDetail = R"({"movie":{"id":"7","name":"x","kisimLength":2},)"
                           R"("episodes":[{"no":1,"ready":1},{"no":2,"ready":1}],"related":[]})";
// Two items on a single page: browse() and search() count 2, so a changed list here changes their
// checks too.
const QByteArray kPage = R"({"items":[{"id":"1","name":"a"},{"id":"2","name":"b"}],)"
                         R"("page":1,"pages":1,"total":2})";
const QByteArray kFilters = R"({"ok":1,"turi":[{"id":1,"name":"T1"}]})";
// The url has no host, so player() can check that the service's origin is put in front of it.
const QByteArray kPlay = R"({"episodeCount":2,"url":"/media/a.m3u8","type":"m3u8","directUrl":""})";

// Short enough that the waiting kinds end quickly, long enough for a loaded machine.
ApiSettings faultSettings()
{
    // The body cap is 256 << 10 = 262144 bytes. screenUnderFault() hands the same figure to the
    // service, so that the over-cap answer is measured against the limit the client really has.
    ApiSettings settings;
    settings.timeouts = HttpTimeouts { 1000ms, 1000ms, 400ms, 900ms };
    settings.retryDelay = 10ms;
    settings.maxBodyBytes = 256 << 10;
    return settings;
}

// Runs the event loop while it waits, which lets replies arrive. A condition that already holds
// returns at once, so a wait for !loading() relies on the call before it having raised the flag. A
// timeout gives false, hence the QVERIFY around each use.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// A certificate for 127.0.0.1 made by openssl; null when it could not be made.
std::pair<QSslCertificate, QSslKey> makeCertificate(const QString &dir, const QString &name)
{
    const QString cert = dir + u'/' + name + u".pem"_s;
    const QString key = dir + u'/' + name + u".key"_s;
    QProcess openssl;
    // -nodes leaves the key without a passphrase, so QSslKey can read it unaided. The key kind has
    // to stay in step with QSsl::Ec below.
    openssl.start(u"openssl"_s,
        { u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
            u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, key, u"-out"_s, cert,
            u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s });
    // waitForFinished() is also false when the program could not be started, so a machine without
    // openssl ends here with a null pair.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return std::pair<QSslCertificate, QSslKey>();
    QFile certFile(cert);
    QFile keyFile(key);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return std::pair<QSslCertificate, QSslKey>();
    return { QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem) };
}

} // namespace

// Each row pairs one screen with one fault and gets a service of its own. Apart from mine(), the
// screen functions load under the fault first and then retry without it; home, detail, browse and
// search then bring the fault back to see that the content stays.
class TestScreenFaults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(openEmptyStore());
        QVERIFY(m_dir.isValid());
        auto trusted = makeCertificate(m_dir.path(), u"trusted"_s);
        auto untrusted = makeCertificate(m_dir.path(), u"untrusted"_s);
        // Leaves m_tls null without failing: the certificate rows skip themselves and the others
        // still run.
        if (trusted.first.isNull() || untrusted.first.isNull())
            return;
        m_tls = std::make_shared<FaultyService::Tls>(FaultyService::Tls {
            trusted.first, trusted.second, untrusted.first, untrusted.second });
        // The trusted certificate is self-signed, so it has to be added as its own authority. The
        // other one is left out, which makes its handshake fail verification. The default reaches
        // only configurations made later, so this comes before any row.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(trusted.first);
        QSslConfiguration::setDefaultConfiguration(config);
    }

    void screenUnderFault_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<Fault>("fault");
        const QList<std::pair<const char *, Fault>> faults {
            { "refused", Fault::Refused },
            { "reset mid-body", Fault::ResetMidBody },
            { "no answer", Fault::Silent },
            { "trickle past the deadline", Fault::Trickle },
            { "404", Fault::NotFound },
            { "500", Fault::ServerError },
            { "not JSON", Fault::NotJson },
            { "truncated JSON", Fault::TruncatedJson },
            { "over the cap", Fault::OverCap },
            { "untrusted certificate", Fault::UntrustedCertificate },
        };
        // 6 screens by 10 faults give 60 rows, named like "home: 404". A new screen name also
        // needs its branch in screenUnderFault(), or it would run mine().
        for (const char *screen : { "home", "detail", "browse", "search", "player", "mine" }) {
            for (const auto &[name, fault] : faults) {
                QTest::addRow("%s: %s", screen, name) << QString::fromLatin1(screen) << fault;
            }
        }
    }

    void screenUnderFault()
    {
        QFETCH(QString, screen);
        QFETCH(Fault, fault);
        const bool tls = fault == Fault::UntrustedCertificate;
        if (tls && !m_tls)
            QSKIP("openssl could not make the test certificates");

        // Declared before the rig, which needs its origin; destruction runs in reverse, so the
        // service outlives the rig and the controllers.
        FaultyService service(tls ? m_tls : nullptr);
        service.route(u"/api/home"_s, feed(12, 340));
        service.route(u"/api/movies/7"_s, kDetail);
        service.route(u"/api/mix/movies"_s, kPage);
        service.route(u"/api/movies/filters"_s, kFilters);
        service.route(u"/api/mix/tfilters"_s, R"({"groups":[]})");
        service.route(u"/api/movies/7/play"_s, kPlay);
        service.overCapBytes = faultSettings().maxBodyBytes;
        // Nothing of an earlier row may stand in for an answer.
        QVERIFY(stubs::run(stubs::asValue(Store::instance().saveHomeSnapshot(QString()))).ok());
        ApiRig rig(service.origin(), faultSettings());

        // A failed check returns just from the function it stands in, so the screen's function is
        // called last, with nothing left to run on after it.
        if (screen == u"home")
            home(service, fault);
        else if (screen == u"detail")
            detail(service, fault);
        else if (screen == u"browse")
            browse(service, fault);
        else if (screen == u"search")
            search(service, fault);
        else if (screen == u"player")
            player(service, fault);
        else
            mine(service, fault);
    }

private:
    void home(FaultyService &service, Fault fault)
    {
        // Set before the controller exists, so that even a request made on construction meets the
        // fault.
        service.setFault(fault);
        HomeController c;
        QVERIFY(waitFor([&] { return !c.loading(); }));
        QVERIFY(!c.hasData()); // the error view
        service.setFault(Fault::None);
        c.refresh();
        QVERIFY(waitFor([&] { return c.hasData() && !c.loading() && !c.refreshing(); }));
        QCOMPARE(c.totalMovies(), 12);
        service.setFault(fault);
        c.refresh();
        // The refresh fails over a loaded feed: the 12 titles stay, and loading() must not come
        // back on.
        QVERIFY(waitFor([&] { return !c.refreshing(); }));
        QVERIFY(c.hasData());
        QVERIFY(!c.loading());
        QCOMPARE(c.totalMovies(), 12);
    }

    void detail(FaultyService &service, Fault fault)
    {
        service.setFault(fault);
        DetailController c;
        c.setMovieId(u"7"_s);
        c.load(true);
        QVERIFY(waitFor([&] { return !c.loading(); }));
        QVERIFY(!c.hasDetail());
        service.setFault(Fault::None);
        c.load(true);
        QVERIFY(waitFor([&] { return !c.loading() && c.hasDetail(); }));
        QCOMPARE(c.playTotal(), 2);
        service.setFault(fault);
        c.load(false);
        // A failed reload has to leave the detail of the load before it in place.
        QVERIFY(waitFor([&] { return !c.loading(); }));
        QVERIFY(c.hasDetail());
    }

    void browse(FaultyService &service, Fault fault)
    {
        service.setFault(fault);
        BrowseController c;
        c.init();
        // The end of loading() is not enough: the body must also have left Skeleton before it can
        // be compared.
        QVERIFY(waitFor([&] { return !c.loading() && c.body() != BrowseController::Skeleton; }));
        QCOMPARE(c.body(), BrowseController::Error);
        service.setFault(Fault::None);
        c.refresh();
        QVERIFY(waitFor([&] { return !c.loading() && c.body() == BrowseController::Grid; }));
        QCOMPARE(c.items()->count(), 2);
        service.setFault(fault);
        c.refresh();
        QVERIFY(waitFor([&] { return !c.loading(); }));
        QCOMPARE(c.body(), BrowseController::Grid);
        QCOMPARE(c.items()->count(), 2);
    }

    void search(FaultyService &service, Fault fault)
    {
        service.setFault(fault);
        SearchController c;
        c.edit(u"a"_s);
        c.submit();
        QVERIFY(waitFor([&] { return !c.loading(); }));
        // A failed search has no error body of its own here; it ends as NothingFound.
        QCOMPARE(c.body(), SearchController::NothingFound);
        service.setFault(Fault::None);
        c.submit();
        QVERIFY(waitFor([&] { return !c.loading() && c.body() == SearchController::Results; }));
        service.setFault(fault);
        // The text changes to "b", yet the 2 results found for "a" must survive the failed search.
        c.edit(u"b"_s);
        c.submit();
        QVERIFY(waitFor([&] { return !c.loading(); }));
        QCOMPARE(c.results()->count(), 2);
    }

    void player(FaultyService &service, Fault fault)
    {
        service.setFault(fault);
        // The factory ignores the parent it is offered and hands out this local, which therefore
        // has to be declared before the controller and outlive it.
        FakeMediaPlayer fake;
        DesktopPlayerController c([&fake](QObject *) -> MediaPlayer * { return &fake; },
            DesktopPlayerController::Timings { 600000, 600000, 600000, 600000 });
        c.setInputs(u"7"_s, u"x"_s, 1, 2);
        c.begin();
        QVERIFY(waitFor([&] { return !c.loading(); }));
        QCOMPARE(c.errorText(), kStartFailed);
        // The fault strikes before there is an address to play, so the media player must not have
        // been asked to open anything.
        QCOMPARE(fake.opens.size(), 0);
        service.setFault(Fault::None);
        c.retry();
        QVERIFY(waitFor([&] { return fake.isOpenWaiting(); }));
        QCOMPARE(fake.opens.last().url, QUrl(service.origin() + u"/media/a.m3u8"_s));
        // The fake leaves an open waiting until told otherwise; completing it is what ends
        // loading().
        fake.completeOpen();
        QVERIFY(!c.loading());
        QCOMPARE(c.errorText(), QString());
    }

    // Mine shows only what the store holds: no fault of the service reaches it.
    void mine(FaultyService &service, Fault fault)
    {
        service.setFault(fault);
        MineController c;
        c.reload();
        QVERIFY(waitFor([&] { return c.ready(); }));
        // The service is new for this row, so zero means that the reload sent it nothing.
        QCOMPARE(service.requests, 0);
    }

    QTemporaryDir m_dir;
    // Null when the certificates could not be made; otherwise shared by the services of the
    // certificate rows.
    std::shared_ptr<FaultyService::Tls> m_tls;
};

QTEST_MAIN(TestScreenFaults)
#include "test_screen_faults.moc"
