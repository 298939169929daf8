// KxDbPolyline: data model, registration, filing, initialisation from host
// curves, cloning and the lookups by id, centre and point.
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"
#include "KxRsPolyEntityAccess.h"

#include <primitives/KxDbFiling.h>
#include <primitives/KxObClassText.h>

#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline2d.h>
#include <dbent/Spline.h>
#include <ge/Point2d.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kxp::dpl;

const std::uint32_t KxDbPolyline::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDbPolyline, L"KxDbCurve", 33, 4, 3071, L"KXDBPOLYLINE",
                        kxobClassAppText(L"Class for KxDbPolyline", KxObAppTextSeparator::kSixTabsBlank))

KxDbPolyline::KxDbPolyline() : m_segments(0, 8) {}

// The records are copied one by one through copyRecord, since the array holds owning pointers.
// Sharing them would make both destructors delete the same records.
KxDbPolyline::KxDbPolyline(const KxDbPolyline& other) : KxDbCurve(), m_segments(0, 8) {
  m_showDirection = other.m_showDirection;
  for (int i = 0; i < other.m_segments.length(); ++i) m_segments.append(copyRecord(other.m_segments[i]));
}

KxDbPolyline::~KxDbPolyline() { clearSegments(); }

// The polyline owns its records, so they are deleted before the array is emptied. Pointers
// obtained earlier from byId or getSegmentById are dead after this call.
void KxDbPolyline::clearSegments() {
  for (int i = 0; i < m_segments.length(); ++i) delete m_segments[i];
  m_segments.setLogicalLength(0);
}

// The type tag decides which copy constructor runs, and a tag that is neither tangent nor curve is
// treated as a spline. The copy already names this polyline as owner, but the caller holds it
// until it is appended or deleted.
KxRsPolyEntity* KxDbPolyline::copyRecord(const KxRsPolyEntity* source) const {
  KxRsPolyEntity* copy = nullptr;
  switch (source->type()) {
    case KxRsPolyEntity::kTangent:
      copy = new KxRsPolyEntityTangent(*static_cast<const KxRsPolyEntityTangent*>(source));
      break;
    case KxRsPolyEntity::kCurve:
      copy = new KxRsPolyEntityCurve(*static_cast<const KxRsPolyEntityCurve*>(source));
      break;
    default: copy = new KxRsPolyEntitySpline(*static_cast<const KxRsPolyEntitySpline*>(source)); break;
  }
  copy->setOwnerDbObject(const_cast<KxDbPolyline*>(this));
  return copy;
}

ZcRxObject* KxDbPolyline::clone() const {
  assertReadEnabled();
  return new KxDbPolyline(*this);
}

int KxDbPolyline::numSegments() const {
  assertReadEnabled();
  return m_segments.length();
}

// --- ids and links ---

int KxDbPolyline::newId() const { return m_segments.isEmpty() ? 1 : m_segments.last()->id() + 1; }

// Returns the first record with the id, or null. A link of 0 means no neighbour; since newId
// counts from 1, looking up such a link normally finds nothing.
KxRsPolyEntity* KxDbPolyline::byId(int id) const {
  for (int i = 0; i < m_segments.length(); ++i)
    if (static_cast<int>(m_segments[i]->m_id) == id) return m_segments[i];
  return nullptr;
}

void KxDbPolyline::setLinks(KxRsPolyEntity* seg, int id, int before, int after) { seg->setLinks(id, before, after); }
// Changes one side of a joint. The caller must also set the matching link on the neighbour,
// because neither setter touches the other record.
void KxDbPolyline::setBefore(KxRsPolyEntity* seg, int before) {
  seg->assertWriteEnabled();
  seg->m_entityBefore = static_cast<std::uint32_t>(before);
}
void KxDbPolyline::setAfter(KxRsPolyEntity* seg, int after) {
  seg->assertWriteEnabled();
  seg->m_entityAfter = static_cast<std::uint32_t>(after);
}

// Takes ownership of the record and puts it last. That position matters: newId adds 1 to the id of
// the last record. With ids 1, 2, 3, deleting 2 makes the next id 4, while deleting 3 makes it 3
// again.
void KxDbPolyline::append(KxRsPolyEntity* seg) {
  seg->setOwnerDbObject(this);
  m_segments.append(seg);
}

// Joins seg to the first record that ends at start, within the default geometric tolerance, and
// writes both sides of the joint. The id of seg must be set before the call, because it is stored
// in the neighbour. With no match, the links stay as they were.
void KxDbPolyline::linkPredecessor(KxRsPolyEntity* seg, const ZcGePoint3d& start) {
  for (int i = 0; i < m_segments.length(); ++i) {
    KxRsPolyEntity* other = m_segments[i];
    if (other != seg && other->endPoint().isEqualTo(start)) {
      setBefore(seg, other->id());
      setAfter(other, seg->id());
      return;
    }
  }
}

// Mirror of linkPredecessor: the first record starting at the end point becomes the successor, and
// it receives the id of seg as its predecessor.
void KxDbPolyline::linkSuccessor(KxRsPolyEntity* seg, const ZcGePoint3d& end) {
  for (int i = 0; i < m_segments.length(); ++i) {
    KxRsPolyEntity* other = m_segments[i];
    if (other != seg && other->startPoint().isEqualTo(end)) {
      setAfter(seg, other->id());
      setBefore(other, seg->id());
      return;
    }
  }
}

int KxDbPolyline::getSegmentById(KxRsPolyEntity*& segment, int id) const {
  assertReadEnabled();
  segment = byId(id);
  return segment != nullptr ? 1 : 0;
}

// Compares centres of curve records and stops at the first match, so of several concentric curves
// the one earliest in the array is returned. With no match, curve is null and the answer is 0.
int KxDbPolyline::getSegmentByCenter(KxRsPolyEntityCurve*& curve, const ZcGePoint3d& point) const {
  assertReadEnabled();
  curve = nullptr;
  for (int i = 0; i < m_segments.length(); ++i) {
    if (m_segments[i]->type() != KxRsPolyEntity::kCurve) continue;
    auto* c = static_cast<KxRsPolyEntityCurve*>(m_segments[i]);
    if (c->center().isEqualTo(point)) {
      curve = c;
      return 1;
    }
  }
  return 0;
}

// Finds a neighbour by coordinates and does not consult the stored links. With before set, it
// looks for a record ending where the segment starts; otherwise for one starting where it ends.
// The answer is an id, or -1, unlike the links, where 0 means none.
int KxDbPolyline::checkEntityBefore(const KxRsPolyEntity* segment, bool before) const {
  assertReadEnabled();
  if (segment == nullptr) return -1;
  const ZcGePoint3d p = before ? segment->startPoint() : segment->endPoint();
  for (int i = 0; i < m_segments.length(); ++i) {
    const ZcGePoint3d q = before ? m_segments[i]->endPoint() : m_segments[i]->startPoint();
    if (q.isEqualTo(p)) return m_segments[i]->id();
  }
  return -1;
}

namespace {

bool onSegment(const KxRsPolyEntity* seg, const ZcGePoint3d& point) {
  const double t = tol();
  switch (seg->type()) {
    case KxRsPolyEntity::kTangent: {
      auto* tan = static_cast<const KxRsPolyEntityTangent*>(seg);
      ZcGePoint3d a = tan->passThroughPoint1(), b = tan->passThroughPoint3();
      // A line given by length has no pair of pass-through points to test against, so its solved
      // start and end are taken instead.
      if (tan->lineConstraint() == KxRsPolyEntityTangent::kLineByLength) {
        a = tan->startPoint();
        b = tan->endPoint();
      }
      // Two coinciding points give no direction to project on, so the line is then tested as a
      // single point.
      if (planDist(a, b) <= 0.0) return planDist(a, point) < t;
      return planDist(foot(point, a, b - a), point) < t;
    }
    case KxRsPolyEntity::kCurve: {
      auto* c = static_cast<const KxRsPolyEntityCurve*>(seg);
      // Circle kinds are tested against the whole circle, even when a joint has trimmed them to an
      // arc. With radius 10, a point counts when its plan distance from the centre differs from 10
      // by less than the tolerance.
      if (KxRsPolyEntityAccess::isCircleKind(c)) return std::fabs(c->radius() - planDist(c->center(), point)) < t;
      ZcGePoint3d a = c->passThroughPoint1(), m = c->passThroughPoint2(), e = c->passThroughPoint3();
      // For a curve given by radius and length the solved points describe the arc, so they replace
      // the pass-through points.
      if (c->curveConstraint() == KxRsPolyEntityCurve::kCurveRadiusLength) {
        a = c->startPoint();
        m = c->midPoint();
        e = c->endPoint();
      }
      return onArc(a, m, e, point);
    }
    case KxRsPolyEntity::kSpline: {
      // The host spline is a temporary built for this test and freed by the unique_ptr. If it
      // cannot be built, or gives no closest point, the point counts as not on the segment.
      std::unique_ptr<ZcDbSpline> sp(KxRsPolyEntityAccess::makeHostSpline(static_cast<const KxRsPolyEntitySpline*>(seg)));
      if (!sp) return false;
      ZcGePoint3d closest;
      // The false argument keeps the search on the spline itself, without extending it past its
      // ends.
      if (sp->getClosestPointTo(point, closest, false) != Zcad::eOk) return false;
      return closest.distanceTo(point) < t;
    }
  }
  return false;
}

}  // namespace

// Collects the ids in array order after emptying the caller's array. A point at a joint can lie on
// both neighbours, so more than one id may come back. The answer is 1 when something was found.
int KxDbPolyline::idOfSegments(ZcArray<int>& ids, const ZcGePoint3d& point) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  for (int i = 0; i < m_segments.length(); ++i)
    if (onSegment(m_segments[i], point)) ids.append(m_segments[i]->id());
  return ids.isEmpty() ? 0 : 1;
}

// An index holds until the next deletion, which moves later records down by one, whereas the id of
// a record stays. deleteSegment therefore looks up the index immediately before removing.
int KxDbPolyline::indexInArrayById(int id) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i)
    if (m_segments[i]->id() == id) return i;
  return -1;
}

int KxDbPolyline::idByIndexInArray(int index) const {
  assertReadEnabled();
  if (index < 0 || index >= m_segments.length()) return -1;
  return m_segments[index]->id();
}

// Tells whether the record was built onto the end of another one. deleteSegment uses this to see
// which side a neighbour depends on. A spline counts as added at the end, and null answers 0.
int KxDbPolyline::addToEnd(const KxRsPolyEntity* segment) const {
  if (segment == nullptr) return 0;
  switch (segment->type()) {
    case KxRsPolyEntity::kTangent: return KxRsPolyEntityAccess::addToEnd(static_cast<const KxRsPolyEntityTangent*>(segment));
    case KxRsPolyEntity::kCurve: return KxRsPolyEntityAccess::addToEnd(static_cast<const KxRsPolyEntityCurve*>(segment));
    case KxRsPolyEntity::kSpline: return 1;
  }
  return 0;
}

// Splines carry no such flag here and answer 0, as does null.
int KxDbPolyline::isModified(const KxRsPolyEntity* segment) const {
  if (segment == nullptr) return 0;
  switch (segment->type()) {
    case KxRsPolyEntity::kTangent: return static_cast<const KxRsPolyEntityTangent*>(segment)->isModified();
    case KxRsPolyEntity::kCurve: return static_cast<const KxRsPolyEntityCurve*>(segment)->isModified();
    default: return 0;
  }
}

// Undoes the trimming of one end after the neighbour there is gone. Tangents and three-point
// curves get their pass-through point back at that end, and their modified flag is cleared.
// Splines are left alone.
void KxDbPolyline::reLoadData(KxRsPolyEntity* segment, bool atEnd) {
  assertWriteEnabled();
  if (segment == nullptr) return;
  if (segment->type() == KxRsPolyEntity::kTangent) {
    auto* t = static_cast<KxRsPolyEntityTangent*>(segment);
    KxRsPolyEntityAccess::setIsModified(t, 0);
    if (atEnd) t->setEndPoint(t->passThroughPoint3());
    else t->setStartPoint(t->passThroughPoint1());
  } else if (segment->type() == KxRsPolyEntity::kCurve) {
    auto* c = static_cast<KxRsPolyEntityCurve*>(segment);
    if (KxRsPolyEntityAccess::isCircleKind(c)) {
      // A circle has no end point of its own to go back to. Its flag is cleared only when the
      // neighbour at the other end is missing too, since that joint may still trim it: atEnd
      // therefore asks for entityBefore.
      if (byId(atEnd ? c->entityBefore() : c->entityAfter()) == nullptr) KxRsPolyEntityAccess::setIsModified(c, 0);
    } else {
      KxRsPolyEntityAccess::setIsModified(c, 0);
      if (atEnd) c->setEndPoint(c->passThroughPoint3());
      else c->setStartPoint(c->passThroughPoint1());
    }
  }
}

// Deep copies in array order, with ids and links, appended to the caller's array. The caller owns
// them; EditGuard either deletes them or hands them back through restoreSnapshot.
void KxDbPolyline::saveOldPoly(ZcArray<KxRsPolyEntity*>& copies) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i) copies.append(copyRecord(m_segments[i]));
}

// --- initialisation from host curves ---

void KxDbPolyline::setPolyline(ZcDbPolyline* source) {
  assertWriteEnabled();
  if (source == nullptr) return;
  const int n = static_cast<int>(source->numVerts());
  const double t = tol();
  // Ids count from 1 on an empty polyline. Beside records already present,
  // counting from 1 again would give two records one id, so that links and
  // lookups by id reach the wrong record: the new ids follow the last one.
  const int base = m_segments.isEmpty() ? 0 : newId() - 1;
  int k = 1;
  // Walks the vertices backwards, so the first new record starts at the last vertex. With four
  // vertices, c runs 3, 2, 1 and the records run from vertex 3 to 2, 2 to 1 and 1 to 0. On an
  // empty polyline their ids are 1, 2, 3.
  for (int c = n - 1; c >= 1; --c, ++k) {
    ZcGePoint2d p2, q2;
    source->getPointAt(c, p2);
    source->getPointAt(c - 1, q2);
    const ZcGePoint3d P(p2.x, p2.y, 0.0), Q(q2.x, q2.y, 0.0);
    const ZcDbPolyline::SegType st = source->segType(c - 1);
    // The outer ends of the new chain get link 0. Between them, neighbours are named by ids that
    // may not exist yet, which works because the numbering is known in advance from base and k.
    const int before = k == 1 ? 0 : base + k - 1;
    const int after = c == 1 ? 0 : base + k + 1;
    if (st == ZcDbPolyline::kLine) {
      auto* tan = new KxRsPolyEntityTangent(this);
      TangentBlock b;
      b.p1 = P;
      b.p2 = Q;
      KxRsPolyEntityAccess::setDefinition(tan, b);
      KxRsPolyEntityAccess::setCurrent(tan, b);
      setLinks(tan, base + k, before, after);
      append(tan);
    } else if (st == ZcDbPolyline::kArc) {
      ZcGePoint3d M;
      // Segment c - 1 covers the parameters c - 1 to c, so c - 0.5 is its middle. For c = 3 that
      // is 2.5.
      source->getPointAtParam(c - 0.5, M);
      double bulge = 0.0;
      source->getBulgeAt(c - 1, bulge);
      auto* cur = new KxRsPolyEntityCurve(this);
      CurveBlock b;
      b.start = P;
      b.middle = M;
      b.end = Q;
      KxRsPolyEntityAccess::setDefinition(cur, b);
      KxRsPolyEntityAccess::setCurrent(cur, b);
      // A bulge is the tangent of a quarter of the arc angle, so 1 is a half circle. An arc of 270
      // degrees has a bulge of about 2.41 and counts as greater.
      cur->setIsGreatePI(std::fabs(bulge) - 1.0 > t ? 1 : 0);
      cur->setIsClockWise(bulge <= t ? 1 : 0);
      setLinks(cur, base + k, before, after);
      append(cur);
    }
  }
}

void KxDbPolyline::setPolyline(ZcDb2dPolyline* source) {
  assertWriteEnabled();
  if (source == nullptr) return;
  ZcDbPolyline temp;
  ZcDbEntity* entity = source;
  // The conversion runs without transferring the object id, so the source keeps its place in the
  // database. A polyline that the host cannot convert adds nothing.
  if (temp.convertFrom(entity, false) != Zcad::eOk) return;
  setPolyline(&temp);
}

void KxDbPolyline::setPolyline(ZcDbSpline* source) {
  assertWriteEnabled();
  if (source == nullptr) return;
  ZcGePoint3dArray points;
  int degree = 0;
  double fitTol = 0.0;
  bool tangentsExist = false;
  ZcGeVector3d startTan, endTan;
  // The record is built from fit points, so a spline without fit data is left out and the polyline
  // stays unchanged.
  if (source->getFitData(points, degree, fitTol, tangentsExist, startTan, endTan) != Zcad::eOk) return;
  auto* sp = new KxRsPolyEntitySpline(this);
  sp->setConstraint(KxRsPolyEntity::kFloating);
  // Id 1 on an empty polyline; beside other records id 1 could be taken
  // twice and lookups by id would reach the wrong record.
  setLinks(sp, newId(), 0, 0);
  KxRsPolyEntityAccess::setOrder(sp, degree);
  sp->setPointsOfSpline(points);
  if (tangentsExist) {
    sp->setVecDirAtStart(startTan);
    sp->setVecDirAtEnd(endTan);
  }
  append(sp);
}

// --- filing ---

namespace {

// The order of fields here is the file format. inTangentBlock must read the same fields in the
// same order, or the values after the first difference land in the wrong members.
void outTangentBlock(ZcDbDwgFiler* f, const TangentBlock& b) {
  f->writePoint3d(b.p1);
  f->writePoint3d(b.p2);
  f->writePoint3d(b.p3);
  f->writePoint3d(b.p4);
  f->writeVector3d(b.v);
}

void inTangentBlock(ZcDbDwgFiler* f, TangentBlock& b) {
  f->readPoint3d(&b.p1);
  f->readPoint3d(&b.p2);
  f->readPoint3d(&b.p3);
  f->readPoint3d(&b.p4);
  f->readVector3d(&b.v);
}

// Paired field by field with inCurveBlock: five points, the direction, then bulge, arc length and
// radius. A change in one needs the same change in the other.
void outCurveBlock(ZcDbDwgFiler* f, const CurveBlock& b) {
  f->writePoint3d(b.start);
  f->writePoint3d(b.middle);
  f->writePoint3d(b.end);
  f->writePoint3d(b.center);
  f->writePoint3d(b.radiusPoint);
  f->writeVector3d(b.direction);
  f->writeDouble(b.bulge);
  f->writeDouble(b.arcLength);
  f->writeDouble(b.radius);
}

void inCurveBlock(ZcDbDwgFiler* f, CurveBlock& b) {
  f->readPoint3d(&b.start);
  f->readPoint3d(&b.middle);
  f->readPoint3d(&b.end);
  f->readPoint3d(&b.center);
  f->readPoint3d(&b.radiusPoint);
  f->readVector3d(&b.direction);
  f->readDouble(&b.bulge);
  f->readDouble(&b.arcLength);
  f->readDouble(&b.radius);
}

}  // namespace

// Writes the base data, the version, the record count and the direction flag, then the records.
// They all begin with type, id, both links and constraint, followed by fields that depend on the
// type. dwgInFields has to follow this layout exactly.
Zcad::ErrorStatus KxDbPolyline::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  filer->writeInt32(m_segments.length());
  filer->writeBoolean(m_showDirection);
  for (int i = 0; i < m_segments.length(); ++i) {
    const KxRsPolyEntity* seg = m_segments[i];
    filer->writeInt32(seg->type());
    filer->writeInt32(seg->id());
    filer->writeInt32(seg->entityBefore());
    filer->writeInt32(seg->entityAfter());
    filer->writeInt32(seg->constraint());
    if (seg->type() == KxRsPolyEntity::kTangent) {
      auto* t = static_cast<const KxRsPolyEntityTangent*>(seg);
      // The current block goes before the definition, and the reader relies on this order, because
      // both blocks have the same layout and a swap would go unnoticed.
      outTangentBlock(filer, KxRsPolyEntityAccess::current(t));
      outTangentBlock(filer, KxRsPolyEntityAccess::definition(t));
      filer->writeInt32(t->lineConstraint());
      filer->writeBoolean(t->isModified());
      filer->writeBoolean(KxRsPolyEntityAccess::addToEnd(t));
    } else if (seg->type() == KxRsPolyEntity::kCurve) {
      auto* c = static_cast<const KxRsPolyEntityCurve*>(seg);
      outCurveBlock(filer, KxRsPolyEntityAccess::current(c));
      outCurveBlock(filer, KxRsPolyEntityAccess::definition(c));
      filer->writeInt32(c->curveConstraint());
      filer->writeBoolean(c->isModified());
      filer->writeBoolean(c->isClockWise());
      filer->writeBoolean(c->isGreatPI());
      filer->writeBoolean(KxRsPolyEntityAccess::addToEnd(c));
    } else {
      auto* s = static_cast<const KxRsPolyEntitySpline*>(seg);
      filer->writeInt32(s->order());
      filer->writeVector3d(s->vecDirAtStart());
      filer->writeVector3d(s->vecDirAtEnd());
      filer->writeBoolean(s->isBlockedStartVecDir());
      filer->writeBoolean(s->isBlockedEndVecDir());
      filer->writeDouble(s->angleAtStart());
      filer->writeDouble(s->angleAtEnd());
      const ZcGePoint3dArray pts = s->pointsOfSpline();
      // The number of fit points goes first, so that the reader knows where this record ends and
      // the next begins.
      filer->writeInt32(pts.length());
      for (int j = 0; j < pts.length(); ++j) filer->writePoint3d(pts[j]);
    }
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbPolyline::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The old records are dropped after the base data and the version have been accepted. A refusal
  // before this point leaves them in place.
  clearSegments();
  std::int32_t n = 0;
  // The flag starts from its present value, as the reader needs a variable to fill.
  int show = m_showDirection;
  filer->readInt32(&n);
  filer->readBoolean(&show);
  m_showDirection = show;
  for (std::int32_t i = 0; i < n; ++i) {
    // A damaged count would run the loop far past the end of the record:
    // reading ends with the first failed read.
    if (filer->filerStatus() != Zcad::eOk) break;
    std::int32_t type = -1, id = 0, before = 0, after = 0, constraint = 0;
    filer->readInt32(&type);
    if (filer->filerStatus() != Zcad::eOk) break;
    if (type < 0 || type > 2) continue;  // unknown kind: no record, nothing more read for it
    filer->readInt32(&id);
    filer->readInt32(&before);
    filer->readInt32(&after);
    filer->readInt32(&constraint);
    KxRsPolyEntity* seg = nullptr;
    if (type == KxRsPolyEntity::kTangent) {
      auto* t = new KxRsPolyEntityTangent(this);
      seg = t;
      TangentBlock cur, def;
      inTangentBlock(filer, cur);
      inTangentBlock(filer, def);
      std::int32_t kind = 0;
      int modified = 0, atEnd = 0;
      filer->readInt32(&kind);
      filer->readBoolean(&modified);
      filer->readBoolean(&atEnd);
      KxRsPolyEntityAccess::setCurrent(t, cur);
      KxRsPolyEntityAccess::setDefinition(t, def);
      KxRsPolyEntityAccess::setLineConstraint(t, static_cast<KxRsPolyEntityTangent::LineConstraintType>(kind));
      KxRsPolyEntityAccess::setIsModified(t, modified);
      KxRsPolyEntityAccess::setAddToEnd(t, atEnd);
    } else if (type == KxRsPolyEntity::kCurve) {
      auto* c = new KxRsPolyEntityCurve(this);
      seg = c;
      CurveBlock cur, def;
      inCurveBlock(filer, cur);
      inCurveBlock(filer, def);
      std::int32_t kind = 0;
      int modified = 0, cw = 0, great = 0, atEnd = 0;
      filer->readInt32(&kind);
      filer->readBoolean(&modified);
      filer->readBoolean(&cw);
      filer->readBoolean(&great);
      filer->readBoolean(&atEnd);
      KxRsPolyEntityAccess::setCurrent(c, cur);
      KxRsPolyEntityAccess::setDefinition(c, def);
      KxRsPolyEntityAccess::setCurveConstraint(c, static_cast<KxRsPolyEntityCurve::CurveConstraitType>(kind));
      KxRsPolyEntityAccess::setIsModified(c, modified);
      c->setIsClockWise(cw);
      c->setIsGreatePI(great);
      KxRsPolyEntityAccess::setAddToEnd(c, atEnd);
    } else {
      auto* s = new KxRsPolyEntitySpline(this);
      seg = s;
      std::int32_t order = 0, m = 0;
      ZcGeVector3d vs, ve;
      int bs = 0, be = 0;
      double as = 0.0, ae = 0.0;
      filer->readInt32(&order);
      filer->readVector3d(&vs);
      filer->readVector3d(&ve);
      filer->readBoolean(&bs);
      filer->readBoolean(&be);
      filer->readDouble(&as);
      filer->readDouble(&ae);
      filer->readInt32(&m);
      KxRsPolyEntityAccess::setOrder(s, order);
      s->setVecDirAtStart(vs);
      s->setVecDirAtEnd(ve);
      s->setIsBlockedStartVecDir(bs);
      s->setIsBlockedEndVecDir(be);
      s->setAngleAtStart(as);
      s->setAngleAtEnd(ae);
      // A damaged point count would run far past the end of the record: the
      // fit points end with the first failed read.
      for (std::int32_t j = 0; j < m && filer->filerStatus() == Zcad::eOk; ++j) {
        ZcGePoint3d p;
        filer->readPoint3d(&p);
        if (filer->filerStatus() == Zcad::eOk) KxRsPolyEntityAccess::appendPoint(s, p);
      }
    }
    // Links are stored as read and not checked against the other records, since a successor's
    // record may still lie further on in the file.
    seg->setLinks(id, before, after);
    seg->setConstraint(static_cast<KxRsPolyEntity::Constraint>(constraint));
    m_segments.append(seg);
  }
  // A failed read reaches the caller through this status, while the records read up to then stay
  // in the polyline.
  return filer->filerStatus();
}
