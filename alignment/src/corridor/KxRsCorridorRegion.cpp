/*
 * Groups the strings and strips of one stretch of corridor with their plan and style set, and
 * draws, measures, copies and files them together. The region owns all of these and deletes them.
 * A part finds its corridor through the owner object and its styles through the region, so both
 * links are set whenever a part joins, by appending or by reading. Drawing and extents walk the
 * strings first and then the strips, and filing keeps the same order, followed by the plan and the
 * style set.
 */
#include "KxRsCorridorRegion.h"
#include <primitives/KxDbFiling.h>

#include "KxDbCorridor.h"

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

namespace {

// The selection marker of every strip.
constexpr int kCrgSurfaceMarker = 0x7FFFFFFF;

// Deletes the items and empties the array, so that it can be filled again or destroyed without a
// second delete.
template <class T>
void CrgDeleteAll(ZcArray<T*>& items) {
  for (int i = 0; i < items.length(); ++i) delete items[i];
  items.setPhysicalLength(0);
}

}  // namespace

KxRsCorridorRegion::KxRsCorridorRegion(ZcDbObject* owner)
    : KxRsObject(owner), m_polylines(0, 8), m_surfaces(0, 8), m_plan(nullptr), m_pStyleSet(new KxDbCorridorStyleSet()) {
  m_pStyleSet->setOwnerDbObject(owner);
}

// Delegating creates the style set first; the assignment copies into that object and would
// otherwise write through an unset pointer.
KxRsCorridorRegion::KxRsCorridorRegion(const KxRsCorridorRegion& other) : KxRsCorridorRegion(nullptr) {
  *this = other;
}

// Makes deep copies of the parts and keeps this region's own owner. Pointers to the old strings
// and strips are invalid afterwards.
KxRsCorridorRegion& KxRsCorridorRegion::operator=(const KxRsCorridorRegion& other) {
  assertWriteEnabled();
  // Assigning a region to itself would delete the strings and strips it is
  // about to copy.
  if (this == &other) return *this;
  m_nNumber = other.m_nNumber;
  m_strName = other.m_strName;
  m_strDescription = other.m_strDescription;
  m_bVisibility = other.m_bVisibility;
  polylineRemoveAll();
  // A copied string starts without owner or region; polylineAppend gives it this region's.
  for (int i = 0; i < other.m_polylines.length(); ++i) polylineAppend(new KxRsCorridorPolyline(*other.m_polylines[i]));
  surfaceRemoveAll();
  for (int i = 0; i < other.m_surfaces.length(); ++i) surfaceAppend(new KxRsCorridorSurface(*other.m_surfaces[i]));
  m_plan = other.m_plan;
  *m_pStyleSet = *other.m_pStyleSet;
  return *this;
}

KxRsCorridorRegion::~KxRsCorridorRegion() {
  CrgDeleteAll(m_polylines);
  CrgDeleteAll(m_surfaces);
  delete m_pStyleSet;
}

// Hands the owner down, since parts may have been appended while the region had none, as happens
// in the copy constructor. Without this they would not find their corridor.
void KxRsCorridorRegion::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (int i = 0; i < m_polylines.length(); ++i) m_polylines[i]->setOwnerDbObject(owner);
  for (int i = 0; i < m_surfaces.length(); ++i) m_surfaces[i]->setOwnerDbObject(owner);
}

int KxRsCorridorRegion::number() const {
  assertReadEnabled();
  return m_nNumber;
}
void KxRsCorridorRegion::setNumber(int number) {
  assertWriteEnabled();
  m_nNumber = number;
}
CString KxRsCorridorRegion::name() const {
  assertReadEnabled();
  return m_strName;
}
void KxRsCorridorRegion::setName(const CString& name) {
  assertWriteEnabled();
  if (m_strName.Compare(name.GetString()) != 0) m_strName = name;
}
CString KxRsCorridorRegion::description() const {
  assertReadEnabled();
  return m_strDescription;
}
void KxRsCorridorRegion::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
}

int KxRsCorridorRegion::visibility() const {
  assertReadEnabled();
  return m_bVisibility;
}
void KxRsCorridorRegion::setVisibility(int visibility) {
  assertWriteEnabled();
  m_bVisibility = visibility;
}

int KxRsCorridorRegion::polylineCount() const {
  assertReadEnabled();
  return m_polylines.length();
}
// Takes ownership: the string must come from new and belong to no other region, or it would be
// deleted twice. Returns its index, so the third string appended gives 2.
int KxRsCorridorRegion::polylineAppend(KxRsCorridorPolyline* polyline) {
  assertWriteEnabled();
  polyline->setOwnerDbObject(ownerDbObject());
  polyline->setOwnerRegion(this);
  m_polylines.append(polyline);
  return m_polylines.length() - 1;
}
// The index is not checked and must lie in 0 to polylineCount() - 1. The region still owns the
// string returned.
KxRsCorridorPolyline* KxRsCorridorRegion::polylineAt(int index) const {
  assertReadEnabled();
  return m_polylines[index];
}
// Later strings move down by one, so remove several from the highest index to the lowest.
void KxRsCorridorRegion::polylineRemoveAt(int index) {
  assertWriteEnabled();
  // Deleted first, because removeAt takes away the array's only pointer to the string.
  delete m_polylines[index];
  m_polylines.removeAt(index);
}
void KxRsCorridorRegion::polylineRemoveAll() { CrgDeleteAll(m_polylines); }
// Ignores case, so "Edge" finds "EDGE", whereas setName treats these as different names.
int KxRsCorridorRegion::polylineContains(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_polylines.length(); ++i)
    if (m_polylines[i]->name().CompareNoCase(name.GetString()) == 0) return 1;
  return 0;
}

int KxRsCorridorRegion::surfaceCount() const {
  assertReadEnabled();
  return m_surfaces.length();
}
// Works as polylineAppend does: the region takes the strip over and links it to the corridor and
// to itself.
int KxRsCorridorRegion::surfaceAppend(KxRsCorridorSurface* surface) {
  assertWriteEnabled();
  surface->setOwnerDbObject(ownerDbObject());
  surface->setOwnerRegion(this);
  m_surfaces.append(surface);
  return m_surfaces.length() - 1;
}
KxRsCorridorSurface* KxRsCorridorRegion::surfaceAt(int index) const {
  assertReadEnabled();
  return m_surfaces[index];
}
void KxRsCorridorRegion::surfaceRemoveAt(int index) {
  assertWriteEnabled();
  delete m_surfaces[index];
  m_surfaces.removeAt(index);
}
void KxRsCorridorRegion::surfaceRemoveAll() { CrgDeleteAll(m_surfaces); }
int KxRsCorridorRegion::surfaceContains(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_surfaces.length(); ++i)
    if (m_surfaces[i]->name().CompareNoCase(name.GetString()) == 0) return 1;
  return 0;
}

KxRsAlignmentPlan& KxRsCorridorRegion::alignPlan() {
  assertReadEnabled();
  return m_plan;
}
const KxRsAlignmentPlan& KxRsCorridorRegion::alignPlan() const {
  assertReadEnabled();
  return m_plan;
}
// The set can be changed even through a const region. Strings and strips look up their codes in it
// at each draw.
KxDbCorridorStyleSet& KxRsCorridorRegion::styleSet() const { return *m_pStyleSet; }
KxDbCorridor* KxRsCorridorRegion::ownerCorridor() const { return KxDbCorridor::cast(ownerDbObject()); }

void KxRsCorridorRegion::draw(ZcGiWorldDraw* wd) const {
  assertReadEnabled();
  if (m_bVisibility == 0) return;
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  for (int i = 0; i < m_polylines.length(); ++i) {
    // String markers count from 1, so marker 3 means the string at index 2.
    traits.setSelectionMarker(i + 1);
    m_polylines[i]->draw(wd);
  }
  for (int i = 0; i < m_surfaces.length(); ++i) {
    // With one marker for all strips, a selection can tell a strip from a string but not one strip
    // from another.
    traits.setSelectionMarker(kCrgSurfaceMarker);
    m_surfaces[i]->draw(wd);
  }
}

// Joins the boxes of the parts that have one; a string without points is passed over instead of
// failing the region. Visibility plays no part, so a hidden region still reports its size. A
// string over x 0 to 10 and a strip over 8 to 14 give 0 to 14.
Zcad::ErrorStatus KxRsCorridorRegion::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcDbExtents box;
  for (int i = 0; i < m_polylines.length(); ++i) {
    ZcDbExtents part;
    if (m_polylines[i]->getGeomExtents(part) == Zcad::eOk) box.addExt(part);
  }
  for (int i = 0; i < m_surfaces.length(); ++i) {
    ZcDbExtents part;
    if (m_surfaces[i]->getGeomExtents(part) == Zcad::eOk) box.addExt(part);
  }
  return extents.set(box.minPoint(), box.maxPoint());
}

Zcad::ErrorStatus KxRsCorridorRegion::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeInt32(m_nNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  // Filed as a yes or no: a visibility of 5 comes back as 1.
  filer->writeBoolean(m_bVisibility != 0);
  filer->writeInt32(m_polylines.length());
  for (int i = 0; i < m_polylines.length(); ++i) m_polylines[i]->dwgOutFields(filer);
  filer->writeInt32(m_surfaces.length());
  for (int i = 0; i < m_surfaces.length(); ++i) m_surfaces[i]->dwgOutFields(filer);
  m_plan.dwgOutFields(filer);
  m_pStyleSet->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorRegion::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Emptied only after the version is accepted, so a refused version leaves the region as it was.
  // A version 0 record ends with no strings, strips or plan, but keeps the number, name and style
  // set.
  CrgDeleteAll(m_polylines);
  CrgDeleteAll(m_surfaces);
  m_plan.removeAll();
  if (version < 1) return filer->filerStatus();
  // A part that fails is discarded and the read stops with 301; what was
  // read before it stays.
  std::int32_t number = m_nNumber;
  filer->readInt32(&number);
  m_nNumber = number;
  filer->readString(m_strName);
  filer->readString(m_strDescription);
  int visibility = m_bVisibility;
  filer->readBoolean(&visibility);
  m_bVisibility = visibility != 0 ? 1 : 0;
  // The parts read below do not pass through the append methods, so they get the owner in their
  // constructor and the region once they are read.
  ZcDbObject* owner = ownerDbObject();
  std::int32_t count = 0;
  filer->readInt32(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* polyline = new KxRsCorridorPolyline(owner);
    if (polyline->dwgInFields(filer) != Zcad::eOk) {
      // The failed string is not in the array yet, so nothing else would free it.
      delete polyline;
      return Zcad::eMakeMeProxy;
    }
    polyline->setOwnerRegion(this);
    m_polylines.append(polyline);
  }
  // Reset so that a failed read cannot reuse the string count: after 3 strings the loop would try
  // to read 3 strips.
  count = 0;
  filer->readInt32(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* surface = new KxRsCorridorSurface(owner);
    if (surface->dwgInFields(filer) != Zcad::eOk) {
      delete surface;
      return Zcad::eMakeMeProxy;
    }
    surface->setOwnerRegion(this);
    m_surfaces.append(surface);
  }
  // A failure of the plan or the style set is reported as eMakeMeProxy, whatever the part itself
  // returned.
  if (m_plan.dwgInFields(filer) != Zcad::eOk) return Zcad::eMakeMeProxy;
  if (m_pStyleSet->dwgInFields(filer) != Zcad::eOk) return Zcad::eMakeMeProxy;
  return filer->filerStatus();
}
