// The building's data, accessors, work polyline and record (DWG versions 1
// to 7, and DXF with the subclass marker and the version).
#include "KxDbBuilding.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/MemoryDwgFiler.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtColor.h>

#include <cmath>
#include <cstdint>

namespace {

// The working database is fetched anew on each call, so a result follows whichever drawing is
// current at that moment. The two linetype helpers below test it for null before opening a table.
ZcDbDatabase* BuildingWorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Every failure gives the same null id: no working database, a linetype table that does not open,
// or a name the table lacks. Callers therefore need only one isNull test.
ZcDbObjectId BuildingLinetypeId(const wchar_t* name) {
  ZcDbObjectId id;
  ZcDbDatabase* db = BuildingWorkingDb();
  if (db == nullptr) return id;
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  // The id is reset when the lookup fails, so nothing the failed call may have left in it reaches
  // the caller.
  if (table->getAt(name, id) != Zcad::eOk) id = ZcDbObjectId();
  // The table was opened for read above and has to be closed on both outcomes of the lookup. Left
  // open, it would block a later open for write.
  table->close();
  return id;
}

// False covers a missing database and an unreadable table as well as a missing name, so it does
// not prove that the linetype is absent.
bool BuildingHasLinetype(const wchar_t* name) {
  ZcDbDatabase* db = BuildingWorkingDb();
  if (db == nullptr) return false;
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return false;
  const bool has = table->has(name);
  table->close();
  return has;
}

// These three small readers return the value itself and drop the status of the read. The caller
// has to look at filerStatus after a run of them, as readAfterVersion does, before it trusts a
// value to steer the reading. Any non-zero boolean becomes 1.
int BuildingFlag(ZcDbDwgFiler* filer) {
  int v = 0;
  filer->readBoolean(&v);
  return v != 0 ? 1 : 0;
}

int BuildingInt(ZcDbDwgFiler* filer) {
  std::int32_t v = 0;
  filer->readInt32(&v);
  return v;
}

double BuildingDouble(ZcDbDwgFiler* filer) {
  double v = 0.0;
  filer->readDouble(&v);
  return v;
}

// A counted list of colours in their DWG form, each kept as its colour text.
bool BuildingReadColorTexts(ZcDbDwgFiler* filer, CStringArray& texts) {
  // The list is emptied before the count is read, so after a failure it holds only colours from
  // this record, never a mix with older ones.
  texts.RemoveAll();
  std::int32_t n = 0;
  if (filer->readInt32(&n) != Zcad::eOk) return false;
  // A count beyond the bytes left is refused: a damaged count would make the
  // reader allocate without bound.
  if (!kxst::countFits(filer, n, 4)) {
    kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    return false;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    ZcCmColor c;
    // The loop stops at the first colour that fails. The texts read before it stay in the list,
    // and the caller learns of the failure from the false result.
    if (c.dwgIn(filer) != Zcad::eOk) return false;
    texts.Add(kxedColorToString(c));
  }
  return filer->filerStatus() == Zcad::eOk;
}

// Builds the line that aperture parameters are measured on: the outline itself, or the outline
// shifted sideways by half the building's width. The result is a new object that the caller owns
// and must delete; the callers here hold it in a unique_ptr.
ZcDbPolyline* BuildingWorkPolyOf(const ZcDbPolyline& outline, int justLine, double houseWidth) {
  auto* work = new ZcDbPolyline();
  work->copyFrom(&outline);
  // With centre justification the outline already is the work line, and a zero width would ask for
  // an offset of zero, so both return the plain copy.
  if (justLine == KxDbBuilding::kJustCenter || houseWidth == 0.0) return work;
  // The width is scaled to drawing units and halved. With an output scale of 2 and a width of 3, d
  // is 3, and left justification turns it into -3. A value that is neither centre nor left, even
  // an unexpected one from a record, takes the positive offset.
  double d = kxobGetOutputScale(BuildingWorkingDb()) * houseWidth * 0.5;
  if (justLine == KxDbBuilding::kJustLeft) d = -d;
  ZcDbVoidPtrArray curves;
  // Only the first offset curve is used, and only if it is a polyline. If the offset fails or
  // gives something else, work stays the unshifted copy, so the function still returns a polyline.
  if (outline.getOffsetCurves(d, curves) == Zcad::eOk && curves.length() > 0) {
    auto* first = static_cast<ZcDbEntity*>(curves[0]);
    if (first->isKindOf(ZcDbPolyline::desc())) work->copyFrom(first);
  }
  // The offset curves are new objects handed over to the caller, so all are deleted here. That
  // includes the first, whose data was copied into work rather than kept by pointer.
  for (int i = 0; i < curves.length(); ++i) delete static_cast<ZcDbEntity*>(curves[i]);
  return work;
}

}  // namespace

KxDbBuilding::KxDbBuilding() {
  // Colour index 256 is ByLayer, so the blind area and the roof start out with the layer's colour
  // instead of a fixed one.
  m_otmostkaColor.setColorIndex(256);
  m_roofColor.setColorIndex(256);
}
KxDbBuilding::~KxDbBuilding() {
  // The building owns the objects in these three lists, so a pointer taken from them must not be
  // deleted elsewhere or kept beyond the building's life.
  deleteAll(m_drawnEntities);
  deleteAll(m_porchOutlines);
  deleteAll(m_gripData);
}

CString KxDbBuilding::typeString() const { return CString(L"Здание"); }
KxSt::EntityType KxDbBuilding::entityType() const { return KxSt::kEntityBuilding; }

Zcad::ErrorStatus KxDbBuilding::getClassID(GUID* pClsid) const {
  *pClsid = {0x5B1E7A42, 0x0C3D, 0x4E8F, {0x9A, 0x61, 0x3C, 0x2B, 0x7D, 0x18, 0xE4, 0x05}};
  return Zcad::eOk;
}

// --- settings ---

const ZcDbPolyline* KxDbBuilding::polyline() const {
  assertReadEnabled();
  // This is the building's own outline, not a copy. The pointer shows later edits, ends with the
  // building and must not be deleted by the caller.
  return &m_polyline;
}
void KxDbBuilding::setPolyline(ZcDbPolyline* outline) {
  assertWriteEnabled();
  // The data is copied and the pointer is not kept, so the caller still owns the polyline it
  // passed in.
  m_polyline.copyFrom(outline);
}
unsigned int KxDbBuilding::numVerts() const {
  assertReadEnabled();
  return m_polyline.numVerts();
}
bool KxDbBuilding::isClosed() const {
  assertReadEnabled();
  return m_polyline.isClosed();
}
void KxDbBuilding::setClosed(int closed) {
  assertWriteEnabled();
  m_polyline.setClosed(closed != 0);
}
int KxDbBuilding::justLine() const {
  assertReadEnabled();
  return m_justLine;
}
void KxDbBuilding::setJustLine(JustLine just) {
  assertWriteEnabled();
  m_justLine = just;
}
int KxDbBuilding::typeBuilding() const {
  assertReadEnabled();
  return m_typeBuilding;
}
void KxDbBuilding::setHouseType(TypeBuilding type) {
  assertWriteEnabled();
  if (type == kTypeBuildingLine) {
    if (BuildingHasLinetype(L"G_BUILDING_LINE")) {
      ZcDbObjectId id = BuildingLinetypeId(L"G_BUILDING_LINE");
      if (id.isNull()) id = BuildingLinetypeId(L"CONTINUOUS");
      m_buildingLineTypeId = id;
    }
  } else {
    // Every type other than the line type draws with the continuous linetype, so changing away
    // from the line type also drops the special linetype id.
    m_buildingLineTypeId = BuildingLinetypeId(L"CONTINUOUS");
  }
  m_typeBuilding = type;
}
double KxDbBuilding::houseWidth() const {
  assertReadEnabled();
  return m_houseWidth;
}
void KxDbBuilding::setHouseWidth(double width) {
  assertWriteEnabled();
  m_houseWidth = width;
}
double KxDbBuilding::houseElevation() const {
  assertReadEnabled();
  return m_houseElevation;
}
void KxDbBuilding::setHouseElevation(double elevation) {
  assertWriteEnabled();
  m_houseElevation = elevation;
}
ZcCmColor KxDbBuilding::houseColor() const {
  assertReadEnabled();
  return m_houseColor;
}
void KxDbBuilding::setHouseColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_houseColor = color;
  // The base class method is named explicitly because setColor is overridden below, and the
  // override would only store m_houseColor a second time. The colour is pushed to the entity so
  // that the two agree.
  KxDbCurve::setColor(color, true);
}
Zcad::ErrorStatus KxDbBuilding::setColor(const ZcCmColor& color, bool doSubents) {
  assertWriteEnabled();
  // A colour change through the general entity interface also has to reach m_houseColor, since
  // writeRecord files that field separately from the entity's own colour.
  m_houseColor = color;
  return KxDbCurve::setColor(color, doSubents);
}
int KxDbBuilding::isShowOtmostka() const {
  assertReadEnabled();
  return m_showOtmostka;
}
void KxDbBuilding::setShowOtmostka(int show) {
  assertWriteEnabled();
  m_showOtmostka = show;
}
int KxDbBuilding::getOtmostkaType() const {
  assertReadEnabled();
  return m_otmostkaType;
}
void KxDbBuilding::setOtmostkaType(TypeOtmostka type) {
  assertWriteEnabled();
  m_otmostkaType = type;
}
ZcCmColor KxDbBuilding::otmostkaColor() const {
  assertReadEnabled();
  return m_otmostkaColor;
}
void KxDbBuilding::setOtmostkaColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_otmostkaColor = color;
}
double KxDbBuilding::otmotstkaWidth() const {
  assertReadEnabled();
  return m_otmostkaWidth;
}
void KxDbBuilding::setOtmostkaWidth(double width) {
  assertWriteEnabled();
  m_otmostkaWidth = width;
}
int KxDbBuilding::is3dVis() const {
  assertReadEnabled();
  return m_vis3d;
}
void KxDbBuilding::set3dVis(int vis) {
  assertWriteEnabled();
  m_vis3d = vis;
}
double KxDbBuilding::floorHeight() const {
  assertReadEnabled();
  return m_floorHeight;
}
void KxDbBuilding::setFloorHeight(double height) {
  assertWriteEnabled();
  m_floorHeight = height;
}
int KxDbBuilding::floorNum() const {
  assertReadEnabled();
  return m_floorNum;
}
void KxDbBuilding::setFloorNum(int n) {
  assertWriteEnabled();
  m_floorNum = n;
}
int KxDbBuilding::isDrawRoof() const {
  assertReadEnabled();
  return m_drawRoof;
}
void KxDbBuilding::setDrawRoof(int draw) {
  assertWriteEnabled();
  m_drawRoof = draw;
}
ZcCmColor KxDbBuilding::roofColor() const {
  assertReadEnabled();
  return m_roofColor;
}
void KxDbBuilding::setRoofColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_roofColor = color;
}

// The caller owns the returned polyline. It is built afresh from the outline, justification and
// width, so it does not follow edits made after the call.
ZcDbPolyline* KxDbBuilding::GetWorkPoly() const {
  assertReadEnabled();
  return BuildingWorkPolyOf(m_polyline, m_justLine, m_houseWidth);
}

// --- vertex access on the outline ---

Zcad::ErrorStatus KxDbBuilding::getPointAt(int index, ZcGePoint3d& point) const {
  assertReadEnabled();
  // A negative index has to be caught before the cast, because -1 would become 4294967295 as a
  // 32-bit unsigned. The upper bound is left to the polyline's own check. The other vertex methods
  // below follow the same rule.
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.getPointAt(static_cast<unsigned>(index), point);
}
Zcad::ErrorStatus KxDbBuilding::getBulgeAt(int index, double& bulge) const {
  assertReadEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.getBulgeAt(static_cast<unsigned>(index), bulge);
}
Zcad::ErrorStatus KxDbBuilding::setBulgeAt(int index, double bulge) {
  assertWriteEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.setBulgeAt(static_cast<unsigned>(index), bulge);
}
Zcad::ErrorStatus KxDbBuilding::removeVertexAt(int index) {
  assertWriteEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.removeVertexAt(static_cast<unsigned>(index));
}
Zcad::ErrorStatus KxDbBuilding::setPointAt(int index, const ZcGePoint2d& point) {
  assertWriteEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.setPointAt(static_cast<unsigned>(index), point);
}
Zcad::ErrorStatus KxDbBuilding::addVertexAt(int index, ZcGePoint2d point, double bulge) {
  assertWriteEnabled();
  if (index < 0) return Zcad::eInvalidIndex;
  return m_polyline.addVertexAt(static_cast<unsigned>(index), point, bulge, -1.0, -1.0);
}

// --- aperture accessors ---

int KxDbBuilding::apertureCount() const {
  assertReadEnabled();
  return static_cast<int>(m_apertures.GetSize());
}
// Out of range gives null, and the getters and setters below rest on this: getters fall back to a
// fixed value and setters do nothing. The open state is not asserted here, so a public method must
// do that first. The pointer goes stale once m_apertures is resized.
KxDbBuilding::Aperture* KxDbBuilding::apertureRef(int i) {
  if (i < 0 || i >= static_cast<int>(m_apertures.GetSize())) return nullptr;
  return &m_apertures[i];
}
const KxDbBuilding::Aperture* KxDbBuilding::apertureRef(int i) const {
  if (i < 0 || i >= static_cast<int>(m_apertures.GetSize())) return nullptr;
  return &m_apertures[i];
}
const KxDbBuilding::Aperture* KxDbBuilding::apertureAt(int i) const {
  assertReadEnabled();
  return apertureRef(i);
}

// Generates a getter and a setter for one double field. A bad index reads as -1.0 and writes
// nothing, so the setter's caller is not told that the value was dropped.
#define KX_BUILDING_AP_DOUBLE(getter, setter, field)  \
  double KxDbBuilding::getter(int i) const {          \
    assertReadEnabled();                              \
    const Aperture* a = apertureRef(i);               \
    return a != nullptr ? a->field : -1.0;            \
  }                                                   \
  void KxDbBuilding::setter(int i, double v) {        \
    assertWriteEnabled();                             \
    if (Aperture* a = apertureRef(i)) a->field = v;   \
  }
// The same pair for an int flag. A bad index reads as -1, which counts as true in a plain if, so
// code that may pass a bad index should compare with 1 or test for greater than 0.
#define KX_BUILDING_AP_FLAG(getter, setter, field)    \
  int KxDbBuilding::getter(int i) const {             \
    assertReadEnabled();                              \
    const Aperture* a = apertureRef(i);               \
    return a != nullptr ? a->field : -1;              \
  }                                                   \
  void KxDbBuilding::setter(int i, int v) {           \
    assertWriteEnabled();                             \
    if (Aperture* a = apertureRef(i)) a->field = v;   \
  }

// The macros paste these method names as spelled, so the uneven spellings must match the class
// declaration exactly. Renaming one means changing both places.
KX_BUILDING_AP_DOUBLE(apertureWidth, setApertureWidth, width)
KX_BUILDING_AP_DOUBLE(aperturePorchLen, setAperturePorchLen, porchLen)
KX_BUILDING_AP_DOUBLE(aperturePorchWidht, setAperturePorchWidth, porchWidth)
KX_BUILDING_AP_DOUBLE(aperturePorchHeight, setAperturePorchHeight, porchHeight)
KX_BUILDING_AP_DOUBLE(aperturePorchLineWidht, setAperturePorchLineWidht, porchLineWidth)
KX_BUILDING_AP_DOUBLE(apertureRiskLen, setApertureRiskLen, riskLen)
KX_BUILDING_AP_DOUBLE(apertureRiskWidht, setApertureRiskWidth, riskWidth)
KX_BUILDING_AP_DOUBLE(apertureRiskHeight, setApertureRiskHeight, riskHeight)
KX_BUILDING_AP_FLAG(isAperturePorch, setAperturePorchShow, porchShow)
KX_BUILDING_AP_FLAG(isApertureRisk, setApertureRiskShow, riskShow)
KX_BUILDING_AP_FLAG(isApertureLine, setApertureLine, line)
#undef KX_BUILDING_AP_DOUBLE
#undef KX_BUILDING_AP_FLAG

int KxDbBuilding::justAperture(int i) const {
  assertReadEnabled();
  const Aperture* a = apertureRef(i);
  // Here a bad index reads as 1, an ordinary justification value, and not as -1 like the flags.
  // Check the index against apertureCount where the difference matters.
  return a != nullptr ? a->just : 1;
}
void KxDbBuilding::setApertureJust(int i, JustAperture just) {
  assertWriteEnabled();
  if (Aperture* a = apertureRef(i)) a->just = just;
}
ZcCmEntityColor KxDbBuilding::aperturePorchColor(int i) const {
  assertReadEnabled();
  const Aperture* a = apertureRef(i);
  return a != nullptr ? a->porchColor.entityColor() : ZcCmColor().entityColor();
}
void KxDbBuilding::setAperturePorchColor(int i, const ZcCmColor& color) {
  assertWriteEnabled();
  Aperture* a = apertureRef(i);
  if (a == nullptr) return;
  a->porchColor = color;
  // writeRecord files the colour lists, not the colours held in the apertures, so the text has to
  // change along with the field. The size test guards against a list shorter than the aperture
  // array.
  if (i < m_porchColorTexts.GetSize())
    m_porchColorTexts[i] = kxedColorToString(color);
}
ZcCmEntityColor KxDbBuilding::apertureRiskColor(int i) const {
  assertReadEnabled();
  const Aperture* a = apertureRef(i);
  return a != nullptr ? a->riskColor.entityColor() : ZcCmColor().entityColor();
}
void KxDbBuilding::setApertureRiskColor(int i, const ZcCmColor& color) {
  assertWriteEnabled();
  Aperture* a = apertureRef(i);
  if (a == nullptr) return;
  a->riskColor = color;
  // The risk colour is held twice in the same way, and its text must follow the field for the same
  // reason.
  if (i < m_riskColorTexts.GetSize())
    m_riskColorTexts[i] = kxedColorToString(color);
}
ZcGePoint3d KxDbBuilding::apertureInsertPoint(int i) const {
  assertReadEnabled();
  const Aperture* a = apertureRef(i);
  if (a == nullptr) return ZcGePoint3d::kOrigin;
  // The point is worked out from the stored parameter on the current work polyline, not taken from
  // the aperture's insertPoint, so it follows edits to the outline, justification or width. Each
  // call builds and frees a polyline, which adds up in a long loop.
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcGePoint3d p;
  // A parameter the polyline rejects gives the origin, the same as a bad index, so the caller
  // cannot tell either case from an aperture that really stands at the origin.
  if (work->getPointAtParam(a->param, p) != Zcad::eOk) return ZcGePoint3d::kOrigin;
  return p;
}

// Restores the rule that text i in both lists belongs to aperture i. It is needed after the
// apertures have been replaced by a route that does not fill the lists itself.
void KxDbBuilding::rebuildColorTexts() {
  m_riskColorTexts.RemoveAll();
  m_porchColorTexts.RemoveAll();
  for (const Aperture& a : m_apertures) {
    m_riskColorTexts.Add(kxedColorToString(a.riskColor));
    m_porchColorTexts.Add(kxedColorToString(a.porchColor));
  }
}

// --- record ---

Zcad::ErrorStatus KxDbBuilding::writeRecord(ZcDbDwgFiler* filer) const {
  // The version goes first because readAfterVersion picks its layout by it. Everything after it
  // must keep the order and types of the branch for version 5 and up; a change of layout needs a
  // new version number and a matching case in the reader.
  filer->writeUInt16(kCurrentVersion);
  m_polyline.dwgOutFields(filer);
  filer->writeInt32(m_justLine);
  filer->writeInt32(m_typeBuilding);
  filer->writeInt32(m_otmostkaType);
  filer->writeInt32(m_reservedInt);
  filer->writeDouble(m_houseWidth);
  filer->writeDouble(m_houseElevation);
  m_houseColor.dwgOut(filer);
  filer->writeBoolean(m_showOtmostka != 0);
  m_otmostkaColor.dwgOut(filer);
  filer->writeDouble(m_otmostkaWidth);
  // The blind-area line is filed as the last drawing left it. A DXF export
  // draws the building before it files this record (a native save files
  // first), so a building not drawn since it was made or read goes out
  // to DXF with the line that drawing made, and comes back with it.
  if (m_showOtmostka != 0) m_otmostkaPolyline.dwgOutFields(filer);
  filer->writeBoolean(m_vis3d != 0);
  filer->writeDouble(m_floorHeight);
  filer->writeInt32(m_floorNum);
  m_roofColor.dwgOut(filer);
  filer->writeBoolean(m_drawRoof != 0);
  // Risk colours go before porch colours, each list with its own count in front. The reader checks
  // that count against the bytes left. The texts are turned back into colours, so the record holds
  // colours rather than strings.
  for (const CStringArray* texts : {&m_riskColorTexts, &m_porchColorTexts}) {
    filer->writeInt32(static_cast<std::int32_t>(texts->GetSize()));
    for (const CString& t : *texts) kxedStringToColor(t).dwgOut(filer);
  }
  // A hard pointer keeps the linetype from being purged while the building uses it, and lets the
  // id be translated when the object is copied to another drawing.
  filer->writeHardPointerId(ZcDbHardPointerId(m_buildingLineTypeId));
  ZcArray<ZcGePoint3d> points;
  // The apertures are filed by field, not one after another: two apertures with widths 0.9 and 1.2
  // give a single width array {0.9, 1.2}. A new aperture field needs its own array here, in
  // BuildingArrays and in the reader.
  ZcArray<int> side, just, riskShow, porchShow, line;
  ZcArray<double> param, width, riskLen, riskWidth, riskHeight, porchLen, porchWidth, porchLineWidth, porchHeight;
  for (const Aperture& a : m_apertures) {
    points.append(a.insertPoint);
    side.append(a.side);
    param.append(a.param);
    width.append(a.width);
    just.append(a.just);
    riskLen.append(a.riskLen);
    riskWidth.append(a.riskWidth);
    riskHeight.append(a.riskHeight);
    porchLen.append(a.porchLen);
    porchWidth.append(a.porchWidth);
    porchLineWidth.append(a.porchLineWidth);
    porchHeight.append(a.porchHeight);
    riskShow.append(a.riskShow);
    porchShow.append(a.porchShow);
    line.append(a.line);
  }
  // The arrays carry no names, so only their order tells them apart. Swapping two of the same type
  // would still read without error but put the values in the wrong fields.
  ZcGeDwgIO::outFields(filer, points);
  ZcGeDwgIO::outFields(filer, side);
  for (const ZcArray<double>* d : {&param, &width})
    ZcGeDwgIO::outFields(filer, *d);
  ZcGeDwgIO::outFields(filer, just);
  for (const ZcArray<double>* d : {&riskLen, &riskWidth, &riskHeight, &porchLen, &porchWidth, &porchLineWidth, &porchHeight})
    ZcGeDwgIO::outFields(filer, *d);
  for (const ZcArray<int>* v : {&riskShow, &porchShow, &line})
    ZcGeDwgIO::outFields(filer, *v);
  // The writes above are not checked one by one; a failure among them is reported through the
  // filer's status.
  return filer->filerStatus();
}

namespace {

// Side of a point against the work polyline's direction at param (the rule
// of checkPointPosition), for readers that have no building yet.
int BuildingSideOn(const ZcDbPolyline& work, double param, const ZcGePoint3d& point);

// The arrays of one record, aperture i taking element i of each.
struct BuildingArrays {
  // sidePoints is filled for versions 1 to 5, which stored a point on the chosen side of the wall.
  // Versions 6 and 7 fill side with the finished flag instead.
  ZcArray<ZcGePoint3d> points, sidePoints;
  ZcArray<int> side, just, riskShow, porchShow, line;
  ZcArray<double> param, width, riskLen, riskWidth, riskHeight, porchLen, porchWidth, porchLineWidth, porchHeight;
};

}  // namespace

// Reads straight into the building: what a failed read reached stays read,
// what it did not reach keeps its value.
Zcad::ErrorStatus KxDbBuilding::readAfterVersion(ZcDbDwgFiler* filer, int version) {
  // Refuses the record and yields the status to return, so each failed check below can leave in
  // one statement.
  auto bad = [&]() { return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead); };
  if (m_polyline.dwgInFields(filer) != Zcad::eOk) return bad();
  BuildingArrays a;
  // Versions 5 to 7 share the layout of writeRecord, apart from the linetype id and the way the
  // side is stored. Versions 1 to 4 have a different field order and are read in the else branch.
  if (version >= 5) {
    m_justLine = BuildingInt(filer);
    m_typeBuilding = BuildingInt(filer);
    m_otmostkaType = BuildingInt(filer);
    m_reservedInt = BuildingInt(filer);
    m_houseWidth = BuildingDouble(filer);
    m_houseElevation = BuildingDouble(filer);
    m_houseColor.dwgIn(filer);
    m_showOtmostka = BuildingFlag(filer);
    m_otmostkaColor.dwgIn(filer);
    m_otmostkaWidth = BuildingDouble(filer);
    // The status is checked before m_showOtmostka is used, because that flag decides whether a
    // polyline comes next. A flag from a failed read would shift every later read.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (m_showOtmostka != 0 && m_otmostkaPolyline.dwgInFields(filer) != Zcad::eOk) return bad();
    m_vis3d = BuildingFlag(filer);
    m_floorHeight = BuildingDouble(filer);
    m_floorNum = BuildingInt(filer);
    m_roofColor.dwgIn(filer);
    m_drawRoof = BuildingFlag(filer);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (!BuildingReadColorTexts(filer, m_riskColorTexts) || !BuildingReadColorTexts(filer, m_porchColorTexts))
      return bad();
    // Versions 5 and 6 hold no linetype id. Reading one there would consume the data of the
    // aperture arrays, so the member keeps the value it had.
    if (version == 7) {
      ZcDbHardPointerId id;
      filer->readHardPointerId(&id);
      m_buildingLineTypeId = id;
    }
    ZcGeDwgIO::inFields(filer, a.points);
    if (version == 5)
      ZcGeDwgIO::inFields(filer, a.sidePoints);
    else
      ZcGeDwgIO::inFields(filer, a.side);
    ZcGeDwgIO::inFields(filer, a.param);
    ZcGeDwgIO::inFields(filer, a.width);
    ZcGeDwgIO::inFields(filer, a.just);
    for (ZcArray<double>* d : {&a.riskLen, &a.riskWidth, &a.riskHeight, &a.porchLen, &a.porchWidth, &a.porchLineWidth,
                               &a.porchHeight})
      ZcGeDwgIO::inFields(filer, *d);
    for (ZcArray<int>* v : {&a.riskShow, &a.porchShow, &a.line})
      ZcGeDwgIO::inFields(filer, *v);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    const int n = a.points.length();
    // Every array holds one element per aperture, or the record is refused.
    for (int len : {a.param.length(), a.width.length(), a.just.length(), a.riskLen.length(), a.riskWidth.length(),
                    a.riskHeight.length(), a.porchLen.length(), a.porchWidth.length(), a.porchLineWidth.length(),
                    a.porchHeight.length(), a.riskShow.length(), a.porchShow.length(), a.line.length(),
                    version == 5 ? a.sidePoints.length() : a.side.length()})
      if (len != n) return bad();
    // Only version 5 has to turn side points into flags, so only it needs the work polyline; the
    // loop dereferences it under the same condition. The justification and width must already have
    // been read, as they shape the line.
    std::unique_ptr<ZcDbPolyline> work(version == 5 ? BuildingWorkPolyOf(m_polyline, m_justLine, m_houseWidth) : nullptr);
    // The old apertures are dropped only after all arrays have been read and their lengths
    // compared, so a refused record leaves them in place.
    m_apertures.RemoveAll();
    m_apertures.SetSize(n);
    for (int i = 0; i < n; ++i) {
      Aperture& ap = m_apertures[i];
      ap.insertPoint = a.points[i];
      ap.side = version == 5 ? BuildingSideOn(*work, a.param[i], a.sidePoints[i]) : a.side[i];
      ap.param = a.param[i];
      ap.width = a.width[i];
      ap.just = a.just[i];
      ap.riskLen = a.riskLen[i];
      ap.riskWidth = a.riskWidth[i];
      ap.riskHeight = a.riskHeight[i];
      ap.porchLen = a.porchLen[i];
      ap.porchWidth = a.porchWidth[i];
      ap.porchLineWidth = a.porchLineWidth[i];
      ap.porchHeight = a.porchHeight[i];
      ap.riskShow = a.riskShow[i];
      ap.porchShow = a.porchShow[i];
      ap.line = a.line[i];
    }
    // The colours are used only if both lists match the aperture count. With 3 apertures, 3 risk
    // texts and 2 porch texts, both lists are discarded and rebuilt from the colours the new
    // apertures start with.
    if (m_riskColorTexts.GetSize() == n && m_porchColorTexts.GetSize() == n) {
      for (int i = 0; i < n; ++i) {
        m_apertures[i].riskColor = kxedStringToColor(m_riskColorTexts[i]);
        m_apertures[i].porchColor = kxedStringToColor(m_porchColorTexts[i]);
      }
    } else {
      rebuildColorTexts();
    }
  } else {
    // The older layout has no house colour, blind-area settings or linetype id, so those members
    // keep the values they had before the read.
    m_justLine = BuildingInt(filer);
    m_typeBuilding = BuildingInt(filer);
    m_drawRoof = BuildingFlag(filer);
    m_vis3d = BuildingFlag(filer);
    m_houseElevation = BuildingDouble(filer);
    m_houseWidth = BuildingDouble(filer);
    m_floorNum = BuildingInt(filer);
    BuildingDouble(filer);  // a value no longer kept
    m_floorHeight = BuildingDouble(filer);
    if (version <= 3) {
      // Up to version 3 a colour is one raw 32-bit value. The cast keeps its bits when the signed
      // read comes out negative: -1 becomes 0xFFFFFFFF.
      const std::uint32_t raw = static_cast<std::uint32_t>(BuildingInt(filer));
      m_roofColor.setColor(raw);
    } else {
      m_roofColor.dwgIn(filer);
    }
    BuildingFlag(filer);  // a flag no longer kept
    // Versions 2 to 4 store one risk width and one porch line width for the whole building, copied
    // to each aperture below. Version 1 has neither, so its apertures get 0.0.
    double commonRiskWidth = 0.0, commonPorchLineWidth = 0.0;
    if (version >= 2) {
      commonRiskWidth = BuildingDouble(filer);
      commonPorchLineWidth = BuildingDouble(filer);
      BuildingFlag(filer);
    }
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    ZcGeDwgIO::inFields(filer, a.param);
    // Reads one colour per aperture in either old form: an array of raw values up to version 3, or
    // a counted colour list in version 4. It is called twice because the risk and porch colours
    // stand at different places in the record.
    auto readColors = [&](std::vector<ZcCmColor>& colors) {
      if (version <= 3) {
        ZcArray<int> raw;
        if (ZcGeDwgIO::inFields(filer, raw) != Zcad::eOk) return false;
        for (int i = 0; i < raw.length(); ++i) {
          ZcCmColor c;
          c.setColor(static_cast<std::uint32_t>(raw[i]));
          // Passing the colour through its text puts it in the same form as the colours of later
          // records, which also come back from text.
          colors.push_back(kxedStringToColor(kxedColorToString(c)));
        }
        return true;
      }
      CStringArray texts;
      if (!BuildingReadColorTexts(filer, texts)) return false;
      for (const CString& t : texts) colors.push_back(kxedStringToColor(t));
      return true;
    };
    std::vector<ZcCmColor> riskColors, porchColors;
    if (!readColors(riskColors)) return bad();
    for (ZcArray<double>* d : {&a.width, &a.riskHeight, &a.riskLen})
      ZcGeDwgIO::inFields(filer, *d);
    if (!readColors(porchColors)) return bad();
    for (ZcArray<double>* d : {&a.porchWidth, &a.porchHeight, &a.porchLen})
      ZcGeDwgIO::inFields(filer, *d);
    for (ZcArray<int>* v : {&a.riskShow, &a.porchShow, &a.just})
      ZcGeDwgIO::inFields(filer, *v);
    ZcGeDwgIO::inFields(filer, a.sidePoints);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // Points are not stored in this layout, so the parameter array sets the number of apertures.
    // The other arrays and both colour lists must match it.
    const int n = a.param.length();
    for (int len : {a.width.length(), a.riskHeight.length(), a.riskLen.length(), a.porchWidth.length(),
                    a.porchHeight.length(), a.porchLen.length(), a.riskShow.length(), a.porchShow.length(),
                    a.just.length(), a.sidePoints.length(), static_cast<int>(riskColors.size()),
                    static_cast<int>(porchColors.size())})
      if (len != n) return bad();
    std::unique_ptr<ZcDbPolyline> work(BuildingWorkPolyOf(m_polyline, m_justLine, m_houseWidth));
    m_apertures.RemoveAll();
    m_apertures.SetSize(n);
    for (int i = 0; i < n; ++i) {
      Aperture& ap = m_apertures[i];
      ap.param = a.param[i];
      // The insertion point is derived from the parameter, which is why the work polyline has to
      // be built before this loop.
      work->getPointAtParam(ap.param, ap.insertPoint);
      ap.width = a.width[i];
      ap.riskLen = a.riskLen[i];
      ap.riskHeight = a.riskHeight[i];
      ap.porchWidth = a.porchWidth[i];
      ap.porchHeight = a.porchHeight[i];
      ap.porchLen = a.porchLen[i];
      ap.riskShow = a.riskShow[i];
      ap.porchShow = a.porchShow[i];
      ap.just = a.just[i];
      ap.riskWidth = commonRiskWidth;
      ap.porchLineWidth = commonPorchLineWidth;
      // These versions have no line flag, so it is set to off.
      ap.line = 0;
      // The stored point is reduced to a side flag here and is not kept; from then on the building
      // is filed with the flag alone.
      ap.side = BuildingSideOn(*work, ap.param, a.sidePoints[i]);
      ap.riskColor = riskColors[static_cast<std::size_t>(i)];
      ap.porchColor = porchColors[static_cast<std::size_t>(i)];
    }
    // This has to follow the loop. The lists still belong to the apertures from before the read,
    // and the next writeRecord would file those colours.
    rebuildColorTexts();
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbBuilding::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base class fields come first in the stream, and dwgInFields reads them first. The two must
  // stay in step.
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  return writeRecord(filer);
}

Zcad::ErrorStatus KxDbBuilding::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersion, version); es != Zcad::eOk)
    return es;
  // Version 0 ends the read with the building's data untouched. Passed on, it would be taken for
  // one of the old layouts, since readAfterVersion sends everything below 5 there.
  if (version == 0) return filer->filerStatus();
  const Zcad::ErrorStatus es = readAfterVersion(filer, version);
  // An error from the record wins; otherwise the filer's own status decides.
  return es == Zcad::eOk ? filer->filerStatus() : es;
}

// DXF carries the host entity's fields, the subclass marker and the
// version; no outline, aperture or setting of the building.
Zcad::ErrorStatus KxDbBuilding::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dxfOutFields(filer); es != Zcad::eOk) return es;
  kxob::dxfOutVersion(filer, L"KxDbBuilding", static_cast<std::int16_t>(kCurrentVersion));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbBuilding::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dxfInFields(filer); es != Zcad::eOk) return es;
  // Data without this subclass marker is not treated as an error here: the building keeps its
  // present values and the filer's status is returned.
  if (!filer->atSubclassData(L"KxDbBuilding")) return filer->filerStatus();
  std::int16_t stored = 0;
  if (const Zcad::ErrorStatus es = kxob::dxfInVersion(
          filer, static_cast<std::int16_t>(kCurrentVersion), stored,
          {.missing = kxob::DxfMissingVersion::kObjectVersionNoBreak});
      es != Zcad::eOk)
    return es;
  return filer->filerStatus();
}

namespace {

// Returns 1 for the left side of the wall and 0 for the right. Take a wall from (0,0) to (10,0)
// and param 0.5. Then v is (-10,0). For the point (5,3), u is (-5,-3), about 31 degrees on from v,
// giving 1. For (5,-3), u is (-5,3), about 329 degrees on, giving 0.
int BuildingSideOn(const ZcDbPolyline& work, double param, const ZcGePoint3d& point) {
  // The whole part of a polyline parameter is the segment index, so 2.7 lies on segment 2, between
  // vertices 2 and 3.
  const int k = static_cast<int>(param);
  // A curve query that fails (a parameter past the wall's end) leaves its
  // output as it was: the origin, or a zero derivative.
  ZcGePoint3d p;
  ZcGeVector3d v;
  // The range is tested before segType is asked. An arc changes direction along its length, so the
  // tangent at the parameter itself is used; a straight wall has one direction, taken from its two
  // end vertices.
  if (k >= 0 && k < static_cast<int>(work.numVerts()) && work.segType(static_cast<unsigned>(k)) == ZcDbPolyline::kArc) {
    work.getPointAtParam(param, p);
    ZcGeVector3d d;
    work.getFirstDeriv(param, d);
    v = -d;
  } else {
    ZcGePoint3d next;
    work.getPointAtParam(static_cast<double>(k), p);
    work.getPointAtParam(static_cast<double>(k + 1), next);
    v = p - next;
  }
  const ZcGeVector3d u(p.x - point.x, p.y - point.y, p.z);
  // With a zero vector there is no angle to measure, so a wall of no length, or a point lying on
  // p, counts as the left side.
  if (v.isZeroLength() || u.isZeroLength()) return 1;
  // v points against the wall's direction and u from the point to the wall:
  // a point on the left turns from v to u by at most a half turn about +Z.
  return v.angleTo(u, ZcGeVector3d::kZAxis) <= M_PI ? 1 : 0;
}

}  // namespace

// Applies the rule used to convert old records, so a side worked out now agrees with one converted
// on reading. The parameter refers to the work polyline, not to the raw outline.
int KxDbBuilding::checkPointPosition(const double& param, const ZcGePoint3d& point) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return BuildingSideOn(*work, param, point);
}
