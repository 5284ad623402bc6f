// The program's own operator new and delete, which count the blocks they hand out.
#include "tests/device/HeapBlocks.h"

#include <cstdlib>
#include <new>

namespace {

// The forms of new here end in Take and the forms of delete in Give, so the count rises by one per
// block handed out and falls by one per block given back, on whichever thread.
volatile LONG g_blocks = 0;

void* Take(size_t size)
{
    // malloc(0) may return NULL, which TakeOrThrow would turn into bad_alloc, so 0 bytes are asked
    // for as 1.
    void* block = std::malloc(size ? size : 1);
    if (block)
        InterlockedIncrement(&g_blocks);
    return block;
}

void Give(void* block)
{
    // Deleting NULL is legal, and no block was counted for it.
    if (!block)
        return;
    InterlockedDecrement(&g_blocks);
    std::free(block);
}

void* TakeOrThrow(size_t size)
{
    void* block = Take(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

LONG HeapBlocksHeld()
{
    // Swaps 0 for 0, an atomic read that changes nothing.
    return InterlockedCompareExchange(&g_blocks, 0, 0);
}

void* operator new(size_t size)
{
    return TakeOrThrow(size);
}
void* operator new[](size_t size)
{
    return TakeOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Take(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return Take(size);
}
void operator delete(void* block) noexcept
{
    Give(block);
}
void operator delete[](void* block) noexcept
{
    Give(block);
}
void operator delete(void* block, size_t) noexcept
{
    Give(block);
}
void operator delete[](void* block, size_t) noexcept
{
    Give(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    Give(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    Give(block);
}
