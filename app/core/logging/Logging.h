#pragma once

#include <QLoggingCategory>

// One category per area. Debug output is off by default, so the application stays quiet; turn an
// area on with QT_LOGGING_RULES, e.g. QT_LOGGING_RULES="velmo.api.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcImages)
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
Q_DECLARE_LOGGING_CATEGORY(lcScreens)
