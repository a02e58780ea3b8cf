#pragma once

namespace velmo::host {

// Gives a GUI program a console for its messages: the console of the process that started it
// (a terminal), or, under a debugger only, a console of its own. Standard output and error that
// were not redirected then write to it. Returns whether a console is attached.
bool attachConsole();

} // namespace velmo::host
