#include "KxDbStreet.h"

#include "KxCvClassText.h"
#include "KxCvLinetypes.h"

#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/LinetypeTable.h>
#include <db/SupportFiles.h>
#include <foundation/KxBsServices.h>
#include <mfc/Guid.h>

#include <algorithm>
#include <cstdlib>

ZCRX_DXF_DEFINE_MEMBERS(KxDbStreet, L"KxDbCurve", 33, 4, 3071, L"KXDBSTREET",
                        kxcvClassAppText(L"Object of KxDbStreet", KxCvClassGroup::kEntity))

const std::uint32_t KxDbStreet::kCurrentVersionNumber = 4;

namespace {

int StreetIndex(int i) { return i < 0 ? -i : i; }

template <class T>
T StreetEntry(const ZcArray<T>& list, int i, const T& none) {
  return i >= 0 && i < list.length() ? list[i] : none;
}

template <class T>
void StreetSetEntry(ZcArray<T>& list, int i, const T& value) {
  if (i >= 0 && i < list.length()) list[i] = value;
}

}  // namespace

KxDbStreet::KxDbStreet() = default;

KxDbStreet::KxDbStreet(const KxDbStreet& other) : KxDbStreet() { *this = other; }

KxDbStreet& KxDbStreet::operator=(const KxDbStreet& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  setLayer(other.layerId(), true, false);
  m_f.offsetNames = other.m_f.offsetNames;
  m_f.offsetCouplingNames = other.m_f.offsetCouplingNames;
  m_f.vertices.clear();
  for (const auto& vertex : other.m_f.vertices) {
    std::unique_ptr<KxRsStreetVertex> copy(vertex->clone());
    copy->setOwnerDbObject(this);
    m_f.vertices.push_back(std::move(copy));
  }
  m_f.leftEndPoints = other.m_f.leftEndPoints;
  m_f.rightEndPoints = other.m_f.rightEndPoints;
  m_f.leftStartPoints = other.m_f.leftStartPoints;
  m_f.rightStartPoints = other.m_f.rightStartPoints;
  m_f.leftEndVertices = other.m_f.leftEndVertices;
  m_f.rightEndVertices = other.m_f.rightEndVertices;
  m_f.leftStartVertices = other.m_f.leftStartVertices;
  m_f.rightStartVertices = other.m_f.rightStartVertices;
  m_f.endJoin = other.m_f.endJoin;
  m_f.startJoin = other.m_f.startJoin;
  m_f.offsetColors = other.m_f.offsetColors;
  m_f.endContinuationId = other.m_f.endContinuationId;
  m_f.startContinuationId = other.m_f.startContinuationId;
  m_f.endExtended = other.m_f.endExtended;
  m_f.startExtended = other.m_f.startExtended;
  m_f.startContinuationPoint = other.m_f.startContinuationPoint;
  m_f.endContinuationPoint = other.m_f.endContinuationPoint;
  m_f.leftStartRadius = other.m_f.leftStartRadius;
  m_f.rightStartRadius = other.m_f.rightStartRadius;
  m_f.leftEndRadius = other.m_f.leftEndRadius;
  m_f.rightEndRadius = other.m_f.rightEndRadius;
  m_f.showVertex = other.m_f.showVertex;
  return *this;
}

KxDbStreet::~KxDbStreet() = default;

void KxDbStreet::ClearMemory() {
  m_f.vertices.clear();
  m_f.adjoiningStreets.removeAll();
  m_f.leftEndPoints.removeAll();
  m_f.rightEndPoints.removeAll();
  m_f.leftStartPoints.removeAll();
  m_f.rightStartPoints.removeAll();
  m_f.leftEndVertices.removeAll();
  m_f.rightEndVertices.removeAll();
  m_f.leftStartVertices.removeAll();
  m_f.rightStartVertices.removeAll();
  m_f.offsetColors.removeAll();
  m_f.offsetNames.removeAll();
  m_f.offsetCouplingNames.removeAll();
}

Zcad::ErrorStatus KxDbStreet::getClassID(GUID* pClsid) const {
  // A null pointer would be written through.
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  *pClsid = {0x0D98D90C, 0x4DF0, 0x40B8, {0xA3, 0x25, 0x66, 0x85, 0x81, 0xD2, 0x2B, 0x64}};
  return Zcad::eOk;
}

// --- vertices ---

int KxDbStreet::vertexCount() const {
  assertReadEnabled();
  return static_cast<int>(m_f.vertices.size());
}

KxRsStreetVertex* KxDbStreet::vertexAt(int i) const {
  assertReadEnabled();
  return i >= 0 && i < static_cast<int>(m_f.vertices.size()) ? m_f.vertices[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
}

int KxDbStreet::getWidthNum() const {
  assertReadEnabled();
  return m_f.vertices.empty() ? 0 : m_f.vertices.front()->WidthNum();
}

ZcGePoint3d KxDbStreet::getStartPoint() const {
  assertReadEnabled();
  const int count = static_cast<int>(m_f.vertices.size());
  if (count == 0) return ZcGePoint3d();
  const int i = m_f.startExtended && count > 1 ? 1 : 0;
  return m_f.vertices[static_cast<std::size_t>(i)]->getVertex();
}

ZcGePoint3d KxDbStreet::getEndPoint() const {
  assertReadEnabled();
  const int count = static_cast<int>(m_f.vertices.size());
  if (count == 0) return ZcGePoint3d();
  const int i = m_f.endExtended && count > 1 ? count - 2 : count - 1;
  return m_f.vertices[static_cast<std::size_t>(i)]->getVertex();
}

// --- names and colours ---

int KxDbStreet::offsetNameCount() const {
  assertReadEnabled();
  return m_f.offsetNames.length();
}

CString KxDbStreet::getOffsetName(int i) const {
  assertReadEnabled();
  return StreetEntry(m_f.offsetNames, StreetIndex(i), CString());
}

void KxDbStreet::setOffsetName(int i, const CString& name) {
  assertWriteEnabled();
  StreetSetEntry(m_f.offsetNames, StreetIndex(i), name);
}

void KxDbStreet::appendOffsetName(const CString& name) {
  assertWriteEnabled();
  m_f.offsetNames.append(name);
}

int KxDbStreet::offsetCouplingNameCount() const {
  assertReadEnabled();
  return m_f.offsetCouplingNames.length();
}

CString KxDbStreet::getOffsetCouplingName(int i) const {
  assertReadEnabled();
  return StreetEntry(m_f.offsetCouplingNames, StreetIndex(i), CString());
}

void KxDbStreet::setOffsetCouplingName(int i, const CString& name) {
  assertWriteEnabled();
  StreetSetEntry(m_f.offsetCouplingNames, StreetIndex(i), name);
}

void KxDbStreet::appendOffsetCouplingName(const CString& name) {
  assertWriteEnabled();
  m_f.offsetCouplingNames.append(name);
}

int KxDbStreet::offsetColorCount() const {
  assertReadEnabled();
  return m_f.offsetColors.length();
}

// The colour readers take the index by its magnitude and answer the default
// colour beyond the list: reading outside the list could stop the host.
ZcCmColor KxDbStreet::getOffsetColorAt(int i) const {
  assertReadEnabled();
  return StreetEntry(m_f.offsetColors, StreetIndex(i), ZcCmColor());
}

void KxDbStreet::setOffsetColorAt(int i, const ZcCmColor& color) {
  assertWriteEnabled();
  StreetSetEntry(m_f.offsetColors, StreetIndex(i), color);
}

void KxDbStreet::addBorderColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_f.offsetColors.append(color);
}

ZcCmColor KxDbStreet::getBorderColor(int i) const {
  return StreetEntry(m_f.offsetColors, StreetIndex(i), ZcCmColor());
}

// --- scalar fields ---

int KxDbStreet::getStartDirection() const { return m_f.startDirection; }
KXOB_SETTER(KxDbStreet, int, setStartDirection, m_f.startDirection)
int KxDbStreet::getEndDirection() const { return m_f.endDirection; }
KXOB_SETTER(KxDbStreet, int, setEndDirection, m_f.endDirection)
KXOB_ACCESSORS(KxDbStreet, double, getLeftStartRadius, setLeftStartRadius, m_f.leftStartRadius)
KXOB_ACCESSORS(KxDbStreet, double, getRightStartRadius, setRightStartRadius, m_f.rightStartRadius)
KXOB_ACCESSORS(KxDbStreet, double, getLeftEndRadius, setLeftEndRadius, m_f.leftEndRadius)
KXOB_ACCESSORS(KxDbStreet, double, getRightEndRadius, setRightEndRadius, m_f.rightEndRadius)
KXOB_ACCESSORS(KxDbStreet, bool, getEndExtended, setEndExtended, m_f.endExtended)
KXOB_ACCESSORS(KxDbStreet, bool, getStartExtended, setStartExtended, m_f.startExtended)
KXOB_ACCESSORS(KxDbStreet, int, getShowVertex, setShowVertex, m_f.showVertex)

KXOB_GETTER(KxDbStreet, ZcDbSoftPointerId, getStartId, m_f.startId)
KXOB_SETTER(KxDbStreet, ZcDbSoftPointerId&, setStartId, m_f.startId)
KXOB_GETTER(KxDbStreet, ZcDbSoftPointerId, getEndId, m_f.endId)
KXOB_SETTER(KxDbStreet, ZcDbSoftPointerId&, setEndId, m_f.endId)
KXOB_REF_ACCESSORS(KxDbStreet, ZcDbObjectId, getStartContinuationId, setStartContinuationId, m_f.startContinuationId)
KXOB_REF_ACCESSORS(KxDbStreet, ZcDbObjectId, getEndContinuationId, setEndContinuationId, m_f.endContinuationId)
KXOB_REF_ACCESSORS(KxDbStreet, ZcGePoint3d, getStartContinuationPoint, setStartContinuationPoint, m_f.startContinuationPoint)
KXOB_REF_ACCESSORS(KxDbStreet, ZcGePoint3d, getEndContinuationPoint, setEndContinuationPoint, m_f.endContinuationPoint)
KXOB_REF_ACCESSORS(KxDbStreet, ZcDbObjectId, getIntersectionStreetId, setIntersectionStreetId, m_f.intersectionStreetId)

KxDbStreet::JoinCondition KxDbStreet::getStartJoin() const {
  assertReadEnabled();
  return static_cast<JoinCondition>(m_f.startJoin);
}

void KxDbStreet::setStartJoin(JoinCondition join) {
  assertWriteEnabled();
  m_f.startJoin = join;
}

KxDbStreet::JoinCondition KxDbStreet::getEndJoin() const {
  assertReadEnabled();
  return static_cast<JoinCondition>(m_f.endJoin);
}

void KxDbStreet::setEndJoin(JoinCondition join) {
  assertWriteEnabled();
  m_f.endJoin = join;
}

// --- per-offset junction records ---

#define KXCV_STREET_OFFSET(Type, none, getter, setter, member) \
  Type KxDbStreet::getter(int i) const {                       \
    assertReadEnabled();                                       \
    return StreetEntry(m_f.member, StreetIndex(i), none);      \
  }                                                            \
  void KxDbStreet::setter(int i, const Type& value) {          \
    assertWriteEnabled();                                      \
    StreetSetEntry(m_f.member, StreetIndex(i), value);         \
  }

KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getLeftStart, setLeftStart, leftStartPoints)
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getRightStart, setRightStart, rightStartPoints)
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getLeftEnd, setLeftEnd, leftEndPoints)
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getRightEnd, setRightEnd, rightEndPoints)
#undef KXCV_STREET_OFFSET

// An index at or beyond the end reads the last entry (-1 for none).
#define KXCV_STREET_OFFSET_VERTEX(getter, setter, member)                                      \
  int KxDbStreet::getter(int i) const {                                                        \
    assertReadEnabled();                                                                       \
    const int n = m_f.member.length();                                                         \
    return n == 0 ? -1 : m_f.member[StreetIndex(i) < n ? StreetIndex(i) : n - 1];              \
  }                                                                                            \
  void KxDbStreet::setter(int i, int value) {                                                  \
    assertWriteEnabled();                                                                      \
    StreetSetEntry(m_f.member, StreetIndex(i), value);                                         \
  }

KXCV_STREET_OFFSET_VERTEX(getLeftStartVertex, setLeftStartVertex, leftStartVertices)
KXCV_STREET_OFFSET_VERTEX(getRightStartVertex, setRightStartVertex, rightStartVertices)
KXCV_STREET_OFFSET_VERTEX(getLeftEndVertex, setLeftEndVertex, leftEndVertices)
KXCV_STREET_OFFSET_VERTEX(getRightEndVertex, setRightEndVertex, rightEndVertices)
#undef KXCV_STREET_OFFSET_VERTEX

int KxDbStreet::offsetRecordCount() const {
  assertReadEnabled();
  return m_f.leftEndPoints.length();
}

// --- adjoining streets ---

int KxDbStreet::adjoiningStreetCount() const {
  assertReadEnabled();
  return m_f.adjoiningStreets.length();
}

ZcDbObjectId KxDbStreet::getAdjoiningStreetAt(int i) const {
  assertReadEnabled();
  return StreetEntry(m_f.adjoiningStreets, i, ZcDbObjectId::kNull);
}

void KxDbStreet::addAdjoiningStreet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (!m_f.adjoiningStreets.contains(id)) m_f.adjoiningStreets.append(id);
}

void KxDbStreet::removeAdjoiningStreet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int at = -1;
  if (m_f.adjoiningStreets.find(id, at)) m_f.adjoiningStreets.removeAt(at);
}

void KxDbStreet::removeAdjoiningStreetAll() {
  assertWriteEnabled();
  m_f.adjoiningStreets.removeAll();
}

// --- line types of the drawing ---

void kxcvEnsureCenterLinetype(ZcDbDatabase* db) {
  if (db == nullptr) return;
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return;
  const bool has = table->has(L"CENTER");
  table->close();
  if (!has) db->loadLineTypeFile(L"CENTER", kxp::FindSupportFile(kxbsGetLinetypesFileName()));
}

void kxcvLoadCenterLinetype(ZcDbDatabase* db) {
  if (db == nullptr) return;
  db->loadLineTypeFile(L"CENTER", kxp::FindSupportFile(kxbsGetLinetypesFileName()));
}
