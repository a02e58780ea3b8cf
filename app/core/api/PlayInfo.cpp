/*
 * Reads the play data from JSON text in one pass over an object's members, then converts the
 * collected values into a `PlayInfo`.
 */
#include "core/api/PlayInfo.h"

#include "core/models/JsonReader.h"

namespace velmo {

PlayInfo PlayInfo::fromJson(const QJsonObject &json, const Absolute &absolute)
{
    // Goes back to text so that both entry points share one set of reading rules.
    return fromJsonText(json::compactText(json), absolute);
}

PlayInfo PlayInfo::fromJsonText(QByteArrayView text, const Absolute &absolute, JsonParser *parser)
{
    json::Document document(text, parser);
    return document.readObject<PlayInfo>([&absolute](json::Value &object, json::Fault &) {
        // Members can come in any order, so they are gathered first and converted together below.
        json::Scalar episodeCount, url, type, directUrl;
        object.forEachMember([&](const json::Key &key, json::Value &value) {
            json::Scalar *into = nullptr;
            if (key == "episodeCount")
                into = &episodeCount;
            else if (key == "url")
                into = &url;
            else if (key == "type")
                into = &type;
            else if (key == "directUrl")
                into = &directUrl;
            if (!into)
                return false;
            value.read(*into);
            return true;
        });
        PlayInfo info;
        info.episodeCount = json::integer(episodeCount, 1);
        // Both addresses pass through the caller's `absolute`; `type` is kept as read.
        info.url = absolute(json::textForm(url));
        info.type = json::textForm(type);
        info.directUrl = absolute(json::textForm(directUrl));
        return info;
    });
}

} // namespace velmo
