// The object display style: its component lists, their filing and copying,
// and the arrow and cross drawing helpers.
#include <appearance/KxDbObjectStyle.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ed/SysVars.h>
#include <ge/BoundBlock2d.h>
#include <ge/Vector3d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>
#include <numerics/KxMtMathematics.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>

namespace {

// Keeps four lists of display records, plain and hatch styles for 2D and 3D, and draws arrows and
// crosses as strokes. The style owns its records through raw pointers, so assignment, reading and
// destruction all go through the list templates here, which clone, file and delete them. Writer
// and reader must keep one order: version, 2D styles, 3D styles, 2D hatches, 3D hatches. Both
// drawing helpers end in the same stroke routine, which does the clipping.
template <class T>
void DeleteAll(ZcArray<T*>& list) {
  for (T* record : list) delete record;
  list.removeAll();
}

template <class T>
void CopyAll(ZcArray<T*>& to, const ZcArray<T*>& from, ZcDbObject* owner) {
  for (const T* record : from) {
    // Each record is cloned because every style deletes what its lists hold; sharing the pointers
    // would delete a record twice. The clone is then given the receiving style as its owner.
    T* copy = new T(*record);
    copy->setOwnerDbObject(owner);
    to.append(copy);
  }
}

template <class T>
void WriteList(ZcDbDwgFiler* filer, const ZcArray<T*>& list) {
  // The count goes first because ReadList loops on it; an empty list is filed as a lone 0.
  filer->writeInt32(list.length());
  for (const T* record : list) record->dwgOutFields(filer);
}

// Appends a counted list of records owned by `owner`, each read inline;
// `refused` tells the caller that a record was of a newer version.
template <class T>
void ReadList(ZcDbDwgFiler* filer, ZcArray<T*>& list, ZcDbObject* owner, bool& refused) {
  std::int32_t count = 0;
  filer->readInt32(&count);
  for (std::int32_t i = 0; i < count && !refused; ++i) {
    T* record = new T(owner);
    refused = record->dwgInFields(filer) == Zcad::eMakeMeProxy;
    // The record joins the list even when it was refused or the filer failed, so the style still
    // owns it and deletes it later.
    list.append(record);
    // A corrupt count must not drive allocations once the filer has failed:
    // the records would only exhaust memory.
    if (filer->filerStatus() != Zcad::eOk) break;
  }
}

double SysVarReal(const wchar_t* name, double fallback) {
  resbuf rb{};
  if (zcedGetVar(name, &rb) != RTNORM) return fallback;
  if (rb.restype == RTREAL) return rb.resval.rreal;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  return fallback;
}

// Draws the stroke a-b, clipped to the box (at z 0) when one is given.
void Stroke(ZcGiWorldDraw* draw, ZcGePoint3d a, ZcGePoint3d b, const ZcGeBoundBlock2d* clip) {
  if (clip != nullptr) {
    // The points are taken by value, so flattening them leaves the caller's coordinates alone.
    // Without a box the stroke keeps its z.
    a.z = 0.0;
    b.z = 0.0;
    if (!KxMtMathematics::kxmtClipLine(*clip, a, b)) return;
  }
  const ZcGePoint3d points[2] = {a, b};
  draw->geometry().polyline(2, points);
}

void DrawArrows(ZcGiWorldDraw* draw, const ZcDbCurve& curve, const ZcGeBoundBlock2d* clip, int count,
                double lengthPercent, double widthPercent) {
  double endParam = 0.0, length = 0.0;
  if (curve.getEndParam(endParam) != Zcad::eOk || curve.getDistAtParam(endParam, length) != Zcad::eOk) return;
  // A count below 1 must stop here: -1 would make the spacing below divide by zero.
  if (length == 0.0 || count < 1) return;
  const double unit = length / 100.0;
  const double arrow = unit * lengthPercent;
  const double halfWidth = unit * widthPercent;
  // Dividing by count + 1 keeps the arrows off both ends: 3 arrows on a length of 200 sit at 50,
  // 100 and 150.
  const double spacing = length / (count + 1);
  for (int i = 1; i <= count; ++i) {
    ZcGePoint3d tip;
    // The tip lies half an arrow past its spacing point, which centres the arrow there: with
    // length 200 and 5 percent the arrow is 10 long, so the first runs from 45 to 55. A tip that
    // falls beyond the curve's end yields no point and that arrow is skipped.
    if (curve.getPointAtDist(i * spacing + arrow / 2.0, tip) != Zcad::eOk) continue;
    ZcGeVector3d dir;
    if (curve.getFirstDeriv(tip, dir) != Zcad::eOk || dir.isZeroLength()) continue;
    dir.normalize();
    const ZcGePoint3d base = tip - dir * arrow;
    // Swapping x and y with one sign changed turns the direction a quarter turn in the XY plane,
    // giving the axis along which the base is widened. halfWidth goes to each side, so the base is
    // twice widthPercent of the length.
    ZcGeVector3d side(-dir.y, dir.x, dir.z);
    if (side.isZeroLength()) continue;
    side.normalize();
    const ZcGePoint3d left = base + side * halfWidth, right = base - side * halfWidth;
    Stroke(draw, left, tip, clip);
    Stroke(draw, right, tip, clip);
    Stroke(draw, left, right, clip);
  }
}

}  // namespace

ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbObjectStyle, L"KxDbStyleObject")

KxDbObjectStyle::KxDbObjectStyle()
    : m_arrDisplayStyles2d(0, 8), m_arrDisplayStyles3d(0, 8), m_arrDisplayHatchStyles2d(0, 8),
      m_arrDisplayHatchStyles3d(0, 8) {}

// Delegating to the default constructor gives empty lists first, which the assignment can then
// clear and fill.
KxDbObjectStyle::KxDbObjectStyle(const KxDbObjectStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbObjectStyle& KxDbObjectStyle::operator=(const KxDbObjectStyle& other) {
  // Without this check a self-assignment would delete the records it is about to copy.
  if (this == &other) return *this;
  KxDbStyleObject::operator=(other);
  deleteDisplayStyles();
  CopyAll(m_arrDisplayStyles2d, other.m_arrDisplayStyles2d, this);
  CopyAll(m_arrDisplayStyles3d, other.m_arrDisplayStyles3d, this);
  deleteDisplayHatchStyles();
  CopyAll(m_arrDisplayHatchStyles2d, other.m_arrDisplayHatchStyles2d, this);
  CopyAll(m_arrDisplayHatchStyles3d, other.m_arrDisplayHatchStyles3d, this);
  return *this;
}

KxDbObjectStyle::~KxDbObjectStyle() {
  deleteDisplayStyles();
  deleteDisplayHatchStyles();
}

Zcad::ErrorStatus KxDbObjectStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentObjectStyleVersion);
  WriteList(filer, m_arrDisplayStyles2d);
  WriteList(filer, m_arrDisplayStyles3d);
  WriteList(filer, m_arrDisplayHatchStyles2d);
  WriteList(filer, m_arrDisplayHatchStyles3d);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbObjectStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentObjectStyleVersion, version); es != Zcad::eOk)
    return es;
  // Version 0 carries no lists, so the present ones stay as they are.
  if (version == 0) return filer->filerStatus();
  // A record of a newer version reads nothing past its version, so the
  // records after it would be read from the wrong bytes: the read stops there
  // with the record's status instead of reporting success.
  bool refused = false;
  deleteDisplayStyles();
  ReadList(filer, m_arrDisplayStyles2d, this, refused);
  if (!refused) ReadList(filer, m_arrDisplayStyles3d, this, refused);
  // Version 1 ends after the two plain lists. Hatch styles already held are kept then, since they
  // are deleted only when replacements follow.
  if (!refused && version >= 2) {
    deleteDisplayHatchStyles();
    ReadList(filer, m_arrDisplayHatchStyles2d, this, refused);
    if (!refused) ReadList(filer, m_arrDisplayHatchStyles3d, this, refused);
  }
  // The refusal is tested before the filer, whose own status may still be good after a refused
  // record.
  if (refused) return Zcad::eMakeMeProxy;
  return filer->filerStatus();
}

int KxDbObjectStyle::displayStyle2dCount() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length();
}
int KxDbObjectStyle::displayStyle3dCount() const {
  assertReadEnabled();
  return m_arrDisplayStyles3d.length();
}
// The style keeps ownership of the returned record, and the pointer dies when the style is
// assigned to, read again or cleared. The index is not checked here, so it must lie below
// displayStyle2dCount().
KxRsDisplayStyle* KxDbObjectStyle::displayStyle2dAt(int index) const {
  assertReadEnabled();
  return m_arrDisplayStyles2d[index];
}
KxRsDisplayStyle* KxDbObjectStyle::displayStyle3dAt(int index) const {
  assertReadEnabled();
  return m_arrDisplayStyles3d[index];
}
int KxDbObjectStyle::displayHatchStyle2dCount() const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d.length();
}
int KxDbObjectStyle::displayHatchStyle3dCount() const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles3d.length();
}
KxRsDisplayHatchStyle* KxDbObjectStyle::displayHatchStyle2dAt(int index) const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles2d[index];
}
KxRsDisplayHatchStyle* KxDbObjectStyle::displayHatchStyle3dAt(int index) const {
  assertReadEnabled();
  return m_arrDisplayHatchStyles3d[index];
}

void KxDbObjectStyle::deleteDisplayStyles() {
  DeleteAll(m_arrDisplayStyles2d);
  DeleteAll(m_arrDisplayStyles3d);
}

void KxDbObjectStyle::deleteDisplayHatchStyles() {
  DeleteAll(m_arrDisplayHatchStyles2d);
  DeleteAll(m_arrDisplayHatchStyles3d);
}

int KxDbObjectStyle::isView2D(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  return kxutIsPlanView(draw);
}

void KxDbObjectStyle::worldDrawArrow(ZcGiWorldDraw* draw, ZcDbLine& line, ZcGeBoundBlock2d* clip, int count,
                                     double lengthPercent, double widthPercent) {
  DrawArrows(draw, line, clip, count, lengthPercent, widthPercent);
}

void KxDbObjectStyle::worldDrawArrow(ZcGiWorldDraw* draw, ZcDbPolyline& polyline, ZcGeBoundBlock2d* clip,
                                     int count, double lengthPercent, double widthPercent) {
  DrawArrows(draw, polyline, clip, count, lengthPercent, widthPercent);
}

void KxDbObjectStyle::worldDrawCross(ZcGiWorldDraw* draw, const ZcGePoint3d& centre, ZcGeBoundBlock2d* clip,
                                     double size) {
  const double pdsize = SysVarReal(L"PDSIZE", 0.0);
  const double viewsize = SysVarReal(L"VIEWSIZE", 0.0);
  // half is the distance from the centre to each stroke end. A positive size is used as it is; a
  // negative one scales with the view height, so -0.1 at a VIEWSIZE of 200 gives 10. Zero defers
  // to PDSIZE: at that view height a PDSIZE of 0 gives 5, and -5 gives 5 too.
  double half = size;
  if (size < 0)
    half = std::fabs(size * 0.5) * viewsize;
  else if (size == 0)
    half = pdsize > 0 ? pdsize : pdsize == 0 ? 0.025 * viewsize : std::fabs(pdsize / 200.0) * viewsize;
  // The strokes lie on the diagonals: a half of 10 gives v = (7.07, 7.07) and w = (-7.07, 7.07),
  // so each stroke is 20 long.
  const double c = std::cos(M_PI / 4.0) * half, s = std::sin(M_PI / 4.0) * half;
  const ZcGeVector3d v(c, s, 0.0), w(-s, c, 0.0);
  Stroke(draw, centre + v, centre - v, clip);
  Stroke(draw, centre + w, centre - w, clip);
}
