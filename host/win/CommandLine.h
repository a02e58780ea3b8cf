#pragma once

// The process command line as the application receives it: split by the Windows rules, without
// the program path, every element in UTF-8.

#include <cstddef>
#include <string>
#include <vector>

namespace velmo::host {

// UTF-8 of `length` UTF-16 units; empty when they are not valid UTF-16 (an unpaired surrogate).
std::string utf8FromUtf16(const wchar_t *text, std::size_t length);

// The arguments after the program path, in order. An element that cannot be converted becomes
// an empty argument; a command line that cannot be split gives no arguments.
std::vector<std::string> commandLineArguments(const wchar_t *commandLine);

} // namespace velmo::host
