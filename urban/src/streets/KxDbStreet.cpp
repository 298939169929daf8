/*
 * Keeps the state of a street entity: an owned list of vertices, offset names and colours, joins
 * and continuations at both ends, and eight lists of 2D points and vertex numbers read by offset
 * index. Indexed reads outside a list give a default, the last entry or null, and indexed writes
 * outside it are dropped, so a setter does not lengthen a list. Assignment does the copying, with
 * the copy constructor resting on it, and deep-copies the vertices so that two streets share none.
 * Two free functions at the end load the CENTER line type into a drawing and need no street.
 */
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

// The DXF name KXDBSTREET is what filed streets are matched to this class by, so renaming it would
// cut them off from it.
ZCRX_DXF_DEFINE_MEMBERS(KxDbStreet, L"KxDbCurve", 33, 4, 3071, L"KXDBSTREET",
                        kxcvClassAppText(L"Object of KxDbStreet", KxCvClassGroup::kEntity))

const std::uint32_t KxDbStreet::kCurrentVersionNumber = 4;

namespace {

// Offset indices may carry a sign, but only the magnitude picks the entry: -3 and 3 both reach
// entry 3.
int StreetIndex(int i) { return i < 0 ? -i : i; }

// Returns a copy, so the result outlives later changes to the list. The test for a negative index
// still matters although most callers pass a magnitude: getAdjoiningStreetAt hands its index over
// unchanged, and -1 must give the default there.
template <class T>
T StreetEntry(const ZcArray<T>& list, int i, const T& none) {
  return i >= 0 && i < list.length() ? list[i] : none;
}

// Overwrites an existing entry only. With three entries, index 2 is written, while index 3 leaves
// the list as it was and the caller is not told.
template <class T>
void StreetSetEntry(ZcArray<T>& list, int i, const T& value) {
  if (i >= 0 && i < list.length()) list[i] = value;
}

}  // namespace

KxDbStreet::KxDbStreet() = default;

// Default construction runs first so that the members assignment does not touch start from their
// initial values.
KxDbStreet::KxDbStreet(const KxDbStreet& other) : KxDbStreet() { *this = other; }

KxDbStreet& KxDbStreet::operator=(const KxDbStreet& other) {
  assertWriteEnabled();
  // Must come before m_vertices is cleared: on self-assignment the loop below would otherwise find
  // no vertices left to copy.
  if (this == &other) return *this;
  setLayer(other.layerId(), true, false);
  m_offsetNames = other.m_offsetNames;
  m_offsetCouplingNames = other.m_offsetCouplingNames;
  m_vertices.clear();
  for (const auto& vertex : other.m_vertices) {
    // Vertices are held by unique_ptr, so each one is cloned and then pointed at this street as
    // its owner. Without the second step the clone could go on referring to the street it came
    // from.
    std::unique_ptr<KxRsStreetVertex> copy(vertex->clone());
    copy->setOwnerDbObject(this);
    m_vertices.push_back(std::move(copy));
  }
  // One offset index reaches across these eight lists, so they are replaced as a set; copying only
  // some would pair new points with old vertex entries.
  m_leftEndPoints = other.m_leftEndPoints;
  m_rightEndPoints = other.m_rightEndPoints;
  m_leftStartPoints = other.m_leftStartPoints;
  m_rightStartPoints = other.m_rightStartPoints;
  m_leftEndVertices = other.m_leftEndVertices;
  m_rightEndVertices = other.m_rightEndVertices;
  m_leftStartVertices = other.m_leftStartVertices;
  m_rightStartVertices = other.m_rightStartVertices;
  m_endJoin = other.m_endJoin;
  m_startJoin = other.m_startJoin;
  m_offsetColors = other.m_offsetColors;
  m_endContinuationId = other.m_endContinuationId;
  m_startContinuationId = other.m_startContinuationId;
  // The two flags have to travel with the vertices, since getStartPoint and getEndPoint use them
  // to decide whether the outermost vertex is skipped.
  m_endExtended = other.m_endExtended;
  m_startExtended = other.m_startExtended;
  m_startContinuationPoint = other.m_startContinuationPoint;
  m_endContinuationPoint = other.m_endContinuationPoint;
  m_leftStartRadius = other.m_leftStartRadius;
  m_rightStartRadius = other.m_rightStartRadius;
  m_leftEndRadius = other.m_leftEndRadius;
  m_rightEndRadius = other.m_rightEndRadius;
  m_showVertex = other.m_showVertex;
  return *this;
}

KxDbStreet::~KxDbStreet() {
  ClearMemory();
  // Grip data are raw pointers owned by this street. ClearMemory does not free them and assignment
  // does not copy them, so each is deleted here and only once.
  for (int i = 0; i < m_gripData.length(); ++i) delete m_gripData[i];
}

// Empties the lists but leaves radii, joins, ids and flags at their values. Afterwards vertexAt
// gives null, getWidthNum gives 0 and both end points read as the origin.
void KxDbStreet::ClearMemory() {
  m_vertices.clear();
  m_adjoiningStreets.removeAll();
  m_leftEndPoints.removeAll();
  m_rightEndPoints.removeAll();
  m_leftStartPoints.removeAll();
  m_rightStartPoints.removeAll();
  m_leftEndVertices.removeAll();
  m_rightEndVertices.removeAll();
  m_leftStartVertices.removeAll();
  m_rightStartVertices.removeAll();
  m_offsetColors.removeAll();
  m_offsetNames.removeAll();
  m_offsetCouplingNames.removeAll();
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
  return static_cast<int>(m_vertices.size());
}

// The street keeps ownership. The pointer dies with the vertex, that is, when the street is
// assigned to, cleared or destroyed, so it must not be deleted or kept past that. The index is
// taken as given here: a negative one yields null, not the entry of its magnitude.
KxRsStreetVertex* KxDbStreet::vertexAt(int i) const {
  assertReadEnabled();
  return i >= 0 && i < static_cast<int>(m_vertices.size()) ? m_vertices[static_cast<std::size_t>(i)].get()
                                                             : nullptr;
}

// The first vertex answers for the whole street, so the number holds for the others only while all
// vertices carry the same count of widths.
int KxDbStreet::getWidthNum() const {
  assertReadEnabled();
  return m_vertices.empty() ? 0 : m_vertices.front()->WidthNum();
}

ZcGePoint3d KxDbStreet::getStartPoint() const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  if (count == 0) return ZcGePoint3d();
  // An extended start has an extra vertex in front, so the street proper begins at index 1. A
  // single vertex is used even when the flag is set, which keeps the index in range.
  const int i = m_startExtended && count > 1 ? 1 : 0;
  return m_vertices[static_cast<std::size_t>(i)]->getVertex();
}

ZcGePoint3d KxDbStreet::getEndPoint() const {
  assertReadEnabled();
  const int count = static_cast<int>(m_vertices.size());
  if (count == 0) return ZcGePoint3d();
  // Mirrors the start: of five vertices, an extended end answers with index 3 and a plain one with
  // index 4.
  const int i = m_endExtended && count > 1 ? count - 2 : count - 1;
  return m_vertices[static_cast<std::size_t>(i)]->getVertex();
}

// --- names and colours ---

int KxDbStreet::offsetNameCount() const {
  assertReadEnabled();
  return m_offsetNames.length();
}

CString KxDbStreet::getOffsetName(int i) const {
  assertReadEnabled();
  return StreetEntry(m_offsetNames, StreetIndex(i), CString());
}

// Replaces a name already in the list; new positions come from appendOffsetName, so a list has to
// be filled by appending before it can be edited by index.
void KxDbStreet::setOffsetName(int i, const CString& name) {
  assertWriteEnabled();
  StreetSetEntry(m_offsetNames, StreetIndex(i), name);
}

void KxDbStreet::appendOffsetName(const CString& name) {
  assertWriteEnabled();
  m_offsetNames.append(name);
}

int KxDbStreet::offsetCouplingNameCount() const {
  assertReadEnabled();
  return m_offsetCouplingNames.length();
}

CString KxDbStreet::getOffsetCouplingName(int i) const {
  assertReadEnabled();
  return StreetEntry(m_offsetCouplingNames, StreetIndex(i), CString());
}

void KxDbStreet::setOffsetCouplingName(int i, const CString& name) {
  assertWriteEnabled();
  StreetSetEntry(m_offsetCouplingNames, StreetIndex(i), name);
}

void KxDbStreet::appendOffsetCouplingName(const CString& name) {
  assertWriteEnabled();
  m_offsetCouplingNames.append(name);
}

int KxDbStreet::offsetColorCount() const {
  assertReadEnabled();
  return m_offsetColors.length();
}

// The colour readers take the index by its magnitude and answer the default
// colour beyond the list: reading outside the list could stop the host.
ZcCmColor KxDbStreet::getOffsetColorAt(int i) const {
  assertReadEnabled();
  return StreetEntry(m_offsetColors, StreetIndex(i), ZcCmColor());
}

void KxDbStreet::setOffsetColorAt(int i, const ZcCmColor& color) {
  assertWriteEnabled();
  StreetSetEntry(m_offsetColors, StreetIndex(i), color);
}

// Border and offset colours share one list: what is appended here can be read through
// getOffsetColorAt at offsetColorCount() - 1.
void KxDbStreet::addBorderColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_offsetColors.append(color);
}

ZcCmColor KxDbStreet::getBorderColor(int i) const {
  return StreetEntry(m_offsetColors, StreetIndex(i), ZcCmColor());
}

// --- scalar fields ---

int KxDbStreet::getStartDirection() const { return m_startDirection; }
KXOB_SETTER(KxDbStreet, int, setStartDirection, m_startDirection)
int KxDbStreet::getEndDirection() const { return m_endDirection; }
KXOB_SETTER(KxDbStreet, int, setEndDirection, m_endDirection)
KXOB_ACCESSORS(KxDbStreet, double, getLeftStartRadius, setLeftStartRadius, m_leftStartRadius)
KXOB_ACCESSORS(KxDbStreet, double, getRightStartRadius, setRightStartRadius, m_rightStartRadius)
KXOB_ACCESSORS(KxDbStreet, double, getLeftEndRadius, setLeftEndRadius, m_leftEndRadius)
KXOB_ACCESSORS(KxDbStreet, double, getRightEndRadius, setRightEndRadius, m_rightEndRadius)
KXOB_ACCESSORS(KxDbStreet, bool, getEndExtended, setEndExtended, m_endExtended)
KXOB_ACCESSORS(KxDbStreet, bool, getStartExtended, setStartExtended, m_startExtended)
KXOB_ACCESSORS(KxDbStreet, int, getShowVertex, setShowVertex, m_showVertex)

KXOB_GETTER(KxDbStreet, ZcDbSoftPointerId, getStartId, m_startId)
KXOB_SETTER(KxDbStreet, ZcDbSoftPointerId&, setStartId, m_startId)
KXOB_GETTER(KxDbStreet, ZcDbSoftPointerId, getEndId, m_endId)
KXOB_SETTER(KxDbStreet, ZcDbSoftPointerId&, setEndId, m_endId)
KXOB_REF_ACCESSORS(KxDbStreet, ZcDbObjectId, getStartContinuationId, setStartContinuationId, m_startContinuationId)
KXOB_REF_ACCESSORS(KxDbStreet, ZcDbObjectId, getEndContinuationId, setEndContinuationId, m_endContinuationId)
KXOB_REF_ACCESSORS(KxDbStreet, ZcGePoint3d, getStartContinuationPoint, setStartContinuationPoint, m_startContinuationPoint)
KXOB_REF_ACCESSORS(KxDbStreet, ZcGePoint3d, getEndContinuationPoint, setEndContinuationPoint, m_endContinuationPoint)
KXOB_REF_ACCESSORS(KxDbStreet, ZcDbObjectId, getIntersectionStreetId, setIntersectionStreetId, m_intersectionStreetId)

KxDbStreet::JoinCondition KxDbStreet::getStartJoin() const {
  assertReadEnabled();
  return static_cast<JoinCondition>(m_startJoin);
}

void KxDbStreet::setStartJoin(JoinCondition join) {
  assertWriteEnabled();
  m_startJoin = join;
}

KxDbStreet::JoinCondition KxDbStreet::getEndJoin() const {
  assertReadEnabled();
  return static_cast<JoinCondition>(m_endJoin);
}

void KxDbStreet::setEndJoin(JoinCondition join) {
  assertWriteEnabled();
  m_endJoin = join;
}

// --- per-offset junction records ---

#define KXCV_STREET_OFFSET(Type, none, getter, setter, member) \
  Type KxDbStreet::getter(int i) const {                       \
    assertReadEnabled();                                       \
    return StreetEntry(m_##member, StreetIndex(i), none);      \
  }                                                            \
  void KxDbStreet::setter(int i, const Type& value) {          \
    assertWriteEnabled();                                      \
    StreetSetEntry(m_##member, StreetIndex(i), value);         \
  }

// A point outside the list reads as the origin, which looks the same as a stored (0, 0); a caller
// that must tell them apart has to check the index against the record count first.
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getLeftStart, setLeftStart, leftStartPoints)
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getRightStart, setRightStart, rightStartPoints)
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getLeftEnd, setLeftEnd, leftEndPoints)
KXCV_STREET_OFFSET(ZcGePoint2d, ZcGePoint2d(), getRightEnd, setRightEnd, rightEndPoints)
#undef KXCV_STREET_OFFSET

// An index at or beyond the end reads the last entry (-1 for none).
#define KXCV_STREET_OFFSET_VERTEX(getter, setter, member)                                      \
  int KxDbStreet::getter(int i) const {                                                        \
    assertReadEnabled();                                                                       \
    const int n = m_##member.length();                                                         \
    return n == 0 ? -1 : m_##member[StreetIndex(i) < n ? StreetIndex(i) : n - 1];              \
  }                                                                                            \
  void KxDbStreet::setter(int i, int value) {                                                  \
    assertWriteEnabled();                                                                      \
    StreetSetEntry(m_##member, StreetIndex(i), value);                                         \
  }

KXCV_STREET_OFFSET_VERTEX(getLeftStartVertex, setLeftStartVertex, leftStartVertices)
KXCV_STREET_OFFSET_VERTEX(getRightStartVertex, setRightStartVertex, rightStartVertices)
KXCV_STREET_OFFSET_VERTEX(getLeftEndVertex, setLeftEndVertex, leftEndVertices)
KXCV_STREET_OFFSET_VERTEX(getRightEndVertex, setRightEndVertex, rightEndVertices)
#undef KXCV_STREET_OFFSET_VERTEX

int KxDbStreet::offsetRecordCount() const {
  assertReadEnabled();
  // The left end list stands for all eight, so this is a valid bound for the others only while
  // they are kept at equal length.
  return m_leftEndPoints.length();
}

// --- adjoining streets ---

int KxDbStreet::adjoiningStreetCount() const {
  assertReadEnabled();
  return m_adjoiningStreets.length();
}

// Unlike the offset accessors this one does not fold the sign away: an index below 0 or past the
// end gives a null id.
ZcDbObjectId KxDbStreet::getAdjoiningStreetAt(int i) const {
  assertReadEnabled();
  return StreetEntry(m_adjoiningStreets, i, ZcDbSoftPointerId());
}

void KxDbStreet::addAdjoiningStreet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Keeps the list free of duplicates, which is why removeAdjoiningStreet can stop after taking
  // out a single match.
  if (!m_adjoiningStreets.contains(id)) m_adjoiningStreets.append(id);
}

void KxDbStreet::removeAdjoiningStreet(const ZcDbObjectId& id) {
  assertWriteEnabled();
  int at = -1;
  // An id that is not listed is ignored. Removal moves later entries down by one, so a loop that
  // removes by position should run from the end.
  if (m_adjoiningStreets.find(id, at)) m_adjoiningStreets.removeAt(at);
}

void KxDbStreet::removeAdjoiningStreetAll() {
  assertWriteEnabled();
  m_adjoiningStreets.removeAll();
}

// --- line types of the drawing ---

void kxcvEnsureCenterLinetype(ZcDbDatabase* db) {
  if (db == nullptr) return;
  ZcDbLinetypeTable* table = nullptr;
  if (db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk || table == nullptr) return;
  const bool has = table->has(L"CENTER");
  // The table is closed before loading, because the load has to open the same table for writing
  // and a reader left open would stand in its way. The answer is kept in a local for that reason.
  table->close();
  // The result of the load is not passed on; a caller that depends on CENTER has to look it up in
  // the table afterwards.
  if (!has) db->loadLineTypeFile(L"CENTER", kxp::FindSupportFile(kxbsGetLinetypesFileName()));
}

void kxcvLoadCenterLinetype(ZcDbDatabase* db) {
  if (db == nullptr) return;
  // Skips the table lookup that kxcvEnsureCenterLinetype makes and leaves an existing CENTER to
  // the loader.
  db->loadLineTypeFile(L"CENTER", kxp::FindSupportFile(kxbsGetLinetypesFileName()));
}
