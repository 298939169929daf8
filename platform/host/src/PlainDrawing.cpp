/*
 * Turns entities that other programs may not know into blocks of plain lines, arcs, text and
 * hatches. The drawings are first taken from the source database as proxy graphics bytes. For an
 * entity of the target, the bytes are played into a recorder, a builder makes plain entities from
 * the recorded calls, and these go into an anonymous block whose reference is added beside the
 * entity. Originals are erased only after the last reference is in place, and standard entities
 * that vanished with them are then put back. The two databases are matched by handle, so the
 * target has to be a copy that keeps the source's handles.
 */
#include <host/PlainDrawing.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/CmColor.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/EntityGraphicsCapture.h>
#include <db/HostApplicationServices.h>
#include <db/ProxyObject.h>
#include <dbent/Arc.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Ray.h>
#include <dbent/Text.h>
#include <dbent/Xline.h>
#include <ge/CircArc3d.h>
#include <gi/ProxyGraphics.h>
#include <gi/RecordingDraw.h>
#include <rx/ZcRxClass.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kxp {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A proxy already carries its graphics, so its stored bytes are used. Other entities go through
// the registered capture hook; with no hook registered the result is empty.
std::vector<std::uint8_t> DrawingOf(const ZcDbEntity* e) {
  std::vector<std::uint8_t> bytes;
  if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(e)) return p->graphics();
  if (EntityGraphicsCapture capture = GetEntityGraphicsCapture()) capture(e, bytes);
  return bytes;
}

// Returns an empty array when the table cannot be opened. The table is closed before the ids are
// used, so callers may open it for write while they walk the array.
ZcDbObjectIdArray BlockIds(ZcDbDatabase& db) {
  ZcDbObject* table = nullptr;
  ZcDbObjectIdArray ids;
  if (zcdbOpenObject(table, db.blockTableId(), ZcDb::kForRead) != Zcad::eOk) return ids;
  if (const ZcDbSymbolTable* t = ZcDbSymbolTable::cast(table)) ids = t->recordIds(false);
  table->close();
  return ids;
}

ZcDbObjectIdArray EntityIdsOf(ZcDbObjectId blockId) {
  ZcDbObject* obj = nullptr;
  ZcDbObjectIdArray ids;
  if (zcdbOpenObject(obj, blockId, ZcDb::kForRead) != Zcad::eOk) return ids;
  if (const ZcDbBlockTableRecord* b = ZcDbBlockTableRecord::cast(obj)) ids = b->entityIds(false);
  obj->close();
  return ids;
}

// Colour indexes 0 and 256 are the ByBlock and ByLayer values. Whatever is neither RGB, ByBlock
// nor an index ends up as ByLayer.
ZcCmColor ColourOf(const ZcCmEntityColor& c) {
  ZcCmColor out;
  if (c.isByColor()) out.setRGB(c.red(), c.green(), c.blue());
  else if (c.isByBlock()) out.setColorIndex(0);
  else if (c.isByACI()) out.setColorIndex(static_cast<std::uint16_t>(c.colorIndex()));
  else out.setColorIndex(256);
  return out;
}

// Flat means parallel to the XY plane, not merely planar: a polygon standing upright is not flat.
// Heights are compared with the first point, so z values 5, 5 and 5.0000000001 pass the 1e-9
// tolerance. An empty list counts as flat.
bool Flat(const std::vector<ZcGePoint3d>& pts) {
  for (const ZcGePoint3d& p : pts)
    if (std::fabs(p.z - pts.front().z) > 1e-9) return false;
  return true;
}

// The x axis of the plane of a normal (the arbitrary-axis rule of DXF).
ZcGeVector3d PlaneXAxis(const ZcGeVector3d& n) {
  // Near the Z axis the cross product of Z and the normal would have almost no length, so Y is
  // used there instead. Normal (0,0,1) gives Y x Z = (1,0,0); normal (1,0,0) gives Z x X =
  // (0,1,0).
  const ZcGeVector3d ax = (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64)
                              ? ZcGeVector3d::kYAxis.crossProduct(n)
                              : ZcGeVector3d::kZAxis.crossProduct(n);
  return ax.normal();
}

// The plain entities of one played-back drawing.
class PlainBuilder {
public:
  explicit PlainBuilder(ZcDbDatabase& db) : mDb(db) {}

  std::vector<std::unique_ptr<ZcDbEntity>>& entities() { return mOut; }
  bool hasBase() const { return mHasBase; }
  const ZcGePoint3d& base() const { return mBase; }

  // Maps one recorded call to at most one entity. Calls with too few points or a degenerate shape
  // are dropped without an error, and so are kinds with no case here.
  void call(const RecordedCall& c) {
    const std::vector<ZcGePoint3d>& p = c.worldPoints;
    switch (c.kind) {
      case GiCall::Circle:
        // Written as a negated comparison so that a NaN radius is refused along with zero and
        // negative ones.
        if (p.empty() || !(c.radius > 0.0)) return;
        add(new ZcDbCircle(p[0], c.normal.isZeroLength() ? ZcGeVector3d::kZAxis : c.normal.normal(), c.radius), c,
            {p[0] - ZcGeVector3d(c.radius, c.radius, 0)});
        return;
      case GiCall::CircleThreePoints: {
        if (p.size() < 3) return;
        const ZcGeCircArc3d a(p[0], p[1], p[2]);
        if (!(a.radius() > 0.0)) return;
        add(new ZcDbCircle(a.center(), a.normal(), a.radius()), c,
            {a.center() - ZcGeVector3d(a.radius(), a.radius(), 0)});
        return;
      }
      case GiCall::Arc:
        if (p.empty()) return;
        arc(c, p[0], c.radius, c.normal, c.direction, c.sweep);
        return;
      case GiCall::ArcThreePoints: {
        if (p.size() < 3) return;
        const ZcGeCircArc3d a(p[0], p[1], p[2]);
        // Three points without a usable circle through them are drawn as a straight line from the
        // first to the last; the middle one is dropped.
        if (!(a.radius() > 0.0)) {
          chain(c, {p[0], p[2]}, false);
          return;
        }
        arc(c, a.center(), a.radius(), a.normal(), a.startPoint() - a.center(), a.endAng() - a.startAng());
        return;
      }
      case GiCall::Polyline:
      case GiCall::WorldLine: chain(c, p, false); return;
      case GiCall::Polygon:
        if (p.size() < 3) return;
        if (c.traits.fillType == kZcGiFillAlways) fillArea(c, p);
        else chain(c, p, true);
        return;
      case GiCall::Text:
      case GiCall::StyledText: {
        if (p.empty() || c.direction.isZeroLength()) return;
        auto* t = new ZcDbText();
        t->setPosition(p[0]);
        t->setTextString(c.text.c_str());
        if (c.height > 0.0) t->setHeight(c.height);
        if (c.widthFactor > 0.0) t->setWidthFactor(c.widthFactor);
        t->setOblique(c.oblique);
        ZcGeVector3d n = c.normal.isZeroLength() ? ZcGeVector3d::kZAxis : c.normal.normal();
        // The normal is set only when it is not +Z. The test on z is needed because -Z is also
        // parallel to the Z axis, and text seen from behind has to keep that normal.
        if (!n.isParallelTo(ZcGeVector3d::kZAxis) || n.z < 0) t->setNormal(n);
        const ZcGeVector3d xAxis = PlaneXAxis(n), yAxis = n.crossProduct(xAxis);
        // The rotation is measured from the x axis that PlaneXAxis gives for the normal, not from
        // world X. With normal +Z and direction (0,1,0) the dot products are 1 and 0, so the text
        // is turned by pi/2.
        t->setRotation(std::atan2(c.direction.dotProduct(yAxis), c.direction.dotProduct(xAxis)));
        add(t, c, {p[0]});
        return;
      }
      case GiCall::Xline:
      case GiCall::Ray: {
        if (p.size() < 2 || p[0].isEqualTo(p[1])) return;
        if (c.kind == GiCall::Xline) {
          auto* x = new ZcDbXline();
          x->setBasePoint(p[0]);
          x->setUnitDir((p[1] - p[0]).normal());
          add(x, c, {p[0]});
        } else {
          auto* r = new ZcDbRay();
          r->setBasePoint(p[0]);
          r->setUnitDir((p[1] - p[0]).normal());
          add(r, c, {p[0]});
        }
        return;
      }
      default: return;
    }
  }

private:
  // Takes ownership of the entity. The database defaults come first because the recorded traits
  // set after them must win. The corners serve only to lower the base point and need not be points
  // of the entity: a circle at (10,5) with radius 2 passes (8,3).
  void add(ZcDbEntity* e, const RecordedCall& c, const std::vector<ZcGePoint3d>& corners) {
    e->setDatabaseDefaults(&mDb);
    e->setLayer(c.traits.layer.isNull() ? mDb.layerZero() : c.traits.layer);
    e->setColor(ColourOf(c.traits.color));
    e->setLineWeight(c.traits.lineWeight);
    // The line type it is drawn with (dash-dot outlines, dashed axes); the
    // drawing names one only when its line types are known.
    if (!c.traits.linetype.isNull()) e->setLinetype(c.traits.linetype);
    if (std::isfinite(c.traits.linetypeScale) && c.traits.linetypeScale > 0.0)
      e->setLinetypeScale(c.traits.linetypeScale);
    mOut.emplace_back(e);
    for (const ZcGePoint3d& q : corners) {
      // The first corner seeds the base, since starting from the origin would pull the base
      // towards (0,0,0) for drawings far away. Corners (4,7,0) and (2,9,0) give the base (2,7,0),
      // which need not be a corner itself.
      if (!mHasBase) {
        mBase = q;
        mHasBase = true;
      }
      mBase.set(std::min(mBase.x, q.x), std::min(mBase.y, q.y), std::min(mBase.z, q.z));
    }
  }

  // Draws an arc from its start direction and signed sweep in radians, counterclockwise about the
  // normal when positive. The normal is taken by value because it is normalized here.
  void arc(const RecordedCall& c, const ZcGePoint3d& center, double radius, ZcGeVector3d normal,
           const ZcGeVector3d& start, double sweep) {
    if (!(radius > 0.0) || normal.isZeroLength() || start.isZeroLength() || !std::isfinite(sweep)) return;
    normal.normalize();
    // From a full turn on, the start and end angles would describe the same direction and the arc
    // would lose its extent, so a circle is made instead. The small margin absorbs rounding in the
    // sweep.
    if (std::fabs(sweep) >= 2 * kPi - 1e-12) {
      add(new ZcDbCircle(center, normal, radius), c, {center - ZcGeVector3d(radius, radius, 0)});
      return;
    }
    if (c.arcType != kZcGiArcSimple && c.traits.fillType == kZcGiFillAlways) {
      // A filled sector or segment: its outline, filled.
      std::vector<ZcGePoint3d> pts;
      // s points to the start of the arc and t a quarter turn further, both of radius length, so s
      // cos a + t sin a runs along the arc. With normal +Z, start (1,0,0) and radius 2, a = pi/2
      // gives the centre plus (0,2,0).
      const ZcGeVector3d s = start.normal() * radius, t = normal.crossProduct(start.normal()) * radius;
      // 64 steps give 65 points, as both ends are included. A sector adds the centre as the 66th;
      // for a segment the closing edge is the chord itself.
      const int n = 64;
      for (int i = 0; i <= n; ++i) {
        const double a = sweep * i / n;
        pts.push_back(center + s * std::cos(a) + t * std::sin(a));
      }
      if (c.arcType == kZcGiArcSector) pts.push_back(center);
      fillArea(c, pts);
      return;
    }
    const ZcGeVector3d xAxis = PlaneXAxis(normal), yAxis = normal.crossProduct(xAxis);
    double a0 = std::atan2(start.dotProduct(yAxis), start.dotProduct(xAxis));
    double a1 = a0 + sweep;
    // The arc entity runs counterclockwise from its first angle to its second, so a clockwise
    // sweep has its ends exchanged. Start 90 degrees with sweep -30 gives 90 and 60, stored as 60
    // to 90.
    if (sweep < 0) std::swap(a0, a1);
    add(new ZcDbArc(center, normal, radius, a0, a1), c, {center - ZcGeVector3d(radius, radius, 0)});
  }

  // Picks the simplest entity that holds the points: a point when they coincide, a line for two
  // open ones, a 2D polyline at constant height, otherwise a 3D polyline. An empty list adds
  // nothing.
  void chain(const RecordedCall& c, const std::vector<ZcGePoint3d>& pts, bool closed) {
    if (pts.empty()) return;
    const bool dot = std::all_of(pts.begin(), pts.end(), [&](const ZcGePoint3d& q) { return q.isEqualTo(pts[0]); });
    if (dot) {
      add(new ZcDbPoint(pts[0]), c, {pts[0]});
      return;
    }
    if (pts.size() == 2 && !closed) {
      add(new ZcDbLine(pts[0], pts[1]), c, pts);
      return;
    }
    if (Flat(pts)) {
      auto* pl = new ZcDbPolyline();
      for (std::size_t i = 0; i < pts.size(); ++i)
        pl->addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(pts[i].x, pts[i].y));
      pl->setElevation(pts[0].z);
      pl->setClosed(closed);
      add(pl, c, pts);
      return;
    }
    ZcGePoint3dArray vs;
    for (const ZcGePoint3d& q : pts) vs.append(q);
    add(new ZcDb3dPolyline(ZcDb::k3dSimplePoly, vs, closed), c, pts);
  }

  // Makes a solid hatch with its boundary in the XY plane at the height of the points. If the
  // points are not flat or the hatch refuses the pattern or loop, the closed outline is drawn
  // instead, so the shape is not lost.
  void fillArea(const RecordedCall& c, const std::vector<ZcGePoint3d>& pts) {
    if (!Flat(pts)) {
      chain(c, pts, true);
      return;
    }
    auto h = std::make_unique<ZcDbHatch>();
    ZcGePoint2dArray vs;
    for (const ZcGePoint3d& q : pts) vs.append(ZcGePoint2d(q.x, q.y));
    h->setNormal(ZcGeVector3d::kZAxis);
    h->setElevation(pts[0].z);
    if (h->setPattern(ZcDbHatch::kPreDefined, L"SOLID") != Zcad::eOk ||
        h->appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, vs, ZcGeDoubleArray()) != Zcad::eOk) {
      chain(c, pts, true);
      return;
    }
    h->evaluateHatch();
    // Ownership passes to add() only here; on the fallback path above, the unfinished hatch is
    // freed by its unique_ptr.
    add(h.release(), c, pts);
  }

  ZcDbDatabase& mDb;
  std::vector<std::unique_ptr<ZcDbEntity>> mOut;
  // Holds a meaningful value only once mHasBase is set, that is, after the first entity with
  // corners.
  ZcGePoint3d mBase;
  bool mHasBase = false;
};

// Adds the block of an entity's plain drawing and its reference beside the
// entity (the entity itself is erased later, once every object is done:
// erasing one may erase others that depend on it).
bool AddPlainForm(ZcDbDatabase& db, ZcDbObjectId ownerId, ZcDbObjectId entityId,
                  const std::vector<std::uint8_t>& drawing, ZcDbObjectId& refId, std::wstring& error) {
  ZcDbEntity* ent = nullptr;
  if (zcdbOpenObject(ent, entityId, ZcDb::kForRead) != Zcad::eOk || ent == nullptr) {
    error = L"cannot open an entity to make it plain";
    return false;
  }
  const std::wstring className = ent->isA()->name();
  PlainBuilder builder(db);
  // With empty bytes nothing is recorded, no block is made and refId stays null, yet the function
  // succeeds; the entity is then simply erased later.
  if (!drawing.empty()) {
    RecordingDraw rec;
    TraitsState start;
    start.layer = db.layerZero();
    rec.traits().setState(start);
    PlayProxyGraphics(drawing, &rec, &db);
    for (const RecordedCall& c : rec.calls()) builder.call(c);
  }
  Zcad::ErrorStatus es = Zcad::eOk;
  std::unique_ptr<ZcDbBlockReference> ref;
  if (!builder.entities().empty()) {
    auto block = std::make_unique<ZcDbBlockTableRecord>();
    // This name asks the block table for an anonymous block, so many of them can be added without
    // name clashes.
    block->setName(L"*U");
    block->setOrigin(builder.base());
    ZcDbBlockTable* table = nullptr;
    ZcDbObjectId blockId;
    es = db.getBlockTable(table, ZcDb::kForWrite);
    if (es == Zcad::eOk) {
      es = table->add(blockId, block.get());
      table->close();
    }
    if (es == Zcad::eOk) {
      // The table holds the record from here on, so the unique_ptr lets go of it and the record is
      // closed instead of deleted. The same holds for each entity below, which is released only
      // after its append succeeded.
      ZcDbBlockTableRecord* added = block.release();
      for (auto& e : builder.entities()) {
        es = added->appendZcDbEntity(e.get());
        if (es != Zcad::eOk) break;
        e.release()->close();
      }
      added->close();
    }
    if (es == Zcad::eOk) {
      ref = std::make_unique<ZcDbBlockReference>(builder.base(), blockId);
      // Copies layer, colour and the like from the original, which therefore has to stay open
      // until this is done.
      ref->setPropertiesFrom(ent);
    }
  }
  ent->close();
  if (es == Zcad::eOk && ref) {
    ZcDbObject* obj = nullptr;
    es = zcdbOpenObject(obj, ownerId, ZcDb::kForWrite);
    if (es == Zcad::eOk) {
      ZcDbBlockTableRecord* owner = ZcDbBlockTableRecord::cast(obj);
      es = owner != nullptr ? owner->appendZcDbEntity(refId, ref.get()) : Zcad::eNotThatKindOfClass;
      if (es == Zcad::eOk) ref.release()->close();
      obj->close();
    }
  }
  if (es != Zcad::eOk) {
    error = L"cannot add the plain drawing of an entity of class " + className + L" (status " +
            std::to_wstring(static_cast<int>(es)) + L")";
    return false;
  }
  return true;
}

// Erases an entity that its plain form replaces. A proxy whose class does
// not allow erasing is replaced all the same: the plain drawing is an export
// that never goes back to the proxy's application. A proxy that still
// cannot be erased is kept as it is, without its plain form (`kept`).
bool EraseOriginal(ZcDbObjectId entityId, ZcDbObjectId refId, bool& kept, std::wstring& error) {
  kept = false;
  if (entityId.isErased()) return true;  // erased with an object it depends on
  ZcDbEntity* ent = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(ent, entityId, ZcDb::kForWrite);
  std::wstring className = L"?";
  bool proxy = false;
  if (es == Zcad::eOk) {
    className = ent->isA()->name();
    if (ZcDbProxyEntity* p = ZcDbProxyEntity::cast(ent)) {
      proxy = true;
      if ((p->proxyFlags() & kEraseAllowed) == 0) {
        // The flag is changed in a copy of the class record, which then replaces the one this
        // proxy uses, rather than in the existing record.
        auto record = std::make_shared<ProxyClassRecord>(p->classRecord());
        record->proxyFlags |= kEraseAllowed;
        p->setClassRecord(std::move(record));
      }
    }
    es = ent->erase();
    ent->close();
  } else {
    // When opening for write fails, a read-only open still tells whether this is a proxy, which
    // decides between keeping the entity and failing the whole run.
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, entityId, ZcDb::kForRead) == Zcad::eOk) {
      proxy = ZcDbProxyEntity::cast(obj) != nullptr;
      obj->close();
    }
  }
  if (es != Zcad::eOk && proxy) {
    // Kept: its plain form goes, so that it is not drawn twice. The
    // reference is opened as an object: it stands on the proxy's layer,
    // which may be locked.
    kept = true;
    ZcDbObjectId blockId;
    ZcDbObject* ref = nullptr;
    if (!refId.isNull() && zcdbOpenObject(ref, refId, ZcDb::kForWrite) == Zcad::eOk) {
      // The block id is read before the reference is erased, because the block has to go as well
      // and is found only through the reference.
      if (const ZcDbBlockReference* r = ZcDbBlockReference::cast(ref)) blockId = r->blockTableRecord();
      ref->erase();
      ref->close();
    }
    ZcDbObject* block = nullptr;
    if (!blockId.isNull() && zcdbOpenObject(block, blockId, ZcDb::kForWrite) == Zcad::eOk) {
      block->erase();
      block->close();
    }
    return true;
  }
  if (es != Zcad::eOk) {
    error = L"cannot replace an entity of class " + className + L" by its drawing (status " +
            std::to_wstring(static_cast<int>(es)) + L")";
    return false;
  }
  return true;
}

}  // namespace

bool NeedsPlainForm(const ZcDbEntity* e) {
  if (e == nullptr) return false;
  // A proxy without stored graphics has nothing to be replaced by, so it is left alone and treated
  // like a standard entity.
  if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(e)) return !p->graphics().empty();
  const std::wstring name = e->isA()->name();
  // Tests for the prefix: rfind from position 0 can match only at the start of the name.
  return name.rfind(L"AcDb", 0) != 0;
}

// Returns false with error set at the first entity that cannot be converted; the target may then
// already hold some plain forms, so it should be discarded.
bool MakePlainDrawing(ZcDbDatabase& source, ZcDbDatabase& target, int& converted, std::wstring& error) {
  converted = 0;
  // Every drawing first, from the source, before the target changes; each
  // drawing is the working one while its objects are worked on (objects
  // find their styles through it).
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* const working = services->workingDatabase();
  struct Restore {
    ZcDbHostApplicationServices* services;
    ZcDbDatabase* db;
    ~Restore() { services->setWorkingDatabase(db); }
  } restore{services, working};
  services->setWorkingDatabase(&source);
  std::map<ZcDbHandle, std::vector<std::uint8_t>> drawings;
  for (const ZcDbObjectId& blockId : BlockIds(source)) {
    for (const ZcDbObjectId& id : EntityIdsOf(blockId)) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk || e == nullptr) continue;
      if (NeedsPlainForm(e)) drawings[id.handle()] = DrawingOf(e);
      e->close();
    }
  }
  services->setWorkingDatabase(&target);
  struct Job {
    ZcDbObjectId owner, entity, ref;  // ref: the reference to its plain drawing, once added
  };
  std::vector<Job> jobs;
  // The standard entities, which stay: an object of the system may erase
  // host entities with itself (a schedule its tables), and those are put back.
  struct Staying {
    ZcDbObjectId block, entity;
  };
  std::vector<Staying> staying;
  // Both lists are complete before the target changes, so the blocks and references added below
  // are not visited themselves.
  for (const ZcDbObjectId& blockId : BlockIds(target)) {
    for (const ZcDbObjectId& id : EntityIdsOf(blockId)) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, id, ZcDb::kForRead) != Zcad::eOk || e == nullptr) continue;
      if (NeedsPlainForm(e)) jobs.push_back({blockId, id, ZcDbObjectId()});
      else staying.push_back({blockId, id});
      e->close();
    }
  }
  // A named empty vector lets the choice below yield a reference in both cases, so no drawing is
  // copied.
  static const std::vector<std::uint8_t> kNone;
  for (Job& job : jobs) {
    const auto it = drawings.find(job.entity.handle());
    if (!AddPlainForm(target, job.owner, job.entity, it == drawings.end() ? kNone : it->second, job.ref, error))
      return false;
  }
  for (const Job& job : jobs) {
    bool kept = false;
    if (!EraseOriginal(job.entity, job.ref, kept, error)) return false;
    // Counts entities that are gone, including those whose drawing was empty and which left no
    // reference.
    if (!kept) ++converted;
  }
  // An entity erased with its block comes back with the block, if at all:
  // the block of a table is rebuilt when the table comes back, and the
  // pieces it had then stay erased (put back, they would be drawn twice).
  std::set<ZcDbObjectId> erasedBlocks;
  // Gathered before anything is put back, so the test below rests on the state that the erasing
  // left.
  for (const Staying& s : staying)
    if (s.block.isErased()) erasedBlocks.insert(s.block);
  for (const Staying& s : staying) {
    if (!s.entity.isErased() || erasedBlocks.count(s.block) != 0) continue;
    ZcDbObject* obj = nullptr;
    // The last argument allows an erased object to be opened; erase(false) then brings it back.
    if (zcdbOpenObject(obj, s.entity, ZcDb::kForWrite, true) != Zcad::eOk) continue;
    obj->erase(false);
    obj->close();
  }
  return true;
}

}  // namespace kxp
