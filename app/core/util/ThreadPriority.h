#pragma once

namespace velmo {

// Lowers the calling thread's share of the processor below the UI and render threads'. For
// threads whose work may wait a little (a picture needed later, the store's writes): at start-up,
// on a machine with few cores, they otherwise take turns with the thread that is making the
// window. Does nothing where threads have no priority of their own.
void yieldToInterface();

} // namespace velmo
