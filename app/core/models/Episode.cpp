/*
 * Reads an episode in two steps: the known members are collected as raw scalars, then converted
 * once the object has been walked. fromJson() turns its object back into text so that both routes
 * share readEpisode().
 */
#include "core/models/Episode.h"

#include "core/models/RecordReaders.h"

namespace velmo {

namespace json {

Episode readEpisode(Value &object, Fault &)
{
    Scalar no, ready, vip;
    object.forEachMember([&](const Key &key, Value &value) {
        Scalar *into = key == "no" ? &no : key == "ready" ? &ready : key == "vip" ? &vip : nullptr;
        if (!into)
            return false;
        // Of a repeated member, the last value read counts.
        value.read(*into);
        return true;
    });
    Episode e;
    e.no = integer(no, 0);
    e.ready = isTrueOrOne(ready);
    e.vip = isTrueOrOne(vip);
    return e;
}

} // namespace json

Episode Episode::fromJson(const QJsonObject &json)
{
    const QByteArray text = json::compactText(json);
    json::Document document(text, nullptr);
    return document.readObject<Episode>(&json::readEpisode);
}

} // namespace velmo
