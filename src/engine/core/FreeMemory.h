#pragma once

namespace Engine {

/// Lets blocks of 128 KiB and more come straight from the system and go straight back to it. Left to itself, the
/// allocator raises that bound whenever such a block is freed, and soon keeps blocks as large as a chunk in each
/// thread's heap. For the start of a program.
void ReturnLargeBlocksAtOnce();

/// Gives the pages that the allocator holds free, in every thread's heap, back to the system. Memory that is freed in
/// many pieces between pieces still in use otherwise goes on counting as the process's own. It takes a millisecond or
/// two for a heap of a few hundred megabytes, and stalls other threads' allocations meanwhile. Any thread.
void ReturnFreeMemory();

} // namespace Engine
