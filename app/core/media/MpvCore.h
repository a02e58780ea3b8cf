#pragma once

// One libmpv core, shared by the player and by the render context drawn from it: the core must
// outlive the render context, which is freed on the render thread, so whoever lets go last ends
// the core.

#include "core/media/MpvLibrary.h"
#include "core/util/AllocatorLimits.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

namespace velmo {

struct MpvCore {
    const MpvLibrary &lib;
    mpv_handle *const handle;

    static std::shared_ptr<MpvCore> adopt(const MpvLibrary &lib, mpv_handle *handle)
    {
        return std::shared_ptr<MpvCore>(new MpvCore { lib, handle }, [](MpvCore *core) {
            // Ending a core waits for its threads (some 200 ms): never on the GUI or render
            // thread. The application waits for the pool when it quits.
            auto end = [&lib = core->lib, handle = core->handle] {
                lib.terminate_destroy(handle);
                returnFreedMemory();
            };
            delete core;
            if (QCoreApplication::instance())
                QThreadPool::globalInstance()->start(end);
            else
                end();
        });
    }
};

} // namespace velmo
