#pragma once

#include <QLoggingCategory>
#include <QString>

#include <exception>

// One category per area. Debug output is off by default, so the application stays quiet; turn an
// area on with QT_LOGGING_RULES, e.g. QT_LOGGING_RULES="velmo.api.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApi)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcImages)
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
Q_DECLARE_LOGGING_CATEGORY(lcScreens)
Q_DECLARE_LOGGING_CATEGORY(lcFocus)
// Start-up phases (info) and drawn frames (debug), for measuring; off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcFrames)

namespace velmo {

// A caught failure as one line for the log: its type and its message, e.g.
// "velmo::HttpError: connection timeout: GET https://...".
QString failureText(const std::exception_ptr &error);

} // namespace velmo
