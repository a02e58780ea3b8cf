#pragma once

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

    // Missing or malformed members take their defaults; absolute turns a service-relative
    // address into a full one.
    static PlayInfo fromJson(
        const QJsonObject &json, const std::function<QString(const QString &)> &absolute);
};

using PlayInfoPtr = std::shared_ptr<const PlayInfo>;

} // namespace velmo
