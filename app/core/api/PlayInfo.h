#pragma once

#include "core/models/JsonParser.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

namespace velmo {

// The service's answer to a play request: a default address and, optionally, a direct one of a
// stated kind. Addresses are already absolute.
struct PlayInfo {
    int episodeCount = 1;
    QString url;
    // Kind of the direct address; "m3u8" marks an HLS playlist.
    QString type;
    QString directUrl;

    using Absolute = std::function<QString(const QString &)>;

    // Missing or malformed members take their defaults; absolute turns a service-relative
    // address into a full one.
    static PlayInfo fromJson(const QJsonObject &json, const Absolute &absolute);
    // The same from the answer's JSON text (UTF-8). Throws DecodeError when it is not an object
    // (JsonSyntaxError when it is not JSON).
    static PlayInfo fromJsonText(
        QByteArrayView text, const Absolute &absolute, JsonParser *parser = nullptr);
};

using PlayInfoPtr = std::shared_ptr<const PlayInfo>;

} // namespace velmo
