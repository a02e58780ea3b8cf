#include "core/logging/Logging.h"

// Warnings stay on: they are the few things a user must hear about (a store that cannot keep
// anything). Everything else is debug and silent unless asked for.
Q_LOGGING_CATEGORY(lcApi, "velmo.api", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "velmo.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImages, "velmo.images", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMedia, "velmo.media", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScreens, "velmo.screens", QtWarningMsg)
