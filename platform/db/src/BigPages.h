// Memory for the large arrays a drawing read fills at once (the object
// records' handles, the database's slots and their index). From a few
// megabytes on it is mapped in huge pages where the system offers them
// (BigPages.cpp): faulting such memory in page by page costs more than
// filling it, and the first touch of memory the process never had is the
// largest part of a large read's time, so a few freed mappings are kept for
// the next read, as the heap keeps small blocks.
#pragma once

#include <cstddef>
#include <new>

namespace kxp {

inline constexpr std::size_t kBigPagesFrom = std::size_t(4) << 20;

// bytes of memory (at least one); null when there is none. mapped tells
// FreeBigPages how it was had.
void* AllocateBigPages(std::size_t bytes, bool& mapped);
void FreeBigPages(void* p, std::size_t bytes, bool mapped);
// AllocateBigPages with every byte zero. Memory the system maps afresh is
// zero already and is not written here (its pages are had on first touch,
// or ahead by a thread that populates them); a kept mapping or a heap block
// is cleared.
void* AllocateZeroedBigPages(std::size_t bytes, bool& mapped);

// A standard allocator over AllocateBigPages (std::bad_alloc when there is
// no memory). The way each block was had is told by its size alone, so a
// large block that cannot be mapped is refused rather than taken from the
// heap.
template <class T>
struct BigPageAllocator {
  using value_type = T;
  BigPageAllocator() = default;
  template <class U>
  BigPageAllocator(const BigPageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    bool mapped = false;
    void* p = AllocateBigPages(n * sizeof(T), mapped);
    if (p == nullptr || mapped != (n * sizeof(T) >= kBigPagesFrom)) {
      FreeBigPages(p, n * sizeof(T), mapped);
      throw std::bad_alloc();
    }
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeBigPages(p, n * sizeof(T), n * sizeof(T) >= kBigPagesFrom); }
  template <class U>
  bool operator==(const BigPageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace kxp
