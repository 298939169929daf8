// The legacy 2D rule-driven polyline: its fields, filing, listing, drawing
// and explode.
#include "KxDbPolylineParam.h"

#include "CTpDataFiling.h"
#include "CTpDataRule.h"
#include "KxTcClassText.h"
#include "KxTcModuleState.h"
#include "KxTcObDataCache.h"
#include "KxTcRuleDrawing.h"

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <ed/CommandLine.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Stores and draws a 2D polyline whose look comes from a rule held in the application's rule
// cache. The object keeps only the rule's id, a view number, a width and a justification; the rule
// itself is looked up afresh whenever it is filed, listed or drawn. The width and justification
// are written only when the rule's view asks for an offset, so what a record holds depends on the
// cache at that moment. Drawing and exploding share one routine that returns 1 on success; on
// other results both fall back to plain polyline behaviour.
ZCRX_DXF_DEFINE_MEMBERS(KxDbPolylineParam, L"AcDbPolyline", 33, 4, 3071, L"KXDBPOLYLINEPARAM",
                        kxtcClassAppText(L"Object of KxDbPolylineParam", KxTcClassGroup::kObject))

const std::uint16_t KxDbPolylineParam::kCurrentVersionNumber = 5;

namespace {

// Gives null alike for a missing cache, a null id and an id the cache does not know, so callers
// need one test for a polyline without a usable rule.
CTpDataRule* legacyCachedRule(const ZcDbObjectId& ruleId, const ZcDbDatabase* db) {
  KxTcObDataCache* cache = kxtc::ruleCache();
  CTpDataRule* rule = nullptr;
  if (cache == nullptr || ruleId.isNull() || cache->GetDataRule(rule, ruleId, db) == 0) return nullptr;
  return rule;
}

}  // namespace

// A new polyline starts with the line view currently set in the cache, narrowed to one byte.
KxDbPolylineParam::KxDbPolylineParam() {
  if (KxTcObDataCache* cache = kxtc::ruleCache()) m_graphView = static_cast<std::uint8_t>(cache->getLineView());
}

KxDbPolylineParam::~KxDbPolylineParam() = default;

// A negative or NaN width fails the comparison and is dropped without notice; the old width stays.
void KxDbPolylineParam::setUserWidth(double width) {
  if (width >= 0.0) m_userWidth = width;
}

Zcad::ErrorStatus KxDbPolylineParam::setJustification(Justify justification) {
  if (static_cast<int>(justification) > 3) return Zcad::eInvalidInput;
  m_justification = static_cast<std::uint8_t>(justification);
  return Zcad::eOk;
}

// The base class makes the copy, and the fields of this class are then carried over by hand, so a
// new field must be added here too. The caller owns the result.
ZcRxObject* KxDbPolylineParam::clone() const {
  ZcRxObject* copy = ZcDbPolyline::clone();
  if (auto* fresh = KxDbPolylineParam::cast(copy)) {
    fresh->m_ruleId = m_ruleId;
    fresh->m_graphView = m_graphView;
    // The DWG and DXF readers store these two values without a range check, so an out-of-range one
    // is not passed on and the copy keeps its own.
    if (m_justification <= 3) fresh->m_justification = m_justification;
    if (m_userWidth >= 0.0) fresh->m_userWidth = m_userWidth;
  }
  return copy;
}

// --- filing ---

// Whether the cache knows the rule and the rule's view under the graph
// view number asks for a width.
bool KxDbPolylineParam::viewAsksWidth() const {
  const CTpDataRule* rule = legacyCachedRule(m_ruleId, database());
  const CTpDataRuleView* view = rule != nullptr ? rule->GetView(m_graphView) : nullptr;
  return view != nullptr && view->GetOffsetRequest() != 0;
}

Zcad::ErrorStatus KxDbPolylineParam::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt16(kCurrentVersionNumber);
  filer->writeHardPointerId(m_ruleId);
  filer->writeUInt8(m_graphView);
  // Bit 0 tells the reader whether a width and justification follow, so a record can be read back
  // without the rule being in the cache.
  const std::int32_t flags = viewAsksWidth() ? 1 : 0;
  filer->writeInt32(flags);
  if ((flags & 1) != 0) {
    filer->writeDouble(m_userWidth);
    filer->writeInt8(static_cast<std::int8_t>(m_justification));
  }
  return filer->filerStatus();
}

// Read field by field into the object: a read that fails keeps what was
// read before the failure.
Zcad::ErrorStatus KxDbPolylineParam::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersionUInt16(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 carries none of the fields below, so they keep their present values.
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId rule;
  filer->readHardPointerId(&rule);
  m_ruleId = rule;
  filer->readUInt8(&m_graphView);
  // Records of versions 1 to 3 end after the view number. Reading flags from them would consume
  // data that is not theirs.
  if (version >= 4) {
    std::int32_t flags = 0;
    filer->readInt32(&flags);
    if ((flags & 1) != 0) {
      filer->readDouble(&m_userWidth);
      std::int8_t justification = 0;
      filer->readInt8(&justification);
      // The signed byte is reinterpreted, not checked: a filed -1 becomes 255, which clone() then
      // declines to copy.
      m_justification = static_cast<std::uint8_t>(justification);
    }
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbPolylineParam::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dxfOutFields(filer); es != Zcad::eOk) return es;
  kxob::dxfOutVersion(filer, L"KxDbPolylineParam", static_cast<std::int16_t>(kCurrentVersionNumber));
  const CTpDataRule* rule = legacyCachedRule(m_ruleId, database());
  if (rule == nullptr) return filer->filerStatus();
  // The reader takes these groups strictly in this order: 330, 2, 170, then the optional 140 and
  // 280.
  filer->writeObjectId(static_cast<ZcDb::DxfCode>(330), m_ruleId);
  filer->writeString(static_cast<ZcDb::DxfCode>(2), rule->GetName());
  filer->writeInt16(static_cast<ZcDb::DxfCode>(170), static_cast<std::int16_t>(m_graphView));
  const CTpDataRuleView* view = rule->GetView(m_graphView);
  if (view != nullptr && view->GetOffsetRequest() != 0) {
    filer->writeDouble(static_cast<ZcDb::DxfCode>(140), m_userWidth);
    filer->writeInt8(static_cast<ZcDb::DxfCode>(280), static_cast<std::int8_t>(m_justification));
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbPolylineParam::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dxfInFields(filer); es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"KxDbPolylineParam")) return filer->filerStatus();
  std::int16_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dxfInVersion(filer, static_cast<std::int16_t>(kCurrentVersionNumber),
                                                      version, {.missing = kxob::DxfMissingVersion::kVersionNumber});
      es != Zcad::eOk)
    return es;
  resbuf item{};
  if (version >= 4) {
    // Remembers whether an item was really read, since only then may it be pushed back further
    // down.
    const bool read = filer->readItem(&item) == Zcad::eOk;
    if (read && item.restype == 330) {
      ZcDbObjectId rule;
      zcdbGetObjectId(rule, item.resval.rlname);
      m_ruleId = rule;
      filer->readItem(&item);  // the rule's name: not used
      if (kxtc::dxfExpect(filer, 170, item) != Zcad::eOk) return filer->filerStatus();
      m_graphView = static_cast<std::uint8_t>(item.resval.rint);
      // Group 140 is optional, so its absence must mean zero and not a width left from before. The
      // justification has no such reset and keeps its value when 280 is absent.
      m_userWidth = 0.0;
      // An item that is not the one hoped for goes back to the filer for the next test. With 170
      // followed directly by 280, the 280 is read here, pushed back, and read again as the
      // justification.
      if (filer->readItem(&item) == Zcad::eOk) {
        if (item.restype == 140)
          m_userWidth = item.resval.rreal;
        else
          filer->pushBackItem();
      }
      if (filer->readItem(&item) == Zcad::eOk) {
        if (item.restype == 280)
          m_justification = static_cast<std::uint8_t>(item.resval.rint);
        else
          filer->pushBackItem();
      }
    } else {
      // The writer files no 330 for a rule the cache does not know:
      // requiring it here would make every such record (a polyline saved
      // without its rule) unreadable. It is read as a polyline without a
      // rule.
      if (read) filer->pushBackItem();
      // The item pushed back is then handled by the vertex loop, so a record that goes straight
      // from its version to a group 10 still gains that vertex.
      m_ruleId = ZcDbObjectId::kNull;
    }
  }
  // Vertices given after the rule's groups are appended to the polyline.
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    if (filer->readItem(&item) != Zcad::eOk) break;
    if (item.restype == 10) {
      // Inserting at the current count appends. A following group 42 then sets the bulge of this
      // newest vertex.
      addVertexAt(numVerts(), ZcGePoint2d(item.resval.rpoint[0], item.resval.rpoint[1]));
    } else if (item.restype == 42) {
      // Before any vertex there is no last vertex: the polyline refuses
      // the index.
      setBulgeAt(numVerts() - 1, item.resval.rreal);
    } else {
      filer->pushBackItem();
      return filer->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d", item.restype);
    }
  }
  // Running out of input while looking for more vertices is the normal end of a record, so that
  // status is not reported as a failure.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  return filer->filerStatus();
}

// --- drawing ---

void KxDbPolylineParam::GetData(ZcGePoint3dArray& points, ZcGeDoubleArray& bulges) const {
  assertReadEnabled();
  points.setLogicalLength(0);
  bulges.setLogicalLength(0);
  const unsigned int n = numVerts();
  for (unsigned int i = 0; i < n; ++i) {
    ZcGePoint2d p;
    getPointAt(i, p);
    double bulge = 0.0;
    getBulgeAt(i, bulge);
    points.append(ZcGePoint3d(p.x, p.y, elevation()));
    bulges.append(bulge);
  }
  // Without vertices there is no first point to repeat and no last bulge to remove; both arrays
  // stay empty.
  if (n == 0) return;
  if (isClosed()) {
    points.append(points[0]);
  } else {
    bulges.removeLast();
  }
}

Zcad::ErrorStatus KxDbPolylineParam::GetData(ZcGeCompositeCurve3d& chain) const {
  assertReadEnabled();
  const unsigned int n = numVerts();
  if (n < 2) return Zcad::eInvalidInput;
  std::vector<std::unique_ptr<ZcGeCurve3d>> made;
  // A closed polyline has one more segment, from the last vertex back to the first.
  const unsigned int segments = isClosed() ? n : n - 1;
  for (unsigned int i = 0; i < segments; ++i) {
    const SegType kind = segType(i);
    // Coincident vertices are taken as a line of no length. Segments of other kinds, or ones that
    // cannot be fetched, are left out of the chain.
    if (kind == kLine || kind == kCoincident) {
      auto line = std::make_unique<ZcGeLineSeg3d>();
      if (getLineSegAt(i, *line) == Zcad::eOk) made.push_back(std::move(line));
    } else if (kind == kArc) {
      auto arc = std::make_unique<ZcGeCircArc3d>();
      if (getArcSegAt(i, *arc) == Zcad::eOk) made.push_back(std::move(arc));
    }
  }
  // The list only borrows the pointers; the curves belong to the vector above and are destroyed
  // when this method returns.
  ZcGeVoidPointerArray list;
  for (auto& curve : made) list.append(curve.get());
  chain.setCurveList(list);
  return Zcad::eOk;
}

int KxDbPolylineParam::DrawAuto(ZcGiWorldDraw* mode) const { return drawByRule(mode, database()); }

// The rule-driven drawing with the rule looked up in the cache of `db`.
int KxDbPolylineParam::drawByRule(ZcGiWorldDraw* mode, ZcDbDatabase* db) const {
  // Zero means that nothing was drawn by rule, which sends the callers to the plain polyline.
  if (m_ruleId.isNull()) return 0;
  KxTcRuleDrawInput in;
  in.entity = this;
  in.db = db;
  in.ruleId = m_ruleId;
  in.graphView = m_graphView;
  in.userWidth = m_userWidth;
  in.justification = m_justification;
  // The entity's own scale times the drawing's: 0.5 in a drawing with a scale of 20 gives 10.
  // Outside a drawing the entity's scale stands alone.
  in.patternScale = linetypeScale() * (in.db != nullptr ? in.db->ltscale() : 1.0);
  // Fails for fewer than two vertices, since there is no segment to draw along.
  if (GetData(in.chain) != Zcad::eOk) return 0;
  in.legacy = true;
  in.normal = normal();
  in.elevation = elevation();
  return kxtcDrawByRule(in, mode);
}

bool KxDbPolylineParam::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // Only a result of exactly 1 suppresses the plain drawing, so a polyline whose rule cannot be
  // drawn still shows.
  if (DrawAuto(mode) == 1) return true;
  return ZcDbPolyline::worldDraw(mode);
}

void KxDbPolylineParam::list() const {
  assertReadEnabled();
  // Calls the entity's listing directly, bypassing the one of the polyline class.
  ZcDbEntity::list();
  const CTpDataRule* rule = legacyCachedRule(m_ruleId, database());
  if (rule != nullptr) {
    zcutPrintf(L"\n\tRule name:\t%s", rule->GetName().GetString());
    const CTpDataRuleView* view = rule->GetView(m_graphView);
    if (view != nullptr && view->GetOffsetRequest() != 0) {
      // A polyline outside any drawing takes the host's default precision.
      const int prec = database() != nullptr ? static_cast<int>(database()->luprec()) : 4;
      CString format;
      // The format is built in two passes: the doubled percent sign survives the first as a single
      // one, so a precision of 4 yields %.4f for the print below.
      format.Format(L"\n\tWidth: \t\t%%.%uf", static_cast<unsigned>(prec));
      zcutPrintf(format.GetString(), m_userWidth);
    }
  } else {
    zcutPrintf(L"\n\tRule name:\tunknown");
  }
  zcutPrintf(L"\n\tRule type:\t%i", static_cast<int>(m_graphView));
}

Zcad::ErrorStatus KxDbPolylineParam::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  auto* copy = static_cast<KxDbPolylineParam*>(clone());
  int drawn = 0;
  {
    // The inner block ends the life of this collector before the clone that drew through it is
    // deleted.
    KxGiWorldDraw draw(const_cast<KxDbPolylineParam*>(this));
    draw.setRegenType(kZcGiStandardDisplay);
    // The clone is in no drawing: its rule is looked up in this one's.
    drawn = copy->drawByRule(&draw, database());
    // Entities are handed over only after a successful drawing, so the fallback below does not add
    // to a partial result.
    if (drawn == 1) draw.entityArray(entitySet);
  }
  delete copy;
  // Without its rule the polyline breaks up as a plain polyline does.
  if (drawn != 1) return ZcDbPolyline::explode(entitySet);
  return Zcad::eOk;
}
