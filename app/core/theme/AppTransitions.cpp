#include "AppTransitions.h"

#include "AppPlatform.h"

namespace velmo {

AppTransitions::AppTransitions(QObject *parent)
    : QObject(parent)
    , m_tv(AppPlatform::isTv())
{
}

} // namespace velmo
