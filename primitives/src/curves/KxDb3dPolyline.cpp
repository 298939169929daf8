// KxDb3dPolyline: data, vertices and elevations, sampling, length, drawing,
// listing and filing.
#include <primitives/KxDb3dPolyline.h>

#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>
#include <primitives/KxObServices.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <dbent/Vertex.h>
#include <ed/CommandLine.h>
#include <ed/Ucs.h>
#include <foundation/KxBsNoValue.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Plane.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtBulge.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using kxbs::kNoValue;
// These bounds apply to the magnitude of a non-zero step. Zero is a value of its own: it switches
// subdivision off when the whole curve is sampled.
constexpr double kMinStep = 0.1;
constexpr double kMaxStep = 10000.0;
// Steps read from a file are not clamped, so a stored step can ask for more
// points than a point array can hold: 1e-300 asks for some 1e300 (the int
// count overflows, then memory runs out). The array's int length grows by
// half its size, so beyond this count its growth would overflow. A segment
// whose count lies beyond it is sampled by its two ends alone; every count an
// array can hold is kept as computed.
constexpr double kMaxPointsPerSegment = static_cast<double>(std::numeric_limits<int>::max() / 2);

double ClampStep(double x) {
  const double a = std::fabs(x);
  if (a == 0.0) return 0.0;
  // The negated comparison also catches NaN, which fails every ordered test and so becomes the
  // minimum step.
  if (!(a >= kMinStep)) return kMinStep;
  if (a > kMaxStep) return kMaxStep;
  return a;
}

// ceil(L / step) with 0 and 1 raised by one (1 -> 2, 0 -> 1); 0 when the
// count is more than a point array can hold (see kMaxPointsPerSegment).
int StepCount(double length, double step) {
  // The result is used as a number of points, not of pieces. Length 10 with step 3 gives
  // ceil(3.33) = 4; length 2 with step 3 gives 1, raised to 2, which is just the two ends.
  double k = std::ceil(length / step);
  // Written as a negated test so that a NaN quotient is rejected along with one that is too large.
  // It must come before the cast, because converting such a double to int is undefined.
  if (!(k <= kMaxPointsPerSegment)) return 0;
  // A negative step read from a file gives a negative quotient; it is treated as 0 and ends as a
  // count of 1.
  if (k < 0.0) k = 0.0;
  int n = static_cast<int>(k);
  if (n <= 1) n += 1;
  return n;
}

// A caller that adds vertices through polyline() may leave the elevation list
// shorter than the vertex count. Reading or writing the entry of such a vertex
// would then go past the end of the list (a stale value of a removed vertex,
// or memory beyond the array). A missing entry reads as 0, as a short list
// read from a file is padded with 0, and a write first pads the list with 0 up
// to the entry.
double StoredElevation(const ZcArray<double>& list, int index) {
  return index >= 0 && index < list.length() ? list[index] : 0.0;
}

// Only lengthens the list. Entries already there are kept, even when there are more of them than
// asked for.
void PadElevations(ZcArray<double>& list, int length) {
  if (list.length() < length) list.setLogicalLength(length);
}

ZcGePoint3d WithZ(const ZcGePoint3d& p, double z) { return ZcGePoint3d(p.x, p.y, z); }

}  // namespace

// Written by both the DWG and the DXF output and handed to the version readers on input. A change
// to the DWG field sequence needs a new number and a matching branch in dwgInFields, or older
// drawings would be read out of step.
const std::uint32_t KxDb3dPolyline::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDb3dPolyline, L"KxDbCurve", 33, 4, 3071, L"KXDB3DPOLYLINE",
                        kxobClassAppText(L"Class for 3D polylines with arc", KxObAppTextSeparator::kOneTab))

// --- construction ---

KxDb3dPolyline::KxDb3dPolyline(double arcStep, double lineStep)
    : m_arcStep(arcStep), m_lineStep(lineStep), m_elevations(0, 8), m_gripAppData(0, 8) {}

// The base is default-constructed, so layer, colour and the like arrive only through
// setPropertiesFrom. The grip records are not copied: each object deletes its own records in its
// destructor, and shared pointers would be deleted twice.
KxDb3dPolyline::KxDb3dPolyline(const KxDb3dPolyline& other)
    : KxDbCurve(),
      m_arcStep(other.m_arcStep),
      m_lineStep(other.m_lineStep),
      m_elevations(other.m_elevations),
      m_gripAppData(0, 8) {
  copyVerticesFrom(other.m_polyline);
  setPropertiesFrom(&other);
}

KxDb3dPolyline::~KxDb3dPolyline() { deleteAllGripAppData(); }

// Copies the plan only: points, bulges, elevation and the closed flag. Vertex widths are not
// carried over, and m_elevations is untouched, so each caller has to bring that list into line
// itself. The source must be a different object from m_polyline, whose vertices are dropped before
// the first one is read.
void KxDb3dPolyline::copyVerticesFrom(const ZcDbPolyline& source) {
  m_polyline.reset(false, 0);
  const unsigned int n = source.numVerts();
  for (unsigned int i = 0; i < n; ++i) {
    ZcGePoint2d pt;
    double bulge = 0.0;
    source.getPointAt(i, pt);
    source.getBulgeAt(i, bulge);
    m_polyline.addVertexAt(i, pt, bulge, -1.0, -1.0);
  }
  m_polyline.setElevation(source.elevation());
  m_polyline.setClosed(source.isClosed());
}

// Takes over steps and geometry but, unlike the copy constructor, leaves the entity's own
// properties such as layer and colour as they are.
void KxDb3dPolyline::loadData(const KxDb3dPolyline& other) {
  assertWriteEnabled();
  m_arcStep = other.m_arcStep;
  m_lineStep = other.m_lineStep;
  copyVerticesFrom(other.m_polyline);
  m_elevations = other.m_elevations;
  // Makes the list exactly as long as the vertex count, whether the other's list was too long or
  // too short. With 5 vertices and 3 elevations, the loop below then sets entries 3 and 4 to 0; a
  // list that was cut needs no filling.
  m_elevations.setLogicalLength(static_cast<int>(m_polyline.numVerts()));
  for (int i = other.m_elevations.length(); i < m_elevations.length(); ++i) m_elevations[i] = 0.0;
}

ZcRxObject* KxDb3dPolyline::clone() const { return KxDbCurve::clone(); }

// The base part is copied first, and a failure there returns before any geometry has changed. The
// plan polyline is copied as a whole object here, not vertex by vertex as in copyVerticesFrom. The
// grip records of this object stay as they are.
Zcad::ErrorStatus KxDb3dPolyline::copyFrom(const ZcRxObject* other) {
  const KxDb3dPolyline* src = KxDb3dPolyline::cast(other);
  if (src == nullptr) return Zcad::eInvalidInput;
  if (src == this) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = KxDbCurve::copyFrom(other); es != Zcad::eOk) return es;
  m_polyline.copyFrom(&src->m_polyline);
  m_arcStep = src->m_arcStep;
  m_lineStep = src->m_lineStep;
  m_elevations = src->m_elevations;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                              ZcDbIdMapping& idMap, bool isPrimary) const {
  // Unlike the other curves of the system, 3D polylines take part in wblock.
  return ZcDbCurve::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

Zcad::ErrorStatus KxDb3dPolyline::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0xC07A5D2A, 0x4A62, 0x4719, {0xA1, 0xED, 0x6B, 0x34, 0x1B, 0x69, 0x6E, 0x3E}};
  return Zcad::eOk;
}

// --- added protocol ---

CString KxDb3dPolyline::typeString() const {
  assertReadEnabled();
  return CString(L"Геолиния");
}

KxSt::EntityType KxDb3dPolyline::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityGeoLine;
}

void KxDb3dPolyline::reset(int n) {
  assertWriteEnabled();
  // A negative count would reach the host as a huge one (every vertex kept)
  // and give the elevation list a negative length: keep nothing instead.
  if (n < 0) n = 0;
  m_polyline.reset(true, static_cast<unsigned int>(n));
  // The list is only shortened, never padded: a vertex without an entry reads as elevation 0
  // through StoredElevation.
  if (m_elevations.length() > n) m_elevations.setLogicalLength(n);
}

void KxDb3dPolyline::setPolyline(ZcDbPolyline* source) {
  assertWriteEnabled();
  // A null source would be dereferenced (a crash): there is nothing to copy.
  // The own plan polyline as source would be emptied before it is copied: the vertices would be lost.
  if (source == nullptr || source == &m_polyline) return;
  copyVerticesFrom(*source);
  const int n = static_cast<int>(source->numVerts());
  // Elevations survive when the vertex count is unchanged. Replacing a 4-vertex plan by another
  // with 4 vertices keeps the four stored heights, while a 6-vertex source at elevation 12 gives
  // six entries of 12.
  if (n != m_elevations.length()) {
    m_elevations.setLogicalLength(n);
    m_elevations.setAll(source->elevation());
  }
}

// Goes through a temporary lightweight polyline, so the elevation rule of the ZcDbPolyline
// overload holds here too: an equal vertex count keeps the present heights.
void KxDb3dPolyline::setPolyline(ZcDb2dPolyline* source) {
  assertWriteEnabled();
  ZcDbPolyline temp;
  ZcDbEntity* entity = source;
  // A polyline the host cannot convert (or none) leaves the temporary empty,
  // and the entity takes that as its geometry.
  temp.convertFrom(entity, false);
  setPolyline(&temp);
}

// Unlike the other two overloads, this one never keeps old elevations. The entity is emptied
// first, then each vertex brings its own Z, and all segments become straight.
void KxDb3dPolyline::setPolyline(ZcDb3dPolyline* source) {
  assertWriteEnabled();
  reset(0);
  // A null source would be dereferenced (a crash): the entity stays empty.
  if (source == nullptr) return;
  // The iterator belongs to the caller and is deleted after the loop.
  ZcDbObjectIterator* it = source->vertexIterator();
  if (it != nullptr) {
    for (it->start(); !it->done(); it->step()) {
      ZcGePoint3d position;
      bool found = false;
      ZcDb3dPolylineVertex* vertex = nullptr;
      const ZcDbObjectId id = it->objectId();
      // Vertices of a polyline stored in a database are opened by id. For one not yet in a
      // database the id is null, and the iterator's in-memory entity is used instead.
      if (!id.isNull() && zcdbOpenObject(vertex, id, ZcDb::kForRead) == Zcad::eOk) {
        position = vertex->position();
        // Closed as soon as the position is read; a vertex left open for read would block a later
        // open for write.
        vertex->close();
        found = true;
      } else if (auto* mem = ZcDb3dPolylineVertex::cast(it->entity()); mem != nullptr) {
        position = mem->position();
        found = true;
      }
      if (!found) continue;
      // The index comes from the plan polyline and not from a loop counter, so a vertex that was
      // skipped or refused leaves no gap.
      const unsigned int index = m_polyline.numVerts();
      if (m_polyline.addVertexAt(index, ZcGePoint2d(position.x, position.y), 0.0, -1.0, -1.0) == Zcad::eOk) {
        PadElevations(m_elevations, static_cast<int>(index));
        m_elevations.insertAt(static_cast<int>(index), position.z);
      }
    }
    delete it;
  }
  m_polyline.setClosed(source->isClosed());
}

void KxDb3dPolyline::setClosed(int closed) {
  assertWriteEnabled();
  m_polyline.setClosed(closed != 0);
}

// The parameter is ignored and the answer is the no-value marker at every position, so callers
// must test for it before calculating with the result.
double KxDb3dPolyline::elevationUpAtParam(double) const { return kNoValue; }

int KxDb3dPolyline::numVerts() const {
  assertReadEnabled();
  return static_cast<int>(m_polyline.numVerts());
}

// --- approximation steps ---

void KxDb3dPolyline::setApproximateLine(double step) {
  assertWriteEnabled();
  // The sign is dropped: a line has only the spacing mode, while for arcs the sign selects the
  // mode.
  m_lineStep = ClampStep(step);
}

void KxDb3dPolyline::setApproximateArc(double step) {
  assertWriteEnabled();
  const double a = ClampStep(step);
  // The sign carries the meaning. A positive arc step is a spacing along the arc, a negative one
  // is the largest distance allowed between arc and chord. The magnitude is clamped and the sign
  // put back, so -0.03 is stored as -0.1.
  m_arcStep = step >= 0.0 ? a : -a;
}

// The line step comes first here, whereas the constructor takes the arc step first. Both are plain
// doubles, so the compiler does not notice a swap.
void KxDb3dPolyline::setApproximate(double lineStep, double arcStep) {
  setApproximateLine(lineStep);
  setApproximateArc(arcStep);
}

KXOB_GETTER(KxDb3dPolyline, double, approximateLine, m_lineStep)
KXOB_GETTER(KxDb3dPolyline, double, approximateArc, m_arcStep)

bool KxDb3dPolyline::checkLineApproximationStep(double step, CString* message) {
  // Checks the value as given, without the clamping of the setter: 0.03 is refused here although
  // setApproximateLine would store it as 0.1. NaN fails all the comparisons and is refused. The
  // text is appended to the message, so what the caller has gathered stays in it.
  if (step == 0.0 || (step >= kMinStep && step <= kMaxStep)) return true;
  if (message != nullptr) *message += L"Значение должно быть 0.0 или в диапазоне от 0.1 до 10000.0";
  return false;
}

bool KxDb3dPolyline::checkArcApproximationStep(double step, CString* message) {
  // Accepts the same magnitudes as for lines, but with either sign, because a negative value
  // selects the deviation mode.
  if (step == 0.0 || (step >= kMinStep && step <= kMaxStep) || (step >= -kMaxStep && step <= -kMinStep))
    return true;
  if (message != nullptr)
    *message += L"Значение должно быть 0.0 или в диапазоне от -10000.0 до -0.1 или от 0.1 до 10000.0";
  return false;
}

// --- vertices ---

Zcad::ErrorStatus KxDb3dPolyline::addVertexAt(int index, const ZcGePoint3d& point, double bulge) {
  assertWriteEnabled();
  // The host takes an unsigned index, and a negative one would turn into a huge positive number.
  if (index < 0) return Zcad::eInvalidIndex;
  const Zcad::ErrorStatus es =
      m_polyline.addVertexAt(static_cast<unsigned int>(index), ZcGePoint2d(point.x, point.y), bulge, -1.0, -1.0);
  // The elevation goes in only once the host has accepted the vertex, so a refused index leaves
  // both lists as they were. If only 2 elevations are stored and the vertex goes to index 4, the
  // list is first padded to 4 entries and the new one becomes entry 4.
  if (es == Zcad::eOk) {
    PadElevations(m_elevations, index);
    m_elevations.insertAt(index, point.z);
  }
  return es;
}

Zcad::ErrorStatus KxDb3dPolyline::removeVertexAt(int index) {
  assertWriteEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  const Zcad::ErrorStatus es = m_polyline.removeVertexAt(static_cast<unsigned int>(index));
  // A vertex beyond the end of a short list has no entry to remove; the entries before it must
  // keep their places.
  if (es == Zcad::eOk && index < m_elevations.length()) m_elevations.removeAt(index);
  return es;
}

// Moves the vertex in plan only; its stored elevation stays.
Zcad::ErrorStatus KxDb3dPolyline::setPointAt(unsigned int index, const ZcGePoint2d& point) {
  assertWriteEnabled();
  return m_polyline.setPointAt(index, point);
}

Zcad::ErrorStatus KxDb3dPolyline::setPointAt(unsigned int index, const ZcGePoint3d& point) {
  assertWriteEnabled();
  const Zcad::ErrorStatus es = m_polyline.setPointAt(index, ZcGePoint2d(point.x, point.y));
  if (es == Zcad::eOk) {
    // Pads one entry further than addVertexAt does: here the entry is overwritten and must exist,
    // while an insertion creates it.
    PadElevations(m_elevations, static_cast<int>(index) + 1);
    m_elevations[static_cast<int>(index)] = point.z;
  }
  return es;
}

// X and Y come from the plan polyline and Z from the elevation list; the plan polyline's own
// elevation plays no part. On failure the output point is not touched.
Zcad::ErrorStatus KxDb3dPolyline::getPointAt(int index, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  ZcGePoint2d pt;
  const Zcad::ErrorStatus es = m_polyline.getPointAt(static_cast<unsigned int>(index), pt);
  if (es != Zcad::eOk) return es;
  const double z = StoredElevation(m_elevations, index);
  point.set(pt.x, pt.y, z);
  return Zcad::eOk;
}

// A failed lookup gives the origin, which cannot be told from a real vertex there. Use getPointAt
// when the index may be out of range.
ZcGePoint3d KxDb3dPolyline::positionAt(int index) const {
  ZcGePoint3d pt;
  if (getPointAt(index, pt) != Zcad::eOk) return ZcGePoint3d(0.0, 0.0, 0.0);
  return pt;
}

// Compares in plan only, within the global tolerance. Of several vertices at the same place, even
// at different heights, the lowest index is returned.
int KxDb3dPolyline::findVertex(const ZcGePoint2d& point) const {
  assertReadEnabled();
  const unsigned int n = m_polyline.numVerts();
  for (unsigned int i = 0; i < n; ++i) {
    ZcGePoint2d pt;
    if (m_polyline.getPointAt(i, pt) == Zcad::eOk && pt.isEqualTo(point, ZcGeContext::gTol))
      return static_cast<int>(i);
  }
  return -1;
}

Zcad::ErrorStatus KxDb3dPolyline::getBulgeAt(int index, double& bulge) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.getBulgeAt(static_cast<unsigned int>(index), bulge);
}

Zcad::ErrorStatus KxDb3dPolyline::setBulgeAt(int index, double bulge) {
  assertWriteEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.setBulgeAt(static_cast<unsigned int>(index), bulge);
}

KxDb3dPolyline::KxSegType KxDb3dPolyline::segType(int index) const {
  assertReadEnabled();
  if (index < 0) return kEmpty;
  switch (m_polyline.segType(static_cast<unsigned int>(index))) {
    case ZcDbPolyline::kLine: return kLine;
    case ZcDbPolyline::kArc: return kArc;
    case ZcDbPolyline::kCoincident: return kCoincident;
    case ZcDbPolyline::kPoint: return kPoint;
    default: return kEmpty;
  }
}

double KxDb3dPolyline::endElevationOf(int segment) const {
  // The segment after the last vertex ends at vertex 0: with 4 vertices, segment 3 takes its end
  // height from entry 0.
  const int next = segment + 1 >= static_cast<int>(m_polyline.numVerts()) ? 0 : segment + 1;
  return StoredElevation(m_elevations, next);
}

Zcad::ErrorStatus KxDb3dPolyline::getLineSegAt(int index, ZcGeLineSeg3d& line) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  ZcGeLineSeg3d host;
  const Zcad::ErrorStatus es = m_polyline.getLineSegAt(static_cast<unsigned int>(index), host);
  if (es != Zcad::eOk) return es;
  const double z0 = StoredElevation(m_elevations, index);
  // The host's segment lies flat at the plan elevation, so both ends are moved to their stored
  // heights. The result has the true slope, and its length is the 3D length.
  line.set(WithZ(host.startPoint(), z0), WithZ(host.endPoint(), endElevationOf(index)));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolyline::getLineSegAt(int index, ZcGeLineSeg2d& line) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.getLineSegAt(static_cast<unsigned int>(index), line);
}

Zcad::ErrorStatus KxDb3dPolyline::getArcSegAt(int index, ZcGeCircArc2d& arc) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.getArcSegAt(static_cast<unsigned int>(index), arc);
}

// The arc comes back flat, as the host has it, because a circular arc cannot climb from one end
// height to the other. The sampling methods therefore interpolate Z themselves.
Zcad::ErrorStatus KxDb3dPolyline::getArcSegAt(int index, ZcGeCircArc3d& arc) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.getArcSegAt(static_cast<unsigned int>(index), arc);
}

// --- elevations ---

double KxDb3dPolyline::elevationAt(unsigned int index) const {
  assertReadEnabled();
  return m_elevations[static_cast<int>(index)];
}

void KxDb3dPolyline::setElevationAt(unsigned int index, double elevation) {
  assertWriteEnabled();
  m_elevations[static_cast<int>(index)] = elevation;
}

double KxDb3dPolyline::elevationAtParam(double param) const {
  assertReadEnabled();
  const int n = static_cast<int>(m_polyline.numVerts());
  // A non-finite parameter is turned away first, because clamping leaves NaN as it is and
  // converting that to int is undefined.
  if (n == 0 || !std::isfinite(param)) return 0.0;
  // Parameters outside the curve's range are clamped to it.
  const double end = m_polyline.isClosed() ? static_cast<double>(n) : static_cast<double>(n - 1);
  const double p = std::clamp(param, 0.0, end);
  const int a = static_cast<int>(std::floor(p));
  // Reached only at the very end of a closed curve, where parameter n is vertex 0 again.
  if (a >= n) return StoredElevation(m_elevations, 0);
  const double e0 = StoredElevation(m_elevations, a);
  // On the last vertex this takes entry 0, which is right for the closing segment. On an open
  // curve the parameter stops at n - 1, so the fraction is 0 and the value has no effect. With
  // heights 10, 20, 40, parameter 1.25 gives 20 + 0.25 * 20 = 25, and on a closed curve 2.5 gives
  // 40 - 0.5 * 30 = 25.
  const double e1 = StoredElevation(m_elevations, a == n - 1 ? 0 : a + 1);
  return e0 + (p - a) * (e1 - e0);
}

double KxDb3dPolyline::elevationAtPoint(const ZcGePoint3d& point) const {
  assertReadEnabled();
  double param = 0.0;
  // A point for which the host finds no parameter yields 0, which looks the same as a real
  // elevation of 0.
  if (m_polyline.getParamAtPoint(point, param) != Zcad::eOk) return 0.0;
  return elevationAtParam(param);
}

double KxDb3dPolyline::elevationAtDist(double dist) const {
  assertReadEnabled();
  double param = 0.0;
  // The distance is measured along the plan polyline, so a value derived from length(), which
  // includes the climb, does not fit here.
  if (m_polyline.getParamAtDist(dist, param) != Zcad::eOk) return 0.0;
  return elevationAtParam(param);
}

// --- sampling ---

void KxDb3dPolyline::getSamplePoints(const ZcGeCircArc3d& arc, double deviation, ZcGePoint3dArray& points) const {
  const double r = std::fabs(arc.radius());
  if (!(deviation <= r)) return;  // a deviation above the radius (or NaN) gives nothing
  const double length = arc.length();
  // A chord whose middle lies d inside the arc spans the angle 2 * acos((r - d) / r), and times r
  // this is an arc length. For r = 10 and d = 0.5 the step is about 6.35, so a quarter circle of
  // length 15.71 gets inner points at 6.35 and 12.70 plus its two ends.
  double step = 2.0 * r * std::acos((r - deviation) / r);
  ZcGeInterval range;
  // The lower bound is the arc's start parameter, from which paramAtLength measures the distances.
  arc.getInterval(range);
  points.append(arc.startPoint());
  // A chord step of 0 (a deviation far below the radius' precision) would
  // never reach the arc's end, and a step that asks for more points than an
  // array can hold overflows the count: such an arc keeps its two ends alone.
  if (step > 0.0 && length / step <= kMaxPointsPerSegment) {
    // The strict comparison leaves the end point to the append below. The last piece is usually
    // shorter than the others.
    for (int m = 1; m * step < length; ++m)
      points.append(arc.evalPoint(arc.paramAtLength(range.lowerBound(), m * step)));
  }
  points.append(arc.endPoint());
}

// Appends to the array without clearing it. Each vertex is added as it stands and each segment
// then adds only its inner points, so shared ends appear once. With a step of 0 a segment adds
// none, and an arc is reduced to its chord.
void KxDb3dPolyline::getSamplePoints(ZcGePoint3dArray& points) const {
  assertReadEnabled();
  const int n = static_cast<int>(m_polyline.numVerts());
  for (int i = 0; i < n; ++i) {
    const ZcGePoint3d vertex = positionAt(i);
    points.append(vertex);
    const double z0 = StoredElevation(m_elevations, i);
    const double z1 = endElevationOf(i);
    ZcGePoint3dArray seg;
    const KxSegType kind = segType(i);
    if (kind == kArc && m_arcStep != 0.0) {
      ZcGeCircArc3d arc;
      if (m_polyline.getArcSegAt(static_cast<unsigned int>(i), arc) == Zcad::eOk) {
        if (m_arcStep > 0.0) {
          // The count includes both ends: an arc of length 10 with step 3 gets 4 points, of which
          // 2 are inner ones.
          if (const int k = StepCount(arc.length(), m_arcStep); k > 0) arc.getSamplePoints(k, seg);
        } else {
          getSamplePoints(arc, -m_arcStep, seg);
        }
      }
    } else if (kind == kLine && m_lineStep != 0.0) {
      ZcGeLineSeg3d line;
      if (getLineSegAt(i, line) == Zcad::eOk) {
        const int k = StepCount(line.length(), m_lineStep);
        // The test for k > 1 in the loop avoids a division by zero for a line of length 0, whose
        // count is 1.
        for (int j = 0; j < k; ++j)
          seg.append(line.startPoint() + (line.endPoint() - line.startPoint()) * (k > 1 ? double(j) / (k - 1) : 0.0));
      }
    }
    const int k = seg.length();
    // The first and last samples are skipped because the vertices supply them. Z is spread evenly
    // by index: 5 samples between heights 10 and 18 give inner points at 12, 14 and 16. With fewer
    // than 3 samples the loop does not run, so k - 1 is never 0 in the division.
    for (int j = 1; j <= k - 2; ++j) points.append(WithZ(seg[j], z0 + j * (z1 - z0) / (k - 1)));
  }
  if (n > 0 && m_polyline.isClosed()) {
    const ZcGePoint3d first = positionAt(0);
    // A closed curve repeats its first vertex at the end, unless the last vertex already lies
    // there in 3D.
    if (!first.isEqualTo(positionAt(n - 1), ZcGeContext::gTol)) points.append(first);
  }
}

// Samples a single segment including both its ends, so results of neighbouring segments share a
// point. Segments that are neither line nor arc, and negative indices, give eInvalidIndex and add
// nothing.
Zcad::ErrorStatus KxDb3dPolyline::getSamplePointsAt(int index, ZcGePoint3dArray& points) const {
  assertReadEnabled();
  const KxSegType kind = segType(index);
  if (kind == kArc) {
    const double z0 = StoredElevation(m_elevations, index);
    const double z1 = endElevationOf(index);
    ZcGeCircArc3d arc;
    if (m_polyline.getArcSegAt(static_cast<unsigned int>(index), arc) != Zcad::eOk) return Zcad::eInvalidIndex;
    ZcGePoint3dArray seg;
    if (m_arcStep > 0.0) {
      const int k = StepCount(arc.length(), m_arcStep);
      if (k > 0) {
        // Here the count is taken as inner points and the two ends come on top: length 10 with
        // step 3 gives 6 points, where sampling the whole curve gives 4 for the same arc.
        arc.getSamplePoints(k + 2, seg);
      } else {
        seg.append(arc.startPoint());
        seg.append(arc.endPoint());
      }
    } else if (m_arcStep < 0.0) {
      getSamplePoints(arc, -m_arcStep, seg);
    }
    const int count = seg.length();
    // Replaces the flat arc's Z by heights spread evenly by index, the first sample at z0 and the
    // last at z1.
    for (int m = 0; m < count; ++m)
      points.append(WithZ(seg[m], count > 1 ? z0 + m * (z1 - z0) / (count - 1) : z0));
    return Zcad::eOk;
  }
  if (kind == kLine) {
    ZcGeLineSeg3d line;
    if (getLineSegAt(index, line) != Zcad::eOk) return Zcad::eInvalidIndex;
    const int k = m_lineStep == 0.0 ? 0 : StepCount(line.length(), m_lineStep);
    if (k == 0) {
      points.append(line.startPoint());
      points.append(line.endPoint());
      return Zcad::eOk;
    }
    // The line already carries its stored end heights, so plain interpolation between the ends
    // also gives Z. For length 10 and step 3, k is 4 and the 6 points lie 2 apart.
    const int count = k + 2;
    const ZcGeVector3d d = line.endPoint() - line.startPoint();
    for (int m = 0; m < count; ++m) points.append(line.startPoint() + d * (double(m) / (count - 1)));
    return Zcad::eOk;
  }
  return Zcad::eInvalidIndex;
}

int KxDb3dPolyline::getSamplePolyline2d(ZcDbPolyline*& result) const {
  ZcGePoint3dArray points;
  getSamplePoints(points);
  // The closed flag set below draws the closing segment, so the repeated first point has to go;
  // otherwise the result would end in a segment of length 0.
  if (points.length() > 1 && isClosed()) points.removeLast();
  if (points.length() <= 1) return 0;
  auto* pl = new ZcDbPolyline(static_cast<unsigned int>(points.length()));
  for (int i = 0; i < points.length(); ++i)
    pl->addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(points[i].x, points[i].y), 0.0, -1.0, -1.0);
  pl->setClosed(isClosed());
  // The result is assigned only on success and then belongs to the caller. On a return of 0 the
  // caller's pointer keeps its old value.
  result = pl;
  return 1;
}

int KxDb3dPolyline::getSamplePolyline3d(ZcDb3dPolyline*& result) const {
  ZcGePoint3dArray points;
  getSamplePoints(points);
  // As in the 2D variant, the closed flag stands in for the repeated first point. This result
  // keeps the sampled heights.
  if (points.length() > 1 && isClosed()) points.removeLast();
  if (points.length() <= 1) return 0;
  result = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, isClosed());
  return 1;
}

// Works on the exact segments and not on samples, so the approximation steps do not change the
// result.
double KxDb3dPolyline::length() const {
  assertReadEnabled();
  const int n = static_cast<int>(m_polyline.numVerts());
  const int c = m_polyline.isClosed() ? 1 : 0;
  if (n + c < 2) return 0.0;
  double total = 0.0;
  // There are n - 1 segments, plus one when closed: 4 closed vertices give indices 0 to 3.
  for (int i = 0; i <= n + c - 2; ++i) {
    if (segType(i) == kArc) {
      ZcGeCircArc3d arc;
      if (m_polyline.getArcSegAt(static_cast<unsigned int>(i), arc) != Zcad::eOk) continue;
      const double dz = endElevationOf(i) - StoredElevation(m_elevations, i);
      const double l = arc.length();
      // The climb is taken as even along the arc, like a helix, which unrolls to the slanted side
      // of a right triangle. An arc of length 12 that rises by 5 counts as 13.
      total += std::sqrt(dz * dz + l * l);
    } else {
      const ZcGePoint3d a = positionAt(i);
      const ZcGePoint3d b = positionAt(i + 1 < n ? i + 1 : 0);
      total += a.distanceTo(b);
    }
  }
  return total;
}

// --- drawing and exchange ---

bool KxDb3dPolyline::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  const ZcGiRegenType regen = mode->regenType();
  // Relies on the order of the regen type values: anything outside this span draws nothing. Each
  // path returns true, which tells the host that no separate drawing per viewport is needed.
  if (regen < kZcGiStandardDisplay || regen > kZcGiSaveWorldDrawForProxy) return true;
  ZcGePoint3dArray points;
  getSamplePoints(points);
  if (points.length() < 2) return true;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  // Traits apply to the geometry drawn after them, so they must be set before the polyline call.
  traits.setLayer(layerId());
  traits.setLineType(linetypeId());
  traits.setTrueColor(color().entityColor());
  mode->geometry().polyline(static_cast<Adesk::UInt32>(points.length()), points.asArrayPtr(), nullptr, -1);
  return true;
}

// The pieces come from worldDraw, run against a drawing context that collects entities. The result
// is therefore the sampled shape, with arcs as chords, and depends on the approximation steps.
Zcad::ErrorStatus KxDb3dPolyline::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  auto* copy = new KxDb3dPolyline(*this);
  {
    KxGiWorldDraw draw(const_cast<KxDb3dPolyline*>(this));
    // worldDraw returns without drawing for a regen type outside its span, so this must be set
    // before the call.
    draw.setRegenType(kZcGiStandardDisplay);
    copy->worldDraw(&draw);
    draw.entityArray(entitySet);
  }
  delete copy;
  return Zcad::eOk;
}

// Delivers the plan with its true arcs, whereas model3d delivers the sampled points.
bool KxDb3dPolyline::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  entities.removeAll();
  ZcRxObject* copy = m_polyline.clone();
  auto* pl = ZcDbPolyline::cast(copy);
  // If the clone is of no use, an empty polyline takes its place, so the array holds exactly one
  // entity in either case.
  if (pl == nullptr) {
    delete copy;
    pl = new ZcDbPolyline();
  }
  // This also copies the linetype, so the continuous one has to be set afterwards.
  pl->setPropertiesFrom(this);
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  if (ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr; db != nullptr)
    pl->setLinetype(db->continuousLinetype());
  pl->setElevation(0.0);
  entities.append(pl);
  return true;
}

bool KxDb3dPolyline::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  ZcGePoint3dArray points;
  getSamplePoints(points);
  // Returns before the array is cleared, so on failure the caller's entities are still there.
  if (points.length() <= 1) return false;
  entities.removeAll();
  auto* pl = new ZcDb3dPolyline(ZcDb::k3dSimplePoly, points, isClosed());
  pl->setPropertiesFrom(this);
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  if (ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr; db != nullptr)
    pl->setLinetype(db->continuousLinetype());
  entities.append(pl);
  return true;
}

void KxDb3dPolyline::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  const bool closed = isClosed();
  zcutPrintf(L"\n%24s", closed ? L"Замкнутая" : L"Разомкнутая");
  CString number;
  // Builds a format from a format: with a precision of 4 the text becomes %-12.4f, which the lines
  // below put into longer formats.
  number.Format(L"%%-12.%df", static_cast<int>(kxobGetPrecision(nullptr)));
  const CString lengthLine = CString(L"\n%24s  ") + number;
  zcutPrintf(static_cast<const wchar_t*>(lengthLine), closed ? L"Периметр" : L"Длина", length());
  const CString xyz = CString(L"\n%16s  X= ") + number + L"  Y= " + number + L"  Z= " + number;
  const CString one = CString(L"\n%16s  ") + number;
  // Converts to the current user coordinate system. With vec true the value is treated as a
  // direction and the system's origin is left out. If the conversion fails, the world coordinates
  // are shown.
  auto toUcs = [](const ZcGePoint3d& p, bool vec) {
    ads_point in = {p.x, p.y, p.z};
    ads_point out = {p.x, p.y, p.z};
    if (!zcdbWcs2Ucs(in, out, vec)) return p;
    return ZcGePoint3d(out[0], out[1], out[2]);
  };
  const int n = numVerts();
  for (int i = 0; i < n; ++i) {
    CString label;
    label.Format(L"вершина %d:", i + 1);
    const ZcGePoint3d p = toUcs(positionAt(i), false);
    zcutPrintf(static_cast<const wchar_t*>(xyz), static_cast<const wchar_t*>(label), p.x, p.y, p.z);
    if (segType(i) != kArc) continue;
    ZcGeCircArc3d arc;
    if (m_polyline.getArcSegAt(static_cast<unsigned int>(i), arc) != Zcad::eOk) continue;
    double bulge = 0.0;
    kxutGetBulgeFromCurve3d(&arc, bulge);
    zcutPrintf(static_cast<const wchar_t*>(one), L"кривизна:", bulge);
    const ZcGePoint3d c = toUcs(arc.center(), false);
    zcutPrintf(static_cast<const wchar_t*>(xyz), L"центр:", c.x, c.y, c.z);
    zcutPrintf(static_cast<const wchar_t*>(one), L"радиус:", arc.radius());
    // The direction from centre to point is converted as a vector before its angle is taken, so
    // the angle refers to the user's X axis. In a system turned by 30 degrees about Z, an arc end
    // at 90 degrees in the world is listed as 60.
    auto angleTo = [&](const ZcGePoint3d& p) {
      const ZcGeVector3d d = (p - arc.center()).normal();
      const ZcGePoint3d u = toUcs(ZcGePoint3d(d.x, d.y, d.z), true);
      return kxutRadToDeg(ZcGeVector3d(u.x, u.y, u.z).angleOnPlane(ZcGePlane::kXYPlane));
    };
    zcutPrintf(static_cast<const wchar_t*>(one), L"начальный угол:", angleTo(arc.startPoint()));
    zcutPrintf(static_cast<const wchar_t*>(one), L"конечный угол:", angleTo(arc.endPoint()));
  }
}

// --- filing ---

Zcad::ErrorStatus KxDb3dPolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes ahead of the fields so that the reader can decide what follows. The order
  // below, plan, elevations, arc step, line step, must match dwgInFields, since DWG data carries
  // no field names.
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  m_polyline.dwgOutFields(filer);
  ZcGeDwgIO::outFields(filer, m_elevations);
  filer->writeDouble(m_arcStep);
  filer->writeDouble(m_lineStep);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDb3dPolyline::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version >= 1) {
    // Straight into the fields: a stream that fails keeps what was read before it.
    m_polyline.dwgInFields(filer);
    ZcGeDwgIO::inFields(filer, m_elevations);
    filer->readDouble(&m_arcStep);
    filer->readDouble(&m_lineStep);
    // The vertex count is known only after the plan has been read, so a short elevation list is
    // filled up here. A longer one is kept as it is.
    const int n = static_cast<int>(m_polyline.numVerts());
    for (int i = m_elevations.length(); i < n; ++i) m_elevations.append(0.0);
  }
  if (!m_polyline.isOnlyLines()) {
    const unsigned int n = m_polyline.numVerts();
    for (unsigned int i = 0; i < n; ++i) {
      double bulge = 0.0;
      // A bulge that is NaN or infinite describes no arc; it is set to 0, which makes the segment
      // straight and keeps the vertex.
      if (m_polyline.getBulgeAt(i, bulge) == Zcad::eOk && !std::isfinite(bulge)) m_polyline.setBulgeAt(i, 0.0);
    }
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDb3dPolyline::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dxfOutFields(filer); es != Zcad::eOk) return es;
  return kxob::dxfOutVersion(filer, L"KxDb3dPolyline", static_cast<std::int16_t>(kCurrentVersionNumber));
}

Zcad::ErrorStatus KxDb3dPolyline::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dxfInFields(filer); es != Zcad::eOk) return es;
  // Without this class's subclass marker there is nothing to read here, and the filer's own status
  // is the answer.
  if (!filer->atSubclassData(L"KxDb3dPolyline")) return filer->filerStatus();
  std::int16_t version = 0;
  return kxob::dxfInVersion(filer, static_cast<std::int16_t>(kCurrentVersionNumber), version,
                            {.missing = kxob::DxfMissingVersion::kVersionNumber});
}

// --- grip records ---

void KxDb3dPolyline::deleteAllGripAppData() {
  for (GripAppData* record : m_gripAppData) delete record;
  // The list is emptied after the records are deleted, so a second call finds nothing and no
  // record is deleted twice.
  m_gripAppData.removeAll();
}
