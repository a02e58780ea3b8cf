#pragma once

namespace velmo {

// Keeps the C allocator from holding on to memory that screens and media cores gave back. Each
// media core starts threads of its own, and glibc gives new threads arenas of their own (up to
// eight per core); memory freed in an arena stays with that process for good once the arena is
// fragmented, so every player opened and closed left tens of MiB behind. Fewer arenas, and
// large blocks (video frames, decoded pictures) always mapped on their own, let freed memory be
// reused or returned. Call before any thread starts. Does nothing where the allocator is not
// glibc's.
void limitAllocatorRetention();

// Hands the pages of freed memory back to the system. For when much was freed at once, in holes
// that the allocator would keep resident: a media core's buffers once it has ended. Takes a few
// milliseconds, so never on the GUI or render thread.
void returnFreedMemory();

} // namespace velmo
