// KxMtSlope: buffers for the native slope routines and host entities from
// their numbered points.
#include <numerics/KxMtSlope.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <dbent/Line.h>
#include <dbent/Polyline.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

const wchar_t* const kKxMtSlopeUnit = L"KxMtSlope";
// Length of a polyline as far as its last vertex (closing segment included
// when closed and the last vertex does not already repeat the first).
double edgeLength(const ZcDbPolyline* pl) {
  const unsigned n = pl->numVerts();
  ZcGePoint3d first, last;
  pl->getPointAt(0u, first);
  pl->getPointAt(n - 1, last);
  double param = 0.0;
  if (last.isEqualTo(first)) {
    param = n - 1.0;
  } else {
    if (pl->getParamAtPoint(last, param) != Zcad::eOk) param = n - 1.0;
    if (pl->isClosed()) param += 1.0;
  }
  double d = 0.0;
  if (pl->getDistAtParam(param, d) != Zcad::eOk || !std::isfinite(d) || d < 0) d = 0.0;
  return d;
}

// One working buffer of the slope routines: count elements, all zero, taken
// from the system for one call (or, for the stroke records, one region) and
// given back when it goes. calloc hands large blocks over as zeroed pages
// that are faulted in only where written: the buffers are sized for the worst
// case and a call touches a small part.
template <class T>
class KxMtSlopeBuffer {
public:
  explicit KxMtSlopeBuffer(long count) {
    m_data.reset(static_cast<T*>(std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T))));
    if (!m_data) throw std::bad_alloc();
  }
  void release() { m_data.reset(); }
  T* data() { return m_data.get(); }
  const T* data() const { return m_data.get(); }
  T& operator[](long i) { return m_data.get()[i]; }
  const T& operator[](long i) const { return m_data.get()[i]; }

private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> m_data;
};

// The working buffers of one call, sized from the capacity N, allocated
// zeroed on entry and released on leaving, however the call leaves.
struct KxMtSlopeBuffers {
  int n;
  KxMtSlopeBuffer<double> crest, toe, points, w3, w5;
  KxMtSlopeBuffer<int> w1, w2, w4, outline, regions, w6, w7, joints;
  KxMtSlopeBuffer<unsigned char> flags;
  int crestCount = 0, toeCount = 0, w1Count = 0, pointCount = 0, w2Count = 0, w4Count = 0, outlineCount = 0,
      regionCount = 0, jointCount = 0;
  int cap, w2Cap, w4Cap, outlineCap, regionCap, jointCap;
  double tolerance = 0.0001;

  explicit KxMtSlopeBuffers(int cap_)
      : n(cap_), crest(3L * cap_), toe(3L * cap_), points(3L * cap_), w3(cap_), w5(4L * cap_), w1(cap_), w2(cap_),
        w4(cap_), outline(cap_), regions(2L * cap_), w6(cap_), w7(2L * cap_), joints(2L * cap_), flags(cap_),
        cap(cap_), w2Cap(cap_), w4Cap(cap_), outlineCap(cap_), regionCap(cap_), jointCap(cap_) {}
  KxMtSlopeBuffers(const KxMtSlopeBuffers&) = delete;
  KxMtSlopeBuffers& operator=(const KxMtSlopeBuffers&) = delete;

  void fill(const ZcDbPolyline* c, const ZcDbPolyline* t, const ZcArray<int>& f) {
    auto put = [](const ZcDbPolyline* pl, KxMtSlopeBuffer<double>& buf, int& count) {
      count = static_cast<int>(pl->numVerts());
      for (int i = 0; i < count; ++i) {
        ZcGePoint3d p;
        double bulge = 0.0;
        pl->getPointAt(static_cast<unsigned>(i), p);
        pl->getBulgeAt(static_cast<unsigned>(i), bulge);
        buf[3 * i] = p.x, buf[3 * i + 1] = p.y, buf[3 * i + 2] = bulge;
      }
    };
    put(c, crest, crestCount);
    put(t, toe, toeCount);
    const int nf = f.length() < n ? f.length() : n;
    for (int i = 0; i < nf; ++i) flags[i] = static_cast<unsigned char>(f[i] & 0xFF);
  }

  int divide() {
    return kxNative().KX_JS_F05W(crest.data(), &crestCount, toe.data(), &toeCount, w1.data(), &w1Count,
                                 points.data(), &pointCount, &cap, w2.data(), &w2Count, &w2Cap, w3.data(), w4.data(),
                                 &w4Count, &w4Cap, &tolerance, outline.data(), &outlineCount, &outlineCap,
                                 regions.data(), &regionCount, &regionCap, w5.data(), w6.data(), w7.data(),
                                 flags.data(), joints.data(), &jointCount, &jointCap);
  }

  // Point number p (1-based) of the result points B, read from B's N entries
  // whatever B's count; false below 1 or above N, where it would be read
  // outside the buffer.
  bool point(int p, double& x, double& y) const {
    if (p < 1 || p > n) return false;
    x = points[3L * (p - 1)], y = points[3L * (p - 1) + 1];
    return true;
  }

  void buildOutlines(ZcArray<void*>& outlines) const {
    const int count = regionCount < 0 ? 0 : (regionCount > n ? n : regionCount);
    for (int r = 0; r < count; ++r) {
      const int a = std::abs(regions[2L * r] - 1), b = std::abs(regions[2L * r + 1] - 1);
      if (a >= b) continue;
      // Each piece of the outline runs to the next 0 mark: its polyline
      // takes room for all of it at once rather than growing vertex by
      // vertex.
      auto pieceFrom = [&](int i) {
        int end = i;
        while (end <= b && end < n && outline[end] != 0) ++end;
        return new ZcDbPolyline(static_cast<unsigned>(end - i));
      };
      ZcDbPolyline* pl = pieceFrom(a);
      auto close = [&](int next) {
        if (pl->numVerts() >= 2) outlines.append(pl);
        else delete pl;
        pl = pieceFrom(next);
      };
      // Places a to b are read from F's N entries whatever F's count; a place
      // at N or beyond would be read outside the buffer.
      for (int i = a; i <= b && i < n; ++i) {
        double x, y;
        if (outline[i] == 0) close(i + 1);
        else if (point(outline[i], x, y)) pl->addVertexAt(pl->numVerts(), ZcGePoint2d(x, y), 0.0, -1.0, -1.0);
      }
      close(b + 1);
      delete pl;
    }
  }

  void appendLine(ZcArray<void*>& to, double x1, double y1, double x2, double y2) const {
    to.append(new ZcDbLine(ZcGePoint3d(x1, y1, 0.0), ZcGePoint3d(x2, y2, 0.0)));
  }
};

int calculateWithCapacity(int cap, ZcDbPolyline* crest, ZcDbPolyline* toe, double step,
                          ZcArray<void*>& longStrokes, ZcArray<void*>& shortStrokes, ZcArray<void*>& outlines,
                          int& minusOne, ZcArray<int>& flags, int strokeType, double longLength,
                          int longPercentMethod, double shortLength, int shortPercentMethod, int deadMethod,
                          double factor, int mode);

}  // namespace

int KxMtSlope::buildRegions(ZcDbPolyline* crest, ZcDbPolyline* toe, ZcArray<int>& flags, int& minusOne,
                            ZcArray<void*>& outlines) {
  if (!crest || !toe || crest->numVerts() < 2 || toe->numVerts() < 2) return 0;
  outlines.setLogicalLength(0);
  KxMtSlopeBuffers b(static_cast<int>((crest->numVerts() + toe->numVerts() + 200) * 5));
  b.fill(crest, toe, flags);
  const int code = KX_NATIVE_CALL(kKxMtSlopeUnit, kxnum::kThrewMark, b.divide());
  minusOne = code == -1 ? 1 : 0;
  if (code != 0 && code != -1) return 0;
  b.buildOutlines(outlines);
  return 1;
}

int KxMtSlope::calculate(ZcDbPolyline* crest, ZcDbPolyline* toe, double step, ZcArray<void*>& longStrokes,
                         ZcArray<void*>& shortStrokes, ZcArray<void*>& outlines, int& minusOne, ZcArray<int>& flags,
                         int strokeType, double longLength, int longPercentMethod, double shortLength,
                         int shortPercentMethod, int deadMethod, double factor, int mode) {
  if (!crest || crest->numVerts() < 2) return 1;
  if (!toe || toe->numVerts() < 2) return 2;
  longStrokes.setLogicalLength(0);
  shortStrokes.setLogicalLength(0);
  outlines.setLogicalLength(0);
  if (step == 0.0) step = 2.0;

  const double longest = std::fmax(edgeLength(crest), edgeLength(toe));
  const double cv = crest->numVerts(), tv = toe->numVerts();
  double capD = (cv + tv + std::trunc(longest / step) + 201.0) * 5.0;
  // A negative step shrinks N by the stations it would place; far enough
  // below zero, N no longer holds the vertices copied into the edge buffers,
  // which would be written past their end. N keeps at least that room.
  if (!(capD >= std::fmax(cv, tv))) capD = std::fmax(cv, tv);
  // A step tiny against the edges gives an N beyond an int: the capacity
  // handed to the routines could not hold it (a converted value would be a
  // wrong, even negative, capacity for buffers sized otherwise).
  if (capD > INT_MAX) {
    minusOne = 0;
    return -10;
  }
  try {
    return calculateWithCapacity(static_cast<int>(capD), crest, toe, step, longStrokes, shortStrokes, outlines,
                                 minusOne, flags, strokeType, longLength, longPercentMethod, shortLength,
                                 shortPercentMethod, deadMethod, factor, mode);
  } catch (const std::bad_alloc&) {
    // Buffers of N entries that memory cannot give: the allocation's
    // exception would end the host; the call fails instead.
    minusOne = 0;
    return -10;
  }
}

namespace {

int calculateWithCapacity(int cap, ZcDbPolyline* crest, ZcDbPolyline* toe, double step,
                          ZcArray<void*>& longStrokes, ZcArray<void*>& shortStrokes, ZcArray<void*>& outlines,
                          int& minusOne, ZcArray<int>& flags, int strokeType, double longLength,
                          int longPercentMethod, double shortLength, int shortPercentMethod, int deadMethod,
                          double factor, int mode) {
  KxMtSlopeBuffers b(cap);
  b.fill(crest, toe, flags);
  int code;
  try {
    code = b.divide();
  } catch (...) {
    return -10;
  }
  minusOne = code == -1 ? 1 : 0;
  if (code != 0 && code != -1) return -10;
  b.flags.release();
  b.w6.release();
  b.buildOutlines(outlines);

  const int joints = b.jointCount < 0 ? 0 : (b.jointCount > b.n ? b.n : b.jointCount);
  for (int j = 0; j < joints; ++j) {
    const int p = b.joints[2L * j], q = b.joints[2L * j + 1];
    double x1, y1, x2, y2;
    if (p >= 1 && q >= 1 && b.point(p, x1, y1) && b.point(q, x2, y2)) b.appendLine(longStrokes, x1, y1, x2, y2);
  }

  int kind = 2;
  ZcArray<void*>* longTo = nullptr;
  ZcArray<void*>* shortTo = nullptr;
  switch (strokeType) {
    case 3: kind = 20, longTo = &longStrokes, shortTo = &shortStrokes; break;
    case 2: kind = 2, longTo = &longStrokes, shortTo = &shortStrokes; break;
    case 1: kind = 2, longTo = shortTo = &longStrokes, shortLength = longLength; break;
    case -1: kind = -2, longTo = shortTo = &longStrokes, shortLength = longLength; break;
    case -2: kind = -2, longTo = &longStrokes, shortTo = &shortStrokes; break;
    case -3: kind = -20, longTo = &longStrokes, shortTo = &shortStrokes; break;
    default: kind = 2, shortLength = longLength; break;
  }

  int per = 3, xPlace = 1, yPlace = 2;
  const int noted = b.pointCount;
  const int regionCount = b.regionCount < 0 ? 0 : (b.regionCount > b.n ? b.n : b.regionCount);
  kxnum::NativeStatus result;
  // The record counts start at 0 and are left as the routine set them from one region to the next.
  int longCount = 0, shortCount = 0;
  for (int r = 1; r <= regionCount; ++r) {
    // Each region's strokes go into records of its own, all zero.
    KxMtSlopeBuffer<double> longRec(4L * b.n), shortRec(4L * b.n);
    int longCap = b.n, shortCap = b.n;
    b.pointCount = noted;
    int region = r, regions = b.regionCount;
    result = KX_NATIVE_STATUS(kKxMtSlopeUnit,
        kxNative().KX_JS_F9FS(b.points.data(), &per, &xPlace, &yPlace, &b.pointCount, &b.cap, &step, &kind,
                              &longLength, &longPercentMethod, &shortLength, &shortPercentMethod, &deadMethod,
                              &factor, &mode, b.outline.data(), b.regions.data(), b.w5.data(), &region, &regions,
                              b.w2.data(), &b.w2Count, b.w4.data(), &b.w4Count, b.w1.data(), &b.w1Count, b.w3.data(),
                              longRec.data(), &longCount, &longCap, shortRec.data(), &shortCount, &shortCap));
    if (result.threw) return -11;
    if (result.status != 0) continue;
    auto emit = [&](const KxMtSlopeBuffer<double>& rec, int count, ZcArray<void*>* to) {
      if (!to) return;
      if (count > b.n) count = b.n;
      for (int i = 0; i < count; ++i) b.appendLine(*to, rec[4L * i], rec[4L * i + 1], rec[4L * i + 2], rec[4L * i + 3]);
    };
    emit(longRec, longCount, longTo);
    emit(shortRec, shortCount, shortTo);
  }
  return result.status;
}

}  // namespace
