// The network image loader against a real HTTP server on 127.0.0.1 and a real cache folder: what
// is fetched, how it is reduced, what is kept, and how QML items get it.
#include "ServiceStubs.h"
#include "core/images/ImageCache.h"
#include "core/images/ImageLoader.h"
#include "core/images/PictureTextureFactory.h"
#include "core/images/VelmoImageProvider.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QDir>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImageReader>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QQuickTextureFactory>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGTexture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace velmo;
using stubs::RawServer;

// Runs a real loader against a local HTTP server that counts requests, so a test can check both
// the picture that came back and what it cost in downloads. The server lives on the test thread
// and answers only while the event loop runs, which is why the tests wait by spinning events
// instead of blocking. One server is shared by the whole run and its counters are reset before
// each test, while each loader gets its own temporary folder and so starts with an empty cache.
// Holding requests open makes concurrency repeatable: a test queues loads, waits for the expected
// number of open requests, then releases them.
Q_DECLARE_METATYPE(velmo::PictureShape)

namespace {

// Encodes in memory, so the served bytes come from a known picture and no fixture file is needed.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The gradient covers the top three quarters and the rest keeps the fill. At 300 x 200 with alpha,
// rows 0 to 149 are opaque and rows 150 to 199 fully transparent, so the encoded PNG has real
// alpha in it.
QImage painted(int width, int height, bool alpha)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, and the bottom quarter is never painted over.
    image.fill(alpha ? Qt::transparent : Qt::black);
    QPainter p(&image);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(240, 71, 58));
    g.setColorAt(1, QColor(30, 90, 200));
    p.fillRect(QRect(0, 0, width, height * 3 / 4), g);
    return image;
}

// Serves pictures by path, counts requests and how many are open at once; while `holding`, it
// keeps requests unanswered until released.
class PictureServer : public QAbstractHttpServer {
public:
    QHash<QString, QPair<QByteArray, QByteArray>> files; // path -> body, content type
    // Counts arrivals, including those that end in a 404.
    int requests = 0;
    // Goes up on arrival and down when the answer is written, so a held request stays counted.
    int open = 0;
    // Highest value of open since the last reset.
    int peak = 0;
    // Affects new arrivals only; requests already held stay so until releaseHeld, even after this
    // is turned off.
    bool holding = false;
    QList<QByteArray> userAgents;
    // Called as each request arrives, before it is answered or held.
    std::function<void()> arrived;

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
    }

    // Held requests are released first because answering lowers open: with two still held, zeroing
    // the counters before releasing would leave open at -2. The registered files stay, as they are
    // set up once for the whole run. The hook is dropped because it may capture locals of a test
    // that has ended.
    void reset()
    {
        releaseHeld();
        requests = open = peak = 0;
        holding = false;
        userAgents.clear();
        arrived = nullptr;
    }

    // Returns how many requests were answered, which lets a caller count progress in batches. It
    // leaves holding alone, so requests arriving later are still held if it is on.
    int releaseHeld()
    {
        // Taking the list out first leaves the member empty while the answers are written.
        auto held = std::move(m_held);
        m_held.clear();
        for (auto &[path, responder] : held)
            answer(path, *responder);
        return int(held.size());
    }

    quint16 port = 0;

protected:
    // The counters are raised before the hook runs, so the hook sees the current request included.
    // Returning true tells the base class that the request is dealt with, even if the answer comes
    // much later.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        ++requests;
        peak = std::max(peak, ++open);
        // Header names are case-insensitive in HTTP, so the comparison ignores case.
        for (const auto &[name, value] : request.headers()) {
            if (name.compare("user-agent", Qt::CaseInsensitive) == 0)
                userAgents << value;
        }
        if (arrived)
            arrived();
        // The responder goes on the heap because a held one must outlive this call; the request
        // stays unanswered for as long as it exists unused.
        auto responder = std::make_unique<QHttpServerResponder>(makeResponder(request, socket));
        if (holding)
            m_held.emplace_back(request.url().path(), std::move(responder));
        else
            answer(request.url().path(), *responder);
        return true;
    }

    // The base class requires this override, but calls it only for requests that handleRequest
    // declines, and that one accepts everything.
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override { }

private:
    // Looks up the path without its query, so /small.png?0 and /small.png?1 are different
    // addresses to the loader but get the same body. An unregistered path gives a 404.
    void answer(const QString &path, QHttpServerResponder &responder)
    {
        --open;
        const auto file = files.constFind(path);
        if (file == files.cend())
            responder.write(QHttpServerResponder::StatusCode::NotFound);
        else
            responder.write(file->first, file->second);
    }

    // Owns the responders of unanswered requests, in order of arrival.
    std::vector<std::pair<QString, std::unique_ptr<QHttpServerResponder>>> m_held;
};

// Keeps the event loop running while it waits, since the server answers on this same thread; a
// blocking wait on the future would stop the answer from ever being sent. Gives false after 10
// seconds.
bool finishes(const QFuture<ImageResult> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
}

// Lists plain files only, sorted by name as QDir does by default, so a result can be compared with
// a fixed list.
QStringList cachedFiles(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files);
}

} // namespace

// Qt Test calls init before each test function and again before each data row, so request counts
// always start from zero within a row.
class TestImageLoader : public QObject {
    Q_OBJECT

    PictureServer m_server;
    QByteArray m_png; // 300 x 200 with alpha

private slots:
    void initTestCase()
    {
        // With no port given the system picks a free one, and 0 means that listening failed.
        m_server.port = m_server.listen(QHostAddress::LocalHost);
        QVERIFY(m_server.port);
        const QByteArray bigJpeg = encoded(painted(1200, 800, false), "jpeg");
        m_png = encoded(painted(300, 200, true), "png");
        m_server.files.insert("/big.jpg", { bigJpeg, "image/jpeg" });
        m_server.files.insert("/small.png", { m_png, "image/png" });
        m_server.files.insert("/page.html", { "<html><body>not here</body></html>", "text/html" });
        // Seven addresses with the same body: the loader merges requests for one address and
        // width, so a test of parallel downloads needs distinct ones.
        for (int i = 0; i < 7; ++i)
            m_server.files.insert(QStringLiteral("/p/%1.jpg").arg(i), { bigJpeg, "image/jpeg" });
    }

    void init() { m_server.reset(); }

    // The source is 1200 x 800, so width 333 gives a height of 333 * 800 / 1200 = 222. The PNG is
    // only 300 wide, so asking for 600 returns it at its own size.
    void reducedCopyIsKeptOnDisk_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("large jpeg reduced") << "/big.jpg" << 300 << QSize(300, 200);
        QTest::newRow("odd width keeps proportion") << "/big.jpg" << 333 << QSize(333, 222);
        QTest::newRow("small png never enlarged") << "/small.png" << 600 << QSize(300, 200);
        QTest::newRow("width 0 keeps source") << "/big.jpg" << 0 << QSize(1200, 800);
    }
    void reducedCopyIsKeptOnDisk()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString url = m_server.url(path);

        ImageLoader first(dir.path());
        // Shows that the later memory hit comes from this load and not from an earlier state.
        QVERIFY(!first.isInMemory(url, width));
        const QFuture<ImageResult> fetched = first.load(url, width);
        QVERIFY(finishes(fetched));
        QVERIFY2(fetched.result().ok(), qPrintable(fetched.result().error));
        QCOMPARE(fetched.result().image.size(), expected);
        QCOMPARE(m_server.requests, 1);
        QCOMPARE(m_server.userAgents, QList<QByteArray> { "Velmo88App/1.2" });
        QVERIFY(first.isInMemory(url, width));
        QCOMPARE(first.fromMemory(url, width).image.size(), expected);
        // The width is part of the key: a copy made for 300 does not answer a request for 301.
        QVERIFY(!first.isInMemory(url, width + 1));

        const QStringList files = cachedFiles(dir.path());
        QCOMPARE(files.size(), 1);
        // The reader takes the size from the file itself, which shows that the reduced picture was
        // stored and not the served one.
        QCOMPARE(QImageReader(dir.filePath(files.first())).size(), expected);

        // A fresh loader (a later run of the app) decodes the copy without asking the server.
        ImageLoader second(dir.path());
        // The new loader shares the folder but not the memory, so the unchanged request count
        // below can only mean a disk read.
        QVERIFY(!second.isInMemory(url, width));
        const QFuture<ImageResult> fromDisk = second.load(url, width);
        QVERIFY(finishes(fromDisk));
        QCOMPARE(fromDisk.result().image.size(), expected);
        QCOMPARE(m_server.requests, 1);
        QVERIFY(second.isInMemory(url, width));
    }

    // Memory and disk keep the uncut copy, encoded, which serves every shape; the pixels live in
    // the view's texture.
    void uncutCopyServesEveryShape_data()
    {
        // The first number of a shape is width over height, and 0 leaves the proportions alone.
        // The reduced picture is 300 x 200, a ratio of 1.5: at 0.6849 the height stays and the
        // width becomes 200 * 0.6849 = 137, while at 3.0 the width stays and the height becomes
        // 300 / 3 = 100.
        QTest::addColumn<PictureShape>("shape");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<bool>("transparentCorner");
        QTest::newRow("plain") << PictureShape {} << QSize(300, 200) << false;
        QTest::newRow("narrower box crops the sides")
            << PictureShape { 0.6849, 0 } << QSize(137, 200) << false;
        QTest::newRow("wider box crops top and bottom")
            << PictureShape { 3.0, 0 } << QSize(300, 100) << false;
        QTest::newRow("rounded corners") << PictureShape { 0, 0.1 } << QSize(300, 200) << true;
        QTest::newRow("both") << PictureShape { 0.6849, 0.0595 } << QSize(137, 200) << true;
    }
    void uncutCopyServesEveryShape()
    {
        QFETCH(PictureShape, shape);
        QFETCH(QSize, expected);
        QFETCH(bool, transparentCorner);
        QTemporaryDir dir;
        const QString url = m_server.url("/big.jpg");

        ImageLoader loader(dir.path());
        const QFuture<ImageResult> fetched = loader.load(url, 300, shape);
        QVERIFY(finishes(fetched));
        const QImage image = fetched.result().image;
        QCOMPARE(image.size(), expected);
        // A JPEG carries no alpha, so a transparent corner pixel can only come from the rounding.
        QCOMPARE(qAlpha(image.pixel(0, 0)) == 0, transparentCorner);
        QVERIFY(loader.isInMemory(url, 300, shape));
        // The plain picture is a hit even though only the cut one was asked for, because the
        // stored copy is uncut.
        QVERIFY(loader.isInMemory(url, 300));
        // Asks with box measures instead of a shape. 168 / (1.46 * 168) is 0.6849 and 10 / 168 is
        // 0.0595, the numbers of the last row, and it must hit in every row.
        QVERIFY(ImageCache(&loader).isInMemory(url, 300, 168, 1.46 * 168, 10));
        const ImageResult again = loader.fromMemory(url, 300, shape);
        QCOMPARE(again.image.size(), expected);
        QCOMPARE(qAlpha(again.image.pixel(0, 0)) == 0, transparentCorner);

        const QStringList files = cachedFiles(dir.path());
        QCOMPARE(files.size(), 1);
        QFile stored(dir.filePath(files.first()));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The result carries the same encoded bytes as the file, so a view can rebuild its picture
        // from them without the loader.
        QCOMPARE(fetched.result().kept, stored.readAll());
        // Still 300 x 200 whatever shape was requested, as cutting happens after storing.
        QCOMPARE(QImageReader(stored.fileName()).size(), QSize(300, 200));

        // Another shape of the same picture comes from the disk copy.
        const PictureShape other { 1.0, 0 };
        // A ratio of 1.0 cuts 300 x 200 down to 200 x 200. The request and file counts below must
        // not move.
        const QFuture<ImageResult> square = loader.load(url, 300, other);
        QVERIFY(finishes(square));
        QCOMPARE(square.result().image.size(), QSize(200, 200));
        QCOMPARE(m_server.requests, 1);
        QCOMPARE(cachedFiles(dir.path()).size(), 1);
    }

    // A shown picture's pixels live in its texture only; should the scene graph ask again, the
    // kept copy gives the same picture.
    void textureTakesThePixels()
    {
        QTemporaryDir dir;
        ImageLoader loader(dir.path());
        const PictureShape shape { 0.6849, 0.0595 };
        const QFuture<ImageResult> fetched = loader.load(m_server.url("/big.jpg"), 300, shape);
        QVERIFY(finishes(fetched));
        const ImageResult result = fetched.result();
        QVERIFY(!result.kept.isEmpty());

        // The software backend needs no GPU. The choice has to be made before the first window is
        // created.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickWindow window;
        window.resize(64, 64);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Textures can be created only once the window's scene graph is up.
        QTRY_VERIFY(window.isSceneGraphInitialized());

        PictureTextureFactory factory(result.image, result.kept, shape);
        QCOMPARE(factory.textureSize(), QSize(137, 200));
        QVERIFY(factory.holdsPixels());
        // The first round uses up the pixels the factory was given; the second has none left and
        // must decode the kept copy, giving the same size.
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<QSGTexture> texture(factory.createTexture(&window));
            QVERIFY(texture);
            QCOMPARE(texture->textureSize(), QSize(137, 200));
            QVERIFY(!factory.holdsPixels());
        }
        // Decoded from the stored copy, so equal in shape though not to the last bit.
        const QImage again = factory.image();
        QCOMPARE(again.size(), result.image.size());
        QCOMPARE(again.format(), result.image.format());
        QCOMPARE(qAlpha(again.pixel(0, 0)), 0);

        // Without a kept copy the pixels are all there is, and they stay.
        PictureTextureFactory only(result.image, {}, shape);
        std::unique_ptr<QSGTexture> texture(only.createTexture(&window));
        QVERIFY(texture);
        QVERIFY(only.holdsPixels());
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("url");
        // A picture that would decode fine if it were ever read.
        static QTemporaryDir local;
        // The folder is static because the rows run after this function has returned, and the file
        // must still exist then.
        const QString file = local.filePath("poster.png");
        QFile f(file);
        // The file row means something only if the picture is really there, so a failed or short
        // write fails the test.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(m_png) == m_png.size());
        f.close();
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port);

        QTest::newRow("blank") << "";
        QTest::newRow("white space") << " \t ";
        QTest::newRow("file") << QUrl::fromLocalFile(file).toString();
        QTest::newRow("data") << "data:image/png;base64," + QString::fromLatin1(m_png.toBase64());
        QTest::newRow("qrc") << "qrc:/assets/brand/splash.jpg";
        QTest::newRow("relative path") << "/big.jpg";
        QTest::newRow("relative name") << "big.jpg";
        // Uses the live server's host and port, so a loader that filled in a scheme would reach it
        // and raise the request count.
        QTest::newRow("scheme relative") << "//" + host + "/big.jpg";
        QTest::newRow("ftp") << "ftp://" + host + "/big.jpg";
        QTest::newRow("no host") << "http:///big.jpg";
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, url);
        QTemporaryDir dir;
        ImageLoader loader(dir.path());

        const QFuture<ImageResult> future = loader.load(url, 300);
        QVERIFY(future.isFinished()); // at once, before any event is processed
        QVERIFY(!future.result().ok());
        QVERIFY(!future.result().error.isEmpty());
        // The provider and the QML-facing cache must refuse the same addresses as the loader,
        // giving an empty source and not one bound to fail.
        QVERIFY(VelmoImageProvider::sourceFor(url, 300).isEmpty());
        QVERIFY(ImageCache(&loader).source(url, 300).isEmpty());
        QVERIFY(!ImageCache(&loader).isInMemory(url, 300));
        // Gives a request that was started by mistake a chance to reach the server before the
        // count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_server.requests, 0);
    }

    void failuresAreNeitherCachedNorRetried_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << "/missing.jpg";
        // The server answers this one with success and an HTML body, so the failure comes from the
        // content and not from the status.
        QTest::newRow("not a picture") << "/page.html";
    }
    void failuresAreNeitherCachedNorRetried()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        ImageLoader loader(dir.path());
        const QString url = m_server.url(path);

        const QFuture<ImageResult> first = loader.load(url, 300);
        QVERIFY(finishes(first));
        QVERIFY(!first.result().ok());
        QVERIFY(!first.result().error.isEmpty());
        // A single request shows that the loader did not retry by itself.
        QCOMPARE(m_server.requests, 1);
        QVERIFY(!loader.isInMemory(url, 300));
        QVERIFY(cachedFiles(dir.path()).isEmpty());

        // Asking again is a new attempt, not an answer from a cache.
        const QFuture<ImageResult> again = loader.load(url, 300);
        QVERIFY(finishes(again));
        QVERIFY(!again.result().ok());
        QCOMPARE(m_server.requests, 2);
    }

    // One download per address and width, whatever shape each view cuts the picture to.
    void identicalRequestsShareOneDownload()
    {
        QTemporaryDir dir;
        ImageLoader loader(dir.path());
        const QString url = m_server.url("/big.jpg");
        m_server.holding = true;
        const PictureShape square { 1.0, 0 };
        const PictureShape poster { 0.6849, 0.0595 };

        QList<QFuture<ImageResult>> at300 { loader.load(url, 300), loader.load(url, 300) };
        const QFuture<ImageResult> at200 = loader.load(url, 200);
        const QFuture<ImageResult> squareAt300 = loader.load(url, 300, square);
        // Two open requests mean that the three loads at width 300, one of them with a different
        // shape, already share one download.
        QTRY_COMPARE(m_server.open, 2);
        // Joining a download already on the wire.
        at300 << loader.load(url, 300) << loader.load(url, 300);
        const QFuture<ImageResult> posterAt300 = loader.load(url, 300, poster);
        // Its disk lookup misses while the download is held.
        QTest::qWait(200);
        QCoreApplication::processEvents();
        // Holding is switched off before the release, so a surplus request would be answered and
        // show up in the count below instead of hanging.
        m_server.holding = false;
        m_server.releaseHeld();

        for (const auto &future : at300) {
            QVERIFY(finishes(future));
            QCOMPARE(future.result().image.size(), QSize(300, 200));
        }
        QVERIFY(finishes(at200));
        // 200 * 800 / 1200 is 133.3, rounded to 133.
        QCOMPARE(at200.result().image.size(), QSize(200, 133));
        QVERIFY(finishes(squareAt300));
        QCOMPARE(squareAt300.result().image.size(), QSize(200, 200));
        QVERIFY(finishes(posterAt300));
        QCOMPARE(posterAt300.result().image.size(), QSize(137, 200));
        QCOMPARE(m_server.requests, 2);
        // One file per width; the square and poster shapes add none.
        QCOMPARE(cachedFiles(dir.path()).size(), 2);
    }

    void downloadsRunAtMostNAtOnce()
    {
        QTemporaryDir dir;
        ImageLoader loader(dir.path(), ImageLoaderLimits { .parallelDownloads = 2 });
        m_server.holding = true;
        QList<QFuture<ImageResult>> futures;
        for (int i = 0; i < 7; ++i)
            futures << loader.load(m_server.url(QStringLiteral("/p/%1.jpg").arg(i)), 100);

        int answered = 0;
        // Holding stays on, so each release frees the slots and the next downloads fill them and
        // are held in turn. The count of answered requests goes 2, 4, 6, 7, and the last round
        // expects min(2, 7 - 6) = 1 open request.
        while (answered < 7) {
            QTRY_COMPARE(m_server.open, std::min(2, 7 - answered));
            answered += m_server.releaseHeld();
        }
        for (const auto &future : futures) {
            QVERIFY(finishes(future));
            QVERIFY(future.result().ok());
        }
        QCOMPARE(m_server.requests, 7);
        // Equality checks both sides: the limit was reached and never exceeded.
        QCOMPARE(m_server.peak, 2);
    }

    // Pictures that take the decoders far longer than the local network takes to bring them, one
    // download at a time, with room for one byte in the decode queue: each download may start
    // only once the picture before it is decoded, however slow the decoders are.
    void downloadsWaitWhileDecodersAreBehind()
    {
        // Twelve million pixels in a PNG take long to decode, yet the file travels quickly over
        // the loopback.
        const QByteArray slow = encoded(painted(4000, 3000, false), "png");
        const int count = 4;
        for (int i = 0; i < count; ++i)
            m_server.files.insert(QStringLiteral("/slow/%1.png").arg(i), { slow, "image/png" });
        QTemporaryDir dir;
        ImageLoader loader(
            dir.path(), ImageLoaderLimits { .parallelDownloads = 1, .decodeQueueBytes = 1 });
        QList<QFuture<ImageResult>> futures;
        // At each request's arrival: how many earlier pictures are decoded, and the bytes waiting.
        QList<int> decoded;
        QList<qsizetype> waiting;
        // Runs on the test thread as the server takes a request, which happens while the loop
        // below waits, after all the futures have been added. The references stay valid until the
        // test returns, and the next reset drops the hook.
        m_server.arrived = [&] {
            decoded << int(std::count_if(futures.cbegin(), futures.cend(),
                [](const QFuture<ImageResult> &f) { return f.isFinished(); }));
            waiting << loader.bytesWaitingForDecode();
        };
        for (int i = 0; i < count; ++i)
            futures << loader.load(m_server.url(QStringLiteral("/slow/%1.png").arg(i)), 100);
        for (const auto &future : futures) {
            // Uses its own limit of 60 seconds because these decodes can outlast the usual 10.
            QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
            QVERIFY(future.result().ok());
        }
        // The request with index n must find exactly n pictures finished: when the third arrives,
        // two are decoded. A loader that fetched ahead would give a lower number.
        QCOMPARE(decoded, (QList<int> { 0, 1, 2, 3 }));
        // The byte count must be back at zero by each arrival, since any waiting picture is larger
        // than the one-byte room.
        QCOMPARE(waiting, QList<qsizetype>(count, 0));
        QCOMPARE(loader.bytesWaitingForDecode(), 0);
    }

    // Limits close around the served 300 x 200 PNG stand in for hostile sizes.
    void picturesOutsideTheLimits_data()
    {
        // Each limit is tried at its exact value and one step past it. The PNG has 300 * 200 =
        // 60000 pixels, so a limit of 60000 accepts it and 59999 refuses it.
        QTest::addColumn<qsizetype>("downloadBytes");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<qsizetype>("decodeQueueBytes");
        QTest::addColumn<bool>("ok");
        const qsizetype size = m_png.size();
        const ImageLoaderLimits usual;
        QTest::newRow("within every limit")
            << usual.downloadBytes << usual.maxPixels << usual.decodeQueueBytes << true;
        QTest::newRow("body at the cap")
            << size << usual.maxPixels << usual.decodeQueueBytes << true;
        QTest::newRow("body one byte over the cap")
            << size - 1 << usual.maxPixels << usual.decodeQueueBytes << false;
        QTest::newRow("pixels at the limit")
            << usual.downloadBytes << qint64(300 * 200) << usual.decodeQueueBytes << true;
        QTest::newRow("header declares too many pixels")
            << usual.downloadBytes << qint64(300 * 200 - 1) << usual.decodeQueueBytes << false;
        // Every download waits for the decoders, and still every picture arrives.
        QTest::newRow("decode queue of one byte")
            << usual.downloadBytes << usual.maxPixels << qsizetype(1) << true;
    }
    void picturesOutsideTheLimits()
    {
        QFETCH(qsizetype, downloadBytes);
        QFETCH(qint64, maxPixels);
        QFETCH(qsizetype, decodeQueueBytes);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        ImageLoader loader(dir.path(),
            ImageLoaderLimits { .downloadBytes = downloadBytes,
                .decodeQueueBytes = decodeQueueBytes,
                .maxPixels = maxPixels });
        QList<QFuture<ImageResult>> futures;
        // The queries make three addresses out of one file, so three downloads really run and
        // compete for the decode queue. Width 0 keeps the source size.
        for (int i = 0; i < 3; ++i)
            futures << loader.load(m_server.url(QStringLiteral("/small.png?%1").arg(i)), 0);
        for (const QFuture<ImageResult> &future : futures) {
            QVERIFY(finishes(future));
            QCOMPARE(future.result().ok(), ok);
        }
        // Refused pictures must give back their share too; a leftover here would hold up later
        // downloads.
        QCOMPARE(loader.bytesWaitingForDecode(), 0);
        QCOMPARE(cachedFiles(dir.path()).size(), ok ? 3 : 0);
    }

    // A picture that trickles in holds its slot only until its deadline; the one queued behind
    // it then loads.
    void slowPictureGivesUpItsSlot()
    {
        // Sends up to 200 single bytes with pauses between them, so the connection keeps showing
        // signs of life without ever delivering a picture.
        RawServer slow;
        QList<QByteArray> bytes;
        for (int i = 0; i < 200; ++i)
            bytes << QByteArray(1, 'x');
        slow.script.enqueue(RawServer::trickle(bytes, 50));
        QTemporaryDir dir;
        const std::chrono::milliseconds shortWait(400);
        // With a single slot, the second load can start only once the first has given up.
        ImageLoader loader(dir.path(),
            ImageLoaderLimits { .parallelDownloads = 1,
                .timeouts = HttpTimeouts {
                    shortWait, shortWait, shortWait, std::chrono::milliseconds(800) } });
        // Asked for first so that it takes the slot; in the other order the good picture would not
        // have to wait.
        const QFuture<ImageResult> stuck = loader.load(slow.origin() + QStringLiteral("/p.png"), 0);
        const QFuture<ImageResult> behind = loader.load(m_server.url("/small.png"), 0);
        QVERIFY(finishes(stuck));
        QVERIFY(!stuck.result().ok());
        QVERIFY(finishes(behind));
        QVERIFY(behind.result().ok());
        // The timed-out picture was not tried again.
        QVERIFY(slow.requests.size() == 1);
    }

    void providerIdSurvivesQUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("width");
        // The rows hold characters with a meaning of their own in a URL, such as a query, a
        // fragment or an escaped slash, which would change the address if it were put in the
        // source unescaped.
        QTest::newRow("plain") << "https://cdn.example/p/1.jpg" << 352;
        QTest::newRow("query and fragment") << "https://cdn.example/i?id=7&w=2#x" << 1440;
        QTest::newRow("escapes kept") << "https://cdn.example/a%20b/c%2Fd.jpg" << 300;
        QTest::newRow("spaces and letters") << "http://127.0.0.1:8080/پوستېر 1.jpg" << 0;
        QTest::newRow("trimmed") << "  https://cdn.example/x.png\n" << 64;
    }
    void providerIdSurvivesQUrl()
    {
        QFETCH(QString, url);
        QFETCH(int, width);
        const QUrl source(VelmoImageProvider::sourceFor(url, width));
        QCOMPARE(source.scheme(), QStringLiteral("image"));
        QCOMPARE(source.host(), QStringLiteral("velmo"));
        // What the QML engine hands to the provider.
        const QString id = source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        QString parsedUrl;
        // Starts at -1 so that the row with width 0 shows the value was really written.
        int parsedWidth = -1;
        QVERIFY(VelmoImageProvider::parseId(id, &parsedUrl, &parsedWidth));
        // Outer white space is dropped when the source is built, while escapes inside the address
        // come back exactly as given.
        QCOMPARE(parsedUrl, url.trimmed());
        QCOMPARE(parsedWidth, width);
    }

    void qmlImageEndsReadyOrError_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("width");
        QTest::newRow("picture") << "/big.jpg" << 1 << 320; // Image.Ready
        QTest::newRow("404") << "/missing.jpg" << 3 << 0; // Image.Error
        QTest::newRow("not a picture") << "/page.html" << 3 << 0;
    }
    void qmlImageEndsReadyOrError()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, width);
        QTemporaryDir dir;
        ImageLoader loader(dir.path());
        // Declared after the loader and before the component and image, so destruction runs in
        // reverse and the loader outlives everything that may still use it.
        QQmlEngine engine;
        installImageProvider(engine, &loader);
        // A picture that fails is no line on stderr.
        routeEngineWarnings(engine);
        // The pattern matches any message with at least one character, so a single warning fails
        // the row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage {}", QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));

        image->setProperty("source", ImageCache(&loader).source(m_server.url(path), 320));
        // Waits only for the end of loading, then compares the status once, so a wrong outcome
        // fails immediately.
        QTRY_VERIFY(image->property("status").toInt() != 2); // Image.Loading
        QCOMPARE(image->property("status").toInt(), status);
        // The implicit width is that of the delivered picture, 320 here, and 0 when there is none.
        QCOMPARE(image->property("implicitWidth").toInt(), width);
        QCOMPARE(m_server.requests, 1);
    }

    void cancelledLoadsDropTheirResult()
    {
        QTemporaryDir dir;
        ImageLoader loader(dir.path());
        VelmoImageProvider provider(&loader);
        const QString url = m_server.url("/big.jpg");
        // Builds the id the way the engine does, as the provider is called directly here.
        const QString id = QUrl(VelmoImageProvider::sourceFor(url, 240))
                               .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                               .mid(1);
        // Stays on for the whole test, so a request that should have been a memory hit would hang
        // and be noticed.
        m_server.holding = true;

        // Cancelled directly: finished follows (the engine waits for it), the response goes away,
        // and the download still completes into the caches.
        {
            std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, {}));
            QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
            // The request must be on the wire before the cancel, otherwise this would test a load
            // that never started.
            QTRY_COMPARE(m_server.open, 1);
            response->cancel();
            // Checked without waiting, so cancel has to emit the signal itself, and only once.
            QCOMPARE(finished.size(), 1);
        }
        // The response is destroyed by now, so the answer arrives with nobody listening and must
        // still reach the caches.
        m_server.releaseHeld();
        QTRY_VERIFY(loader.isInMemory(url, 240));

        // A memory hit is served without the server.
        std::unique_ptr<QQuickImageResponse> hit(provider.requestImageResponse(id, {}));
        QSignalSpy finished(hit.get(), &QQuickImageResponse::finished);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(hit->errorString().isEmpty());
        // The caller owns the returned factory. Its size follows from 240 * 800 / 1200 = 160.
        std::unique_ptr<QQuickTextureFactory> texture(hit->textureFactory());
        QVERIFY(texture);
        QCOMPARE(texture->textureSize(), QSize(240, 160));
        QCOMPARE(m_server.requests, 1);

        // An item removed while its picture loads, on the engine's own reader thread.
        QQmlEngine engine;
        installImageProvider(engine, &loader);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage {}", QUrl());
        const QString other = m_server.url("/small.png");
        {
            // The item is destroyed at the end of this scope while its request is still held.
            std::unique_ptr<QObject> image(component.create());
            image->setProperty("source", VelmoImageProvider::sourceFor(other, 240));
            QTRY_COMPARE(m_server.open, 1);
        }
        // Lets events queued by the removal run before the answer arrives.
        QCoreApplication::processEvents();
        m_server.releaseHeld();
        QTRY_VERIFY(loader.isInMemory(other, 240));
        std::unique_ptr<QObject> again(component.create());
        again->setProperty("source", VelmoImageProvider::sourceFor(other, 240));
        QTRY_COMPARE(again->property("status").toInt(), 1);
        // One request per address: neither the cancelled response nor the removed item caused a
        // second download.
        QCOMPARE(m_server.requests, 2);
    }

    void startUpPrunesOldestCopies()
    {
        QTemporaryDir dir;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Five files of 100 KiB, aged from five hours down to one. The limit of 250 KiB has room
        // for two, as a third would make 300 KiB, so the three oldest must go.
        for (int i = 0; i < 5; ++i) {
            QFile f(dir.filePath(QStringLiteral("copy%1").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100 * 1024, 'x'));
            // copy0 is the oldest.
            QVERIFY(f.setFileTime(now.addSecs(-3600 * (5 - i)), QFileDevice::FileModificationTime));
        }
        ImageLoader loader(dir.path(), ImageLoaderLimits { .diskBytes = 250 * 1024 });
        // Only the constructor has run, so pruning needs no load to trigger it; the retry allows
        // for it finishing later.
        QTRY_COMPARE(cachedFiles(dir.path()), (QStringList { "copy3", "copy4" }));
    }
};

// Creates the application object that the window and QML tests need. The moc include follows
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(TestImageLoader)
#include "test_image_loader.moc"
