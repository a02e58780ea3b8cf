#include "core/api/PlayInfo.h"

#include <QJsonValue>
#include <QLocale>

#include <cmath>

namespace velmo {

namespace {

QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON does not tell 12 from 12.0; whole numbers read as integers.
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

int intField(const QJsonObject &json, const QString &key, int fallback)
{
    const QJsonValue value = json.value(key);
    if (value.isNull() || value.isUndefined())
        return fallback;
    bool ok = false;
    const int parsed = textOf(value).toInt(&ok, 10);
    return ok ? parsed : fallback;
}

} // namespace

PlayInfo PlayInfo::fromJson(
    const QJsonObject &json, const std::function<QString(const QString &)> &absolute)
{
    PlayInfo info;
    info.episodeCount = intField(json, QStringLiteral("episodeCount"), 1);
    info.url = absolute(textOf(json.value(QStringLiteral("url"))));
    info.type = textOf(json.value(QStringLiteral("type")));
    info.directUrl = absolute(textOf(json.value(QStringLiteral("directUrl"))));
    return info;
}

} // namespace velmo
