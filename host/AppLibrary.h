#pragma once

// The application library, loaded at run time so that a missing or broken one is reported in one
// line with exit code 1 instead of the loader's message and code 127.

#include "main/AppEntry.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmo::host {

// The folder of the running program.
std::filesystem::path programDirectory();

class AppLibrary {
public:
    AppLibrary() = default;
    AppLibrary(const AppLibrary &) = delete;
    AppLibrary &operator=(const AppLibrary &) = delete;
    // The library stays loaded until the process ends: the application's objects live until then.
    ~AppLibrary() = default;

    // Loads the first of `candidates` that exists (or the first one, to report why it is missing)
    // and resolves the entry. On failure error() says why, in one line.
    bool load(const std::vector<std::filesystem::path> &candidates);

    VelmoAppRun entry() const { return m_entry; }
    const std::string &error() const { return m_error; }

private:
    VelmoAppRun m_entry = nullptr;
    std::string m_error;
};

} // namespace velmo::host
