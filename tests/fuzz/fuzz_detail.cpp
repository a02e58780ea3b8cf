// A title's detail, read by both catalogues' rules.

#include "FuzzSupport.h"

using namespace velmo;

namespace {

// fuzz::dump is spelled out because the arguments are velmo types: argument lookup searches velmo,
// not fuzz.
QString dump(const MovieDetail &d)
{
    QStringList episodes;
    for (const Episode &e : d.episodes)
        episodes << QStringLiteral("%1/%2/%3").arg(e.no).arg(e.ready).arg(e.vip);
    return fuzz::dump(d.movie) + u'\n' + episodes.join(u',') + u'\n' + QString::number(d.playReady)
        + u'\n' + fuzz::dump(d.related);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Kept between inputs, so what one text leaves in the parser, even a refused one, meets the
    // next.
    static JsonParser parser;
    const QByteArrayView text = fuzz::bytes(data, size);
    for (const bool marlo : { false, true }) {
        fuzz::attempt([&] { return MovieDetail::fromJsonText(text, marlo, &parser); });
        // Text nested 1000 levels or deeper is decoded above but not compared.
        if (fuzz::depthOf(text) < 1000) {
            fuzz::compareWithDocument(
                text, [&] { return dump(MovieDetail::fromJsonText(text, marlo, &parser)); },
                [marlo](const QJsonObject &o) { return dump(MovieDetail::fromJson(o, marlo)); });
        }
    }
    return 0;
}
