#include "core/logging/Logging.h"

#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#endif

// Warnings stay on: they are the few things a user must hear about (a store that cannot keep
// anything). Everything else is debug and silent unless asked for.
Q_LOGGING_CATEGORY(lcApi, "velmo.api", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStore, "velmo.store", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImages, "velmo.images", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMedia, "velmo.media", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScreens, "velmo.screens", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFocus, "velmo.focus", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStartup, "velmo.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFrames, "velmo.frames", QtWarningMsg)

namespace velmo {

namespace {

QString typeName(const std::type_info &type)
{
#if __has_include(<cxxabi.h>)
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status == 0 && readable)
        return QString::fromUtf8(readable.get());
#endif
    return QString::fromUtf8(type.name());
}

} // namespace

QString failureText(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("no failure");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return typeName(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("a failure that is not a std::exception");
    }
}

} // namespace velmo
