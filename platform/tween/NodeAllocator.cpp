#include "platform/tween/NodeAllocator.h"

#include <mutex>
#include <new>

// Blocks waiting on a free list are poisoned past their link, so AddressSanitizer still reports a node used
// after its death, while the leak checker can follow the links.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define BF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define BF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define BF_POISON(p, n) ((void)(p), (void)(n))
#define BF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace bf::detail {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 64;         // sizes up to 1 KiB are kept
constexpr std::size_t kKeptPerClass = 1024;  // a burst of tweens is not hoarded for ever

struct FreeBlock {
    FreeBlock* next;
};

struct FreeLists {
    std::mutex mutex;
    FreeBlock* heads[kClasses] = {};
    std::size_t counts[kClasses] = {};
};

// Never destroyed: nodes held by statics die during exit, after any ordinary static could be gone.
FreeLists& Lists() {
    static auto* lists = new FreeLists;
    return *lists;
}

// The size class of a request, 0 when the request is not pooled.
std::size_t ClassOf(std::size_t bytes) {
    const std::size_t c = (bytes + kGranule - 1) / kGranule;
    return c <= kClasses ? c : 0;
}

}  // namespace

void* AllocateNodeBlock(std::size_t bytes) {
    const std::size_t c = ClassOf(bytes);
    if (c == 0) return ::operator new(bytes);
    const std::size_t blockBytes = c * kGranule;
    FreeLists& lists = Lists();
    {
        std::lock_guard lock(lists.mutex);
        if (FreeBlock* block = lists.heads[c - 1]) {
            BF_UNPOISON(block + 1, blockBytes - sizeof(FreeBlock));
            lists.heads[c - 1] = block->next;
            --lists.counts[c - 1];
            return block;
        }
    }
    return ::operator new(blockBytes);
}

void FreeNodeBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(bytes);
    if (c == 0) {
        ::operator delete(block);
        return;
    }
    FreeLists& lists = Lists();
    std::lock_guard lock(lists.mutex);
    if (lists.counts[c - 1] >= kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.heads[c - 1];
    lists.heads[c - 1] = free;
    ++lists.counts[c - 1];
    BF_POISON(free + 1, c * kGranule - sizeof(FreeBlock));
}

}  // namespace bf::detail
