// Mapped memory for large arrays (see BigPages.h). A mapping starts with a
// head that keeps its real size: a mapping is had in whole huge pages, and
// a kept one may serve a somewhat smaller request later.
#include "BigPages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace kxp {

namespace {

constexpr std::size_t kBigPageHuge = std::size_t(2) << 20;
constexpr std::size_t kBigPageHead = 64;
// Freed mappings kept for reuse: a few, 128 MB in all.
constexpr std::size_t kBigPagesKeptMappings = 8;
constexpr std::size_t kBigPagesKeptBytes = std::size_t(128) << 20;

struct BigPagesKept {
  std::mutex lock;
  std::vector<std::pair<void*, std::size_t>> mappings;  // start, size
  std::size_t bytes = 0;
};

BigPagesKept& bigPagesKept() {
  // Never destroyed: arrays may be freed by other statics' destructors.
  static BigPagesKept* k = new BigPagesKept();
  return *k;
}

// A kept mapping of size to at most a quarter more, taken out of the kept
// ones; null when none fits.
void* takeKeptBigPages(std::size_t size) {
  BigPagesKept& k = bigPagesKept();
  std::lock_guard<std::mutex> guard(k.lock);
  std::size_t best = k.mappings.size();
  for (std::size_t i = 0; i < k.mappings.size(); ++i) {
    const std::size_t s = k.mappings[i].second;
    if (s >= size && s - size <= size / 4 && (best == k.mappings.size() || s < k.mappings[best].second)) best = i;
  }
  if (best == k.mappings.size()) return nullptr;
  void* p = k.mappings[best].first;
  k.bytes -= k.mappings[best].second;
  k.mappings.erase(k.mappings.begin() + static_cast<std::ptrdiff_t>(best));
  return p;
}

bool keepBigPages(void* start, std::size_t size) {
  BigPagesKept& k = bigPagesKept();
  std::lock_guard<std::mutex> guard(k.lock);
  if (k.mappings.size() >= kBigPagesKeptMappings || k.bytes + size > kBigPagesKeptBytes) return false;
  try {
    k.mappings.emplace_back(start, size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  k.bytes += size;
  return true;
}

}  // namespace

namespace {

// AllocateBigPages; fresh tells whether the memory was mapped afresh (all
// zero).
void* allocateBigPages(std::size_t bytes, bool& mapped, bool& fresh) {
  mapped = false;
  fresh = false;
  if (bytes == 0) bytes = 1;
  if (bytes >= kBigPagesFrom && bytes <= SIZE_MAX - kBigPageHead - kBigPageHuge) {
    const std::size_t size = (bytes + kBigPageHead + kBigPageHuge - 1) / kBigPageHuge * kBigPageHuge;
    void* start = takeKeptBigPages(size);
    if (start == nullptr) {
      fresh = true;
      start = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (start == MAP_FAILED) start = nullptr;
#ifdef MADV_HUGEPAGE
      else ::madvise(start, size, MADV_HUGEPAGE);
#endif
      if (start != nullptr) *static_cast<std::size_t*>(start) = size;
    }
    if (start != nullptr) {
      mapped = true;
      return static_cast<char*>(start) + kBigPageHead;
    }
  }
  fresh = false;
  return ::operator new(bytes, std::nothrow);
}

}  // namespace

void* AllocateBigPages(std::size_t bytes, bool& mapped) {
  bool fresh = false;
  return allocateBigPages(bytes, mapped, fresh);
}

void* AllocateZeroedBigPages(std::size_t bytes, bool& mapped) {
  bool fresh = false;
  void* p = allocateBigPages(bytes, mapped, fresh);
  if (p != nullptr && !fresh) std::memset(p, 0, bytes == 0 ? 1 : bytes);
  return p;
}

void FreeBigPages(void* p, std::size_t /*bytes*/, bool mapped) {
  if (p == nullptr) return;
  if (!mapped) {
    ::operator delete(p);
    return;
  }
  void* start = static_cast<char*>(p) - kBigPageHead;
  const std::size_t size = *static_cast<std::size_t*>(start);
  if (!keepBigPages(start, size)) ::munmap(start, size);
}

}  // namespace kxp
