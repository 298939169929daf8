/*
 * Holds one corridor string as a point list and a set of polyline segments, and copies, draws,
 * measures and files it. The two forms are independent: drawing uses the segments, the extents use
 * the points, so a caller that changes one must see to the other. The segments are heap objects
 * owned here; they go in and out as copies and are never null. Drawing also needs the owning
 * region, whose style set is searched by the string's name.
 */
#include "KxRsCorridorPolyline.h"
#include <primitives/KxDbFiling.h>

#include "KxDbCorridor.h"
#include "KxDbCorridorStylePolyline.h"
#include "KxRsCorridorRegion.h"

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/GeDwgIO.h>
#include <ge/Polyline3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

namespace {

// Cutting the physical length to 0 also empties the array, so no deleted pointer stays behind to
// be freed twice.
void CplDeleteAll(ZcArray<ZcGePolyline3d*>& segments) {
  for (int i = 0; i < segments.length(); ++i) delete segments[i];
  segments.setPhysicalLength(0);
}

}  // namespace

KxRsCorridorPolyline::KxRsCorridorPolyline(ZcDbObject* owner) : KxRsObject(owner), m_points(0, 8), m_segments(0, 8) {}

// Both arrays start empty, so the assignment finds no old segments to delete. The copy has a null
// owner until someone attaches it.
KxRsCorridorPolyline::KxRsCorridorPolyline(const KxRsCorridorPolyline& other)
    : KxRsObject(nullptr), m_points(0, 8), m_segments(0, 8) {
  *this = other;
}

// Copies the contents but not the owner or the region: the target stays where it belongs.
KxRsCorridorPolyline& KxRsCorridorPolyline::operator=(const KxRsCorridorPolyline& other) {
  assertWriteEnabled();
  // Assigning a string to itself would delete the segments it is about to
  // copy.
  if (this == &other) return *this;
  m_nNumber = other.m_nNumber;
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_points = other.m_points;
  // Without this the old segments would stay in front of the copies.
  deleteSegments();
  for (int i = 0; i < other.m_segments.length(); ++i) m_segments.append(new ZcGePolyline3d(*other.m_segments[i]));
  return *this;
}

KxRsCorridorPolyline::~KxRsCorridorPolyline() { deleteSegments(); }

void KxRsCorridorPolyline::deleteSegments() { CplDeleteAll(m_segments); }

int KxRsCorridorPolyline::number() const {
  assertReadEnabled();
  return m_nNumber;
}
void KxRsCorridorPolyline::setNumber(int number) {
  assertWriteEnabled();
  m_nNumber = number;
}
CString KxRsCorridorPolyline::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsCorridorPolyline::setName(const CString& name) {
  assertWriteEnabled();
  if (m_strName.Compare(name.GetString()) != 0) m_strName = name;
}
CString KxRsCorridorPolyline::description() const {
  assertReadEnabled();
  return m_strDescription;
}
void KxRsCorridorPolyline::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

void KxRsCorridorPolyline::getPolyline(ZcArray<ZcGePoint3d>& points) const {
  assertReadEnabled();
  points = m_points;
}
void KxRsCorridorPolyline::setPolyline(const ZcArray<ZcGePoint3d>& points) {
  assertWriteEnabled();
  m_points = points;
}
// The caller must delete the copies it receives. Pointers already in the array are dropped, not
// deleted, so it should not arrive holding the last reference to anything.
void KxRsCorridorPolyline::getSegments(ZcArray<ZcGePolyline3d*>& segments) const {
  assertReadEnabled();
  segments.setLogicalLength(0);
  for (int i = 0; i < m_segments.length(); ++i) segments.append(new ZcGePolyline3d(*m_segments[i]));
}
// The caller keeps its own segments. Skipped nulls close up: {A, null, B} is stored as two copies,
// with B at index 1.
void KxRsCorridorPolyline::setSegments(const ZcArray<ZcGePolyline3d*>& segments) {
  assertWriteEnabled();
  deleteSegments();
  // A null entry is passed over: copying it would crash.
  for (int i = 0; i < segments.length(); ++i)
    if (segments[i] != nullptr) m_segments.append(new ZcGePolyline3d(*segments[i]));
}

KxDbCorridor* KxRsCorridorPolyline::ownerCorridor() const { return KxDbCorridor::cast(ownerDbObject()); }

void KxRsCorridorPolyline::draw(ZcGiWorldDraw* wd) const {
  assertReadEnabled();
  // A string is drawn only while it belongs to a region: its style set is the region's.
  if (m_pOwnerRegion == nullptr) return;
  KxDbCorridorStyleSet& set = m_pOwnerRegion->styleSet();
  // The name picks the code; a string whose name has none uses the set's code for uncoded strings,
  // so it can still be drawn.
  KxRsCorridorStyleSetCode* code = set.polylineAt(m_strName);
  if (code == nullptr) code = set.polylineCodeNoCodes();
  if (code->visibility() == 0) return;
  KxDbCorridorStylePolyline* style = nullptr;
  // All the early returns come before the style is open or when opening it failed, so none of them
  // has anything to close.
  const ZcDbObjectId styleId = code->objectStyleId();
  if (styleId.isNull() || zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return;
  const KxDbCorridor* entity = ownerCorridor();
  KxRsDisplayStyle* line = style->displayLine(wd);
  KxRsDisplayStyle* vertex = style->displayVertex(wd);
  const bool lineOn = line != nullptr && line->visibleForDraw(entity) != 0;
  const bool vertexOn = vertex != nullptr && vertex->visibleForDraw(entity) != 0;
  if (lineOn || vertexOn) {
    ZcGiSubEntityTraits& traits = wd->subEntityTraits();
    for (int i = 0; i < m_segments.length(); ++i) {
      const ZcGePoint3dArray& points = m_segments[i]->fitPoints();
      if (vertexOn) {
        for (int k = 0; k < points.length(); ++k) {
          vertex->setSubEntityTraits(traits, entity);
          KxDbObjectStyle::worldDrawCross(wd, points[k], nullptr, 0.0);
        }
      }
      if (lineOn) {
        // Set after the crosses: traits stay in force until changed, and the line would otherwise
        // be drawn with those of the vertices.
        line->setSubEntityTraits(traits, entity);
        wd->geometry().polyline(static_cast<Adesk::UInt32>(points.length()), points.asArrayPtr());
      }
    }
  }
  // Every path after the successful open must come through here; a return added above would leave
  // the style open for read.
  style->close();
}

// Without points the caller's extents stay untouched. Points (0,0,0) and (5,-2,1) give the corners
// (0,-2,0) and (5,0,1).
Zcad::ErrorStatus KxRsCorridorPolyline::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (m_points.isEmpty()) return Zcad::eInvalidExtents;
  ZcDbExtents box;
  for (int i = 0; i < m_points.length(); ++i) box.addPoint(m_points[i]);
  return extents.set(box.minPoint(), box.maxPoint());
}

// The order written here is the one dwgInFields reads, so a change to one needs the same change in
// the other.
Zcad::ErrorStatus KxRsCorridorPolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_nNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  ZcGeDwgIO::outFields(filer, m_points);
  // The count goes first because the reader has no other sign of where the segments end.
  filer->writeInt32(m_segments.length());
  for (int i = 0; i < m_segments.length(); ++i) ZcGeDwgIO::outFields(filer, *m_segments[i]);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorPolyline::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // A version that is refused returns before any field has changed.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  std::int32_t number = m_nNumber;
  filer->readInt32(&number);
  m_nNumber = number;
  filer->readString(m_strName);
  filer->readString(m_strDescription);
  ZcGeDwgIO::inFields(filer, m_points);
  deleteSegments();
  // Starting at 0 means that a count that could not be read makes no segments.
  std::int32_t count = 0;
  filer->readInt32(&count);
  // The loop stops once the filer has failed: a damaged count would
  // otherwise make up to two thousand million empty segments.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    auto* segment = new ZcGePolyline3d();
    ZcGeDwgIO::inFields(filer, *segment);
    // The segment is appended even if the filer failed while reading it, so the string owns it and
    // frees it later.
    m_segments.append(segment);
  }
  return filer->filerStatus();
}
