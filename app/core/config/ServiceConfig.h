#pragma once

#include <QString>

namespace velmo {

// Fixed service settings. The origin can be overridden at run time through the environment
// variable VELMO_SERVICE_ORIGIN (development and tests only); the domain never changes.
struct ServiceConfig {
    static QString origin(); // e.g. "https://velmo88.example", no trailing slash
    static QString apiBase(); // origin() + "/api"
    static QString domain(); // host name shown as title and brand text
    static QString userAgent(); // "Velmo88App/1.2"

    // True for https origins and for http origins on a loopback host.
    static bool isAcceptableOrigin(const QString &origin);
};

} // namespace velmo
