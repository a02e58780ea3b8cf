#include "CommandLine.h"

#include <windows.h>

#include <shellapi.h>

#include <climits>
#include <cwchar>

namespace velmo::host {

std::string utf8FromUtf16(const wchar_t *text, std::size_t length)
{
    if (text == nullptr || length == 0 || length > std::size_t(INT_MAX))
        return {};
    const int units = int(length);
    // WC_ERR_INVALID_CHARS: an unpaired surrogate fails instead of becoming U+FFFD.
    const int bytes = WideCharToMultiByte(
        CP_UTF8, WC_ERR_INVALID_CHARS, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string utf8(std::size_t(bytes), '\0');
    if (WideCharToMultiByte(
            CP_UTF8, WC_ERR_INVALID_CHARS, text, units, utf8.data(), bytes, nullptr, nullptr)
        != bytes)
        return {};
    return utf8;
}

std::vector<std::string> commandLineArguments(const wchar_t *commandLine)
{
    std::vector<std::string> arguments;
    if (commandLine == nullptr)
        return arguments;
    int count = 0;
    wchar_t **elements = CommandLineToArgvW(commandLine, &count);
    if (elements == nullptr)
        return arguments;
    // Every element is converted whole: cutting a long one could split a surrogate pair and lose
    // it.
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8FromUtf16(elements[i], std::wcslen(elements[i])));
    LocalFree(elements);
    return arguments;
}

} // namespace velmo::host
