// Memory for the large arrays a drawing read fills at once (the unpacked
// body, the object records, the database's slots). From a few megabytes on
// it is mapped in huge pages where the system offers them: such memory is
// fresh on every read, and faulting it in page by page costs more than
// filling it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace kxp {

inline constexpr std::size_t kBigPagesFrom = std::size_t(4) << 20;

// bytes of memory (at least one); null when there is none. mapped tells
// FreeBigPages how it was had.
inline void* AllocateBigPages(std::size_t bytes, bool& mapped) {
  mapped = false;
  if (bytes == 0) bytes = 1;
  if (bytes >= kBigPagesFrom) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
      ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
      mapped = true;
      return p;
    }
  }
  return ::operator new(bytes, std::nothrow);
}

inline void FreeBigPages(void* p, std::size_t bytes, bool mapped) {
  if (p == nullptr) return;
  if (mapped) ::munmap(p, bytes == 0 ? 1 : bytes);
  else ::operator delete(p);
}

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
