#include "Console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace velmo::host {

namespace {

// A stream that a GUI program started without redirection has no handle behind it; one that the
// parent redirected to a file or a pipe keeps its target.
void bindToConsole(FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor >= 0 && _get_osfhandle(descriptor) >= 0)
        return;
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) == 0)
        setvbuf(stream, nullptr, _IONBF, 0);
}

} // namespace

bool attachConsole()
{
    if (GetConsoleWindow() == nullptr && !AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!IsDebuggerPresent() || !AllocConsole())
            return false;
    }
    bindToConsole(stdout);
    bindToConsole(stderr);
    return true;
}

} // namespace velmo::host
