/*
 * Supplies the service's addresses and agent string. The origin comes from the environment when
 * isAcceptableOrigin passes it, otherwise from the build-time value. It is worked out on first use
 * and then kept, so later changes to the environment have no effect in a running process.
 */
#include "core/config/ServiceConfig.h"

#include "ServiceConfigBuild.h"
#include "core/logging/Logging.h"

#include <QHostAddress>
#include <QUrl>

namespace velmo {

namespace {

QString computeOrigin()
{
    const QString fromEnv = qEnvironmentVariable("VELMO_SERVICE_ORIGIN").trimmed();
    if (!fromEnv.isEmpty()) {
        if (ServiceConfig::isAcceptableOrigin(fromEnv)) {
            QString o = fromEnv;
            while (o.endsWith(QLatin1Char('/')))
                o.chop(1);
            return o;
        }
        qCWarning(lcApi,
            "ignoring VELMO_SERVICE_ORIGIN=%s (https, or http on a loopback host, is required)",
            qPrintable(fromEnv));
    }
    return QStringLiteral(VELMO_BUILD_SERVICE_ORIGIN);
}

} // namespace

QString ServiceConfig::origin()
{
    static const QString value = computeOrigin();
    return value;
}

QString ServiceConfig::apiBase()
{
    return origin() + QStringLiteral("/api");
}

QString ServiceConfig::domain()
{
    return QStringLiteral(VELMO_BUILD_SERVICE_DOMAIN);
}

QString ServiceConfig::userAgent()
{
    return QStringLiteral("Velmo88App/1.2");
}

bool ServiceConfig::isAcceptableOrigin(const QString &origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace velmo
