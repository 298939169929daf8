// The entity adapter: kind, caption, layer, lengths and areas of any entity.
#include <appearance/KxDbEntityDecorator.h>

#include <appearance/KxDbCurveDecorator.h>
#include <appearance/KxStCurveQueries.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>

#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbPoint.h>

#include <db/BlockTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/Arc.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Hatch.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Region.h>
#include <dbent/Spline.h>
#include <ge/GeArrays.h>

#include <climits>
#include <memory>

#include "KxStInternal.h"

// Turns any drawing entity into one set of answers: type code, caption, layer, position, lengths,
// areas and selection filters. Static lookups translate a type code through one table, and the
// class of an entity into that code through another. An instance wraps an entity given directly,
// or opened by id, and keeps the entity, its curve view and its type code together; the queries
// read these three. Assignment releases the old entity before wrapping the next, and only an
// entity opened here is closed here. Queries that find no answer return a marker value or empty
// text instead of an error status.
ZCRX_DXF_DEFINE_MEMBERS(KxDbEntityDecorator, L"AcDbEntity", 33, 4, 3071, L"KXDBENTITYDECORATOR",
                        kxstClassAppText(L"KxAppearance", L"Декоратор для AcDbEntity", KxStAppTextStyle::kStandard))

namespace {


// One row per type code. The DXF name goes into selection filters, the caption is the text shown
// to the user, and the localization sorts the type into point, linear or areal.
struct TypeInfo {
  KxSt::EntityType type;
  const wchar_t* dxfName;
  const wchar_t* caption;
  KxSt::EntityLocalizatonType localization;
};

// Row order shows in results: entityLocalizationGetTypeArray() lists the types of a group in the
// order of these rows, so a new row belongs beside its own kind.
const TypeInfo kTypes[] = {
    {KxSt::kEntityPoint, L"POINT", L"Точка", KxSt::kLocalizationPoint},
    {KxSt::kEntityBlockReference, L"INSERT", L"Вставка блока", KxSt::kLocalizationPoint},
    {KxSt::kEntityLine, L"LINE", L"Отрезок", KxSt::kLocalizationLinear},
    {KxSt::kEntityArc, L"ARC", L"Дуга", KxSt::kLocalizationLinear},
    {KxSt::kEntityCircle, L"CIRCLE", L"Круг", KxSt::kLocalizationLinear},
    {KxSt::kEntityEllipse, L"ELLIPSE", L"Эллипс", KxSt::kLocalizationLinear},
    {KxSt::kEntitySpline, L"SPLINE", L"Сплайн", KxSt::kLocalizationLinear},
    {KxSt::kEntityPolyline, L"LWPOLYLINE", L"Полилиния", KxSt::kLocalizationLinear},
    {KxSt::kEntity3dPolyline, L"POLYLINE", L"3D полилиния", KxSt::kLocalizationLinear},
    {KxSt::kEntityHatch, L"HATCH", L"Штриховка", KxSt::kLocalizationAreal},
    {KxSt::kEntityRegion, L"REGION", L"Регион", KxSt::kLocalizationAreal},
    {KxSt::kEntityGeoPoint, L"KXDBPOINT", L"Геоточка", KxSt::kLocalizationPoint},
    {KxSt::kEntityControlPoint, L"KXDBREDPOINT", L"Опорная точка", KxSt::kLocalizationPoint},
    {KxSt::kEntityPlanLine, L"KXDBLINE", L"Прямая плана", KxSt::kLocalizationLinear},
    {KxSt::kEntityPlanArc, L"KXDBARC", L"Кривая плана", KxSt::kLocalizationLinear},
    {KxSt::kEntityPlanSpiral, L"KXDBSPIRAL", L"Клотоида плана", KxSt::kLocalizationLinear},
    {KxSt::kEntityGeoLine, L"KXDB3DPOLYLINE", L"Геолиния", KxSt::kLocalizationLinear},
    {KxSt::kEntityTopoLine, L"KXDB3DPOLYLINEPARAM", L"Тополиния", KxSt::kLocalizationLinear},
    {KxSt::kEntityBreakLine, L"KXDBBREAKLINE", L"Структурная линия", KxSt::kLocalizationLinear},
    {KxSt::kEntitySurfaceBoundary, L"KXDBBOUNDARY", L"Граница поверхности", KxSt::kLocalizationLinear},
    {KxSt::kEntityFence, L"KXDB3DFENCE", L"Ограждение", KxSt::kLocalizationLinear},
    {KxSt::kEntityNetwork, L"KXDBNET", L"Инженерная сеть", KxSt::kLocalizationLinear},
    {KxSt::kEntityAlignment, L"KXDBALIGNMENT", L"Трасса", KxSt::kLocalizationLinear},
    {KxSt::kEntityBuilding, L"KXDBBUILDING", L"Здание", KxSt::kLocalizationAreal},
};

// Takes an int and scans from the top, so the first row with the code wins. kEntityNone has no row
// and gives nullptr, which is why the callers each have a fallback.
const TypeInfo* findType(int type) {
  for (const TypeInfo& t : kTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// Host classes told apart by their exact class, in the order of the codes.
struct HostClass {
  // The function is stored, not its result, so the class descriptor is asked for at lookup and not
  // while static data is being initialised.
  ZcRxClass* (*desc)();
  KxSt::EntityType type;
};

const HostClass kHostClasses[] = {
    {&ZcDbPoint::desc, KxSt::kEntityPoint},        {&ZcDbBlockReference::desc, KxSt::kEntityBlockReference},
    {&ZcDbLine::desc, KxSt::kEntityLine},          {&ZcDbArc::desc, KxSt::kEntityArc},
    {&ZcDbCircle::desc, KxSt::kEntityCircle},      {&ZcDbEllipse::desc, KxSt::kEntityEllipse},
    {&ZcDbSpline::desc, KxSt::kEntitySpline},      {&ZcDbPolyline::desc, KxSt::kEntityPolyline},
    {&ZcDb3dPolyline::desc, KxSt::kEntity3dPolyline}, {&ZcDbHatch::desc, KxSt::kEntityHatch},
    {&ZcDbRegion::desc, KxSt::kEntityRegion},
};

// The text is copied with zcutNewString, so the item does not depend on the caller's buffer.
// entityTypeResbuf() needs this: the CString it passes for a type name is a temporary that is gone
// after the call.
resbuf* stringItem(int group, const wchar_t* text) {
  resbuf* rb = zcutNewRb(group);
  if (rb != nullptr) rb->resval.rstring = zcutNewString(text != nullptr ? text : L"");
  return rb;
}

// Appends an item to a chain kept by its head and tail.
void appendItem(resbuf*& head, resbuf*& tail, resbuf* item) {
  if (item == nullptr) return;
  if (head == nullptr)
    head = item;
  else
    tail->rbnext = item;
  // The tail becomes the item itself, so items must come in one at a time; a chain passed here
  // would lose its rest at the next append.
  tail = item;
}

// The regions a hatch's loops bound (owned by the caller); false when a loop
// cannot be given as lines and arcs or no region can be built.
bool regionsOfHatch(const ZcDbHatch* hatch, ZcDbVoidPtrArray& regions) {
  // These pointers own the polylines while the curves array below only borrows them, so loops must
  // stay alive until createFromCurves has returned.
  std::vector<std::unique_ptr<ZcDbPolyline>> loops;
  for (int i = 0; i < hatch->numLoops(); ++i) {
    std::int32_t loopType = 0;
    ZcGePoint2dArray vertices;
    ZcGeDoubleArray bulges;
    if (hatch->getLoopAt(i, loopType, vertices, bulges) != Zcad::eOk) return false;
    auto poly = std::make_unique<ZcDbPolyline>();
    // A loop may come with fewer bulges than vertices; the vertices past the end of the bulges get
    // 0, a straight segment.
    for (int k = 0; k < vertices.length(); ++k)
      poly->addVertexAt(static_cast<unsigned>(k), vertices[k], k < bulges.length() ? bulges[k] : 0.0);
    poly->setClosed(true);
    // Vertices are plan pairs in the hatch's own plane; the normal and the elevation put the
    // polyline back into that plane.
    poly->setNormal(hatch->normal());
    poly->setElevation(hatch->elevation());
    loops.push_back(std::move(poly));
  }
  ZcDbVoidPtrArray curves;
  for (auto& loop : loops) curves.append(loop.get());
  if (curves.isEmpty()) return false;
  // On failure the array may already hold some regions. They are deleted and the array emptied, so
  // after false the caller has nothing to free.
  if (ZcDbRegion::createFromCurves(curves, regions) != Zcad::eOk || regions.isEmpty()) {
    for (int i = 0; i < regions.length(); ++i) delete static_cast<ZcDbRegion*>(regions[i]);
    regions.removeAll();
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// classification

KxSt::EntityType KxDbEntityDecorator::entityType(const ZcDbEntity* entity) {
  if (entity == nullptr) return KxSt::kEntityNone;
  ZcRxClass* cls = entity->isA();
  // Host classes are compared by exact class, so a class derived from, say, ZcDbLine is not
  // reported as a line here; it goes on to the casts below, and ends as kEntityNone if neither
  // fits.
  for (const HostClass& h : kHostClasses)
    if (cls == h.desc()) return h.type;
  if (const KxDbEntity* own = KxDbEntity::cast(entity)) return own->entityType();
  if (const KxDbCurve* own = KxDbCurve::cast(entity)) return own->entityType();
  return KxSt::kEntityNone;
}

KxSt::EntityType KxDbEntityDecorator::entityType(const ZcDbObjectId& id) {
  ZcDbEntity* entity = nullptr;
  if (id.isNull() || zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk || entity == nullptr)
    return KxSt::kEntityNone;
  // The code is taken while the entity is open. It is a plain value, so it can be returned after
  // close().
  const KxSt::EntityType type = entityType(entity);
  entity->close();
  return type;
}

CString KxDbEntityDecorator::entityTypeDxfName(KxSt::EntityType type) {
  const TypeInfo* t = findType(type);
  return t != nullptr ? t->dxfName : L"";
}

CString KxDbEntityDecorator::entityTypeString(KxSt::EntityType type) {
  const TypeInfo* t = findType(type);
  // A type without a row gives the no-value text, whereas entityTypeDxfName() gives empty text for
  // the same type.
  return t != nullptr ? t->caption : KxSt::kNoValueText;
}

CString KxDbEntityDecorator::entityTypeString(const ZcDbObjectId& id) { return entityTypeString(entityType(id)); }

int KxDbEntityDecorator::entityLocalizationType(KxSt::EntityType type) {
  const TypeInfo* t = findType(type);
  return t != nullptr ? static_cast<int>(t->localization) : -1;
}

CString KxDbEntityDecorator::entityLocalizationTypeString(KxSt::EntityLocalizatonType type) {
  switch (type) {
    case KxSt::kLocalizationPoint: return L"Точечный";
    case KxSt::kLocalizationLinear: return L"Линейный";
    case KxSt::kLocalizationAreal: return L"Площадной";
    case KxSt::kLocalizationAny: return L"Любой";
  }
  // Reached by values outside the four cases, such as the -1 that entityLocalizationType() gives
  // for a type without a row.
  return L"Неизвестно";
}

void KxDbEntityDecorator::entityLocalizationGetTypeArray(KxSt::EntityLocalizatonType type,
                                                         ZcArray<KxSt::EntityType>& types) {
  // Cleared before the check, so an unknown localization leaves an empty list and not the caller's
  // old contents. For kLocalizationPoint the result is point, block reference, geo point, control
  // point.
  types.removeAll();
  if (type != KxSt::kLocalizationPoint && type != KxSt::kLocalizationLinear && type != KxSt::kLocalizationAreal &&
      type != KxSt::kLocalizationAny)
    return;
  // Groups in the order point, linear, areal; the table keeps the host
  // codes before the system's within each group.
  const KxSt::EntityLocalizatonType groups[] = {KxSt::kLocalizationPoint, KxSt::kLocalizationLinear,
                                                KxSt::kLocalizationAreal};
  for (KxSt::EntityLocalizatonType g : groups) {
    if (type != KxSt::kLocalizationAny && type != g) continue;
    for (const TypeInfo& t : kTypes)
      if (t.localization == g) types.append(t.type);
  }
}

// Builds a selection filter: any of the types and, if layers are given, any of the layers. Types
// line and arc with layer "A" give <AND, <OR, LINE, ARC, OR>, <OR, A, OR>, AND>. Group -4 carries
// the operators, 0 the entity type and 8 the layer. An empty layer list counts as no layer
// condition, and the last parameter is not used. The caller owns the returned chain; without types
// it is nullptr.
resbuf* KxDbEntityDecorator::entityTypeResbuf(const ZcArray<KxSt::EntityType>& types, const ZcArray<CString>* layers,
                                              const ZcArray<int>*) {
  if (types.isEmpty()) return nullptr;
  const bool withLayers = layers != nullptr && !layers->isEmpty();
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  if (withLayers) appendItem(head, tail, stringItem(-4, L"<AND"));
  appendItem(head, tail, stringItem(-4, L"<OR"));
  for (int i = 0; i < types.length(); ++i) appendItem(head, tail, stringItem(0, entityTypeDxfName(types[i])));
  appendItem(head, tail, stringItem(-4, L"OR>"));
  if (withLayers) {
    appendItem(head, tail, stringItem(-4, L"<OR"));
    for (int i = 0; i < layers->length(); ++i) appendItem(head, tail, stringItem(8, (*layers)[i]));
    appendItem(head, tail, stringItem(-4, L"OR>"));
    appendItem(head, tail, stringItem(-4, L"AND>"));
  }
  return head;
}

// ---------------------------------------------------------------------------
// construction

KxDbEntityDecorator::KxDbEntityDecorator(ZcDbEntity* entity) { wrap(entity, false); }

// The assignment starts with release(), which reads m_openedHere and m_entity, so both must have
// their initial values before this body runs.
KxDbEntityDecorator::KxDbEntityDecorator(const ZcDbObjectId& id) { *this = id; }

// The copy shares the entity but does not take over closing it, so that two decorators never close
// one opening. It can be used only as long as the entity stays open elsewhere.
KxDbEntityDecorator::KxDbEntityDecorator(const KxDbEntityDecorator& other)
    : ZcDbEntity(), m_type(other.m_type), m_entity(other.m_entity), m_curve(other.m_curve), m_openedHere(false) {}

KxDbEntityDecorator::~KxDbEntityDecorator() { release(); }

KxDbEntityDecorator& KxDbEntityDecorator::operator=(ZcDbEntity* entity) {
  release();
  wrap(entity, false);
  return *this;
}

KxDbEntityDecorator& KxDbEntityDecorator::operator=(const ZcDbObjectId& id) {
  // The old entity is closed before the new one is opened. If the opening fails, the decorator is
  // left empty and does not keep the former entity.
  release();
  ZcDbEntity* entity = nullptr;
  if (id.isNull() || zcdbOpenObject(entity, id, ZcDb::kForRead) != Zcad::eOk || entity == nullptr) {
    wrap(nullptr, false);
    return *this;
  }
  wrap(entity, true);
  return *this;
}

// Closes the entity only if this object opened it, then clears the state, so a second call does
// nothing. An entity handed in by pointer stays open for its owner.
void KxDbEntityDecorator::release() {
  if (m_openedHere && m_entity != nullptr) m_entity->close();
  m_openedHere = false;
  m_entity = nullptr;
  m_curve = nullptr;
  m_type = KxSt::kEntityNone;
}

// Overwrites the fields without closing what they held, so release() must come first on an object
// already in use. For an entity that is no curve m_curve becomes null, and the curve queries test
// just that.
void KxDbEntityDecorator::wrap(ZcDbEntity* entity, bool openedHere) {
  m_entity = entity;
  m_curve = ZcDbCurve::cast(entity);
  m_type = entityType(entity);
  m_openedHere = openedHere && entity != nullptr;
}

// ---------------------------------------------------------------------------
// queries

KxSt::EntityType KxDbEntityDecorator::entityType() const { return m_type; }

CString KxDbEntityDecorator::entityTypeString() const { return entityTypeString(m_type); }

int KxDbEntityDecorator::entityLocalizationType() const { return entityLocalizationType(m_type); }

CString KxDbEntityDecorator::entityLocalizationTypeString() const {
  return entityLocalizationTypeString(static_cast<KxSt::EntityLocalizatonType>(entityLocalizationType()));
}

ZcCmColor KxDbEntityDecorator::color() const { return m_entity != nullptr ? m_entity->color() : ZcCmColor(); }

// The entity's pointer is passed on as it is, so whatever the entity's layer() asks of its caller
// about freeing the text holds for this caller too.
wchar_t* KxDbEntityDecorator::layer() const { return m_entity != nullptr ? m_entity->layer() : nullptr; }

ZcDbObjectId KxDbEntityDecorator::layerId() const {
  return m_entity != nullptr ? m_entity->layerId() : ZcDbObjectId::kNull;
}

CString KxDbEntityDecorator::layerName() const {
  if (m_entity == nullptr || m_entity->layerId().isNull()) return CString();
  return kxstGetLayerName(m_entity->layerId());
}

// Only points, block references and the system's own entities have a position here. The rest,
// curves included, give the origin, which therefore cannot be told from an entity really placed at
// 0,0,0.
ZcGePoint3d KxDbEntityDecorator::position() const {
  if (m_entity == nullptr) return ZcGePoint3d::kOrigin;
  if (const ZcDbPoint* p = ZcDbPoint::cast(m_entity)) return p->position();
  if (const ZcDbBlockReference* b = ZcDbBlockReference::cast(m_entity)) return b->position();
  if (const KxDbEntity* e = KxDbEntity::cast(m_entity)) return e->tableDataFieldPosition();
  return ZcGePoint3d::kOrigin;
}

CString KxDbEntityDecorator::blockName() const {
  // The exact class test is what permits the static_cast below; a class derived from the block
  // reference gives an empty name.
  if (m_entity == nullptr || m_entity->isA() != ZcDbBlockReference::desc()) return CString();
  const auto* ref = static_cast<const ZcDbBlockReference*>(m_entity);
  ZcDbBlockTableRecord* block = nullptr;
  if (zcdbOpenObject(block, ref->blockTableRecord(), ZcDb::kForRead) != Zcad::eOk || block == nullptr)
    return CString();
  CString name;
  block->getName(name);
  block->close();
  return name;
}

int KxDbEntityDecorator::getGeopointData(CString& name, CString& description, CString& code1, CString& code2,
                                         CString& code3) const {
  // On 0 the five output strings are left as the caller passed them.
  if (m_entity == nullptr || m_entity->isA() != KxDbPoint::desc()) return 0;
  const auto* point = static_cast<const KxDbPoint*>(m_entity);
  name = point->GetName();
  description = point->GetDescText();
  code1 = point->GetCode1();
  code2 = point->GetCode2();
  code3 = point->GetCode3();
  return 1;
}

double KxDbEntityDecorator::length() const {
  if (m_curve == nullptr) return KxSt::kNoValue;
  // A temporary curve adapter projects the curve onto the XY plane, measures the projection and
  // deletes it. A line from (0,0,0) to (3,4,12) has length 5 here and 13 in length3d().
  return KxDbCurveDecorator(m_curve).length2d();
}

double KxDbEntityDecorator::length3d() const {
  if (m_curve == nullptr) return KxSt::kNoValue;
  double end = 0.0, dist = KxSt::kNoValue;
  if (m_curve->getEndParam(end) != Zcad::eOk || m_curve->getDistAtParam(end, dist) != Zcad::eOk) return KxSt::kNoValue;
  return dist;
}

int KxDbEntityDecorator::segmentCount() const { return m_curve != nullptr ? kxgeGetCurveSegCount(m_curve) : 0; }

// An open curve has one vertex more than segments, while in a closed one the last segment ends at
// the first vertex: 4 segments make 5 vertices open and 4 closed. No segments gives 0, not 1. An
// entity that is no curve gives INT_MIN, although segmentCount() gives 0 for it.
int KxDbEntityDecorator::vertexCount() const {
  if (m_curve == nullptr) return INT_MIN;
  const int n = kxgeGetCurveSegCount(m_curve);
  if (n == 0) return 0;
  return m_curve->isClosed() ? n : n + 1;
}

// Has three outcomes: empty text for an entity that is no curve, otherwise yes or no.
CString KxDbEntityDecorator::isClosedString() const {
  if (m_curve == nullptr) return CString();
  return m_curve->isClosed() ? L"Да" : L"Нет";
}

ZcGePoint3d KxDbEntityDecorator::startPosition() const {
  // The status of the call below is not passed on; with no curve the point keeps these kNoValue
  // coordinates, which callers can test for.
  ZcGePoint3d p(KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue);
  if (m_curve != nullptr) m_curve->getStartPoint(p);
  return p;
}

ZcGePoint3d KxDbEntityDecorator::endPosition() const {
  ZcGePoint3d p(KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue);
  if (m_curve != nullptr) m_curve->getEndPoint(p);
  return p;
}

// The plan angle of the first derivative at the start, in radians counter-clockwise from the X
// axis. Negative angles are raised by a full turn: a curve leaving along (0,-1) gives 3π/2, not
// -π/2.
double KxDbEntityDecorator::startDirection() const {
  return m_curve != nullptr ? KxDbCurveDecorator(m_curve).startDirection() : KxSt::kNoValue;
}

double KxDbEntityDecorator::endDirection() const {
  return m_curve != nullptr ? KxDbCurveDecorator(m_curve).endDirection() : KxSt::kNoValue;
}

double KxDbEntityDecorator::area() const {
  double a = KxSt::kNoValue;
  if (m_entity == nullptr) return KxSt::kNoValue;
  // The type code chooses the cast, so kEntityHatch must stand for nothing but a ZcDbHatch; the
  // same holds for regions below. Other entities have an area only through their curve.
  if (m_type == KxSt::kEntityHatch) {
    if (static_cast<const ZcDbHatch*>(m_entity)->getArea(a) != Zcad::eOk) return KxSt::kNoValue;
    return a;
  }
  if (m_type == KxSt::kEntityRegion) {
    if (static_cast<const ZcDbRegion*>(m_entity)->getArea(a) != Zcad::eOk) return KxSt::kNoValue;
    return a;
  }
  if (m_curve != nullptr) {
    if (m_curve->getArea(a) != Zcad::eOk) return KxSt::kNoValue;
    return a;
  }
  return KxSt::kNoValue;
}

double KxDbEntityDecorator::perimeter() const {
  if (m_entity == nullptr) return KxSt::kNoValue;
  if (m_type == KxSt::kEntityHatch) {
    ZcDbVoidPtrArray regions;
    if (!regionsOfHatch(static_cast<const ZcDbHatch*>(m_entity), regions)) return KxSt::kNoValue;
    double total = 0.0;
    bool ok = true;
    // The loop goes on after a failed region because each region has to be deleted here. One
    // failure still voids the whole sum, so a partial perimeter is never returned.
    for (int i = 0; i < regions.length(); ++i) {
      auto* region = static_cast<ZcDbRegion*>(regions[i]);
      double p = 0.0;
      if (region->getPerimeter(p) == Zcad::eOk)
        total += p;
      else
        ok = false;
      delete region;
    }
    return ok ? total : KxSt::kNoValue;
  }
  if (m_type == KxSt::kEntityRegion) {
    double p = KxSt::kNoValue;
    if (static_cast<const ZcDbRegion*>(m_entity)->getPerimeter(p) != Zcad::eOk) return KxSt::kNoValue;
    return p;
  }
  // Among curves only a building has a perimeter; other curves give kNoValue even when closed, and
  // their size is read through length() or length3d().
  if (m_type == KxSt::kEntityBuilding && m_curve != nullptr) return length3d();
  return KxSt::kNoValue;
}

CString KxDbEntityDecorator::hatchName() const {
  if (m_type != KxSt::kEntityHatch || m_entity == nullptr) return CString();
  const wchar_t* name = static_cast<const ZcDbHatch*>(m_entity)->patternName();
  // A null pattern name becomes empty text, the same answer as for an entity that is not a hatch.
  return name != nullptr ? name : L"";
}
