// The memory of the objects a drawing read makes (while an ObjectPoolScope
// is open on the thread; other objects come from the heap): cells of one
// size in slabs of 2 MB (on a 2 MB boundary, so a cell finds its slab by
// masking its address), handed out front to back from a fresh slab and
// through a free list once cells were returned. A read makes its objects
// one after the other: they fill fresh slabs in order, and the slabs after a
// size's first are mapped in huge pages, so a large drawing costs one page
// fault per 2 MB instead of one per 4 KB (and no allocator bookkeeping per
// object). A slab whose cells are all returned is kept as a spare for any
// size (up to kSpareSlabs: the next drawing read reuses memory the last one
// gave back, as the heap would), beyond that it goes back to the system; a
// size keeps its last slab.
#include "ObjectPool.h"

#include <db/Object.h>

#include <sys/mman.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <algorithm>
#include <new>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Builds with the address sanitizer keep every object in its own heap
// block, so that its checks (and the leak checker's walk) see them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolObjects = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolObjects = false;
#else
constexpr bool kPoolObjects = true;
#endif
#else
constexpr bool kPoolObjects = true;
#endif

constexpr std::size_t kSlabBytes = std::size_t(2) << 20;
constexpr std::size_t kCellStep = 16;
// Larger objects (few per drawing) come from the heap.
constexpr std::size_t kLargestCell = 1024;
constexpr std::size_t kSizes = kLargestCell / kCellStep;
// Empty slabs kept for reuse (256 MB).
constexpr std::size_t kSpareSlabs = 128;

struct FreeCell {
  FreeCell* next;
};

struct SizePool;

// The head of a slab; its cells follow.
struct alignas(64) Slab {
  SizePool* pool;
  Slab* prev;  // in the pool's list of slabs with free cells
  Slab* next;
  FreeCell* free = nullptr;  // returned cells
  std::size_t fresh = 0;     // cells never handed out, at the end
  std::size_t live = 0;
  std::size_t cellBytes = 0;
  char* nextFresh = nullptr;
  bool listed = false;
};

struct SizePool {
  Slab* current = nullptr;  // where cells are taken
  Slab* open = nullptr;     // other slabs with free cells
  std::size_t slabs = 0;
};

struct ObjectPoolState {
  std::mutex lock;
  SizePool sizes[kSizes];
  Slab* spare = nullptr;  // empty slabs, linked through next
  std::size_t spares = 0;
  // The addresses of the mapped slabs: a cell is told from a heap block by
  // its slab's address.
  std::unordered_set<std::uintptr_t> mapped;
  // Their number, read without the lock: while it is 0 no object is a cell
  // (a slab with cells in use stays mapped).
  std::atomic<std::size_t> mappedCount{0};
  // Told when a spare slab was taken or a range is asked for (a thread
  // making memory ready waits).
  std::condition_variable spareTaken;
  // The ranges asked for by PopulateAhead, while a thread takes them.
  std::size_t aheadWorkers = 0;
  std::vector<std::pair<std::uintptr_t, std::size_t>> aheadRanges;
};

thread_local int tPoolScopes = 0;

ObjectPoolState& poolState() {
  // Never destroyed: objects may outlive every other static.
  static ObjectPoolState* state = new ObjectPoolState();
  return *state;
}

Slab* slabOf(void* cell) {
  return reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(cell) & ~(kSlabBytes - 1));
}

Slab* startSlab(SizePool& pool, std::size_t cellBytes, std::uintptr_t at) {
  auto* slab = new (reinterpret_cast<void*>(at)) Slab();
  slab->pool = &pool;
  slab->cellBytes = cellBytes;
  slab->nextFresh = reinterpret_cast<char*>(at) + sizeof(Slab);
  slab->fresh = (kSlabBytes - sizeof(Slab)) / cellBytes;
  ++pool.slabs;
  return slab;
}

// 2 MB of fresh memory on a 2 MB boundary (twice the room mapped, the rest
// given back); 0 when there is none.
std::uintptr_t mapAlignedSlab(bool huge) {
  void* raw = ::mmap(nullptr, 2 * kSlabBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return 0;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kSlabBytes - 1) & ~(kSlabBytes - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + 2 * kSlabBytes;
  if (end > aligned + kSlabBytes) ::munmap(reinterpret_cast<void*>(aligned + kSlabBytes), end - aligned - kSlabBytes);
#ifdef MADV_HUGEPAGE
  if (huge) ::madvise(reinterpret_cast<void*>(aligned), kSlabBytes, MADV_HUGEPAGE);
#else
  (void)huge;
#endif
  return aligned;
}

// Notes a mapped slab as the pool's (under the lock); false when there is
// no memory for the note.
bool noteMapped(ObjectPoolState& state, std::uintptr_t at) {
  try {
    state.mapped.insert(at);
  } catch (const std::bad_alloc&) {
    return false;
  }
  state.mappedCount.store(state.mapped.size(), std::memory_order_relaxed);
  return true;
}

// A spare slab, or a new one. A size's first slab is a new one in small
// pages: a small drawing touches only what it uses (a spare is had in full).
Slab* newSlab(ObjectPoolState& state, SizePool& pool, std::size_t cellBytes) {
  if (Slab* spare = pool.slabs > 0 ? state.spare : nullptr) {
    state.spare = spare->next;
    --state.spares;
    // A thread making slabs ahead makes the next one.
    state.spareTaken.notify_all();
    return startSlab(pool, cellBytes, reinterpret_cast<std::uintptr_t>(spare));
  }
  const std::uintptr_t aligned = mapAlignedSlab(pool.slabs > 0);
  if (aligned == 0) return nullptr;
  if (!noteMapped(state, aligned)) {
    ::munmap(reinterpret_cast<void*>(aligned), kSlabBytes);
    return nullptr;
  }
  return startSlab(pool, cellBytes, aligned);
}

void unlist(SizePool& pool, Slab* slab) {
  if (!slab->listed) return;
  if (slab->prev != nullptr) slab->prev->next = slab->next;
  else pool.open = slab->next;
  if (slab->next != nullptr) slab->next->prev = slab->prev;
  slab->prev = slab->next = nullptr;
  slab->listed = false;
}

void list(SizePool& pool, Slab* slab) {
  if (slab->listed || slab == pool.current) return;
  slab->prev = nullptr;
  slab->next = pool.open;
  if (pool.open != nullptr) pool.open->prev = slab;
  pool.open = slab;
  slab->listed = true;
}

bool hasRoom(const Slab* slab) { return slab != nullptr && (slab->free != nullptr || slab->fresh > 0); }

void* takeCell(std::size_t index) {
  ObjectPoolState& state = poolState();
  std::lock_guard<std::mutex> guard(state.lock);
  SizePool& pool = state.sizes[index];
  if (!hasRoom(pool.current)) {
    Slab* next = pool.open;
    if (next != nullptr) unlist(pool, next);
    else next = newSlab(state, pool, (index + 1) * kCellStep);
    if (next == nullptr) return nullptr;
    pool.current = next;
  }
  Slab* slab = pool.current;
  void* cell;
  if (slab->free != nullptr) {
    cell = slab->free;
    slab->free = slab->free->next;
  } else {
    cell = slab->nextFresh;
    slab->nextFresh += slab->cellBytes;
    --slab->fresh;
  }
  ++slab->live;
  return cell;
}

// Takes a cell back; false when p is not one.
bool returnCell(void* cell) {
  ObjectPoolState& state = poolState();
  if (state.mappedCount.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.mapped.empty() || state.mapped.count(reinterpret_cast<std::uintptr_t>(slabOf(cell))) == 0) return false;
  Slab* slab = slabOf(cell);
  SizePool& pool = *slab->pool;
  auto* f = static_cast<FreeCell*>(cell);
  f->next = slab->free;
  slab->free = f;
  --slab->live;
  if (slab->live == 0 && slab != pool.current && pool.slabs > 1) {
    unlist(pool, slab);
    --pool.slabs;
    if (state.spares < kSpareSlabs) {
      slab->next = state.spare;
      state.spare = slab;
      ++state.spares;
    } else {
      state.mapped.erase(reinterpret_cast<std::uintptr_t>(slab));
      state.mappedCount.store(state.mapped.size(), std::memory_order_relaxed);
      ::munmap(slab, kSlabBytes);
    }
    return true;
  }
  list(pool, slab);
  return true;
}

}  // namespace

namespace kxp {
ObjectPoolScope::ObjectPoolScope() { ++tPoolScopes; }
ObjectPoolScope::~ObjectPoolScope() { --tPoolScopes; }

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

struct ObjectPoolAhead::Worker {
  const char* file = nullptr;
  std::size_t fileBytes = 0;
  std::size_t slabs = 0;  // at most this many made
  bool stop = false;  // under the pool's lock
  std::thread thread;

  // Spare slabs kept ready: 16 MB, about 80,000 lines' objects.
  static constexpr std::size_t kReady = 8;
  // The file's pages mapped a piece at a time, so the reader, which starts
  // at once, finds the first pieces soon.
  static constexpr std::size_t kFilePiece = std::size_t(4) << 20;

  void run() {
    for (std::size_t at = 0; at < fileBytes && !stopped(); at += kFilePiece) {
      // Advice only: a system without it, or a file cut meanwhile, leaves
      // the pages to the reader's faults (under the reader's guard).
      ::madvise(const_cast<char*>(file) + at, std::min(kFilePiece, fileBytes - at), MADV_POPULATE_READ);
    }
    ObjectPoolState& state = poolState();
    std::unique_lock<std::mutex> guard(state.lock);
    for (std::size_t made = 0; !stop;) {
      if (!state.aheadRanges.empty()) {
        // A piece of the first range asked for.
        auto& [at, bytes] = state.aheadRanges.front();
        const std::uintptr_t from = at;
        const std::size_t n = std::min(bytes, kSlabBytes);
        at += n;
        bytes -= n;
        if (bytes == 0) state.aheadRanges.erase(state.aheadRanges.begin());
        guard.unlock();
        ::madvise(reinterpret_cast<void*>(from), n, MADV_POPULATE_WRITE);
        guard.lock();
        continue;
      }
      if (made >= slabs || state.spares >= kReady || state.spares >= kSpareSlabs) {
        state.spareTaken.wait(guard);
        continue;
      }
      guard.unlock();
      const std::uintptr_t at = mapAlignedSlab(true);
      if (at != 0) fill(at);
      guard.lock();
      if (at == 0) break;
      if (!noteMapped(state, at)) {
        ::munmap(reinterpret_cast<void*>(at), kSlabBytes);
        break;
      }
      auto* slab = new (reinterpret_cast<void*>(at)) Slab();
      slab->next = state.spare;
      state.spare = slab;
      ++state.spares;
      ++made;
    }
  }

  // The slab's pages had now, here, rather than on the reader's first
  // touch (zeros written where the system cannot populate).
  static void fill(std::uintptr_t at) {
    if (::madvise(reinterpret_cast<void*>(at), kSlabBytes, MADV_POPULATE_WRITE) == 0) return;
    auto* p = reinterpret_cast<volatile char*>(at);
    for (std::size_t k = 0; k < kSlabBytes; k += 4096) p[k] = 0;
  }

  bool stopped() {
    std::lock_guard<std::mutex> guard(poolState().lock);
    return stop;
  }
};

ObjectPoolAhead::ObjectPoolAhead(const void* file, std::size_t fileBytes, std::size_t slabBytes) {
  if (!kPoolObjects) slabBytes = 0;
  if (file == nullptr) fileBytes = 0;
  if (fileBytes == 0 && slabBytes == 0) return;
  auto* w = new (std::nothrow) Worker();
  if (w == nullptr) return;
  w->file = static_cast<const char*>(file);
  w->fileBytes = fileBytes;
  w->slabs = (slabBytes + kSlabBytes - 1) / kSlabBytes;
  try {
    w->thread = std::thread([w] { w->run(); });
  } catch (const std::system_error&) {
    delete w;
    return;
  }
  mWorker = w;
  std::lock_guard<std::mutex> guard(poolState().lock);
  ++poolState().aheadWorkers;
}

void PopulateAhead(const void* p, std::size_t bytes) {
  ObjectPoolState& state = poolState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.aheadWorkers == 0 || p == nullptr || bytes == 0) return;
  // Whole pages inside the range.
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (to <= from) return;
  try {
    state.aheadRanges.emplace_back(from, to - from);
  } catch (const std::bad_alloc&) {
    return;
  }
  state.spareTaken.notify_all();
}

ObjectPoolAhead::~ObjectPoolAhead() {
  if (mWorker == nullptr) return;
  {
    ObjectPoolState& state = poolState();
    std::lock_guard<std::mutex> guard(state.lock);
    mWorker->stop = true;
    if (--state.aheadWorkers == 0) state.aheadRanges.clear();
    state.spareTaken.notify_all();
  }
  mWorker->thread.join();
  delete mWorker;
}
}  // namespace kxp

void* ZcDbObject::operator new(std::size_t size) {
  if (kPoolObjects && tPoolScopes > 0 && size > 0 && size <= kLargestCell) {
    if (void* cell = takeCell((size - 1) / kCellStep)) return cell;
    throw std::bad_alloc();
  }
  return ::operator new(size);
}

void ZcDbObject::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (kPoolObjects && size > 0 && size <= kLargestCell && returnCell(p)) return;
  ::operator delete(p);
}
