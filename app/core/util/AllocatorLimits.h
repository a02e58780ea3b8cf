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

// From here to settleAfterStartup(), the heaps grow in larger steps and keep more of what is freed
// at their top. Start-up makes and frees many blocks in quick succession; in small steps the heaps
// gave pages back and took them again, and every page taken anew is a page fault, which the first
// frame waited for. Call with limitAllocatorRetention().
void keepHeapsDuringStartup();

// Back to limitAllocatorRetention()'s small steps: the heaps give back what they hold at their top
// above those steps as soon as a block next to it is freed. Cheap enough for the GUI thread.
void settleAfterStartup();

// Hands the pages of freed memory back to the system. For when much was freed at once, in holes
// that the allocator would keep resident: a media core's buffers once it has ended. Takes a few
// milliseconds, so never on the GUI or render thread.
void returnFreedMemory();

} // namespace velmo
