// The answer to a play request.

#include "FuzzSupport.h"
#include "core/api/PlayInfo.h"

using namespace velmo;

namespace {

// Puts a fixed origin before a non-empty address, so both decoders convert alike and the dump
// shows which fields were converted.
QString absolute(const QString &address)
{
    return address.isEmpty() ? address : QStringLiteral("https://velmo.test/") + address;
}

QString dump(const PlayInfo &p)
{
    // The three texts go into one arg call, so a placeholder such as %3 inside an address is not
    // filled in by a later one.
    return QStringLiteral("%1|%2|%3|%4").arg(p.episodeCount).arg(p.url, p.type, p.directUrl);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JsonParser parser;
    const QByteArrayView text = fuzz::bytes(data, size);
    fuzz::attempt([&] { return PlayInfo::fromJsonText(text, &absolute, &parser); });
    if (fuzz::depthOf(text) < 1000) {
        fuzz::compareWithDocument(
            text, [&] { return dump(PlayInfo::fromJsonText(text, &absolute, &parser)); },
            [](const QJsonObject &o) { return dump(PlayInfo::fromJson(o, &absolute)); });
    }
    return 0;
}
