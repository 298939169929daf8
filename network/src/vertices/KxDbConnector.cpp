/*
 * Keeps a net vertex together with its joins to other nets: for each join a net name, a vertex id,
 * an offset, a projection and an elevation. These values sit in five lists that share one index,
 * so adding, removing, copying and reading must treat all five together. getJoinIndex turns a name
 * and id into the index that the setters and getters take. In virtual mode joins cannot be added,
 * looked up or removed by name. The connector's record follows the base vertex record and is read
 * back in the order it was written.
 */
#include "KxDbConnector.h"

#include "KxDbNet.h"
#include "KxNtFiling.h"

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>
#include <primitives/KxDbFiling.h>

KxDbConnector::KxDbConnector(KxDbNet* net) : KxDbVertex(net) {}

KxDbConnector::~KxDbConnector() = default;

// The name list speaks for all five lists, whose lengths are kept equal.
int KxDbConnector::numJoinNet() const { return m_joinedNames.length(); }

KxDbVertex::TypeVertex KxDbConnector::typeVertex() const { return kConnector; }

int KxDbConnector::isKindOf(TypeVertex type) const { return type == kConnector || type == kVertex ? 1 : 0; }

KxDbVertex::TypeVertexNumber KxDbConnector::typeVertexNumber() const { return storedTypeVertexNumber(); }

int KxDbConnector::copyFrom(KxDbVertex* other) {
  const int result = KxDbVertex::copyFrom(other);
  // Any other kind of vertex gives only its base part; the kind test also makes the cast below
  // valid.
  if (other == nullptr || other == this || other->isKindOf(kConnector) == 0) return result;
  const auto* source = static_cast<const KxDbConnector*>(other);
  m_offsetSegment[0] = source->m_offsetSegment[0];
  m_offsetSegment[1] = source->m_offsetSegment[1];
  m_projectionSegment[0] = source->m_projectionSegment[0];
  m_projectionSegment[1] = source->m_projectionSegment[1];
  const ZcArray<CString> names = source->m_joinedNames;
  const ZcArray<std::int32_t> ids = source->m_joinedIds;
  const ZcArray<double> offsets = source->m_joinOffsets, projections = source->m_joinProjections;
  m_joinedNames.setLogicalLength(0);
  m_joinedIds.setLogicalLength(0);
  m_joinOffsets.setLogicalLength(0);
  m_joinProjections.setLogicalLength(0);
  // The source's elevations are not taken over: each copied join starts at 0.0 in the loop below.
  m_joinElevations.setLogicalLength(0);
  // A virtual connector mirrors a join of another net: its own joins are
  // copied with their values but without name and id.
  const bool named = source->isVirtualMode() == 0;
  // Two joins of a virtual source arrive as two entries with an empty name and id -1, while their
  // offsets, say 1.5 and 2.0, keep their values and places.
  for (int i = 0; i < names.length(); ++i) {
    m_joinedNames.append(named ? names[i] : CString());
    m_joinedIds.append(named ? ids[i] : -1);
    m_joinOffsets.append(offsets[i]);
    m_joinProjections.append(projections[i]);
    m_joinElevations.append(0.0);
  }
  return result;
}

int KxDbConnector::copyDrawingParam(KxDbVertex* other) { return KxDbVertex::copyDrawingParam(other); }

// --- joins ---

int KxDbConnector::addJoinedNet(const CString& name, int vertexId) {
  if (isVirtualMode() != 0) return 0;
  // No search is made for an equal name and id, so the same join can be entered twice. The entry
  // goes to the end of all five lists, with zBottom(1) as its first elevation.
  m_joinedNames.append(name);
  m_joinedIds.append(vertexId);
  m_joinOffsets.append(0.0);
  m_joinProjections.append(0.0);
  m_joinElevations.append(zBottom(1));
  return 1;
}

// The index must already have been checked. Later joins move down by one, so an index obtained
// before the removal may point to another join afterwards.
void KxDbConnector::removeJoin(int index) {
  m_joinedNames.removeAt(index);
  m_joinedIds.removeAt(index);
  m_joinOffsets.removeAt(index);
  m_joinProjections.removeAt(index);
  m_joinElevations.removeAt(index);
}

int KxDbConnector::delJoinedNet(const CString& name) {
  if (isVirtualMode() != 0) return 0;
  // Only the first join with this name goes; a further join to the same net under another vertex
  // id stays.
  for (int i = 0; i < m_joinedNames.length(); ++i) {
    if (m_joinedNames[i] == name) {
      removeJoin(i);
      return 1;
    }
  }
  return 0;
}

// Unlike the removal by name, this one makes no test of its own for virtual mode.
int KxDbConnector::delJoinedNet(int index) {
  if (!validJoin(index)) return 0;
  removeJoin(index);
  return 1;
}

int KxDbConnector::getJoinedNet(int index, CString& name, int& vertexId) const {
  if (isVirtualMode() != 0 || !validJoin(index)) return 0;
  name = m_joinedNames[index];
  vertexId = m_joinedIds[index];
  return 1;
}

int KxDbConnector::getJoinIndex(const CString& name, int vertexId, int& index) const {
  if (isVirtualMode() != 0) return 0;
  // From here on a failed search leaves -1 in index; the virtual-mode return above leaves the
  // caller's value untouched.
  index = -1;
  for (int i = 0; i < m_joinedNames.length(); ++i) {
    if (m_joinedNames[i] == name && m_joinedIds[i] == vertexId) {
      index = i;
      return 1;
    }
  }
  return 0;
}

// setJoinProjection refuses in virtual mode, while the offset has no such test here.
int KxDbConnector::setJoinOffset(int index, double value) {
  if (!validJoin(index)) return 0;
  assertWriteEnabled();
  m_joinOffsets[index] = value;
  return 1;
}

double KxDbConnector::joinOffset(int index) const { return validJoin(index) ? m_joinOffsets[index] : 0.0; }

int KxDbConnector::setJoinProjection(int index, double value) {
  if (isVirtualMode() != 0 || !validJoin(index)) return 0;
  assertWriteEnabled();
  m_joinProjections[index] = value;
  return 1;
}

double KxDbConnector::joinProjection(int index) const { return validJoin(index) ? m_joinProjections[index] : 0.0; }

int KxDbConnector::setElevationJoinSegment(int index, double value) {
  if (!validJoin(index)) return 0;
  assertWriteEnabled();
  m_joinElevations[index] = value;
  return 1;
}

// A virtual connector answers 0.0 whatever the list holds.
double KxDbConnector::elevationJoinSegment(int index) const {
  return isVirtualMode() == 0 && validJoin(index) ? m_joinElevations[index] : 0.0;
}

void KxDbConnector::setOffsetSegment(int which, double value) {
  assertWriteEnabled();
  // The slots are crossed: a nonzero which goes to slot 0 and zero goes to slot 1.
  // setOffsetSegment(1, 5.0) fills m_offsetSegment[0], and offsetSegment must use the same mapping
  // to find it again.
  m_offsetSegment[which != 0 ? 0 : 1] = value;
}
double KxDbConnector::offsetSegment(int which) const { return m_offsetSegment[which != 0 ? 0 : 1]; }
void KxDbConnector::setProjectionSegment(int which, double value) {
  assertWriteEnabled();
  m_projectionSegment[which != 0 ? 0 : 1] = value;
}
double KxDbConnector::projectionSegment(int which) const { return m_projectionSegment[which != 0 ? 0 : 1]; }

// --- record ---

Zcad::ErrorStatus KxDbConnector::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The order of these writes is the file format: version, four segment values, names, then the
  // ids, offsets, projections and elevations. Any change here needs the same change in
  // dwgInFields.
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeDouble(m_offsetSegment[0]);
  filer->writeDouble(m_offsetSegment[1]);
  filer->writeDouble(m_projectionSegment[0]);
  filer->writeDouble(m_projectionSegment[1]);
  filer->writeInt32(m_joinedNames.length());
  for (int i = 0; i < m_joinedNames.length(); ++i) filer->writeString(m_joinedNames[i]);
  ZcArray<int> ids;
  for (int i = 0; i < m_joinedIds.length(); ++i) ids.append(m_joinedIds[i]);
  ZcGeDwgIO::outFields(filer, ids);
  ZcGeDwgIO::outFields(filer, m_joinOffsets);
  ZcGeDwgIO::outFields(filer, m_joinProjections);
  ZcGeDwgIO::outFields(filer, m_joinElevations);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbConnector::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbVertex::dwgInFields(filer); es != Zcad::eOk) return es;
  // Stays 0 for a net older than 6, whose record goes straight on to the segment values.
  std::int16_t version = 0;
  if (ownerNet() == nullptr || ownerNet()->versionKxDbNet() >= 6)
    if (const Zcad::ErrorStatus es =
            kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse, 0,
                                    kxob::OlderVersion::kRefuseDamaged);
        es != Zcad::eOk)
      return es;
  filer->readDouble(&m_offsetSegment[0]);
  filer->readDouble(&m_offsetSegment[1]);
  filer->readDouble(&m_projectionSegment[0]);
  filer->readDouble(&m_projectionSegment[1]);
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // The count comes from the file, so it is checked before it can drive the loop of string reads.
  if (!kxnt::countFits(filer, count, 4)) return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  // The lists are read into locals and reach the members only after the length check, so a refused
  // record leaves the earlier joins as they were.
  ZcArray<CString> names;
  for (int i = 0; i < count; ++i) {
    CString name;
    if (filer->readString(name) != Zcad::eOk) return filer->filerStatus();
    names.append(name);
  }
  ZcArray<int> ids;
  ZcArray<double> offsets, projections, elevations;
  ZcGeDwgIO::inFields(filer, ids);
  ZcGeDwgIO::inFields(filer, offsets);
  ZcGeDwgIO::inFields(filer, projections);
  ZcGeDwgIO::inFields(filer, elevations);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The five lists belong together entry by entry: lists of other lengths
  // would be indexed past their end by every join operation.
  if (ids.length() != count || offsets.length() != count || projections.length() != count ||
      elevations.length() != count)
    return kxnt::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  m_joinedNames = names;
  m_joinedIds.setLogicalLength(0);
  for (int i = 0; i < ids.length(); ++i) m_joinedIds.append(ids[i]);
  m_joinOffsets = offsets;
  m_joinProjections = projections;
  m_joinElevations = elevations;
  m_nConnectorVersion = version;
  return filer->filerStatus();
}
