#include "core/models/Episode.h"

#include "core/models/JsonValues.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

Episode Episode::fromJson(const QJsonObject &json)
{
    Episode e;
    e.no = json::integer(json.value("no"_L1), 0);
    e.ready = json::isTrueOrOne(json.value("ready"_L1));
    e.vip = json::isTrueOrOne(json.value("vip"_L1));
    return e;
}

} // namespace velmo
