// KxGeAlignment: alignment construction from surveyed points.
#include <numerics/KxGeAlignment.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Flattens the caller's point, code and polyline arrays into plain double and int buffers, hands
// them by address to native routines and rebuilds arrays and polylines from what comes back. The
// helpers fix the layouts: two numbers per point or pair, six per three-point piece. Output
// buffers get room beyond the input size, and reported counts are clamped before they drive a read
// loop. Return codes differ between methods: some give 1 for success and 0 for failure, others
// pass on the routine's own status.
const wchar_t* const kKxGeAlignmentUnit = L"KxGeAlignment";

// A coordinate carrying an integer: truncated toward zero. A value beyond
// the range of int (or not finite) has no defined conversion; it becomes
// the nearest int (0 when not finite), a number no routine accepts.
int toIndex(double v) {
  // NaN has to leave first: both range tests below are false for it, and converting it to int is
  // undefined.
  if (!std::isfinite(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  // The cast drops the fraction, so 3.9 gives 3 and -3.9 gives -3.
  return static_cast<int>(v);
}

// The capacity must be at least the number of points, because the loop writes without a bound
// check. With capacity 4 and two points, elements 0 to 3 hold the points and 4 to 7 stay zero.
std::vector<double> pointBuffer(const ZcArray<ZcGePoint2d>& points, size_t capacity) {
  std::vector<double> buf(2 * capacity, 0.0);
  for (int i = 0; i < points.length(); ++i) {
    buf[2 * i] = points[i].x;
    buf[2 * i + 1] = points[i].y;
  }
  return buf;
}

// Same layout and same demand on the capacity as pointBuffer, but each coordinate passes through
// toIndex, as the pairs carry integers in point form: (2.0, 7.0) is stored as 2, 7.
std::vector<int> pairBuffer(const ZcArray<ZcGePoint2d>& pairs, size_t capacity) {
  std::vector<int> buf(2 * capacity, 0);
  for (int i = 0; i < pairs.length(); ++i) {
    buf[2 * i] = toIndex(pairs[i].x);
    buf[2 * i + 1] = toIndex(pairs[i].y);
  }
  return buf;
}

// Piece records of the non-null polylines (at most three fit points used;
// fewer repeat the last), as many as the buffer holds; returns their number.
int pieceBuffer(const ZcArray<void*>& pieces, std::vector<double>& buf) {
  int n = 0;
  // Asks for room for one more whole record: a buffer of 12 doubles takes records 0 and 1 and
  // stops at n = 2, since 18 exceeds 12.
  for (int i = 0; i < pieces.length() && 6 * static_cast<size_t>(n + 1) <= buf.size(); ++i) {
    const auto* pl = static_cast<const ZcGePolyline2d*>(pieces[i]);
    // A null entry takes no record, so the records are packed and record n need not come from
    // pieces[n].
    if (!pl) continue;
    const int fit = pl->numFitPoints();
    // Two fit points p0 and p1 are stored as p0, p1, p1. A polyline without fit points copies
    // nothing but still counts as a record, which keeps the buffer's initial zeros.
    for (int k = 0; k < 3 && fit > 0; ++k) {
      const ZcGePoint2d p = pl->fitPointAt(k < fit ? k : fit - 1);
      buf[6 * n + 2 * k] = p.x;
      buf[6 * n + 2 * k + 1] = p.y;
    }
    ++n;
  }
  return n;
}

// Reads six doubles, x then y for three points. The polyline is handed over through a void pointer
// array, so its new owner must delete it as a ZcGePolyline2d.
ZcGePolyline2d* newPiece(const double* r) {
  ZcGePoint2dArray pts;
  for (int k = 0; k < 3; ++k) pts.append(ZcGePoint2d(r[2 * k], r[2 * k + 1]));
  return new ZcGePolyline2d(pts);
}

// A count a routine reported, cut to the buffer's capacity: taking a larger
// one as it stands would read past the buffer.
int clampCount(int n, size_t capacity) {
  // This test must precede the cast: as size_t, -1 would be a huge number and would clamp to the
  // full capacity instead of 0.
  if (n < 0) return 0;
  return static_cast<size_t>(n) > capacity ? static_cast<int>(capacity) : n;
}

}  // namespace

KxGeAlignment::KxGeAlignment() = default;
KxGeAlignment::~KxGeAlignment() = default;

int KxGeAlignment::service_getAlignmentLength(const ZcArray<ZcGePoint2d>& a, const ZcArray<ZcGePoint2d>& b,
                                              const ZcArray<ZcGePoint2d>& c, const ZcArray<int>& codes,
                                              double& length, double value) {
  const int n = a.length();
  // The four arrays are parallel and share the index i below; unequal lengths end here with length
  // unchanged.
  if (b.length() != n || c.length() != n || codes.length() != n) return 0;
  const size_t capacity = 3 * static_cast<size_t>(n) + 2000;
  std::vector<double> rec(6 * capacity, 0.0);
  std::vector<int> ints(capacity, 0);
  for (int i = 0; i < n; ++i) {
    const double r[6] = {a[i].x, a[i].y, b[i].x, b[i].y, c[i].x, c[i].y};
    std::copy(r, r + 6, &rec[6 * i]);
    ints[i] = codes[i];
  }
  int count = n;
  // The routine returns the length itself, so no value of it can mark a failure. The comma
  // expression sets this flag only once the call has come back; a throw skips it and length keeps
  // its old value.
  bool returned = false;
  double result = 0.0;
  KX_NATIVE_CALL(kKxGeAlignmentUnit, 0.0, (result = kxNative().KX_SS_PRFC(rec.data(), ints.data(), &count, &value),
                              returned = true, result));
  if (!returned) return 0;
  length = result;
  return 1;
}

int KxGeAlignment::sortAlignmentPoints(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& codes,
                                       const ZcGePoint3d& origin, ZcArray<ZcGePoint2d>& first,
                                       ZcArray<ZcGePoint2d>& second, ZcArray<int>& outCodes, ZcArray<int>& flags,
                                       double d1, double d2, double d3) {
  const int n = points.length();
  if (n < 1) return 0;
  // Fewer codes than points: copying n codes would read past the array.
  if (codes.length() < n) return 0;
  // Cleared only after the input checks: a rejected call leaves the outputs as they were, while a
  // failure of the first routine leaves them empty.
  first.setLogicalLength(0);
  second.setLogicalLength(0);
  outCodes.setLogicalLength(0);
  flags.setLogicalLength(0);
  int capacity = 2 * n + 1000;
  const size_t cap = static_cast<size_t>(capacity);
  // Four doubles per record: the input point goes into slots 0 and 1, and slots 2 and 3 are read
  // back as the second point.
  std::vector<double> rec(4 * cap, 0.0);
  std::vector<int> codeBuf(cap, 0), list1(cap, 0), list2(cap, 0);
  for (int i = 0; i < n; ++i) {
    rec[4 * i] = points[i].x;
    rec[4 * i + 1] = points[i].y;
    codeBuf[i] = codes[i];
  }
  int count = n, count1 = 0, count2 = 0;
  double ox = origin.x, oy = origin.y;
  int status = KX_NATIVE_CALL(kKxGeAlignmentUnit, kxnum::kThrewMark,
      kxNative().KX_NJ_SORT(rec.data(), codeBuf.data(), &count, &ox, &oy, &d1, &d3,
                                                    list1.data(), &count1, &capacity));
  // kThrewMark is nonzero, so this one test covers a throw as well as a failure status.
  if (status != 0) return 0;
  count = clampCount(count, cap);
  // No points left counts as success, with four empty arrays.
  if (count <= 0) return 1;
  for (int i = 0; i < count; ++i) {
    first.append(ZcGePoint2d(rec[4 * i], rec[4 * i + 1]));
    second.append(ZcGePoint2d(rec[4 * i + 2], rec[4 * i + 3]));
    // Stored without the sign, as the flag lambda compares absolute values. Taken before the
    // second routine receives codeBuf by address, so nothing it writes there reaches the output.
    outCodes.append(std::abs(codeBuf[i]));
    flags.append(0);
  }
  // Each listed code flags the first point that carries it.
  auto flag = [&](const std::vector<int>& list, int listCount, int value) {
    listCount = clampCount(listCount, cap);
    for (int k = 0; k < listCount; ++k) {
      const int code = std::abs(list[k]);
      for (int i = 0; i < count; ++i)
        if (outCodes[i] == code) {
          flags[i] = value;
          break;
        }
    }
  };
  flag(list1, count1, 1);
  status = KX_NATIVE_CALL(kKxGeAlignmentUnit, kxnum::kThrewMark,
      kxNative().KX_NJ_ANCR(rec.data(), codeBuf.data(), &count, &d2, list2.data(), &count2,
                                                &capacity));
  // A failure here returns 0 with the arrays already filled and flagged from the first list.
  if (status != 0) return 0;
  // Runs last, so a point named in both lists ends with 2.
  flag(list2, count2, 2);
  return 1;
}

int KxGeAlignment::getSpiralAlignment(const ZcGePolyline2d& polyline, const ZcArray<ZcGePoint2d>& pairs,
                                      ZcArray<void*>& pieces, double value) {
  int layout[3] = {2, 1, 2};  // two values per point, x first, y second
  int n = polyline.numFitPoints();
  if (n <= 1) return 0;
  int m = pairs.length();
  int capacity = n + m + 100;
  const size_t cap = static_cast<size_t>(capacity);
  // Only drops the pointers; polylines already in the array are not deleted, so their owner needs
  // to hold them elsewhere.
  pieces.setLogicalLength(0);
  std::vector<double> fit(2 * static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    fit[2 * i] = polyline.fitPointAt(i).x;
    fit[2 * i + 1] = polyline.fitPointAt(i).y;
  }
  std::vector<int> pairBuf = pairBuffer(pairs, static_cast<size_t>(m));
  std::vector<int> work1(2 * cap, 0), work2(cap, 0), work3(2 * cap, 0);
  std::vector<double> dwork(3 * cap, 0.0), result(6 * cap, 0.0);
  // Each capacity is passed by address, so the routine gets separate copies, while clampCount
  // below relies on the constant cap.
  int count = 0, cap1 = capacity, cap2 = capacity;
  const int status = KX_NATIVE_CALL(kKxGeAlignmentUnit, kxnum::kThrewMark,
      kxNative().KX_NJ_CLO(fit.data(), &layout[0], &layout[1], &layout[2], &n, pairBuf.data(), &m, work1.data(), &cap1, dwork.data(),
                           work2.data(), work3.data(), &cap2, &value, result.data(), &count, &capacity));
  if (status != 0) return 0;
  count = clampCount(count, cap);
  for (int i = 0; i < count; ++i) pieces.append(newPiece(&result[6 * i]));
  return 1;
}

int KxGeAlignment::filletTangentAlignment(const ZcGePoint2d& P1, const ZcGePoint2d& P2, const ZcGePoint2d& P3,
                                          double u, double v, ZcGeCircArc2d& arc, double& r1, double& r2, double w1,
                                          double w2, double w3) {
  double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y, x3 = P3.x, y3 = P3.y;
  double sx = 0, sy = 0, ex = 0, ey = 0, bulge = 0;
  const auto statusCall = KX_NATIVE_STATUS(kKxGeAlignmentUnit,
      kxNative().KX_NJ_BI(&x1, &y1, &x2, &y2, &x3, &y3, &u, &v, &w1, &w2, &sx, &sy, &ex,
                                                        &ey, &bulge, &r1, &r2, &w3));
  // From here r1 and r2 may already have changed, since the routine received the caller's own
  // variables; the arc is still untouched.
  if (statusCall.threw) return kxnum::kThrew;
  const int status = statusCall.status;
  // Of the routine's statuses only 1 leaves the arc alone; with the others it is set from the two
  // end points and the bulge.
  if (status == 1) return 1;
  arc.set(ZcGePoint2d(sx, sy), ZcGePoint2d(ex, ey), bulge, false);
  return status;
}

int KxGeAlignment::createPreviouslyAlignment(const ZcArray<ZcGePoint2d>& points, const ZcArray<ZcGePoint2d>& pairs1,
                                             const ZcArray<ZcGePoint2d>& pairs2, const ZcArray<void*>& pieces1,
                                             const ZcArray<ZcGePoint2d>& pairs3, const ZcArray<void*>& pieces2,
                                             ZcArray<ZcGePoint3d>& triples, ZcArray<void*>& pieces, double value) {
  int layout[3] = {2, 1, 2};  // two values per point, x first, y second
  const int n = points.length();
  if (n <= 1) return 0;
  // The sum covers each single list, as pointBuffer and pairBuffer require: 10 points with lists
  // of 4, 0 and 3 pairs give 117.
  int capacity = n + pairs1.length() + pairs2.length() + pairs3.length() + 100;
  const size_t cap = static_cast<size_t>(capacity);
  triples.setLogicalLength(0);
  // Happens before pieces1 and pieces2 are read, so the output must not be the same array as
  // either of them.
  pieces.setLogicalLength(0);
  std::vector<double> pts = pointBuffer(points, cap);
  std::vector<int> p1 = pairBuffer(pairs1, cap), p2 = pairBuffer(pairs2, cap), p3 = pairBuffer(pairs3, cap);
  // The extra record keeps the buffer from being empty when there are no pieces.
  std::vector<double> rec1(6 * (static_cast<size_t>(pieces1.length()) + 1), 0.0);
  std::vector<double> rec2(6 * (static_cast<size_t>(pieces2.length()) + 1), 0.0);
  // These count packed records and are smaller than the array lengths when some entries are null.
  int count1 = pieceBuffer(pieces1, rec1), count2 = pieceBuffer(pieces2, rec2);
  int len1 = pairs1.length();
  std::vector<int> outTriples(3 * cap, 0);
  std::vector<double> outPieces(6 * cap, 0.0);
  int count = 0;
  const auto statusCall = KX_NATIVE_STATUS(kKxGeAlignmentUnit,
      kxNative().KX_NJ_LTS(pts.data(), &layout[0], &layout[1], &layout[2], p1.data(), &len1, p2.data(), rec1.data(), &count1, p3.data(),
                           rec2.data(), &count2, outTriples.data(), outPieces.data(), &count, &capacity, &value));
  if (statusCall.threw) return kxnum::kThrew;
  const int status = statusCall.status;
  if (status != 0) return status;
  count = clampCount(count, cap);
  for (int i = 0; i < count; ++i) pieces.append(newPiece(&outPieces[6 * i]));
  for (int i = 0; i < count; ++i)
    triples.append(ZcGePoint3d(outTriples[3 * i], outTriples[3 * i + 1], outTriples[3 * i + 2]));
  return 0;
}

int KxGeAlignment::attachmentFragmentsPreviouslyAlignment(const ZcArray<ZcGePoint2d>& points,
                                                          ZcArray<ZcGePoint3d>& triples, ZcArray<void*>& pieces,
                                                          double value) {
  int layout[3] = {2, 1, 2};  // two values per point, x first, y second
  const int n = points.length();
  if (n <= 1) return 0;
  const int m0 = triples.length();
  const size_t cap = static_cast<size_t>(n) + static_cast<size_t>(m0) + 100;
  std::vector<double> pts = pointBuffer(points, cap);
  std::vector<int> tri(3 * cap, 0);
  for (int i = 0; i < m0; ++i) {
    tri[3 * i] = toIndex(triples[i].x);
    tri[3 * i + 1] = toIndex(triples[i].y);
    tri[3 * i + 2] = toIndex(triples[i].z);
  }
  std::vector<double> rec(6 * cap, 0.0);
  pieceBuffer(pieces, rec);
  // One count serves both tri and rec; the routine gets no separate number of pieces.
  int m = m0;
  const auto statusCall = KX_NATIVE_STATUS(kKxGeAlignmentUnit,
      kxNative().KX_NJ_CL1(pts.data(), &layout[0], &layout[1], &layout[2], tri.data(), rec.data(), &m, &value));
  if (statusCall.threw) return kxnum::kThrew;
  const int status = statusCall.status;
  // Up to this point the caller's arrays are untouched, so after a failure the old pieces are
  // still valid and still the caller's.
  if (status != 0) return status;
  m = clampCount(m, cap);
  triples.setLogicalLength(0);
  // Frees the old polylines, so pointers copied out of the array earlier dangle afterwards. The
  // cast is needed because deleting through a void pointer is undefined; null entries do no harm.
  for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZcGePolyline2d*>(pieces[i]);
  pieces.setLogicalLength(0);
  for (int i = 0; i < m; ++i) pieces.append(newPiece(&rec[6 * i]));
  for (int i = 0; i < m; ++i) triples.append(ZcGePoint3d(tri[3 * i], tri[3 * i + 1], tri[3 * i + 2]));
  return 0;
}
