#include "core/util/ThreadPriority.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace velmo {

void yieldToInterface()
{
#if defined(Q_OS_LINUX)
    // On Linux each thread has a niceness of its own; ten steps gives it about a tenth of the
    // share of a thread at the default.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#elif defined(Q_OS_WIN)
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#endif
}

} // namespace velmo
