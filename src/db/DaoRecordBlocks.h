// The large blocks of memory that open recordsets keep their rows in (the record arena's blocks, the rows'
// identities and places), and a small store of those blocks kept after a recordset closes, shared by the
// whole process.
//
// Memory fresh from the kernel costs a page fault and the clearing of each page on its first write, and
// memory given back to the C library at a close is soon given back to the kernel (a large block is unmapped
// at once). A billing window runs its month query again and again (another month, another extension, a
// refresh): without the store each run would pay for its megabytes afresh, which is more than reading the
// rows themselves. With it, a closed recordset's blocks go to the next one that opens.
//
// The store is bounded: it keeps at most kMostKeptBytes, no block larger than that, and gives the oldest
// blocks back to the heap first when a newer one does not fit. A block is taken only for a request it fits
// closely (at most an eighth larger), so that a small recordset does not hold a large block. Blocks of less
// than kSmallestKeptBlock go to the heap as usual. Any thread may take and give blocks.
#pragma once

#include <cstddef>
#include <new>

namespace rudavi {

namespace DaoRecordBlocks {

constexpr size_t kSmallestKeptBlock = 64 * 1024;
constexpr size_t kMostKeptBytes = 32 * 1024 * 1024;

struct Block {
    char* data = nullptr;
    size_t capacity = 0; // at least the size asked for
};

// A block of at least `size` bytes (their contents undefined): a kept one that fits closely, or a new one.
Block Take(size_t size);
// Gives back a block that Take returned (null is ignored): kept for the next Take, or freed.
void Give(void* data);

struct Statistics {
    size_t keptBytes = 0;    // bytes the store holds now
    size_t keptBlocks = 0;   // blocks it holds now
    size_t reusedBlocks = 0; // blocks Take has handed out again since the program started
};
Statistics Current();
// Frees every block the store holds.
void ReleaseKept();

// An allocator for a recordset's vectors: their large buffers come from, and go back to, the store.
template <typename T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U>&) noexcept {}
    T* allocate(size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes < kSmallestKeptBlock) return static_cast<T*>(::operator new(bytes));
        return reinterpret_cast<T*>(Take(bytes).data);
    }
    void deallocate(T* data, size_t count) noexcept {
        if (count * sizeof(T) < kSmallestKeptBlock)
            ::operator delete(data);
        else
            Give(data);
    }
    template <typename U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

} // namespace DaoRecordBlocks

} // namespace rudavi
