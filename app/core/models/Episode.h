#pragma once

#include <QJsonObject>

namespace velmo {

// One episode of a title; `no` is both shown and sent with the play request.
struct Episode {
    int no = 0;
    bool ready = false;
    bool vip = false;

    static Episode fromJson(const QJsonObject &json);
};

} // namespace velmo
