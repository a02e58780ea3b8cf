/*
 * Reads the TV flag once; forward duration and start scale follow it.
 */
#include "core/theme/AppTransitions.h"

#include "platform/device/AppPlatform.h"

namespace velmo {

AppTransitions::AppTransitions(QObject *parent)
    : QObject(parent)
    , m_tv(AppPlatform::isTv())
{
}

} // namespace velmo
