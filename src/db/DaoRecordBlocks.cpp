#include "db/DaoRecordBlocks.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unordered_map>
#include <vector>

namespace rudavi::DaoRecordBlocks {

namespace {

// A large table's rows are written once, in order, into memory fresh from the kernel, and every 4 KB page
// of it costs a page fault on its first write: at a million rows some 23,000 of them. Memory of a few
// megabytes and more is offered to the kernel for huge pages (2 MB: one fault where there were 512) before
// it is written. Only advice: where the kernel has no huge pages the memory is used as it is.
constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

void AdviseHugePages(const void* data, size_t size) {
    if (size < 2 * kHugePageBytes) return;
    const auto begin = (reinterpret_cast<uintptr_t>(data) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePageBytes - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

class Store {
public:
    Block Take(size_t size) {
        // A small block is the heap's own: it is neither kept nor looked for.
        if (size < kSmallestKeptBlock) return {static_cast<char*>(::operator new(size)), size};
        {
            std::lock_guard lock(mutex_);
            // The smallest kept block that fits closely; among equals the newest (its pages are likelier to
            // be in the cache).
            auto best = kept_.end();
            for (auto it = kept_.begin(); it != kept_.end(); ++it)
                if (it->capacity >= size && it->capacity - size <= size / 8 &&
                    (best == kept_.end() || it->capacity <= best->capacity))
                    best = it;
            if (best != kept_.end()) {
                const Block block = *best;
                kept_.erase(best);
                keptBytes_ -= block.capacity;
                ++reused_;
                lent_.emplace(block.data, block.capacity);
                return block;
            }
        }
        Block block{static_cast<char*>(::operator new(size)), size};
        AdviseHugePages(block.data, block.capacity);
        std::lock_guard lock(mutex_);
        lent_.emplace(block.data, block.capacity);
        return block;
    }

    void Give(void* data) {
        if (!data) return;
        std::vector<char*> freed;
        {
            std::lock_guard lock(mutex_);
            const auto lent = lent_.find(data);
            if (lent == lent_.end()) {
                freed.push_back(static_cast<char*>(data));
            } else {
                const Block block{static_cast<char*>(data), lent->second};
                lent_.erase(lent);
                if (block.capacity > kMostKeptBytes) {
                    freed.push_back(block.data);
                } else {
                    // The oldest blocks make room for the newest: they were kept longest without a use.
                    size_t drop = 0;
                    while (keptBytes_ + block.capacity > kMostKeptBytes) {
                        keptBytes_ -= kept_[drop].capacity;
                        freed.push_back(kept_[drop].data);
                        ++drop;
                    }
                    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
                    kept_.push_back(block);
                    keptBytes_ += block.capacity;
                }
            }
        }
        for (char* block : freed) ::operator delete(block);
    }

    Statistics Current() {
        std::lock_guard lock(mutex_);
        return {keptBytes_, kept_.size(), reused_};
    }

    void ReleaseKept() {
        std::vector<Block> kept;
        {
            std::lock_guard lock(mutex_);
            kept.swap(kept_);
            keptBytes_ = 0;
        }
        for (const Block& block : kept) ::operator delete(block.data);
    }

private:
    std::mutex mutex_;
    std::vector<Block> kept_; // oldest first
    size_t keptBytes_ = 0;
    size_t reused_ = 0;
    std::unordered_map<void*, size_t> lent_; // the blocks in use, with their capacities
};

// Never destroyed: a recordset that a static object holds may give its blocks back after the program's
// other statics are gone.
Store& TheStore() {
    static Store* store = new Store;
    return *store;
}

} // namespace

Block Take(size_t size) {
    return TheStore().Take(size);
}

void Give(void* data) {
    TheStore().Give(data);
}

Statistics Current() {
    return TheStore().Current();
}

void ReleaseKept() {
    TheStore().ReleaseKept();
}

} // namespace rudavi::DaoRecordBlocks
