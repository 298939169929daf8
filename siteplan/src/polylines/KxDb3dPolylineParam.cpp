// The topographic polyline: rule, view, width, justification and normal,
// their filing, and the drawing by the rule.
#include "KxDb3dPolylineParam.h"

#include "CTpDataFiling.h"
#include "CTpDataRule.h"
#include "KxTcClassText.h"
#include "KxTcModuleState.h"
#include "KxTcObDataCache.h"
#include "KxTcRuleDrawing.h"
#include "KxTpGiTrait.h"

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/Resbuf.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ge/GeTol.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Plane.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <rx/Abort.h>
#include <mfc/Guid.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Draws a 3D polyline by a topographic rule and keeps the rule tied to its line type. Setting a
// rule applies the line type found for it, and setting a line type looks up the rule again, both
// through the module's rule cache. worldDraw settles the rule, projects the vertices onto the
// plane of the normal and passes the chain to the rule drawing; when that is not possible, the
// base class draws. Offsets, splits and projections have their results converted, so that they
// keep the rule, view, width and justification.
ZCRX_DXF_DEFINE_MEMBERS(KxDb3dPolylineParam, L"KxDb3dPolyline", 33, 4, 3071, L"KXDB3DPOLYLINEPARAM",
                        kxtcClassAppText(L"Object of KxDb3dPolylineParam", KxTcClassGroup::kEntity))

const std::uint32_t KxDb3dPolylineParam::kCurrentVersionNumber = 4;

namespace {

// Null when there are no host services, so callers or the cache have to cope with a missing
// database.
ZcDbDatabase* tcWorkingDb() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The view a new polyline starts with; 1 when there is no rule cache.
int tcCurrentLineView() {
  KxTcObDataCache* cache = kxtc::ruleCache();
  return cache != nullptr ? cache->getLineView() : 1;
}

// The drawing's LUPREC; a polyline outside any drawing takes the host's
// default precision.
int tcPrecision(const ZcDbDatabase* db) { return db != nullptr ? db->luprec() : 4; }

}  // namespace

// The view is taken from the current setting at creation and stored in the object, so a later
// change of that setting does not alter existing polylines.
KxDb3dPolylineParam::KxDb3dPolylineParam() : KxDb3dPolyline(1.0, 0.0) {
  m_graphView = static_cast<std::uint8_t>(tcCurrentLineView());
}

// Stores the rule only. Unlike setRuleId, it does not look up or apply the line type that goes
// with it.
KxDb3dPolylineParam::KxDb3dPolylineParam(const ZcDbObjectId& ruleId) : KxDb3dPolylineParam() { m_ruleId = ruleId; }

KxDb3dPolylineParam::~KxDb3dPolylineParam() = default;

// --- accessors ---

void KxDb3dPolylineParam::setRuleId(const ZcDbObjectId& ruleId) {
  assertWriteEnabled();
  m_ruleId = ruleId;
  KxTcObDataCache* cache = kxtc::ruleCache();
  ZcDbObjectId linetype;
  // The base class's setLinetype is called on purpose: the override in this class would look the
  // rule up again from the line type and could replace the one just set. When no line type is
  // found for the rule, the rule is still stored and the old line type stays.
  if (cache != nullptr && cache->getLineTypeIdByRuleId(linetype, ruleId, tcWorkingDb()) != 0 && !linetype.isNull())
    KxDb3dPolyline::setLinetype(linetype, true);
}

ZcDbObjectId KxDb3dPolylineParam::getRuleId() const {
  assertReadEnabled();
  return m_ruleId;
}

void KxDb3dPolylineParam::setUserWidth(double width) {
  assertWriteEnabled();
  // A negative width is ignored without a report, so the field keeps its last valid value.
  if (width >= 0.0) m_userWidth = width;
}

double KxDb3dPolylineParam::getUserWidth() const {
  assertReadEnabled();
  return m_userWidth;
}

void KxDb3dPolylineParam::setGraphView(int view) {
  assertWriteEnabled();
  // The view is held in one byte, so its number has to fit in 0 to 255.
  m_graphView = static_cast<std::uint8_t>(view);
}

int KxDb3dPolylineParam::getGraphView() const {
  assertReadEnabled();
  return m_graphView;
}

Zcad::ErrorStatus KxDb3dPolylineParam::setJustification(Justify justification) {
  // Four justifications exist, 0 to 3. The test comes before the write assertion, so a refused
  // value does not touch the object.
  if (static_cast<int>(justification) > 3) return Zcad::eInvalidInput;
  assertWriteEnabled();
  m_justification = static_cast<std::uint8_t>(justification);
  return Zcad::eOk;
}

KxDb3dPolylineParam::Justify KxDb3dPolylineParam::getJustification() const {
  assertReadEnabled();
  return static_cast<Justify>(m_justification);
}

Zcad::ErrorStatus KxDb3dPolylineParam::setNormal(const ZcGeVector3d& normal) {
  // A zero vector has no direction, and GetDataOnPlane could not build a plane from it.
  if (normal.isZeroLength()) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Stored with the length given; GetDataOnPlane makes it a unit vector when it needs one.
  m_normal = normal;
  return Zcad::eOk;
}

ZcGeVector3d KxDb3dPolylineParam::normal() const {
  assertReadEnabled();
  return m_normal;
}

// Tells whether the rule's current view wants a width from the user. A missing cache, rule or view
// counts as no. dwgOutFields uses the answer to decide if the width goes into a drawing file.
bool KxDb3dPolylineParam::viewAsksWidth(ZcDbDatabase* db) const {
  KxTcObDataCache* cache = kxtc::ruleCache();
  CTpDataRule* rule = nullptr;
  if (cache == nullptr || m_ruleId.isNull() || cache->GetDataRule(rule, m_ruleId, db) == 0 || rule == nullptr)
    return false;
  const CTpDataRuleView* view = rule->GetView(m_graphView);
  return view != nullptr && view->GetOffsetRequest() != 0;
}

// The rule to draw by: the polyline's own if it has one, otherwise the one belonging to its line
// type. The result can be null, which callers must test.
ZcDbObjectId KxDb3dPolylineParam::drawingRule() const {
  if (!m_ruleId.isNull()) return m_ruleId;
  ZcDbObjectId rule;
  KxTcObDataCache* cache = kxtc::ruleCache();
  if (cache != nullptr) cache->getRuleIdByLinetypeId(rule, linetypeId(), database());
  return rule;
}

// --- type ---

CString KxDb3dPolylineParam::typeString() const {
  assertReadEnabled();
  return CString(L"Тополиния");
}

KxSt::EntityType KxDb3dPolylineParam::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityTopoLine;
}

namespace {

// Copies the extended data of all applications onto the last entity in the array only: with three
// entities, the one at index 2 gets it.
void tcCopyXData(const ZcDbObject* from, ZcDbVoidPtrArray& entities) {
  if (entities.isEmpty()) return;
  resbuf* xdata = from->xData(nullptr);
  if (xdata == nullptr) return;
  static_cast<ZcDbEntity*>(entities[entities.length() - 1])->setXData(xdata);
  // The chain returned by xData belongs to the caller and has to be released here; setXData does
  // not take it over.
  zcutRelRb(xdata);
}

}  // namespace

bool KxDb3dPolylineParam::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // A single vertex makes no line, so nothing is added to the array.
  if (numVerts() < 2) return false;
  if (!KxDb3dPolyline::model2d(entities)) return false;
  // Runs after the base class has appended its entities, because the data goes to the last one in
  // the array.
  tcCopyXData(this, entities);
  return true;
}

bool KxDb3dPolylineParam::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  if (!KxDb3dPolyline::model3d(entities)) return false;
  tcCopyXData(this, entities);
  return true;
}

Zcad::ErrorStatus KxDb3dPolylineParam::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0xAA4B3306, 0x9F27, 0x4070, {0x86, 0xBC, 0x75, 0x26, 0xD2, 0x86, 0x78, 0x5A}};
  return Zcad::eOk;
}

// --- copies ---

ZcRxObject* KxDb3dPolylineParam::clone() const {
  // The base class makes the object; the fields of this class are then set on it directly, without
  // the setters.
  ZcRxObject* copy = KxDb3dPolyline::clone();
  if (auto* fresh = KxDb3dPolylineParam::cast(copy)) {
    fresh->m_ruleId = m_ruleId;
    fresh->m_graphView = m_graphView;
    // A value outside the valid range, which a read record can bring in, is not passed on; the
    // copy keeps its default. The same holds for a negative width on the next line.
    if (m_justification <= 3) fresh->m_justification = m_justification;
    if (m_userWidth >= 0.0) fresh->m_userWidth = m_userWidth;
    KxTcObDataCache* cache = kxtc::ruleCache();
    ZcDbObjectId linetype;
    // The line type is looked up again from the rule and set through the base class, so that the
    // copy's rule is not changed by it.
    if (cache != nullptr && cache->getLineTypeIdByRuleId(linetype, m_ruleId, tcWorkingDb()) != 0)
      fresh->KxDb3dPolyline::setLinetype(linetype, true);
  }
  return copy;
}

Zcad::ErrorStatus KxDb3dPolylineParam::copyFrom(const ZcRxObject* other) {
  const KxDb3dPolylineParam* src = KxDb3dPolylineParam::cast(other);
  // An object of another class is treated as a programming error and aborts, where the slope style
  // returns a status.
  if (src == nullptr) zcrx_abort(L"Class mismatch");
  // The base part goes first, and if it fails none of the fields below are changed.
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::copyFrom(other); es != Zcad::eOk) return es;
  m_ruleId = src->m_ruleId;
  m_graphView = src->m_graphView;
  m_userWidth = src->m_userWidth;
  m_justification = src->m_justification;
  m_normal = src->m_normal;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolylineParam::deepClone(ZcDbObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                                 ZcDbIdMapping& idMap, bool isPrimary) const {
  // Cleared first, so that a null pointer together with eOk tells the caller that nothing was
  // cloned.
  pClonedObject = nullptr;
  // With the switch off no copy is made: the polyline is left out of the
  // copy, and the rest of the copy goes on.
  if (kxtc::objectEnableSwitch() == 0) return Zcad::eOk;
  // Goes straight to ZcDbObject, passing over the direct base class, while wblockClone below calls
  // the direct base.
  return ZcDbObject::deepClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

Zcad::ErrorStatus KxDb3dPolylineParam::wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject,
                                                   ZcDbIdMapping& idMap, bool isPrimary) const {
  pClonedObject = nullptr;
  // The same rule as in deepClone: with the switch off the polyline is left out and the operation
  // continues.
  if (kxtc::objectEnableSwitch() == 0) return Zcad::eOk;
  return KxDb3dPolyline::wblockClone(pOwnerObject, pClonedObject, idMap, isPrimary);
}

// --- line type and rule ---

Zcad::ErrorStatus KxDb3dPolylineParam::setLinetype(ZcDbObjectId newVal, bool doSubents) {
  // With the switch off, neither the line type nor the rule changes.
  if (kxtc::objectEnableSwitch() == 0) return Zcad::eNotApplicable;
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::setLinetype(newVal, doSubents); es != Zcad::eOk) return es;
  ZcDbObjectId rule;
  KxTcObDataCache* cache = kxtc::ruleCache();
  // The rule follows the line type. If the new line type belongs to no rule, the rule is cleared,
  // since keeping it would draw the old symbol over the new choice. worldDraw then leaves the
  // drawing to the base class unless it finds a rule itself.
  if (cache == nullptr || cache->getRuleIdByLinetypeId(rule, newVal, tcWorkingDb()) == 0) rule = ZcDbObjectId::kNull;
  m_ruleId = rule;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDb3dPolylineParam::setLinetype(const wchar_t* newVal, bool doSubents) {
  if (kxtc::objectEnableSwitch() == 0) return Zcad::eNotApplicable;
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::setLinetype(newVal, doSubents); es != Zcad::eOk) return es;
  ZcDbObjectId linetype;
  // The name is resolved in the polyline's own drawing; one that is not yet in a drawing uses the
  // working database.
  ZcDbDatabase* db = database() != nullptr ? database() : tcWorkingDb();
  ZcDbLinetypeTable* table = nullptr;
  if (db != nullptr && newVal != nullptr && db->getLinetypeTable(table, ZcDb::kForRead) == Zcad::eOk) {
    // The status is not needed: an id that stays null leads to a null rule below.
    table->getAt(newVal, linetype);
    table->close();
  }
  ZcDbObjectId rule;
  KxTcObDataCache* cache = kxtc::ruleCache();
  // Same outcome as in the overload by id: without a line type or a rule for it, the rule is
  // cleared.
  if (cache == nullptr || linetype.isNull() || cache->getRuleIdByLinetypeId(rule, linetype, tcWorkingDb()) == 0)
    rule = ZcDbObjectId::kNull;
  m_ruleId = rule;
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDb3dPolylineParam::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  // A hard pointer, so the rule object is not purged while a polyline uses it.
  filer->writeHardPointerId(m_ruleId);
  filer->writeUInt8(m_graphView);
  ZcGeDwgIO::outFields(filer, m_normal);
  // Drawing files keep the width only when the rule's view asks for one.
  // Copies inside the session (undo, clones) keep it always: a copy or an
  // undo made while the rule is missing would otherwise lose the width.
  const bool asks = filer->filerType() != ZcDb::kFileFiler || viewAsksWidth(tcWorkingDb());
  // Bit 0 says that a width follows. For a drawing file whose view asks for no width, flags is 0
  // and the justification comes straight after it; otherwise flags is 1 and the width stands
  // between them. dwgInFields has to test the same bit, or all later data would be read out of
  // place.
  const std::int32_t flags = asks ? 1 : 0;
  filer->writeInt32(flags);
  if ((flags & 1) != 0) filer->writeDouble(m_userWidth);
  filer->writeInt8(static_cast<std::int8_t>(m_justification));
  return filer->filerStatus();
}

// Read field by field into the object: a read that fails keeps what was
// read before the failure.
Zcad::ErrorStatus KxDb3dPolylineParam::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries no fields of this class, so reading stops after the base data.
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId rule;
  filer->readHardPointerId(&rule);
  m_ruleId = rule;
  filer->readUInt8(&m_graphView);
  ZcGeDwgIO::inFields(filer, m_normal);
  std::int32_t flags = 0;
  filer->readInt32(&flags);
  const bool hasWidth = (flags & 1) != 0;
  if (hasWidth) filer->readDouble(&m_userWidth);
  // Older records have the justification only together with a width. A version 2 record with flags
  // 0 ends here and the field keeps its value; version 2 with flags 1, or any version from 3 on,
  // has one more byte to read.
  if (hasWidth || version >= 3) {
    std::int8_t justification = 0;
    filer->readInt8(&justification);
    // The byte is not limited to 0 to 3 here, which is why clone, convertEntity and list test it
    // before they use it.
    m_justification = static_cast<std::uint8_t>(justification);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDb3dPolylineParam::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dxfOutFields(filer); es != Zcad::eOk) return es;
  // Only the class marker and the version number are passed on after the base data. The rule,
  // view, width, justification and normal are not part of the DXF record; a null rule can be found
  // again from the line type when drawing.
  return kxob::dxfOutVersion(filer, L"KxDb3dPolylineParam", static_cast<std::int16_t>(kCurrentVersionNumber));
}

Zcad::ErrorStatus KxDb3dPolylineParam::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDb3dPolyline::dxfInFields(filer); es != Zcad::eOk) return es;
  // Data without this class's section is accepted: the filer's status is returned, and the fields
  // keep their values.
  if (!filer->atSubclassData(L"KxDb3dPolylineParam")) return filer->filerStatus();
  std::int16_t version = 0;
  return kxob::dxfInVersion(filer, static_cast<std::int16_t>(kCurrentVersionNumber), version,
                            {.missing = kxob::DxfMissingVersion::kVersionNumber});
}

// --- drawing ---

void KxDb3dPolylineParam::GetData(ZcGePoint3dArray& points, ZcGeDoubleArray& bulges) const {
  // Gives the vertices and one bulge per segment, replacing whatever the arrays held.
  assertReadEnabled();
  points.setLogicalLength(0);
  bulges.setLogicalLength(0);
  const int n = numVerts();
  for (int i = 0; i < n; ++i) {
    ZcGePoint3d p;
    getPointAt(i, p);
    double bulge = 0.0;
    getBulgeAt(i, bulge);
    points.append(p);
    bulges.append(bulge);
  }
  // Leaves both arrays empty; the lines below would otherwise read points[0] or set a length of
  // -1.
  if (n == 0) return;
  // A closed polyline repeats its first point. Four vertices give 5 points and 4 bulges when
  // closed, and 4 points and 3 bulges when open, where the last vertex's bulge starts no segment.
  if (isClosed()) points.append(points[0]);
  else bulges.setLogicalLength(n - 1);
}

// Builds the chain in world coordinates from the true segments, elevations included.
// GetDataOnPlane is the flattened counterpart that the rule drawing uses.
Zcad::ErrorStatus KxDb3dPolylineParam::GetData(ZcGeCompositeCurve3d& chain) const {
  assertReadEnabled();
  const int n = numVerts();
  if (n < 2) return Zcad::eInvalidInput;
  std::vector<std::unique_ptr<ZcGeCurve3d>> made;
  // A closed polyline has one more segment, from the last vertex back to the first.
  const int segments = isClosed() ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    switch (segType(i)) {
      case kLine:
      case kCoincident: {
        auto line = std::make_unique<ZcGeLineSeg3d>();
        // A segment that yields no curve is left out, and the chain is built from the rest.
        if (getLineSegAt(i, *line) == Zcad::eOk) made.push_back(std::move(line));
        break;
      }
      case kArc: {
        auto arc = std::make_unique<ZcGeCircArc3d>();
        if (getArcSegAt(i, *arc) == Zcad::eOk) made.push_back(std::move(arc));
        break;
      }
      default: break;  // points and empty segments
    }
  }
  ZcGeVoidPointerArray list;
  // The list only lends the pointers; "made" still owns the curves and frees them on return.
  for (auto& curve : made) list.append(curve.get());
  chain.setCurveList(list);
  return Zcad::eOk;
}

// Projects the polyline along its normal and returns the chain in the plane's own coordinates,
// with z at 0. The plane is returned too, so that the caller can map the result back to the world.
Zcad::ErrorStatus KxDb3dPolylineParam::GetDataOnPlane(ZcGeCompositeCurve3d& chain, ZcGePlane& plane) const {
  assertReadEnabled();
  const int n = numVerts();
  if (n < 2) return Zcad::eInvalidInput;
  // The plane passes through the world origin, not through the polyline, so the distance between
  // them is lost in the projection.
  plane.set(ZcGePoint3d::kOrigin, m_normal.normal());
  const ZcGeMatrix3d toPlane = ZcGeMatrix3d::worldToPlane(plane);
  auto onPlane = [&](int index) {
    ZcGePoint3d p;
    getPointAt(index, p);
    p.transformBy(toPlane);
    // Dropping z flattens vertices of different heights onto one plane, which the planar rule
    // drawing needs.
    p.z = 0.0;
    return p;
  };
  std::vector<std::unique_ptr<ZcGeCurve3d>> made;
  const int segments = isClosed() ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const KxSegType kind = segType(i);
    if (kind != kLine && kind != kCoincident && kind != kArc) continue;  // points and empty segments
    const ZcGePoint3d s = onPlane(i);
    // The remainder closes the ring: with four vertices, segment 3 runs from vertex 3 to vertex 0.
    const ZcGePoint3d e = onPlane((i + 1) % n);
    if (kind != kArc) {
      made.push_back(std::make_unique<ZcGeLineSeg3d>(s, e));
      continue;
    }
    double bulge = 0.0;
    getBulgeAt(i, bulge);
    ZcGeCircArc3d arc;
    // An arc whose chord projects to a point has no arc on the plane: built
    // from a default arc it would draw a circle the polyline does not have.
    if (!arcFromChord(arc, ZcGeLineSeg3d(s, e), bulge)) continue;
    // The point at the middle angle, for example pi/2 for an arc from 0 to pi. With the two ends
    // it defines the arc again through three points, running from start to end.
    const ZcGePoint3d mid = arc.evalPoint((arc.startAng() + arc.endAng()) / 2.0);
    made.push_back(std::make_unique<ZcGeCircArc3d>(arc.startPoint(), mid, arc.endPoint()));
  }
  ZcGeVoidPointerArray list;
  for (auto& curve : made) list.append(curve.get());
  chain.setCurveList(list);
  return Zcad::eOk;
}

// True when the view looks straight along the polyline's normal, from either side. Only then does
// worldDraw use the rule drawing.
bool KxDb3dPolylineParam::isViewPlan() const {
  ZcGeVector3d dir = ZcGeVector3d::kZAxis;
  KxTcObDataCache* cache = kxtc::ruleCache();
  ZcDbDatabase* db = database();
  // After a layout switch the direction kept by the cache is used instead of the system variable.
  if (cache != nullptr && cache->isSwitchedLayout(db) != 0) {
    dir = cache->lastViewDir(db);
  } else {
    resbuf value;
    // If the variable cannot be read, the direction stays on the Z axis and counts as a plan view.
    if (zcedGetVar(L"VIEWDIR", &value) == RTNORM) {
      dir.set(value.resval.rpoint[0], value.resval.rpoint[1], value.resval.rpoint[2]);
      if (!dir.isZeroLength()) dir.normalize();
    }
  }
  // VIEWDIR is given in the user coordinate system, so a unit z of 1 or -1 means looking along its
  // Z axis. A zero vector has z = 0 and fails the test.
  if (std::abs(std::abs(dir.z) - 1.0) > ZcGeContext::gTol.equalVector()) return false;
  ZcGeMatrix3d ucs;
  ZcGeVector3d ucsZ = ZcGeVector3d::kZAxis;
  // The Z axis of the user system is turned into world coordinates, because the normal it is
  // compared with is a world vector.
  if (zcedGetCurrentUCS(ucs) == Zcad::eOk) ucsZ.transformBy(ucs);
  return ucsZ.isParallelTo(m_normal);
}

// Collects what the rule drawing needs and returns its result. 0 also stands for no rule or fewer
// than two vertices; worldDraw accepts only 1 as drawn.
int KxDb3dPolylineParam::DrawAuto(ZcGiWorldDraw* mode) const {
  KxTcRuleDrawInput in;
  in.entity = this;
  in.db = database();
  in.ruleId = drawingRule();
  if (in.ruleId.isNull()) return 0;
  in.graphView = m_graphView;
  in.userWidth = m_userWidth;
  in.justification = m_justification;
  // The entity's scale times the drawing's: 2.0 with an LTSCALE of 0.5 gives 1.0. Outside a
  // drawing the second factor is 1.
  in.patternScale = linetypeScale() * (in.db != nullptr ? in.db->ltscale() : 1.0);
  ZcGePlane plane;
  if (GetDataOnPlane(in.chain, plane) != Zcad::eOk) return 0;
  // The chain is in plane coordinates, so the drawing needs this matrix to put its output back in
  // the world.
  in.planeToWorld = ZcGeMatrix3d::planeToWorld(plane);
  in.normal = m_normal;
  return kxtcDrawByRule(in, mode);
}

bool KxDb3dPolylineParam::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // A polyline drawn with a rule's line type but no rule takes that rule
  // (also while opened for read).
  if (m_ruleId.isNull()) m_ruleId = drawingRule();
  // The base class draws here with the traits untouched, before the layer and line type below are
  // set.
  if (m_ruleId.isNull()) return KxDb3dPolyline::worldDraw(mode);
  mode->subEntityTraits().setLayer(layerId());
  // The rule supplies the pattern, so the strokes are drawn with a continuous line; otherwise the
  // entity's line type would break them up again.
  if (ZcDbDatabase* db = database()) mode->subEntityTraits().setLineType(db->continuousLinetype());
  const int regen = mode->regenType();
  // Other regeneration types get no graphics from here.
  if (regen < 2 || regen > 6) return false;
  // The rule symbol is flat and is drawn only in plan view. In other views, or when the rule
  // drawing does not return 1, the base class draws the line, still with the continuous line type
  // set above.
  if (isViewPlan() && DrawAuto(mode) == 1) return true;
  return KxDb3dPolyline::worldDraw(mode);
}

// --- snaps, listing and explode ---

Zcad::ErrorStatus KxDb3dPolylineParam::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                                      const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                      const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                      ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // The marker passed in is ignored, and the segment is worked out from the pick point. A nearest
  // point at parameter 2.3 gives ceil(2.3) = 3, the third segment, so markers count from 1. If the
  // point or its parameter cannot be found, the marker stays 0.
  Adesk::GsMarker marker = 0;
  ZcGePoint3d nearest;
  double param = 0.0;
  if (getClosestPointTo(pickPoint, nearest) == Zcad::eOk && getParamAtPoint(nearest, param) == Zcad::eOk)
    marker = static_cast<Adesk::GsMarker>(std::ceil(param));
  return KxDb3dPolyline::getOsnapPoints(osnapMode, marker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus KxDb3dPolylineParam::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  return KxDb3dPolyline::moveGripPointsAt(indices, offset);
}

void KxDb3dPolylineParam::list() const {
  assertReadEnabled();
  KxDb3dPolyline::list();
  const int prec = tcPrecision(database());
  zcutPrintf(L"\nПараметры тополинии:\n");
  ads_point n = {m_normal.x, m_normal.y, m_normal.z}, user = {0, 0, 0};
  // The last argument marks the normal as a displacement, so it is only turned and not shifted by
  // the origin of the user system. If the conversion fails, the world values are shown.
  if (!zcdbWcs2Ucs(n, user, true)) {
    user[0] = n[0];
    user[1] = n[1];
    user[2] = n[2];
  }
  CString format;
  // Builds the number format from the drawing's precision: 4 gives "%-12.4f". The doubled percent
  // sign becomes a single one.
  format.Format(L"%%-12.%df", prec);
  CString x, y, z;
  x.Format(format, user[0]);
  y.Format(format, user[1]);
  z.Format(format, user[2]);
  zcutPrintf(L"\n%16s  X= %s  Y= %s  Z= %s", L"Нормаль:", x.GetString(), y.GetString(), z.GetString());
  KxTcObDataCache* cache = kxtc::ruleCache();
  CTpDataRule* rule = nullptr;
  if (cache != nullptr && !m_ruleId.isNull() && cache->GetDataRule(rule, m_ruleId, tcWorkingDb()) != 0 &&
      rule != nullptr) {
    zcutPrintf(L"\n%16s  %s", L"Правило:", rule->GetName().GetString());
    zcutPrintf(L"\n%16s  %i", L"Тип:", static_cast<int>(m_graphView));
    if (const CTpDataRuleView* view = rule->GetView(m_graphView)) {
      // The width is listed only for a view that asks for one, and the justification only for a
      // view with more than one line.
      if (view->GetOffsetRequest() != 0) {
        CString widthFormat;
        widthFormat.Format(L"\n%%16s  %%.%df", prec);
        zcutPrintf(widthFormat.GetString(), L"Ширина:", m_userWidth);
      }
      static const wchar_t* const kJustify[] = {L"по умолчанию", L"слева", L"центр", L"справо"};
      if (view->GetCountLine() > 1 && m_justification <= 3)
        zcutPrintf(L"\n%16s  %s", L"Выравнивание:", kJustify[m_justification]);
    }
  } else {
    zcutPrintf(L"\n%16s  %s", L"Правило:", L"неопределено");
  }
}

Zcad::ErrorStatus KxDb3dPolylineParam::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // The pieces are made from a plain polyline on the stack, so they come from the base geometry
  // and not from the rule's symbol.
  KxDb3dPolyline plain;
  plain.setPropertiesFrom(this, true);
  plain.loadData(*this);
  ZcDbObjectId rule;
  KxTcObDataCache* cache = kxtc::ruleCache();
  // Runs after setPropertiesFrom, which brings the line type over. A line type that belongs to a
  // rule is replaced by the continuous one, so that the pieces do not carry it; an ordinary line
  // type stays.
  if (cache != nullptr && database() != nullptr && cache->getRuleIdByLinetypeId(rule, linetypeId(), database()) != 0)
    plain.setLinetype(database()->continuousLinetype(), true);
  return plain.explode(entitySet);
}

// --- curve operations: the results are topographic polylines too ---

int KxDb3dPolylineParam::convertEntity(const ZcDbObject* source, KxDb3dPolylineParam*& result) const {
  result = nullptr;
  const KxDb3dPolyline* plain = KxDb3dPolyline::cast(source);
  if (plain == nullptr) return 0;
  auto* fresh = new KxDb3dPolylineParam();
  fresh->setPropertiesFrom(plain, true);
  fresh->loadData(*plain);
  fresh->m_ruleId = m_ruleId;
  KxTcObDataCache* cache = kxtc::ruleCache();
  ZcDbObjectId linetype;
  // Set through the base class, so the rule assigned just above is not looked up again and
  // replaced.
  if (cache != nullptr && cache->getLineTypeIdByRuleId(linetype, m_ruleId, tcWorkingDb()) != 0)
    fresh->KxDb3dPolyline::setLinetype(linetype, true);
  fresh->m_graphView = m_graphView;
  if (m_justification <= 3) fresh->m_justification = m_justification;
  if (m_userWidth >= 0.0) fresh->m_userWidth = m_userWidth;
  result = fresh;
  return 1;
}

// Swaps the curves in place and keeps their order. Curves that already are of this class, or
// cannot be converted, stay as they are.
void KxDb3dPolylineParam::replaceCurves(ZcDbVoidPtrArray& curves) const {
  for (int i = 0; i < curves.length(); ++i) {
    auto* object = static_cast<ZcDbObject*>(curves[i]);
    if (KxDb3dPolylineParam::cast(object) != nullptr) continue;
    KxDb3dPolylineParam* fresh = nullptr;
    if (convertEntity(object, fresh) == 0) continue;
    // Deleted only after the conversion has read it; the array then owns the new object in its
    // place.
    delete object;
    curves[i] = fresh;
  }
}

Zcad::ErrorStatus KxDb3dPolylineParam::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  const Zcad::ErrorStatus es = KxDb3dPolyline::getOffsetCurves(offsetDist, offsetCurves);
  // Converted only on success; after an error the array is returned just as the base class left
  // it.
  if (es == Zcad::eOk) replaceCurves(offsetCurves);
  return es;
}

Zcad::ErrorStatus KxDb3dPolylineParam::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                                     ZcDbVoidPtrArray& offsetCurves) const {
  // Calls ZcDbCurve directly, passing over KxDb3dPolyline, unlike the offset method above.
  const Zcad::ErrorStatus es = ZcDbCurve::getOffsetCurvesGivenPlaneNormal(normal, offsetDist, offsetCurves);
  if (es == Zcad::eOk) replaceCurves(offsetCurves);
  return es;
}

Zcad::ErrorStatus KxDb3dPolylineParam::getSplitCurves(const ZcGeDoubleArray& params,
                                                      ZcDbVoidPtrArray& curveSegments) const {
  const Zcad::ErrorStatus es = KxDb3dPolyline::getSplitCurves(params, curveSegments);
  // Each piece gets this polyline's rule, so a split line keeps its symbol on both sides of the
  // cut.
  if (es == Zcad::eOk) replaceCurves(curveSegments);
  return es;
}

Zcad::ErrorStatus KxDb3dPolylineParam::getSplitCurves(const ZcGePoint3dArray& points,
                                                      ZcDbVoidPtrArray& curveSegments) const {
  const Zcad::ErrorStatus es = KxDb3dPolyline::getSplitCurves(points, curveSegments);
  if (es == Zcad::eOk) replaceCurves(curveSegments);
  return es;
}

Zcad::ErrorStatus KxDb3dPolylineParam::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  const Zcad::ErrorStatus es = KxDb3dPolyline::getOrthoProjectedCurve(plane, projCrv);
  KxDb3dPolylineParam* fresh = nullptr;
  // A result that already is of this class is kept, and one that cannot be converted is returned
  // as it came.
  if (es == Zcad::eOk && projCrv != nullptr && KxDb3dPolylineParam::cast(projCrv) == nullptr &&
      convertEntity(projCrv, fresh) != 0) {
    // The projected curve is the caller's to own, so the replaced object is freed here and the
    // pointer moved to the new one.
    delete projCrv;
    projCrv = fresh;
  }
  return es;
}

Zcad::ErrorStatus KxDb3dPolylineParam::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                         ZcDbCurve*& projCrv) const {
  const Zcad::ErrorStatus es = KxDb3dPolyline::getProjectedCurve(plane, projDir, projCrv);
  KxDb3dPolylineParam* fresh = nullptr;
  if (es == Zcad::eOk && projCrv != nullptr && KxDb3dPolylineParam::cast(projCrv) == nullptr &&
      convertEntity(projCrv, fresh) != 0) {
    // Same exchange as in getOrthoProjectedCurve: convert first, then delete the old curve and
    // hand over the new one.
    delete projCrv;
    projCrv = fresh;
  }
  return es;
}
