// KxGeGeology: the construction operations of the geological section.
#include <numerics/KxGeGeology.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdlib>
#include <utility>
#include <limits>
#include <sys/mman.h>
#include <vector>

namespace {

// Passed as the first argument of each KX_NATIVE_STATUS call here, so the guarded calls share one
// unit name.
const wchar_t* const kKxGeGeologyUnit = L"KxGeGeology";

using Ints = std::vector<int>;
using Doubles = std::vector<double>;

// Pages mapped for one large buffer and kept between calls: all zero between
// calls. A mapping made afresh for every call would take a page table and a
// fault for every page the routine writes, each call again; kept pages cost
// only the clearing of what was used. Only the used head is kept: the rest
// goes back to the system after each call (whatever a routine wrote there),
// and the next call maps its capacity on after the head, where the address
// space is normally still free, or afresh when it is not.
class KeptPages {
public:
  KeptPages() = default;
  // Copying is off because a copy would hold the same base_ and held_, and both destructors would
  // unmap the same range.
  KeptPages(const KeptPages&) = delete;
  KeptPages& operator=(const KeptPages&) = delete;
  // Unmaps only the head still held. give() has already returned the rest, so base_ and held_
  // together describe the whole live mapping.
  ~KeptPages() {
    if (base_) ::munmap(base_, held_);
  }
  // `bytes` of zeros, or null when memory cannot give them.
  char* take(std::size_t bytes) {
    // Rounded up to whole pages because mmap and munmap work on pages and held_ must stay a page
    // multiple: 5000 bytes become 8192.
    bytes = pages(bytes);
    // A head at least as long as the request is handed out as it is. It needs no clearing here
    // because give() cleared it, and pages mapped later start as zero.
    if (held_ >= bytes) return base_;
    if (base_) {
      // Asks for just the missing tail, placed directly behind the head so that both read as one
      // range. MAP_FIXED_NOREPLACE makes the call fail when something else is mapped there. Plain
      // MAP_FIXED would replace that other mapping.
      void* p = ::mmap(base_ + held_, bytes - held_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
      // The returned address is compared rather than trusted: only a tail that starts exactly at
      // the end of the head makes one unbroken buffer.
      if (p == base_ + held_) {
        held_ = bytes;
        return base_;
      }
      // Taken (a kernel that does not know the flag maps elsewhere instead).
      if (p != MAP_FAILED) ::munmap(p, bytes - held_);
      ::munmap(base_, held_);
      // Dropping the head loses no data, since it holds only zeros between calls. Both fields are
      // reset before the next mmap, so if that one fails the object is simply empty and the
      // destructor has nothing to unmap.
      base_ = nullptr, held_ = 0;
    }
    // Reached with nothing held, either on a first use or after the head could not be extended.
    // Anonymous private pages read as zero, which is what take() promises.
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    base_ = static_cast<char*>(p), held_ = bytes;
    return base_;
  }
  // After a call: the head of `keep` bytes (the entries the call used) is
  // cleared and kept, at most kKeepMost; the rest is given back.
  void give(std::size_t keep) {
    // All three terms are page multiples (kKeepMost is 1024 pages), so the result is one as well
    // and can serve as an munmap boundary. For example, keep = 100000 gives 102400 bytes, or 25
    // pages, provided that many are held and the limit is not reached.
    keep = std::min({pages(keep), held_, kKeepMost});
    // Clears the whole rounded head, not just the bytes the caller named, so stray writes in its
    // last page go too. Without this the next take() would hand out old values as zeros.
    if (keep) std::memset(base_, 0, keep);
    // Entries written past the head need no clearing, because their pages leave the process here
    // and are mapped anew when wanted. With keep = 0 the whole mapping goes.
    if (keep < held_) ::munmap(base_ + keep, held_ - keep);
    held_ = keep;
    // The range was unmapped just above or never existed, so the pointer must not outlive it.
    // take() uses a null base_ to tell that there is no head to extend.
    if (held_ == 0) base_ = nullptr;
  }

private:
  // The limit is 4 MiB for each KeptPages object, so one very large call cannot pin its memory for
  // the rest of the process.
  static constexpr std::size_t kPage = 4096, kKeepMost = std::size_t(4) << 20;
  // Adding kPage - 1 before the division rounds up: 4096 stays 4096 and 4097 becomes 8192.
  static std::size_t pages(std::size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }
  char* base_ = nullptr;
  // Bytes mapped from base_ on, a page multiple, and zero exactly when base_ is null.
  std::size_t held_ = 0;
};

// A zero-filled buffer of a fixed count of entries, for capacities far above
// what a routine writes. A small one comes from calloc. A large one comes
// from kept pages when given them, else it is mapped straight from the
// system; either way its pages read as zero and take memory, and time, only
// once written, so a buffer of any capacity costs about the entries used.
// Nothing walks the entries on making or freeing.
template <class T>
class ZeroBuffer {
public:
  ZeroBuffer() = default;
  // The buffer owns its memory, or a claim on kept pages, so a copy would release it a second
  // time.
  ZeroBuffer(const ZeroBuffer&) = delete;
  ZeroBuffer& operator=(const ZeroBuffer&) = delete;
  ~ZeroBuffer() {
    // The release must match the way allocate() got the memory: kept pages go back to their
    // KeptPages object, a mapping of its own is unmapped, and the remainder came from calloc.
    // After a failed allocate() data_ is null, and std::free accepts null.
    if (kept_)
      kept_->give(keep_ * sizeof(T));
    else if (mapped_)
      ::munmap(data_, bytes_);
    else
      std::free(data_);
  }
  // False when memory cannot give the buffer.
  bool allocate(std::size_t count, KeptPages* kept) {
    // The test divides instead of multiplying, because count * sizeof(T) could wrap round to a
    // small size and then pass for a successful allocation. Call allocate() once per buffer: a
    // second call would overwrite data_ without releasing it.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
    const std::size_t bytes = count * sizeof(T);
    // The choice depends on bytes, so one call can mix sources. With a capacity of 11000, a buffer
    // of 5 ints per entry takes 220000 bytes and is mapped, while one int per entry takes 44000
    // and comes from calloc.
    if (bytes < kMapFrom) {
      // A count of 0 still asks for one entry, because calloc may return null for a zero size and
      // null means failure here.
      data_ = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
      return data_ != nullptr;
    }
    if (kept) {
      data_ = reinterpret_cast<T*>(kept->take(bytes));
      // kept_ is set only on success, so a buffer that got nothing does not call give() on pages
      // it never took.
      if (data_) kept_ = kept;
      return data_ != nullptr;
    }
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    // bytes_ is recorded only on this path, where the destructor needs it for munmap.
    data_ = static_cast<T*>(p), bytes_ = bytes, mapped_ = true;
    return true;
  }
  // The entries at the head a next call will likely use again.
  void keep(std::size_t count) { keep_ = count; }
  T* data() { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

private:
  // From here a buffer is mapped: calloc's own heap may clear all it hands
  // out, so buffers it gives must stay small.
  static constexpr std::size_t kMapFrom = std::size_t(128) << 10;
  T* data_ = nullptr;
  // bytes_ counts bytes, whereas keep_ counts entries and is multiplied by sizeof(T) on release.
  // keep_ starts at 0, so a buffer whose keep() was never called gives back all its pages,
  // whatever was written to them.
  std::size_t bytes_ = 0, keep_ = 0;
  bool mapped_ = false;
  // Not owned. The KeptPages object must outlive this buffer, since the destructor calls give() on
  // it.
  KeptPages* kept_ = nullptr;
};

// The kept pages of the borehole adjectives' eight buffers. One call holds
// them at a time; a call made while they are held (from another thread) maps
// its own.
struct BoreholeBufferPages {
  // One slot for each buffer, chosen by a fixed index in the borehole method. Two live buffers on
  // the same slot would be given the same memory, and a stable index lets each slot keep a head
  // that fits its own buffer.
  KeptPages pages[8];
  // True while some call owns all eight slots. They are claimed together, so KeptPages needs no
  // locking of its own.
  std::atomic<bool> held{false};
};
BoreholeBufferPages& boreholeBufferPages() {
  // A function-local static is created on first use, and C++ makes that creation thread-safe. The
  // pages last until the program ends.
  static BoreholeBufferPages p;
  return p;
}
class HoldPages {
public:
  // exchange() sets the flag and returns its earlier value in one step, so of several threads
  // arriving together only one sees false and owns the pages. A caller that loses does not wait.
  // The acquire order pairs with the release in the destructor, so a new owner sees the pages as
  // the last one left them, cleared.
  explicit HoldPages(BoreholeBufferPages& p) : p_(p), mine_(!p.held.exchange(true, std::memory_order_acquire)) {}
  ~HoldPages() {
    // Only the owner may lower the flag. A caller that lost the exchange would otherwise free the
    // pages while another thread is still using them.
    if (mine_) p_.held.store(false, std::memory_order_release);
  }
  HoldPages(const HoldPages&) = delete;
  HoldPages& operator=(const HoldPages&) = delete;
  // Null for a caller that does not own the pages, which makes ZeroBuffer::allocate map a large
  // buffer for itself.
  KeptPages* page(int i) { return mine_ ? &p_.pages[i] : nullptr; }

private:
  BoreholeBufferPages& p_;
  const bool mine_;
};

// Counts a routine left are clamped to the buffer before the rebuild: a count past the buffer
// would read beyond its end.
int clampCount(int count, int capacity) { return std::clamp(count, 0, capacity); }

// Flattens each record to five ints in a fixed order that getAdjectives reads back: record 2 fills
// buf[10] to buf[14]. Records past `limit` are dropped, so the buffer must hold at least 5 * limit
// ints.
void putAdjectives(const ZcArray<DescriptiveAdjectives>& a, Ints& buf, int limit) {
  for (int i = 0; i < std::min(a.length(), limit); ++i) {
    const DescriptiveAdjectives& r = a[i];
    int* d = &buf[5 * i];
    d[0] = r.borehole, d[1] = r.second, d[2] = r.contact, d[3] = r.fourth, d[4] = r.fifth;
  }
}
// Buf is either Ints or ZeroBuffer<int>, so the borehole method and the vector-based methods share
// one reader. The caller clamps `count` first, because nothing here knows the size of the buffer.
template <class Buf>
void getAdjectives(ZcArray<DescriptiveAdjectives>& a, const Buf& buf, int count) {
  // Emptying the list first makes this a replacement, not an addition. It also lets one array be
  // both input and output, since its old contents were copied to a buffer before the native call.
  a.setLogicalLength(0);
  for (int i = 0; i < count; ++i) {
    const int* s = &buf[5 * i];
    DescriptiveAdjectives r;
    r.borehole = s[0], r.second = s[1], r.contact = s[2], r.fourth = s[3], r.fifth = s[4];
    a.append(r);
  }
}
// Three ints per run: key, first entry, last entry. Entry numbers pass through unchanged and count
// from 1, as the range checks further down show.
void putContents(const ZcArray<ContentsList>& a, Ints& buf, int limit) {
  for (int i = 0; i < std::min(a.length(), limit); ++i)
    buf[3 * i] = a[i].key, buf[3 * i + 1] = a[i].firstEntry, buf[3 * i + 2] = a[i].lastEntry;
}
template <class Buf>
void getContents(ZcArray<ContentsList>& a, const Buf& buf, int count) {
  a.setLogicalLength(0);
  for (int i = 0; i < count; ++i) {
    ContentsList r;
    r.key = buf[3 * i], r.firstEntry = buf[3 * i + 1], r.lastEntry = buf[3 * i + 2];
    a.append(r);
  }
}
// Copies at most `limit` values and leaves the remainder of the buffer untouched. A shorter array
// is therefore followed by the buffer's zero fill.
template <class Buf>
void putInts(const ZcArray<int>& a, Buf& buf, int limit) {
  for (int i = 0; i < std::min(a.length(), limit); ++i) buf[i] = a[i];
}
void getInts(ZcArray<int>& a, const Ints& buf, int count) {
  a.setLogicalLength(0);
  for (int i = 0; i < count; ++i) a.append(buf[i]);
}
// Points lie as x, y pairs, so the point at index i is at buf[2 * i]. The 3D form below uses a
// stride of 3, and mixing up the two would shift every coordinate after the first point.
void putPoints(const ZcArray<ZcGePoint2d>& a, Doubles& buf, int limit) {
  for (int i = 0; i < std::min(a.length(), limit); ++i) buf[2 * i] = a[i].x, buf[2 * i + 1] = a[i].y;
}
void getPoints(ZcArray<ZcGePoint2d>& a, const Doubles& buf, int count) {
  a.setLogicalLength(0);
  for (int i = 0; i < count; ++i) a.append(ZcGePoint2d(buf[2 * i], buf[2 * i + 1]));
}
template <class Buf>
void putPoints3(const ZcArray<ZcGePoint3d>& a, Buf& buf, int limit) {
  for (int i = 0; i < std::min(a.length(), limit); ++i)
    buf[3 * i] = a[i].x, buf[3 * i + 1] = a[i].y, buf[3 * i + 2] = a[i].z;
}
template <class Buf>
void getPoints3(ZcArray<ZcGePoint3d>& a, const Buf& buf, int count) {
  a.setLogicalLength(0);
  for (int i = 0; i < count; ++i) a.append(ZcGePoint3d(buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]));
}
// Edges interleaved, over the first array's count (the second must be as long).
void putEdges(const ZcArray<int>& firsts, const ZcArray<int>& seconds, Ints& buf, int limit) {
  // The shortest of the three lengths decides, so neither array is read past its end. Pairs that
  // are not copied stay 0, 0 in the buffer.
  const int n = std::min({firsts.length(), seconds.length(), limit});
  for (int i = 0; i < n; ++i) buf[2 * i] = firsts[i], buf[2 * i + 1] = seconds[i];
}
// Splits the pairs back into two lists of equal length, where index i in both names the same edge.
void getEdges(ZcArray<int>& firsts, ZcArray<int>& seconds, const Ints& buf, int count) {
  firsts.setLogicalLength(0);
  seconds.setLogicalLength(0);
  for (int i = 0; i < count; ++i) firsts.append(buf[2 * i]), seconds.append(buf[2 * i + 1]);
}

}  // namespace

// Copies the site data into flat buffers, has the native routine build adjectives, their points,
// the contents runs and the pairs, and rebuilds the output arrays from the counts it reports. On
// any nonzero return the output arrays are left as they were.
int KxGeGeology::math_CreateBoreholeDescriptiveAdjectives(
    const ZcArray<BoreholeElementInfo>& intervals, const ZcArray<int>& boreholeNumbers,
    const ZcArray<ZcGePoint3d>& boreholePoints, ZcArray<DescriptiveAdjectives>& adjectives,
    ZcArray<ZcGePoint3d>& adjectivePoints, ZcArray<ContentsList>& contents, ZcArray<int>& pairFirsts,
    ZcArray<int>& pairSeconds) {
  int nI = intervals.length(), nB = boreholeNumbers.length();
  // Each failed precondition has its own negative code, tested in parameter order, so the caller
  // can tell which list was too short.
  if (nI < 2) return -1;
  if (nB < 2) return -2;
  // Capacity 2 * intervals * boreholes + 1000, a product. Past an int it
  // cannot be handed to the routine: int arithmetic would wrap it to a wrong
  // capacity, buffers sized from it smaller than the intervals and boreholes
  // copied into them (written past their end). The call fails (-10) instead.
  const long long wide = 2LL * nI * nB + 1000;
  // For example, 50000 intervals and 30000 boreholes give 3000001000, above the int limit of
  // 2147483647. 100 intervals and 20 boreholes give a capacity of 5000.
  if (wide > std::numeric_limits<int>::max()) return kxnum::kThrew;
  const int N = static_cast<int>(wide);
  // The buffer sizes below are multiples of the capacity, up to 5 * n. They are computed in size_t
  // because 5 * N can exceed an int even when N itself fits.
  const size_t n = static_cast<size_t>(N);
  // The routine writes a few entries per borehole: the zero-filled buffers of
  // N entries (gigabytes for a large site) take memory and time only where
  // written.
  HoldPages kept(boreholeBufferPages());
  // These must be declared after `kept`. Locals are destroyed in reverse order, so the buffers
  // clear and give back their pages first and only then is the hold released. The other way round,
  // another thread could take pages still in use.
  ZeroBuffer<int> info, numbers, adj, cont, pairs;
  ZeroBuffer<double> thick, mouths, pts;
  // Buffers that memory cannot give fail the call (an allocation's exception
  // would end the host).
  if (!info.allocate(3 * n, kept.page(0)) || !numbers.allocate(n, kept.page(1)) ||
      !adj.allocate(5 * n, kept.page(2)) || !cont.allocate(3 * n, kept.page(3)) ||
      !pairs.allocate(2 * n, kept.page(4)) || !thick.allocate(n, kept.page(5)) ||
      !mouths.allocate(3 * n, kept.page(6)) || !pts.allocate(3 * n, kept.page(7)))
    return kxnum::kThrew;
  // What this call fills is about what the next one will: those heads are kept.
  info.keep(3 * size_t(nI)), thick.keep(nI), numbers.keep(nB), mouths.keep(3 * size_t(nB));
  for (int i = 0; i < nI; ++i) {
    // Interval data is split over two buffers: three ints per interval in `info` and the
    // thickness, a double, at the same index in `thick`.
    info[3 * i] = intervals[i].borehole, info[3 * i + 1] = intervals[i].reserved;
    info[3 * i + 2] = intervals[i].element, thick[i] = intervals[i].thickness;
  }
  putInts(boreholeNumbers, numbers, N);
  // Limited to the number of boreholes because nB is the only count the routine gets for both
  // lists. Points beyond it are ignored, and missing ones stay at zero.
  putPoints3(boreholePoints, mouths, std::min(nB, N));
  // Counts and capacities are passed by address, so each needs its own variable. The counts start
  // at 0 and carry the result sizes back, while the capacities tell the routine how many entries
  // each output buffer can take.
  int nA = 0, nC = 0, nP = 0, capA = N, capC = N, capP = N;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_H1(info.data(), thick.data(), &nI, numbers.data(), mouths.data(), &nB,
                                                   adj.data(), pts.data(), &nA, &capA, cont.data(), &nC, &capC,
                                                   pairs.data(), &nP, &capP));
  // `threw` is tested before `status` is used, so a call that ended in an exception is reported as
  // kThrew and its status is not taken for a result.
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  nA = clampCount(nA, N), nC = clampCount(nC, N), nP = clampCount(nP, N);
  // Set only now, when the result sizes are known. On the earlier returns these four stay at 0 and
  // give back all their kept pages. With nA = 30, `adj` names 150 ints, or 600 bytes, so if it
  // lies in kept pages one page is cleared and kept.
  adj.keep(5 * size_t(nA)), pts.keep(3 * size_t(nA)), cont.keep(3 * size_t(nC)), pairs.keep(2 * size_t(nP));
  getAdjectives(adjectives, adj, nA);
  getPoints3(adjectivePoints, pts, nA);
  getContents(contents, cont, nC);
  // Done by hand because getEdges takes an Ints vector and `pairs` is a ZeroBuffer. The effect is
  // the same: two lists of equal length.
  pairFirsts.setLogicalLength(0);
  pairSeconds.setLogicalLength(0);
  for (int i = 0; i < nP; ++i) pairFirsts.append(pairs[2 * i]), pairSeconds.append(pairs[2 * i + 1]);
  return 0;
}

// Picks the section's data out of the site-wide lists for the boreholes in boreholeList. The
// output arrays are rebuilt only for the statuses 0 and -1.
int KxGeGeology::math_CreateSectionDescriptiveAdjectives(
    const ZcArray<DescriptiveAdjectives>& siteAdjectives, const ZcArray<ZcGePoint3d>& sitePoints,
    const ZcArray<ContentsList>& siteContents, const ZcArray<int>& boreholeList,
    ZcArray<DescriptiveAdjectives>& sectionAdjectives, ZcArray<ZcGePoint2d>& sectionPoints,
    ZcArray<ContentsList>& columns, ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds,
    ZcArray<ZcGePoint2d>& columnPoints, ZcArray<int>& pointInts, const ZcArray<int>& extraList, int mode) {
  const int nA = siteAdjectives.length();
  int nL = boreholeList.length(), nX = extraList.length(), nSC = siteContents.length();
  if (nA < 2) return -2;
  // Twice the adjectives and listed boreholes plus 1000 spare entries, so small inputs leave room
  // as well: 40 adjectives and 5 boreholes give 1090. This one number sizes every buffer, limits
  // every copy and bounds every returned count.
  const int N = 2 * (nA + nL) + 1000;
  Ints sAdj(5 * N, 0), sCont(3 * N, 0), list(N, 0), extra(N, 0), adj(5 * N, 0), cols(3 * N, 0), edges(2 * N, 0),
      edgeWork(2 * N, 0), ptInts(N, 0), w1(4 * N, 0), w2(4 * N, 0);
  Doubles sPts(3 * N, 0), pts(2 * N, 0), colPts(2 * N, 0);
  putAdjectives(siteAdjectives, sAdj, N);
  putPoints3(sitePoints, sPts, std::min(nA, N));
  putContents(siteContents, sCont, N);
  putInts(boreholeList, list, N);
  putInts(extraList, extra, N);
  // Site contents and the extra list are not part of N, so either may be longer than its buffer.
  // The copies above stopped at N, and the counts handed over must stop there too or the routine
  // would read past the copied entries. nL needs no such limit, because N is more than twice nL.
  nSC = std::min(nSC, N), nX = std::min(nX, N);
  int nAdj = 0, nPts = 0, nCols = 0, nE = 0, capP = N, capC = N, capE = N, m = mode;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_G3GG(sAdj.data(), sPts.data(), sCont.data(), &nSC, list.data(), &nL, adj.data(), pts.data(),
                            &nAdj, &nPts, &capP, cols.data(), &nCols, &capC, edges.data(), edgeWork.data(), &nE,
                            &capE, &m, colPts.data(), ptInts.data(), w1.data(), w2.data(), extra.data(), &nX));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  // Status -1 still comes with results: the arrays are rebuilt and -1 is returned at the end. Any
  // other nonzero status returns at once with the caller's arrays unchanged.
  if (r != 0 && r != -1) return r;
  nAdj = clampCount(nAdj, N), nPts = clampCount(nPts, N), nCols = clampCount(nCols, N), nE = clampCount(nE, N);
  getAdjectives(sectionAdjectives, adj, nAdj);
  // Points have their own count, separate from that of the adjectives, and the integers in
  // pointInts go with the points.
  getPoints(sectionPoints, pts, nPts);
  getContents(columns, cols, nCols);
  getEdges(edgeFirsts, edgeSeconds, edges, nE);
  // One point per column, hence the column count and not nPts.
  getPoints(columnPoints, colPts, nCols);
  getInts(pointInts, ptInts, nPts);
  return r;
}

// Works in place on the points and edges: both go in as input and are replaced by the routine's
// version. outList is output only, and the columns, tops and profile are only read.
int KxGeGeology::math_RecalculateSectionByProfile(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                                  ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds,
                                                  ZcArray<int>& outList, const ZcArray<ZcGePoint2d>& boreholeTops,
                                                  const ZcArray<ZcGePoint2d>& groundProfile, double tolerance) {
  int nP = points.length(), nC = columns.length(), nE = edgeFirsts.length(), nG = groundProfile.length();
  // The number of tops is used for sizing alone. The routine is not given it, while the profile
  // goes over with its count nG.
  const int nT = boreholeTops.length();
  if (nP < 2) return -1;
  const int N = 2 * (nP + nC + nE + nT + nG) + 1000;
  Doubles pts(2 * N, 0), tops(2 * N, 0), profile(2 * N, 0);
  // w1, w2 and w3 are scratch space whose contents are dropped. w3 has two ints per entry, though
  // its capacity is passed as N, in entries.
  Ints cols(3 * N, 0), edges(2 * N, 0), w1(N, 0), w2(N, 0), w3(2 * N, 0), out(N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  putPoints(boreholeTops, tops, N);
  putPoints(groundProfile, profile, N);
  // Each capacity has a variable of its own because the routine takes addresses. With a shared
  // one, a write to one argument would change the others.
  int capP = N, capE = N, c1 = N, c2 = N, c3 = N, capO = N, nOut = 0;
  double tol = tolerance;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_H7Q(pts.data(), &nP, &capP, cols.data(), &nC, edges.data(), &nE, &capE,
                                                    tops.data(), profile.data(), &nG, &tol, w1.data(), &c1, w2.data(),
                                                    &c2, w3.data(), &c3, out.data(), &nOut, &capO));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  // nP and nE were passed by address and may have changed, so the lists are rebuilt from their
  // values after the call, not from the lengths read at the start.
  getPoints(points, pts, clampCount(nP, N));
  getEdges(edgeFirsts, edgeSeconds, edges, clampCount(nE, N));
  getInts(outList, out, clampCount(nOut, N));
  return 0;
}

// Edits points and edges in place, with a length for each side. Columns are passed in but not
// returned, so the caller's runs stay as they are.
int KxGeGeology::math_ExtrapolateSection(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                         ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, double leftLength,
                                         double rightLength, int mode) {
  int nP = points.length(), nC = columns.length(), nE = edgeFirsts.length();
  if (nP < 2) return -1;
  // Room for growth matters here, since the points and edges are extended within the same buffers.
  // With 20 points, 4 columns and 30 edges, N is 1108, which leaves space for 1088 more points.
  const int N = 2 * (nP + nC + nE) + 1000;
  Doubles pts(2 * N, 0);
  Ints cols(3 * N, 0), edges(2 * N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  int capP = N, capE = N, m = mode;
  // Local copies, because the routine takes addresses. The same holds for `m`, so nothing it
  // writes there reaches the caller.
  double left = leftLength, right = rightLength;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_H4(pts.data(), &nP, &capP, cols.data(), &nC, edges.data(), &nE, &capE,
                                                   &left, &right, &m));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  getPoints(points, pts, clampCount(nP, N));
  getEdges(edgeFirsts, edgeSeconds, edges, clampCount(nE, N));
  return 0;
}

// Builds polygons as runs over a node list, along with two further integer lists. The line list
// (starts, ends, values) is both input and output: the caller's lines go in and the whole list is
// replaced by what the routine leaves.
int KxGeGeology::math_CreatePolygon(const ZcArray<DescriptiveAdjectives>& adjectives,
                                    const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                    const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                    const ZcArray<int>& intList, ZcArray<int>& nodeList,
                                    ZcArray<ContentsList>& polygonContents, ZcArray<int>& outList1,
                                    ZcArray<int>& outList2, ZcArray<ZcGePoint2d>& lineStarts,
                                    ZcArray<ZcGePoint2d>& lineEnds, ZcArray<int>& lineValues) {
  const int nA = adjectives.length();
  int nE = edgeFirsts.length(), nI = intList.length(), nLn = lineStarts.length(), nC = columns.length();
  if (nA < 2) return -1;
  if (nE < 2) return -2;
  // Points and columns are not counted in N. The put helpers stop at N entries, so a longer list
  // is cut off and not written past its buffer.
  const int N = 2 * (nLn + nI + nE + nA) + 1000;
  Ints adj(5 * N, 0), cols(3 * N, 0), edges(2 * N, 0), list(N, 0), nodes(N, 0), polys(3 * N, 0), l1(N, 0), l2(N, 0),
      values(N, 0);
  Doubles pts(2 * N, 0), lines(4 * N, 0);
  putAdjectives(adjectives, adj, N);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  putInts(intList, list, N);
  // Brings the count passed on down to the number of columns actually copied.
  nC = std::min(nC, N);
  // Line ends and values shorter than the line starts read as zeros (reading on would run past them).
  for (int i = 0; i < nLn; ++i) {
    // A line takes four doubles, start x and y and then end x and y, and its value sits at the
    // same index in `values`. nLn is part of N, so these writes stay inside both buffers.
    lines[4 * i] = lineStarts[i].x, lines[4 * i + 1] = lineStarts[i].y;
    if (i < lineEnds.length()) lines[4 * i + 2] = lineEnds[i].x, lines[4 * i + 3] = lineEnds[i].y;
    if (i < lineValues.length()) values[i] = lineValues[i];
  }
  // Nine names for two kinds of argument: the cap variables give the room in each buffer, and the
  // n variables start at 0 and receive the number of entries written.
  int capE = N, capL = N, capN = N, capY = N, cap1 = N, cap2 = N, nNodes = 0, nPoly = 0, n1 = 0, n2 = 0;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_L35Q(adj.data(), pts.data(), cols.data(), &nC, edges.data(), &nE, &capE, list.data(), &nI,
                            &capL, nodes.data(), &nNodes, &capN, polys.data(), &nPoly, &capY, l1.data(), &n1, &cap1,
                            l2.data(), &n2, &cap2, &nLn, lines.data(), values.data()));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  // Only a status above 1 discards the results. With 0, 1 or a negative status the arrays are
  // rebuilt and the status is returned, so a nonzero return does not by itself mean unchanged
  // outputs.
  if (r > 1) return r;
  getInts(nodeList, nodes, clampCount(nNodes, N));
  getContents(polygonContents, polys, clampCount(nPoly, N));
  getInts(outList1, l1, clampCount(n1, N));
  getInts(outList2, l2, clampCount(n2, N));
  // The count went in as the number of given lines and may have come back larger, so it is clamped
  // before it indexes the buffers again.
  nLn = clampCount(nLn, N);
  lineStarts.setLogicalLength(0);
  lineEnds.setLogicalLength(0);
  lineValues.setLogicalLength(0);
  for (int i = 0; i < nLn; ++i) {
    lineStarts.append(ZcGePoint2d(lines[4 * i], lines[4 * i + 1]));
    lineEnds.append(ZcGePoint2d(lines[4 * i + 2], lines[4 * i + 3]));
    lineValues.append(values[i]);
  }
  return r;
}

// Reads the section's points and edges and returns two integer lists, one per border. Neither
// input is changed.
int KxGeGeology::math_GetSectionBorder(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& edgeFirsts,
                                       const ZcArray<int>& edgeSeconds, ZcArray<int>& upperBorder,
                                       ZcArray<int>& lowerBorder) {
  const int nP = points.length();
  int nE = edgeFirsts.length();
  if (nP < 2) return -1;
  if (nE < 2) return -2;
  const int N = 2 * (nP + nE) + 1000;
  Doubles pts(2 * N, 0);
  // `work` is scratch for the routine, sized like the edge buffer. It takes no capacity argument.
  Ints edges(2 * N, 0), work(2 * N, 0), up(N, 0), down(N, 0);
  putPoints(points, pts, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  int nUp = 0, nDown = 0, capU = N, capD = N;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_H6(pts.data(), edges.data(), &nE, work.data(), up.data(), &nUp, &capU,
                                                   down.data(), &nDown, &capD));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  // Positive statuses end the call with both lists untouched. Zero and negative ones still deliver
  // the borders, and the status is passed on as it came.
  if (r > 0) return r;
  getInts(upperBorder, up, clampCount(nUp, N));
  getInts(lowerBorder, down, clampCount(nDown, N));
  return r;
}

namespace {

// The polygon routines take no point or node count and read every point a
// node names from the point buffer of N points, and every node of a run from
// the node list. A node number below 1 or above N, or a run that starts
// before the list or ends past the nodes given (its tail would name node 0,
// the point before the buffer), would make them read outside their buffers:
// such input is refused (1) before it is handed over. Numbers past the given
// points but within N name the buffer's zero fill, which is read safely.
bool polygonsWithin(int N, const ZcArray<int>& nodes, const ZcArray<ContentsList>& polys) {
  // Node numbers count from 1: node k is read from pts[2 * (k - 1)], so node 1 is the first point
  // and node N the last one that fits.
  for (int i = 0; i < nodes.length(); ++i)
    if (nodes[i] < 1 || nodes[i] > N) return false;
  // The limit for runs is the real list length, stricter than N. With 5 nodes a run 4 to 5 passes
  // and 4 to 6 is refused. Only the outer bounds are tested, so a backward run such as 3 to 2
  // passes.
  for (int p = 0; p < polys.length(); ++p)
    if (polys[p].firstEntry < 1 || polys[p].lastEntry > nodes.length()) return false;
  return true;
}

// Runs of entry numbers read from a buffer of N entries (column runs of point
// numbers, polygon runs of node numbers): a run starting below 1 or ending
// past N would be read outside it. A run ending past the entries given but
// within N reads the buffer's zero fill, and a backward run reads nothing.
bool columnsWithin(const ZcArray<ContentsList>& columns, int N) {
  // Takes the buffer size and not the number of entries, so a run may reach into the zero fill.
  // With N = 1040 a run 10 to 1040 passes, and 0 to 5 or 10 to 1041 is refused.
  for (int c = 0; c < columns.length(); ++c)
    if (columns[c].firstEntry < 1 || columns[c].lastEntry > N) return false;
  return true;
}

}  // namespace

// Looks up the polygon data at one position and returns two integers through `first` and `second`.
// The three early returns leave both untouched.
int KxGeGeology::math_getElementByPoint(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& nodeList,
                                        const ZcArray<ContentsList>& polygonContents, ZcGePoint2d& point, int& first,
                                        int& second) {
  const int nP = points.length(), nN = nodeList.length();
  int nY = polygonContents.length();
  if (nP < 2) return -1;
  if (nN < 1) return -2;
  if (nY < 1) return -3;
  // These values stand when the range check refuses the input: the method then returns 1 with both
  // outputs at 0.
  int a = 0, b = 0, r = 1;
  const int N = 2 * (nP + nN + nY) + 1000;
  // Testing before the vectors are built means refused input costs no allocation.
  if (polygonsWithin(N, nodeList, polygonContents)) {
    Doubles pts(2 * N, 0);
    Ints nodes(N, 0), polys(3 * N, 0);
    putPoints(points, pts, N);
    putInts(nodeList, nodes, N);
    putContents(polygonContents, polys, N);
    double x = point.x, y = point.y;
    const auto call1 = KX_NATIVE_STATUS(kKxGeGeologyUnit,
        kxNative().KX_IG_IG2(pts.data(), nodes.data(), polys.data(), &nY, &x, &y, &a, &b));
    r = call1.status;
    // A throw overrides whatever status was stored. The method does not return here, so the two
    // outputs below are written in this case as well.
    if (call1.threw) r = kxnum::kThrew;
  }
  first = a, second = b;
  return r;
}

// Returns a list of polygons for a position plus one integer. The list is replaced only on status
// 0, whereas `value` is written on every path past the length checks.
int KxGeGeology::math_getElementByPoint(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& nodeList,
                                        const ZcArray<ContentsList>& polygonContents, const ZcGePoint2d& point,
                                        ZcArray<int>& polygons, int& value) {
  const int nP = points.length(), nN = nodeList.length();
  int nY = polygonContents.length();
  if (nP < 2) return -1;
  if (nN < 1) return -2;
  if (nY < 1) return -3;
  int v = 0, r = 1;
  const int N = 2 * (nP + nN + nY) + 1000;
  if (polygonsWithin(N, nodeList, polygonContents)) {
    Doubles pts(2 * N, 0);
    // `work` is scratch space, while `list` receives the result with its count in nList.
    Ints nodes(N, 0), polys(3 * N, 0), list(N, 0), work(N, 0);
    putPoints(points, pts, N);
    putInts(nodeList, nodes, N);
    putContents(polygonContents, polys, N);
    double x = point.x, y = point.y;
    int nList = 0;
    const auto call2 = KX_NATIVE_STATUS(kKxGeGeologyUnit,
        kxNative().KX_IG_IG3(pts.data(), nodes.data(), polys.data(), &nY, &x, &y, list.data(), &nList,
                                            work.data(), &v));
    r = call2.status;
    if (call2.threw) r = kxnum::kThrew;
    // On a refusal, a throw or another nonzero status the caller's list keeps its old contents, so
    // test the return value before reading it.
    if (r == 0) getInts(polygons, list, clampCount(nList, N));
  }
  value = v;
  return r;
}

// Produces one integer per edge, in the order of the edges, from the polygons and their node runs.
int KxGeGeology::math_getFragmentDescription(const ZcArray<int>& nodeList, const ZcArray<ContentsList>& polygonContents,
                                             const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                             ZcArray<int>& description) {
  const int nN = nodeList.length();
  int nY = polygonContents.length(), nE = edgeFirsts.length();
  if (nN < 2) return -1;
  if (nY < 2) return -2;
  if (nE < 2) return -3;
  const int N = 2 * (nN + nY + nE) + 1000;
  // The routine takes no node count: a polygon run outside the node buffer of
  // N entries would make it read beyond it, so it is refused (1) before the call.
  if (!columnsWithin(polygonContents, N)) return 1;
  Ints nodes(N, 0), polys(3 * N, 0), edges(2 * N, 0), out(N, 0);
  putInts(nodeList, nodes, N);
  putContents(polygonContents, polys, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_L37(nodes.data(), polys.data(), &nY, edges.data(), &nE, out.data()));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  // The routine reports no count of its own. The result has as many entries as there are edges, so
  // nE sets the length.
  getInts(description, out, clampCount(nE, N));
  return 0;
}

// Computes one station point per column from the column's run of points.
int KxGeGeology::math_SectionBoreholeStation(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                             ZcArray<ZcGePoint2d>& stations) {
  const int nP = points.length();
  int nC = columns.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  const int N = 2 * (nP + nC) + 1000;
  // The routine takes no point count: a column run outside the point buffer
  // of N points would make it read beyond it, so it is refused (1) before the call.
  if (!columnsWithin(columns, N)) return 1;
  Doubles pts(2 * N, 0), out(2 * N, 0);
  Ints cols(3 * N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  const auto rCall =
      KX_NATIVE_STATUS(kKxGeGeologyUnit, kxNative().KX_IG_H8(pts.data(), cols.data(), &nC, out.data()));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  // The length follows the number of columns, so stations[i] belongs to columns[i].
  getPoints(stations, out, clampCount(nC, N));
  return 0;
}

// Collects integers for the contacts from the adjectives and the column runs. Unlike the two
// methods above, the routine reports how many it wrote.
int KxGeGeology::math_SectionContactPoint(const ZcArray<DescriptiveAdjectives>& adjectives,
                                          const ZcArray<ContentsList>& columns, ZcArray<int>& contacts) {
  int nA = adjectives.length(), nC = columns.length();
  if (nA < 2) return -1;
  if (nC < 2) return -2;
  const int N = 2 * (nA + nC) + 1000;
  Ints adj(5 * N, 0), cols(3 * N, 0), out(N, 0);
  putAdjectives(adjectives, adj, N);
  putContents(columns, cols, N);
  int nOut = 0;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_H9(adj.data(), &nA, cols.data(), &nC, out.data(), &nOut));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  // nOut is clamped to N, the length of `out`, before the list is rebuilt.
  getInts(contacts, out, clampCount(nOut, N));
  return 0;
}

// Two native steps on the same buffers: the move, then the validity check on the moved section.
// The caller's arrays are rebuilt only when both return 0, so a failed move or check leaves the
// section as it was.
int KxGeGeology::math_MoveSectionPoint(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                       const ZcGePoint2d& from, const ZcGePoint2d& to, ZcArray<int>& edgeFirsts,
                                       ZcArray<int>& edgeSeconds) {
  int nP = points.length(), nC = columns.length(), nE = edgeFirsts.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  if (nE < 2) return -3;
  // Not const, because its address is handed to the routine as the capacity argument.
  int N = 2 * (nP + nC + nE) + 1000;
  Doubles pts(2 * N, 0);
  Ints cols(3 * N, 0), edges(2 * N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  double fx = from.x, fy = from.y, tx = to.x, ty = to.y;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R23S(pts.data(), &nP, cols.data(), &nC, &fx, &fy, &tx, &ty, edges.data(),
                                               &nE, &N));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  // The offset shows which step failed: a move status of 3 returns -23, and a check status of 3
  // returns -33. The small codes -1 to -3 remain for the length checks.
  if (r != 0) return -20 - r;
  // Must run after the edit and before the rebuild. It works on the edited buffers and on the
  // counts the edit left in nP and nE.
  const auto call3 = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R24(pts.data(), &nP, cols.data(), &nC, edges.data(), &nE));
  r = call3.status;
  // One below kThrew, so the caller can tell a throw in the check from a throw in the edit.
  if (call3.threw) return kxnum::kThrew - 1;
  if (r != 0) return -30 - r;
  getPoints(points, pts, clampCount(nP, N));
  getEdges(edgeFirsts, edgeSeconds, edges, clampCount(nE, N));
  return 0;
}

// Inserts between two given positions, then checks the result, with the same return codes as the
// move above. Both the points and the edges can grow, so each has a capacity variable.
int KxGeGeology::math_InsertFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                     const ZcGePoint2d& first, const ZcGePoint2d& second, ZcArray<int>& edgeFirsts,
                                     ZcArray<int>& edgeSeconds) {
  int nP = points.length(), nC = columns.length(), nE = edgeFirsts.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  if (nE < 2) return -3;
  int N = 2 * (nP + nC + nE) + 1000;
  Doubles pts(2 * N, 0);
  Ints cols(3 * N, 0), edges(2 * N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  double x1 = first.x, y1 = first.y, x2 = second.x, y2 = second.y;
  // Both equal N because the point and edge buffers each hold N entries of two values.
  int capP = N, capE = N;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R21(pts.data(), &nP, &capP, cols.data(), &nC, &x1, &y1, &x2, &y2,
                                              edges.data(), &nE, &capE));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  if (r != 0) return -20 - r;
  const auto call4 = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R24(pts.data(), &nP, cols.data(), &nC, edges.data(), &nE));
  r = call4.status;
  if (call4.threw) return kxnum::kThrew - 1;
  if (r != 0) return -30 - r;
  // Reached only after both steps returned 0. Until here the edit exists in the local buffers
  // alone.
  getPoints(points, pts, clampCount(nP, N));
  getEdges(edgeFirsts, edgeSeconds, edges, clampCount(nE, N));
  return 0;
}

// A refused deletion ends the operation (-20 - r) before the validity check,
// as the node-list form does; the check's own code is returned unchanged.
int KxGeGeology::math_DeleteFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                     const ZcGePoint2d& point, ZcArray<int>& edgeFirsts,
                                     ZcArray<int>& edgeSeconds) {
  int nP = points.length(), nC = columns.length(), nE = edgeFirsts.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  if (nE < 2) return -3;
  int N = 2 * (nP + nC + nE) + 1000;
  Doubles pts(2 * N, 0);
  Ints cols(3 * N, 0), edges(2 * N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  double x = point.x, y = point.y;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R22(pts.data(), &nP, cols.data(), &nC, &x, &y, edges.data(), &nE));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  if (r != 0) return -20 - r;
  // Runs with the counts the deletion left, so entries beyond the new nP and nE are not part of
  // what is checked.
  const auto call5 = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R24(pts.data(), &nP, cols.data(), &nC, edges.data(), &nE));
  r = call5.status;
  if (call5.threw) return kxnum::kThrew - 1;
  if (r != 0) return r;
  getPoints(points, pts, clampCount(nP, N));
  getEdges(edgeFirsts, edgeSeconds, edges, clampCount(nE, N));
  return 0;
}

namespace {

// The node-list forms: node list -> edges, the edit, node list back.
// `edit` calls the edit routine on (points, point count, columns, column
// count, edges, edge count, N) and returns the guarded call's status.
template <class Edit>
int editNodeList(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns, ZcArray<int>& nodeList,
                 ZcArray<ContentsList>& contents, int threwInEdit, Edit edit) {
  int nP = points.length(), nC = columns.length(), nL = nodeList.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  if (nL < 2) return -3;
  // The edges do not exist yet, so the node list stands in for them in the size. The edge buffer
  // holds N pairs, and N is more than twice the number of nodes.
  int N = 2 * (nP + nC + nL) + 1000;
  Doubles pts(2 * N, 0);
  Ints cols(3 * N, 0), edges(2 * N, 0), nodes(N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putInts(nodeList, nodes, N);
  // Filled by the conversion below and then passed on to the edit and to the conversion back, so
  // the order of the three calls is fixed.
  int nE = 0;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit, kxNative().KX_IG_L21(nodes.data(), &nL, edges.data(), &nE, &N));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  // The offset names the step: -20 - r for nodes to edges, -30 - r for the edit, -40 - r for edges
  // back to nodes. A status of 2 gives -22, -32 or -42.
  if (r != 0) return -20 - r;
  const kxnum::NativeStatus edited = edit(pts.data(), &nP, cols.data(), &nC, edges.data(), &nE, &N);
  // The caller chooses this code: inserting passes kThrew - 1, while deleting and moving pass
  // kThrew, the same code as a throw in the first conversion.
  if (edited.threw) return threwInEdit;
  r = edited.status;
  if (r != 0) return -30 - r;
  getPoints(points, pts, clampCount(nP, N));
  // New buffers take the node list on its way back. `nodes` still holds the input list and is not
  // reused.
  Ints outNodes(N, 0), work(N, 0), outContents(3 * N, 0);
  int nNodes = 0, nCont = 0, capN = N, capW = N, capC = N;
  const auto call6 = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_L22(pts.data(), edges.data(), &nE, outNodes.data(), &nNodes, &capN, work.data(),
                                          &capW, outContents.data(), &nCont, &capC));
  r = call6.status;
  if (call6.threw) return kxnum::kThrew - 2;
  if (r != 0) return -40 - r;
  getInts(nodeList, outNodes, clampCount(nNodes, N));
  // `contents` is output only in these forms: its old runs are neither read nor counted, and the
  // new ones match the rebuilt node list.
  getContents(contents, outContents, clampCount(nCont, N));
  return 0;
}

}  // namespace

int KxGeGeology::math_InsertFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                     const ZcGePoint2d& first, const ZcGePoint2d& second, ZcArray<int>& nodeList,
                                     ZcArray<ContentsList>& contents) {
  double x1 = first.x, y1 = first.y, x2 = second.x, y2 = second.y;
  // The lambda captures the coordinates by reference and runs inside editNodeList, while these
  // locals still exist.
  return editNodeList(points, columns, nodeList, contents, kxnum::kThrew - 1,
                      [&](double* p, int* nP, int* c, int* nC, int* e, int* nE, int* N) {
                        return KX_NATIVE_STATUS(kKxGeGeologyUnit,
                            kxNative().KX_IG_R21(p, nP, N, c, nC, &x1, &y1, &x2, &y2, e, nE, N));
                      });
}

int KxGeGeology::math_DeleteFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                     const ZcGePoint2d& point, ZcArray<int>& nodeList,
                                     ZcArray<ContentsList>& contents) {
  double x = point.x, y = point.y;
  // The deletion routine takes no capacity, so the last lambda parameter is unnamed and unused. It
  // stays in the list to fit the call in editNodeList.
  return editNodeList(points, columns, nodeList, contents, kxnum::kThrew,
                      [&](double* p, int* nP, int* c, int* nC, int* e, int* nE, int*) {
                        return KX_NATIVE_STATUS(kKxGeGeologyUnit, kxNative().KX_IG_R22(p, nP, c, nC, &x, &y, e, nE));
                      });
}

int KxGeGeology::math_MoveSectionPoint(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                       const ZcGePoint2d& from, const ZcGePoint2d& to, ZcArray<int>& nodeList,
                                       ZcArray<ContentsList>& contents) {
  double fx = from.x, fy = from.y, tx = to.x, ty = to.y;
  // Uses the same edit routine as the edge form of this method, but works on edges made from the
  // node list and returns the result as nodes and runs.
  return editNodeList(points, columns, nodeList, contents, kxnum::kThrew,
                      [&](double* p, int* nP, int* c, int* nC, int* e, int* nE, int* N) {
                        return KX_NATIVE_STATUS(kKxGeGeologyUnit,
                            kxNative().KX_IG_R23S(p, nP, c, nC, &fx, &fy, &tx, &ty, e, nE, N));
                      });
}

// Columns are not part of N: at most N of them are passed on. Line ends and
// values shorter than the line starts read as zeros (reading on would run past
// the caller's arrays).
int KxGeGeology::math_RenameElement(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                    ZcArray<int>& nodeList, ZcArray<ContentsList>& polygonContents, int from, int to,
                                    ZcArray<ZcGePoint2d>& lineStarts, ZcArray<ZcGePoint2d>& lineEnds,
                                    ZcArray<int>& lineValues) {
  int nY = polygonContents.length();
  // The polygon list is the only input that must not be empty. Empty points, columns, nodes or
  // lines are passed on as zero-filled buffers.
  if (nY < 1) return -1;
  int nL = lineStarts.length();
  int N = 2 * (points.length() + nodeList.length() + nY + nL) + 1000;
  int nC = std::min(columns.length(), N);
  Doubles pts(2 * N, 0), lines(4 * N, 0);
  Ints cols(3 * N, 0), nodes(N, 0), polys(3 * N, 0), values(N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putInts(nodeList, nodes, N);
  putContents(polygonContents, polys, N);
  for (int i = 0; i < nL; ++i) {
    // The two arrays may differ in length, so each end is fetched only when its index exists. With
    // 3 starts and 2 ends, the third line ends at 0, 0.
    const ZcGePoint2d a = lineStarts[i], b = i < lineEnds.length() ? lineEnds[i] : ZcGePoint2d(0, 0);
    lines[4 * i] = a.x, lines[4 * i + 1] = a.y, lines[4 * i + 2] = b.x, lines[4 * i + 3] = b.y;
  }
  // Values beyond the number of lines are not copied, so the list matches the nL passed to the
  // routine.
  putInts(lineValues, values, std::min(nL, N));
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R26(pts.data(), cols.data(), &nC, nodes.data(), polys.data(), &nY, &from,
                                              &to, &nL, lines.data(), values.data()));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  // There is no status test before this point: once the call returns without a throw, polygon runs
  // and lines are rebuilt whatever the status, which is then returned.
  getContents(polygonContents, polys, clampCount(nY, N));
  nL = clampCount(nL, N);
  lineStarts.setLogicalLength(0), lineEnds.setLogicalLength(0);
  for (int i = 0; i < nL; ++i) {
    lineStarts.append(ZcGePoint2d(lines[4 * i], lines[4 * i + 1]));
    lineEnds.append(ZcGePoint2d(lines[4 * i + 2], lines[4 * i + 3]));
  }
  // Uses the same clamped count as the starts and ends, so the three line lists come out equally
  // long even if they went in with different lengths.
  getInts(lineValues, values, nL);
  return r;
}

// Renames by position: the routine gets the point and the new element, and the polygon runs and
// lines are rebuilt from its buffers. Past the range check these are replaced for every status and
// only a throw skips it.
int KxGeGeology::math_RenameElementByPoint(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                           const ZcArray<int>& nodeList, const ZcGePoint2d& point,
                                           ZcArray<ContentsList>& polygonContents, int element, int& former,
                                           ZcArray<ZcGePoint2d>& lineStarts, ZcArray<ZcGePoint2d>& lineEnds,
                                           ZcArray<int>& lineValues) {
  int nP = points.length(), nC = columns.length(), nN = nodeList.length(), nY = polygonContents.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  if (nN < 1) return -3;
  if (nY < 1) return -4;
  int nL = lineStarts.length();
  int N = 2 * (nP + nC + nN + nY + nL) + 1000;
  // The routine takes no node count: node numbers or polygon runs outside its buffers are refused
  // (1) before the call (see polygonsWithin); the out int is still written.
  if (!polygonsWithin(N, nodeList, polygonContents)) {
    // On this path the caller gets its own `element` value back in `former`, and the arrays are
    // unchanged.
    former = element;
    return 1;
  }
  Doubles pts(2 * N, 0), lines(4 * N, 0);
  Ints cols(3 * N, 0), nodes(N, 0), polys(3 * N, 0), values(N, 0);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putInts(nodeList, nodes, N);
  putContents(polygonContents, polys, N);
  for (int i = 0; i < nL; ++i) {
    const ZcGePoint2d a = lineStarts[i], b = i < lineEnds.length() ? lineEnds[i] : ZcGePoint2d(0, 0);
    lines[4 * i] = a.x, lines[4 * i + 1] = a.y, lines[4 * i + 2] = b.x, lines[4 * i + 3] = b.y;
  }
  putInts(lineValues, values, std::min(nL, N));
  double x = point.x, y = point.y;
  // One variable serves both ways: it carries the new element in, and what the routine leaves in
  // it is returned as `former`.
  int v = element;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R27(pts.data(), cols.data(), &nC, nodes.data(), polys.data(), &nY, &x, &y,
                                              &v, &nL, lines.data(), values.data()));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  former = v;
  getContents(polygonContents, polys, clampCount(nY, N));
  // Clamped once, and then used for starts, ends and values alike, so no loop reads past `lines`
  // or `values`.
  nL = clampCount(nL, N);
  lineStarts.setLogicalLength(0), lineEnds.setLogicalLength(0);
  for (int i = 0; i < nL; ++i) {
    lineStarts.append(ZcGePoint2d(lines[4 * i], lines[4 * i + 1]));
    lineEnds.append(ZcGePoint2d(lines[4 * i + 2], lines[4 * i + 3]));
  }
  getInts(lineValues, values, nL);
  return r;
}

namespace {

// The buffers every node edit shares: points, columns and edges, sized by N.
struct EditBuffers {
  // N must stay the first member. Members are initialised in the order of declaration, and pts,
  // cols and edges take their sizes from it. The three counts are passed by address, so after an
  // edit they hold the new sizes.
  int N, nP, nC, nE;
  Doubles pts;
  Ints cols, edges;
  // `extra` is the length of further lists the caller will copy into buffers of N entries, so that
  // these fit as well. With 10 points, 2 columns, 12 edges and 6 extra entries, N is 1060.
  EditBuffers(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns, const ZcArray<int>& firsts,
              const ZcArray<int>& seconds, int extra)
      : N(2 * (points.length() + columns.length() + firsts.length() + extra) + 1000),
        nP(points.length()),
        nC(columns.length()),
        nE(firsts.length()),
        pts(2 * N, 0),
        cols(3 * N, 0),
        edges(2 * N, 0) {
    putPoints(points, pts, N);
    putContents(columns, cols, N);
    putEdges(firsts, seconds, edges, N);
  }
  // Runs the validity check on the buffers as the last edit left them, so it belongs between the
  // edit and rebuild(). The caller decides what a nonzero status means.
  kxnum::NativeStatus check() {
    return KX_NATIVE_STATUS(kKxGeGeologyUnit,
        kxNative().KX_IG_R24(pts.data(), &nP, cols.data(), &nC, edges.data(), &nE));
  }
  // Writes the edited section back to the caller's arrays. Call it only after every step has
  // succeeded, since this is where the caller's data changes. Columns are not written back.
  void rebuild(ZcArray<ZcGePoint2d>& points, ZcArray<int>& firsts, ZcArray<int>& seconds) const {
    getPoints(points, pts, clampCount(nP, N));
    getEdges(firsts, seconds, edges, clampCount(nE, N));
  }
};

}  // namespace

// Moves with two pairs of positions and a radius. There is no separate validity check here: the
// routine's own status decides whether the arrays are rebuilt.
int KxGeGeology::math_MoveSectionPoint(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                       ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, ZcGePoint2d& from1,
                                       ZcGePoint2d& to1, ZcGePoint2d& from2, ZcGePoint2d& to2, double radius) {
  // These codes start at -11 rather than -1, which also keeps them apart from kThrew, -10.
  if (points.length() < 2) return -11;
  if (columns.length() < 2) return -12;
  if (edgeFirsts.length() < 2) return -13;
  EditBuffers b(points, columns, edgeFirsts, edgeSeconds, 0);
  int capP = b.N, capE = b.N;
  double r0 = radius;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R13(b.pts.data(), &b.nP, &capP, b.cols.data(), &b.nC, b.edges.data(),
                                                    &b.nE, &capE, &from1.x, &from1.y, &to1.x, &to1.y, &from2.x,
                                                    &from2.y, &to2.x, &to2.y, &r0));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  b.rebuild(points, edgeFirsts, edgeSeconds);
  return 0;
}

// Splits a node in the buffers, checks the section and only then rebuilds the caller's points and
// edges. Both steps return their status unchanged, without the -20 and -30 offsets used by the
// fragment edits.
int KxGeGeology::math_SplitNode(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, const ZcArray<int>& intList,
                                int node, const ZcGePoint2d& point) {
  int nI = intList.length();
  if (points.length() < 2) return -1;
  if (columns.length() < 2) return -2;
  if (edgeFirsts.length() < 2) return -3;
  if (nI < 2) return -4;
  // The list length goes in as `extra`, so the buffer of b.N entries below holds the whole list
  // and nI needs no limit.
  EditBuffers b(points, columns, edgeFirsts, edgeSeconds, nI);
  Ints list(b.N, 0);
  putInts(intList, list, b.N);
  // `node` is copied because the routine takes an address, and the caller's value is not affected.
  int capP = b.N, capE = b.N, v = node;
  double x = point.x, y = point.y;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R16(b.pts.data(), &b.nP, &capP, b.cols.data(), &b.nC, b.edges.data(), &b.nE,
                                              &capE, list.data(), &nI, &v, &x, &y));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  if (r != 0) return r;
  const kxnum::NativeStatus checked = b.check();
  // A throw in the check gives -11, and one in the split gives -10.
  if (checked.threw) return kxnum::kThrew - 1;
  r = checked.status;
  if (r != 0) return r;
  b.rebuild(points, edgeFirsts, edgeSeconds);
  return 0;
}

// Takes two integer lists, the same kinds that math_getAdmissibleMovementPolyline returns as
// `path` and `secondList`, plus a target point. The path needs at least two entries and the second
// list at least one.
int KxGeGeology::math_SlideNode(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, const ZcArray<int>& path,
                                const ZcArray<int>& secondList, const ZcGePoint2d& target) {
  int nPath = path.length(), nSecond = secondList.length();
  if (points.length() < 2) return -1;
  if (columns.length() < 2) return -2;
  if (edgeFirsts.length() < 2) return -3;
  if (nPath < 2) return -4;
  if (nSecond < 1) return -5;
  // Both list lengths are counted together, so either buffer is long enough for its list.
  EditBuffers b(points, columns, edgeFirsts, edgeSeconds, nPath + nSecond);
  Ints route(b.N, 0), second(b.N, 0);
  putInts(path, route, b.N);
  putInts(secondList, second, b.N);
  int capP = b.N, capE = b.N;
  double x = target.x, y = target.y;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R18(b.pts.data(), &b.nP, &capP, b.cols.data(), &b.nC, b.edges.data(),
                                                    &b.nE, &capE, route.data(), &nPath, second.data(), &nSecond, &x,
                                                    &y));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  // Follows the edit directly, with no call to check() in between, so a status of 0 from the
  // routine is enough to change the caller's section.
  b.rebuild(points, edgeFirsts, edgeSeconds);
  return 0;
}

// A query: the section is copied into buffers and never rebuilt, and only the two result lists
// change, on status 0.
int KxGeGeology::math_getAdmissibleMovementPolyline(const ZcArray<ZcGePoint2d>& points,
                                                    const ZcArray<ContentsList>& columns,
                                                    const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                                    const ZcArray<int>& fragmentDescription, const ZcGePoint2d& node,
                                                    ZcArray<int>& path, ZcArray<int>& secondList, double radius,
                                                    int mode) {
  const int nD = fragmentDescription.length();
  if (points.length() < 2) return -1;
  if (columns.length() < 2) return -2;
  if (edgeFirsts.length() < 2) return -3;
  if (nD < 2) return -4;
  EditBuffers b(points, columns, edgeFirsts, edgeSeconds, nD);
  // The description is handed over without its length. It sits beside the edges, whose count nE is
  // what the routine gets.
  Ints desc(b.N, 0), route(b.N, 0), second(b.N, 0);
  putInts(fragmentDescription, desc, b.N);
  // Both result lists start empty and have their own capacity, so their lengths are independent of
  // each other.
  int nPath = 0, nSecond = 0, capPath = b.N, capSecond = b.N, m = mode;
  double x = node.x, y = node.y, rad = radius;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R19(b.pts.data(), &b.nP, b.cols.data(), &b.nC, b.edges.data(),
                                                    desc.data(), &b.nE, &x, &y, &rad, route.data(), &nPath, &capPath,
                                                    second.data(), &nSecond, &capSecond, &m));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  getInts(path, route, clampCount(nPath, b.N));
  getInts(secondList, second, clampCount(nSecond, b.N));
  return 0;
}

// A refused path ends the operation with the routine's code before the
// validity check runs; otherwise the check's result decides.
int KxGeGeology::math_GetAdmissibleMovementPolyline(const ZcArray<ZcGePoint2d>& points,
                                                    const ZcArray<ContentsList>& columns,
                                                    const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                                    const ZcGePoint2d& first, const ZcGePoint2d& second,
                                                    ZcArray<int>& intList, int& value) {
  if (points.length() < 2) return -1;
  if (columns.length() < 2) return -2;
  if (edgeFirsts.length() < 2) return -3;
  EditBuffers b(points, columns, edgeFirsts, edgeSeconds, 0);
  Ints list(b.N, 0);
  // `v` takes the caller's value in and brings the routine's value out. The caller's variable is
  // changed only at the end, after both steps have returned 0.
  int nList = 0, cap = b.N, v = value;
  double x1 = first.x, y1 = first.y, x2 = second.x, y2 = second.y;
  auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R15(b.pts.data(), &b.nP, b.cols.data(), &b.nC, b.edges.data(), &b.nE, &x1,
                                              &y1, &x2, &y2, list.data(), &nList, &cap, &v));
  if (rCall.threw) return kxnum::kThrew;
  int r = rCall.status;
  if (r != 0) return r;
  // The check sees the same buffers and counts that the path routine was given. They are dropped
  // afterwards, so the caller's points and edges stay as they were.
  const kxnum::NativeStatus checked = b.check();
  if (checked.threw) return kxnum::kThrew - 1;
  r = checked.status;
  if (r != 0) return r;
  getInts(intList, list, clampCount(nList, b.N));
  value = v;
  return 0;
}

// Creates the edges of a section from its adjectives, points and columns. The edge arrays are
// output only: their old contents are not read and do not count towards N. The points are input
// and output.
int KxGeGeology::math_AutoPinchingOut(const ZcArray<DescriptiveAdjectives>& adjectives, ZcArray<ZcGePoint2d>& points,
                                      const ZcArray<ContentsList>& columns, ZcArray<int>& edgeFirsts,
                                      ZcArray<int>& edgeSeconds, int placement, int keep, double fraction) {
  const int nA = adjectives.length();
  int nP = points.length(), nC = columns.length();
  if (nA < 2) return -1;
  if (nP < 2) return -2;
  if (nC < 2) return -3;
  const int N = 2 * (nA + nP + nC) + 1000;
  Ints adj(5 * N, 0), cols(3 * N, 0), edges(2 * N, 0);
  Doubles pts(2 * N, 0);
  putAdjectives(adjectives, adj, N);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  // nE starts at 0 because no edges go in. `placement` and `keep` are passed on through local
  // copies in that order.
  int capP = N, capE = N, nE = 0, first = placement, second = keep;
  double f = fraction;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R32(adj.data(), pts.data(), &nP, &capP, cols.data(), &nC, &first,
                                                    &second, &f, edges.data(), &nE, &capE));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  getPoints(points, pts, clampCount(nP, N));
  // Replaces whatever edges the caller had. This happens only on status 0, otherwise the old ones
  // remain.
  getEdges(edgeFirsts, edgeSeconds, edges, clampCount(nE, N));
  return 0;
}

// Corrects the polygon runs in place, using the adjectives and label points. The nodes they refer
// to are only read.
int KxGeGeology::math_correctPolygon(const ZcArray<DescriptiveAdjectives>& adjectives,
                                     const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                     const ZcArray<ZcGePoint2d>& labelPoints, const ZcArray<int>& nodeList,
                                     ZcArray<ContentsList>& polygonContents) {
  const int nA = adjectives.length(), nP = points.length(), nQ = labelPoints.length(), nN = nodeList.length();
  int nC = columns.length(), nY = polygonContents.length();
  if (nA < 2) return -1;
  if (nP < 2) return -2;
  if (nC < 2) return -3;
  if (nQ < 2) return -4;
  if (nN < 1) return -5;
  if (nY < 1) return -6;
  // Every list given is counted, so each fits its buffer in full and no put call below cuts
  // anything off.
  const int N = 2 * (nA + nP + nC + nQ + nN + nY) + 1000;
  // The routine takes no point or node count: numbers or runs outside its buffers are refused (1)
  // before the call.
  if (!polygonsWithin(N, nodeList, polygonContents) || !columnsWithin(columns, N)) return 1;
  Ints adj(5 * N, 0), cols(3 * N, 0), nodes(N, 0), polys(3 * N, 0);
  Doubles pts(2 * N, 0), labels(2 * N, 0);
  putAdjectives(adjectives, adj, N);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putPoints(labelPoints, labels, N);
  putInts(nodeList, nodes, N);
  putContents(polygonContents, polys, N);
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_L38(adj.data(), pts.data(), cols.data(), &nC, labels.data(),
                                                    nodes.data(), polys.data(), &nY));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  // A positive status leaves the runs alone. Zero or a negative status rebuilds them, and the
  // status is returned for the caller to judge.
  if (r > 0) return r;
  getContents(polygonContents, polys, clampCount(nY, N));
  return r;
}

// The widest of the rename forms: it also updates the adjectives and returns a list of integers in
// `renamed`. Unlike the other form by point, it changes nothing unless the status is 0.
int KxGeGeology::math_RenameElementByPoint(ZcArray<DescriptiveAdjectives>& adjectives,
                                           const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                           const ZcArray<int>& nodeList, ZcArray<ContentsList>& polygonContents,
                                           const ZcGePoint2d& point, int element, int& former, ZcArray<int>& renamed,
                                           ZcArray<ZcGePoint2d>& lineStarts, ZcArray<ZcGePoint2d>& lineEnds,
                                           ZcArray<int>& lineValues, int scope) {
  const int nA = adjectives.length(), nP = points.length(), nN = nodeList.length();
  int nC = columns.length(), nY = polygonContents.length(), nL = lineStarts.length();
  if (nA < 2) return -1;
  if (nP < 2) return -2;
  if (nC < 2) return -3;
  if (nN < 1) return -4;
  if (nY < 1) return -5;
  const int N = 2 * (nA + nP + nC + nN + nY + nL) + 1000;
  // Numbers or runs outside its buffers would make the routine, which takes no point or node count,
  // read beyond them: refused (1) before the call.
  if (!polygonsWithin(N, nodeList, polygonContents) || !columnsWithin(columns, N)) return 1;
  // `w1` and `w2` are scratch space. `list` becomes `renamed`, and adj, polys, lines and values
  // are read back after the call.
  Ints adj(5 * N, 0), cols(3 * N, 0), nodes(N, 0), polys(3 * N, 0), list(N, 0), w1(N, 0), w2(N, 0), values(N, 0);
  Doubles pts(2 * N, 0), lines(4 * N, 0);
  putAdjectives(adjectives, adj, N);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putInts(nodeList, nodes, N);
  putContents(polygonContents, polys, N);
  for (int i = 0; i < nL; ++i) {
    const ZcGePoint2d a = lineStarts[i], b = i < lineEnds.length() ? lineEnds[i] : ZcGePoint2d(0, 0);
    lines[4 * i] = a.x, lines[4 * i + 1] = a.y, lines[4 * i + 2] = b.x, lines[4 * i + 3] = b.y;
  }
  putInts(lineValues, values, std::min(nL, N));
  double x = point.x, y = point.y;
  // `v` carries the new element in and is returned as `former`. `last` is a copy of `scope`, so
  // the parameter itself is not exposed to the routine.
  int v = element, nList = 0, last = scope;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_R25Q(adj.data(), pts.data(), cols.data(), &nC, nodes.data(),
                                                     polys.data(), &nY, &x, &y, &v, list.data(), &nList, w1.data(),
                                                     w2.data(), &nL, lines.data(), values.data(), &last));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  former = v;
  // The number of adjectives goes back as it came, because the routine is given no count for them
  // and can change only their contents.
  getAdjectives(adjectives, adj, std::min(nA, N));
  getContents(polygonContents, polys, clampCount(nY, N));
  getInts(renamed, list, clampCount(nList, N));
  nL = clampCount(nL, N);
  lineStarts.setLogicalLength(0), lineEnds.setLogicalLength(0);
  for (int i = 0; i < nL; ++i) {
    lineStarts.append(ZcGePoint2d(lines[4 * i], lines[4 * i + 1]));
    lineEnds.append(ZcGePoint2d(lines[4 * i + 2], lines[4 * i + 3]));
  }
  // Cut to the same nL as the starts and ends, so all three lists describe the same lines.
  getInts(lineValues, values, nL);
  return 0;
}

// Makes polygons from edges alone plus labels with their positions, without adjectives or columns.
// Node list and polygon runs are both output and belong together, since the runs index the nodes.
int KxGeGeology::math_CreatePolygonLayoutMode(const ZcArray<int>& labels, const ZcArray<ZcGePoint2d>& points,
                                              const ZcArray<ZcGePoint2d>& labelPoints, const ZcArray<int>& edgeFirsts,
                                              const ZcArray<int>& edgeSeconds, ZcArray<int>& nodeList,
                                              ZcArray<ContentsList>& polygonContents) {
  const int nI = labels.length(), nP = points.length();
  int nQ = labelPoints.length(), nE = edgeFirsts.length();
  if (nI < 2) return -1;
  if (nP < 2) return -2;
  if (nQ < 2) return -3;
  if (nE < 2) return -4;
  const int N = 2 * (nI + nP + nQ + nE) + 1000;
  // The three work buffers differ in entry size (2, 1 and 3 ints), but each capacity is given as N
  // entries.
  Ints list(N, 0), edges(2 * N, 0), nodes(N, 0), polys(3 * N, 0), w1(2 * N, 0), w2(N, 0), w3(3 * N, 0);
  Doubles pts(2 * N, 0), second(2 * N, 0);
  putInts(labels, list, N);
  putPoints(points, pts, N);
  putPoints(labelPoints, second, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  int nNodes = 0, nPoly = 0, capN = N, capY = N, c1 = N, c2 = N, c3 = N;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_L36(list.data(), pts.data(), second.data(), &nQ, edges.data(), &nE,
                                                    nodes.data(), &nNodes, &capN, polys.data(), &nPoly, &capY,
                                                    w1.data(), &c1, w2.data(), &c2, w3.data(), &c3));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  // Only positive statuses stop here. A negative one still returns the polygons, so a caller
  // should not read it as "nothing was built".
  if (r > 0) return r;
  getInts(nodeList, nodes, clampCount(nNodes, N));
  getContents(polygonContents, polys, clampCount(nPoly, N));
  return r;
}

// Derives a new section for a column at `station` and returns it in separate arrays. The input
// section is only read, which is why outputs have their own buffers and not the shared ones of the
// edit methods.
int KxGeGeology::math_CreateSectionWithColumn(const ZcArray<DescriptiveAdjectives>& adjectives,
                                              const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                              const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                              double station, double tolerance, double spacing,
                                              ZcArray<ZcGePoint2d>& outPoints, ZcArray<int>& pointInts,
                                              ZcArray<int>& outFirsts, ZcArray<int>& outSeconds) {
  const int nP = points.length();
  int nC = columns.length(), nE = edgeFirsts.length();
  if (nP < 2) return -1;
  if (nC < 2) return -2;
  if (nE < 2) return -3;
  const int N = 2 * (nP + nC + nE) + 1000;
  Ints adj(5 * N, 0), cols(3 * N, 0), edges(2 * N, 0), ints(N, 0), outEdges(2 * N, 0);
  Doubles pts(2 * N, 0), outPts(2 * N, 0);
  // Adjectives are not counted in N, so the copy stops at N records. With 10 points, 2 columns and
  // 10 edges, N is 1044 and up to 1044 adjectives are passed on.
  putAdjectives(adjectives, adj, N);
  putPoints(points, pts, N);
  putContents(columns, cols, N);
  putEdges(edgeFirsts, edgeSeconds, edges, N);
  int nOut = 0, nOutE = 0, capO = N, capE = N;
  double x = station, tol = tolerance, gap = spacing;
  const auto rCall = KX_NATIVE_STATUS(kKxGeGeologyUnit,
      kxNative().KX_IG_H5(adj.data(), pts.data(), cols.data(), &nC, edges.data(), &nE, &x,
                                                   &tol, &gap, outPts.data(), ints.data(), &nOut, &capO,
                                                   outEdges.data(), &nOutE, &capE));
  if (rCall.threw) return kxnum::kThrew;
  const int r = rCall.status;
  if (r != 0) return r;
  // Clamped once for both lists below, so outPoints[i] and pointInts[i] stay paired. The edges
  // have their own count.
  nOut = clampCount(nOut, N);
  getPoints(outPoints, outPts, nOut);
  getInts(pointInts, ints, nOut);
  getEdges(outFirsts, outSeconds, outEdges, clampCount(nOutE, N));
  return 0;
}
