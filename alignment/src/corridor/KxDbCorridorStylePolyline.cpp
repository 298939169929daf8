/*
 * A display style for corridor polylines with three components (line, vertices, design points),
 * held once for 2D and once for 3D views. The component lists are copied and filed by the base
 * class; this class adds its own version number, completes short lists after reading and gives
 * access by fixed position. The display methods that take a draw context pick the 2D or 3D list by
 * the current view. When the style is in use, referenceUpdate asks for a redraw of the corridors
 * through the shared links.
 */
#include "KxDbCorridorStylePolyline.h"
#include <primitives/KxDbFiling.h>

#include "KxAgClassText.h"
#include "KxAgCorridorLinks.h"

#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbCorridorStylePolyline, L"KxDbObjectStyle", 33, 4, 0, L"KXDBCORRIDORSTYLEPOLYLINE",
                        kxagClassAppText(L"Стиль струны коридора"))

namespace {

const wchar_t* const kCspLine = L"Линии";
const wchar_t* const kCspVertex = L"Вершины";
const wchar_t* const kCspPoint = L"Проектные точки";

// A stored list of the line component alone gets the other two.
void CspCompleteList(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner) {
  // A list of length 1 becomes line, vertices, points at indices 0, 1 and 2, the same order the
  // constructor uses. The added components get the constructor's settings for them.
  if (list.length() != 1) return;
  list.append(new KxRsDisplayStyle(CString(kCspVertex), owner, 0, 0));
  list.append(new KxRsDisplayStyle(CString(kCspPoint), owner, 0, 0));
}

// Stored lists of other lengths are kept as read: an index past the end
// would read outside the array, so it answers null instead.
KxRsDisplayStyle* CspAt(const ZcArray<KxRsDisplayStyle*>& list, int index) {
  return index < list.length() ? list[index] : nullptr;
}

}  // namespace

KxDbCorridorStylePolyline::KxDbCorridorStylePolyline() {
  // Both lists are filled in the same order, because the accessors below find a component by its
  // index: 0 line, 1 vertices, 2 points. Reordering would also change the meaning of lists already
  // stored in drawings.
  for (ZcArray<KxRsDisplayStyle*>* list : {&m_arrDisplayStyles2d, &m_arrDisplayStyles3d}) {
    list->append(new KxRsDisplayStyle(CString(kCspLine), this, 1, 0));
    list->append(new KxRsDisplayStyle(CString(kCspVertex), this, 0, 0));
    list->append(new KxRsDisplayStyle(CString(kCspPoint), this, 0, 0));
  }
}

// The base is built directly and not through this class's default constructor, so the default
// components are not created before the assignment.
KxDbCorridorStylePolyline::KxDbCorridorStylePolyline(const KxDbCorridorStylePolyline& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbCorridorStylePolyline& KxDbCorridorStylePolyline::operator=(const KxDbCorridorStylePolyline& other) {
  assertWriteEnabled();
  // There are no fields of this class to copy; the base assignment does the work. A new field here
  // would have to be added to this operator and to both filing methods.
  if (this != &other) KxDbObjectStyle::operator=(other);
  return *this;
}

KxDbCorridorStylePolyline::~KxDbCorridorStylePolyline() = default;

ZcRxObject* KxDbCorridorStylePolyline::clone() const {
  assertReadEnabled();
  return new KxDbCorridorStylePolyline(*this);
}

Zcad::ErrorStatus KxDbCorridorStylePolyline::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class is refused: read as this style, fields it
  // does not have would be copied from memory past its end.
  const KxDbCorridorStylePolyline* style = KxDbCorridorStylePolyline::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCorridorStylePolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version is the sole datum this class writes after the base fields.
  filer->writeUInt32(kCurrentVersionNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCorridorStylePolyline::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // The lists were filled by the base read just above, so they can be completed before the version
  // is read. This happens even when the version read then fails.
  CspCompleteList(m_arrDisplayStyles2d, this);
  CspCompleteList(m_arrDisplayStyles3d, this);
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

void KxDbCorridorStylePolyline::referenceUpdate() {
  assertReadEnabled();
  // The redraw goes up through the link the alignments module installs;
  // without it (the module not started) there is no object manager to ask.
  const KxAgCorridorLinks& links = kxagCorridorLinks();
  // A style that nothing refers to changes no corridor, so no redraw is asked for.
  if (referenceCount() > 0 && links.updateCorridors != nullptr) links.updateCorridors(database());
}

// Null when the stored list was too short to hold the component; callers of the display accessors
// must check for it.
KxRsDisplayStyle* KxDbCorridorStylePolyline::display2dLine() const {
  assertReadEnabled();
  return CspAt(m_arrDisplayStyles2d, 0);
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::display2dVertex() const {
  assertReadEnabled();
  return CspAt(m_arrDisplayStyles2d, 1);
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::display2dPoint() const {
  assertReadEnabled();
  return CspAt(m_arrDisplayStyles2d, 2);
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::display3dLine() const {
  assertReadEnabled();
  return CspAt(m_arrDisplayStyles3d, 0);
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::display3dVertex() const {
  assertReadEnabled();
  return CspAt(m_arrDisplayStyles3d, 1);
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::display3dPoint() const {
  assertReadEnabled();
  return CspAt(m_arrDisplayStyles3d, 2);
}
// The view decides the list, so the same style can give different components in plan and in 3D.
// The result can be null, as with the accessors it calls.
KxRsDisplayStyle* KxDbCorridorStylePolyline::displayLine(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dLine() : display3dLine();
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::displayVertex(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dVertex() : display3dVertex();
}
KxRsDisplayStyle* KxDbCorridorStylePolyline::displayPoint(ZcGiWorldDraw* draw) const {
  return isView2D(draw) ? display2dPoint() : display3dPoint();
}
