// NodeAllocator: the allocator tween nodes and their lists are made with. A game makes a few punches and
// delayed calls on every hit; their blocks go to free lists by size when the nodes die and are handed out
// again, so once the first hits have warmed the lists, making a tween costs no trip to the heap. Handles
// hold nodes weakly, so a node's block comes back when its last handle is gone.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace bf::detail {

// Blocks of up to 1 KiB come from (and go back to) the free lists; larger ones from the heap.
void* AllocateNodeBlock(std::size_t bytes);
void FreeNodeBlock(void* block, std::size_t bytes) noexcept;

template <class T>
class NodeAllocator {
  public:
    using value_type = T;
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "pooled blocks have the heap's alignment");

    NodeAllocator() = default;
    template <class U>
    NodeAllocator(const NodeAllocator<U>&) noexcept {}  // NOLINT: rebinding, as allocators do

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateNodeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeNodeBlock(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const NodeAllocator<U>&) const noexcept {
        return true;
    }
};

// std::make_shared through the free lists: the node and its control block share one pooled block.
template <class T, class... Args>
std::shared_ptr<T> MakeNode(Args&&... args) {
    return std::allocate_shared<T>(NodeAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace bf::detail
