#pragma once

namespace Engine {

/// Lets blocks of 128 KiB and more come straight from the system and go straight back to it. Left to itself, the
/// allocator raises that bound whenever such a block is freed, and soon keeps blocks as large as a chunk in each
/// thread's heap. Up to 8 MiB that lies free at the top of a heap stays there: a software rasteriser takes a few
/// megabytes in small blocks for every frame and frees them at its end, and giving them back each time would fault
/// every page of them in again in the next frame. For the start of a program.
void ReturnLargeBlocksAtOnce();

/// Gives the pages that the allocator holds free, in every thread's heap, back to the system. Memory that is freed in
/// many pieces between pieces still in use otherwise goes on counting as the process's own. It takes a millisecond or
/// two for a heap of a few hundred megabytes, and stalls other threads' allocations meanwhile. Any thread.
void ReturnFreeMemory();

} // namespace Engine
