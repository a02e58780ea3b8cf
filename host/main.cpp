// The velmo88 program: loads the application library, hands it the window's set-up and runs it.
// On Windows it also attaches to the console it was started from, initialises COM and passes the
// command line on in UTF-8.

#include "AppLibrary.h"
#include "HostWindow.h"

#include <cstdio>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "win/CommandLine.h"
#include "win/Console.h"

#include <objbase.h>
#include <windows.h>
#endif

namespace {

std::vector<std::filesystem::path> libraryCandidates()
{
    const std::filesystem::path here = velmo::host::programDirectory();
#if defined(_WIN32)
    return { here / VELMO_APP_LIBRARY_NAME };
#else
    // Installed next to its private folder, or in the build tree beside the program.
    return { here / VELMO_INSTALLED_LIBRARY_DIR / VELMO_APP_LIBRARY_NAME,
        here / "app" / VELMO_APP_LIBRARY_NAME };
#endif
}

int run(int argc, char **argv)
{
    velmo::host::AppLibrary library;
    if (!library.load(libraryCandidates())) {
        std::fprintf(stderr, "velmo88: %s\n", library.error().c_str());
        return 1;
    }
    return library.entry()(argc, argv, &velmo::host::HostWindow::adopt);
}

} // namespace

#if defined(_WIN32)

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    velmo::host::attachConsole();
    // A single-threaded apartment, as the window system's clipboard, drag and drop and
    // accessibility expect on the window's thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    std::vector<std::string> arguments = velmo::host::commandLineArguments(GetCommandLineW());
    arguments.insert(arguments.begin(), "velmo88");
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int code = run(int(arguments.size()), argv.data());
    if (SUCCEEDED(com))
        CoUninitialize();
    return code;
}

#else

int main(int argc, char **argv)
{
    return run(argc, argv);
}

#endif
