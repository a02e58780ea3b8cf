/*
 * Turns a list of candidate paths into a callable entry point: load() settles on one path, opens
 * it with the platform's loader and looks up the entry symbol. Each step that fails leaves its
 * reason in m_error and returns false, so m_entry may be called only after load() has returned
 * true. Paths and Windows error texts pass through UTF-8 on their way into that message.
 */
#include "AppLibrary.h"

#if defined(_WIN32)
#include "win/CommandLine.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <system_error>

namespace velmo::host {

namespace {

std::string utf8Path(const std::filesystem::path &path)
{
#if defined(_WIN32)
    const std::wstring wide = path.wstring();
    return utf8FromUtf16(wide.c_str(), wide.size());
#else
    return path.string();
#endif
}

#if defined(_WIN32)
std::string systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message = length ? utf8FromUtf16(text, length) : std::string();
    LocalFree(text);
    // System messages end in a line break, which would split the one-line error.
    while (!message.empty()
        && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(code) : message;
}
#endif

} // namespace

std::filesystem::path programDirectory()
{
#if defined(_WIN32)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        // A cut-off path returns the full buffer size, so only a smaller length is complete;
        // otherwise 260 characters become 520, and so on.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::filesystem::path(buffer).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

bool AppLibrary::load(const std::vector<std::filesystem::path> &candidates)
{
    if (candidates.empty()) {
        m_error = "no place to look for the application library";
        return false;
    }
    std::filesystem::path chosen = candidates.front();
    for (const std::filesystem::path &candidate : candidates) {
        // With an error code, a path that cannot be checked counts as absent instead of throwing.
        std::error_code error;
        if (std::filesystem::exists(candidate, error)) {
            chosen = candidate;
            break;
        }
    }
    chosen = chosen.lexically_normal();
    const std::string shown = utf8Path(chosen);
#if defined(_WIN32)
    // The library's own dependencies are searched for in its folder first, which requires an
    // absolute path here.
    HMODULE module = LoadLibraryExW(chosen.c_str(), nullptr,
        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr) {
        m_error
            = "cannot load the application library " + shown + ": " + systemMessage(GetLastError());
        return false;
    }
    m_entry = reinterpret_cast<VelmoAppRun>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, VELMO_APP_RUN_SYMBOL)));
#else
    // RTLD_NOW resolves every function at once, so an unresolved one fails here and not at its
    // first call.
    void *module = dlopen(chosen.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char *why = dlerror();
        m_error = "cannot load the application library: " + std::string(why ? why : shown.c_str());
        return false;
    }
    m_entry = reinterpret_cast<VelmoAppRun>(dlsym(module, VELMO_APP_RUN_SYMBOL));
#endif
    if (m_entry == nullptr) {
        m_error = "the application library " + shown + " has no entry " VELMO_APP_RUN_SYMBOL;
        return false;
    }
    return true;
}

} // namespace velmo::host
