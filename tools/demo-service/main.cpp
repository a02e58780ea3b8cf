// Demo catalogue service: answers the client's API with a generated catalogue, draws the
// posters and banners, and serves short clips made once with ffmpeg.

#include "catalogue.h"
#include "demo_server.h"
#include "media_prep.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// main returns this result, so a failed start ends with exit code 2 and one line on stderr.
int fail(const QString &message)
{
    QTextStream(stderr) << "velmo-demo-service: " << message << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs a GUI application but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable has to be set
    // above it. A value from the environment is kept.
    QGuiApplication app(argc, argv);
    // The name becomes part of the cache folder looked up further down, so it must be set before
    // that.
    QCoreApplication::setApplicationName(QStringLiteral("velmo-demo-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo catalogue service for Velmo88"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port to listen on; 0 picks a free one."), QStringLiteral("N"),
        QStringLiteral("8088"));
    const QCommandLineOption addressOption(QStringLiteral("address"),
        QStringLiteral("Address to bind."), QStringLiteral("A"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption delayOption(QStringLiteral("delay-ms"),
        QStringLiteral("Delay every API answer by N ms."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption failOption(QStringLiteral("fail-rate"),
        QStringLiteral("Fraction (0..1) of API answers that fail with 500."), QStringLiteral("R"),
        QStringLiteral("0"));
    const QCommandLineOption mediaOption(QStringLiteral("media-dir"),
        QStringLiteral("Folder for the generated clips."), QStringLiteral("DIR"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
        QStringLiteral("Seed of the generated catalogue."), QStringLiteral("N"),
        QStringLiteral("88"));
    const QCommandLineOption titlesOption(QStringLiteral("titles"),
        QStringLiteral("Number of titles in the catalogue (%1 to %2).")
            .arg(demo::Catalogue::kMinTitles)
            .arg(demo::Catalogue::kMaxTitles),
        QStringLiteral("N"), QString::number(demo::Catalogue::kDefaultTitles));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"), QStringLiteral("Log every request on stderr."));
    parser.addOptions({ portOption, addressOption, delayOption, failOption, mediaOption, seedOption,
        titlesOption, verboseOption });
    // Ends the program itself on --help or an unknown option. Values are still plain text
    // afterwards, and the defaults pass through the same checks as typed ones.
    parser.process(app);

    bool ok = false;
    // A negative number already fails in toUInt. The upper limit matters for the cast to quint16
    // below, where 65536 would turn into 0 and quietly ask for a free port.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(QStringLiteral("bad --port"));
    // Takes numeric addresses and looks up no names; other text leaves the address null.
    const QHostAddress address(parser.value(addressOption));
    if (address.isNull())
        return fail(QStringLiteral("bad --address"));
    demo::ServerOptions options;
    // Every conversion overwrites ok, so it has to be checked before the next one.
    options.delayMs = parser.value(delayOption).toInt(&ok);
    if (!ok || options.delayMs < 0)
        return fail(QStringLiteral("bad --delay-ms"));
    // Both ends are allowed: 0 is the default and 1 stands for every API answer.
    options.failRate = parser.value(failOption).toDouble(&ok);
    if (!ok || options.failRate < 0 || options.failRate > 1)
        return fail(QStringLiteral("bad --fail-rate (0..1)"));
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("bad --seed"));
    const int titles = parser.value(titlesOption).toInt(&ok);
    if (!ok || titles < demo::Catalogue::kMinTitles || titles > demo::Catalogue::kMaxTitles)
        return fail(QStringLiteral("bad --titles (%1..%2)")
                        .arg(demo::Catalogue::kMinTitles)
                        .arg(demo::Catalogue::kMaxTitles));
    options.verbose = parser.isSet(verboseOption);
    options.mediaDir = parser.value(mediaOption);
    // An empty value counts as not given. The fixed folder under /tmp is used when the platform
    // names no cache location.
    if (options.mediaDir.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        options.mediaDir
            = cache.isEmpty() ? QStringLiteral("/tmp/velmo-demo-media") : cache + "/media";
    }

    // Before listening, so that a client never meets half-made clips.
    demo::prepareMedia(options.mediaDir);

    // Declared before the server, which keeps a reference to it, so it is destroyed after the
    // server.
    const demo::Catalogue catalogue(seed, titles);
    demo::DemoServer server(catalogue, options);
    // Gives the port really in use, or 0 on failure. With --port 0 the two numbers differ, so the
    // origin below is built from this one.
    const quint16 bound = server.listen(address, quint16(port));
    if (bound == 0)
        return fail(QStringLiteral("cannot listen on %1:%2").arg(address.toString()).arg(port));
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
    const QString origin = QStringLiteral("http://%1:%2").arg(host).arg(bound);
    // The port is known only after listen(), but requests wait for the event loop started by
    // exec(), so none is handled before this is set.
    server.setFallbackOrigin(origin);

    QTextStream out(stdout);
    out << "listening on " << origin << Qt::endl; // endl flushes: callers wait for this line
    return app.exec();
}
