// The street's record: writing version 4, reading versions 0 to 4 in place
// (a failed read keeps what was read before it); and the partial undo
// records of its vertex edits.
#include "KxDbStreet.h"

#include "StreetRecordReading.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>

#include <algorithm>
#include <array>

namespace {

// A colour of the older records: a memory block whose 32-bit word at byte
// offset 4 holds the colour's method (high byte) and value. A word that is no
// colour gives the default colour.
bool ReadStreetColorBlock(ZcDbDwgFiler* filer, std::size_t size, ZcCmColor& color) {
  // The buffer takes the larger of the two block sizes readFields passes, 40 bytes for version 1
  // and 20 for version 2. A larger size would write past its end, and one below 8 would leave part
  // of the colour word zero.
  std::array<std::uint8_t, 40> block{};
  if (filer->readBytes(block.data(), size) != Zcad::eOk) return false;
  // Joined low byte first by shifts, so the result does not depend on the host's byte order. Bytes
  // 07 00 00 C3 at offsets 4 to 7 give 0xC3000007: method C3, value 7.
  const std::uint32_t word = static_cast<std::uint32_t>(block[4]) | (static_cast<std::uint32_t>(block[5]) << 8) |
                             (static_cast<std::uint32_t>(block[6]) << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
  ZcCmColor read;
  // A word that setColor refuses does not fail the read: the block has been consumed in full, so
  // the fields after it still line up.
  color = read.setColor(word) == Zcad::eOk ? read : ZcCmColor();
  return true;
}

// A list of names, emptied first.
bool ReadStreetNames(ZcDbDwgFiler* filer, ZcArray<CString>& names) {
  // Emptied before the count is read, so a failed read leaves an empty or partly filled list and
  // never the old names.
  names.setLogicalLength(0);
  std::uint32_t n = 0;
  if (filer->readUInt32(&n) != Zcad::eOk) return false;
  // A count beyond what the record holds would reserve memory without end.
  if (!kxst::countFits(filer, n, 8)) {
    // readFields answers a false return with the filer's status, so the refusal has to go through
    // the filer; the bool alone would not tell the caller why.
    kxstreet::refuseRecord(filer);
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t length = 0;
    CString name;
    // The length filed before each name is read to keep the position in the record and is not used
    // further; readString fetches the name by itself.
    filer->readUInt32(&length);
    if (filer->readString(name) != Zcad::eOk) return false;
    names.append(name);
  }
  return true;
}

// Counterpart of ReadStreetNames: the count, then a length and a string for each name. Both
// functions have to change together, and with them the version number.
void WriteStreetNames(ZcDbDwgFiler* filer, const ZcArray<CString>& names) {
  filer->writeInt32(names.length());
  for (int i = 0; i < names.length(); ++i) {
    filer->writeInt32(names[i].GetLength());
    filer->writeString(names[i]);
  }
}

}  // namespace

// Files the base curve, the version number and then the fields in the order in which readFields
// takes them back. Nothing in the record names a field, so a field added, dropped or moved here
// needs a new version and a branch there. The field writes are not tested one by one; the filer's
// status at the end answers for them.
Zcad::ErrorStatus KxDbStreet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_startId));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_endId));
  filer->writeUInt8(m_startJoin);
  filer->writeUInt8(m_endJoin);
  filer->writeInt32(m_adjoiningStreets.length());
  for (int i = 0; i < m_adjoiningStreets.length(); ++i)
    filer->writeSoftPointerId(ZcDbSoftPointerId(m_adjoiningStreets[i]));
  filer->writeInt32(static_cast<std::int32_t>(m_vertices.size()));
  // Vertices go out in the form that dwgInFieldsVer1 reads. The partial undo records use the same
  // form, so a change to a vertex's fields reaches both.
  for (const auto& vertex : m_vertices) vertex->dwgOutFields(filer);
  // The four lists are told apart by their order alone: left end, right end, left start, right
  // start. readFields, writeVertexUndo and applyPartialUndo repeat this order for the points and
  // for the vertex indexes.
  for (const ZcArray<ZcGePoint2d>* points :
       {&m_leftEndPoints, &m_rightEndPoints, &m_leftStartPoints, &m_rightStartPoints}) {
    filer->writeInt32(points->length());
    for (int i = 0; i < points->length(); ++i) filer->writePoint2d((*points)[i]);
  }
  for (const ZcArray<int>* indexes :
       {&m_leftEndVertices, &m_rightEndVertices, &m_leftStartVertices, &m_rightStartVertices}) {
    filer->writeInt32(indexes->length());
    for (int i = 0; i < indexes->length(); ++i) filer->writeInt32((*indexes)[i]);
  }
  filer->writeInt32(m_startDirection);
  filer->writeInt32(m_endDirection);
  filer->writeInt32(m_offsetColors.length());
  // Filed whole by the colour itself; readFields takes this form back with dwgIn for versions 3
  // and 4.
  for (int i = 0; i < m_offsetColors.length(); ++i) m_offsetColors[i].dwgOut(filer);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_intersectionStreetId));
  filer->writeBoolean(m_showVertex ? 1 : 0);
  // The end flag goes before the start flag, unlike the continuation fields below, where the start
  // comes first. The reader follows the same order.
  filer->writeBoolean(m_endExtended ? 1 : 0);
  filer->writeBoolean(m_startExtended ? 1 : 0);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_startContinuationId));
  filer->writePoint3d(m_startContinuationPoint);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_endContinuationId));
  filer->writePoint3d(m_endContinuationPoint);
  // The two name lists and the four radii close the record. Version 1 records have none of them,
  // and readFields derives them instead.
  WriteStreetNames(filer, m_offsetNames);
  WriteStreetNames(filer, m_offsetCouplingNames);
  filer->writeDouble(m_leftStartRadius);
  filer->writeDouble(m_rightStartRadius);
  filer->writeDouble(m_leftEndRadius);
  filer->writeDouble(m_rightEndRadius);
  return filer->filerStatus();
}

// Base fields come first, then the version, then the street's own fields. If the base or the
// version cannot be read, the return comes before ClearMemory, and the street's own fields keep
// their former values.
Zcad::ErrorStatus KxDbStreet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The fields are read in place: what was read before a failure stays. A
  // version-0 record leaves the street cleared.
  ClearMemory();
  if (version == 0) return filer->filerStatus();
  if (const Zcad::ErrorStatus es = readFields(filer, version); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

// Reads the fields of versions 1 to 4. Version 1 has 40-byte colour blocks and no names or radii;
// version 2 has 20-byte blocks; version 3 files whole colours; version 4 also changes the vertex
// form. The lists are appended to, so ClearMemory must have run before.
Zcad::ErrorStatus KxDbStreet::readFields(ZcDbDwgFiler* filer, std::uint32_t version) {
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  m_startId = id;
  filer->readSoftPointerId(&id);
  m_endId = id;
  filer->readUInt8(&m_startJoin);
  filer->readUInt8(&m_endJoin);
  // The filer's status is tested before the first count is read, so that no loop starts on a
  // record that has already failed.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();

  std::int32_t n = 0;
  if (!kxstreet::readCount(filer, 8, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    filer->readSoftPointerId(&id);
    m_adjoiningStreets.append(id);
  }
  if (!kxstreet::readCount(filer, kxstreet::kMinVertexBytes, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    // The vertex gets its owner at construction but joins the list only after its fields have been
    // read, so a vertex that failed halfway is dropped.
    auto vertex = std::make_unique<KxRsStreetVertex>(this);
    const Zcad::ErrorStatus es = version == 4 ? vertex->dwgInFieldsVer1(filer) : vertex->dwgInFieldsVer0(filer);
    // A vertex can refuse its data while the filer still reports success. The filer's own error is
    // passed on if there is one; otherwise the record is refused, so that the failure is not
    // returned as eOk.
    if (es != Zcad::eOk) return filer->filerStatus() != Zcad::eOk ? filer->filerStatus() : kxstreet::refuseRecord(filer);
    m_vertices.push_back(std::move(vertex));
  }
  for (ZcArray<ZcGePoint2d>* points : {&m_leftEndPoints, &m_rightEndPoints, &m_leftStartPoints, &m_rightStartPoints})
    if (!kxstreet::readPoints(filer, *points)) return filer->filerStatus();
  const int vertexCount = static_cast<int>(m_vertices.size());
  for (ZcArray<int>* indexes : {&m_leftEndVertices, &m_rightEndVertices, &m_leftStartVertices, &m_rightStartVertices})
    if (!kxstreet::readInts(filer, *indexes)) return filer->filerStatus();
  filer->readInt32(&m_startDirection);
  filer->readInt32(&m_endDirection);

  // Bytes per colour, used to test the count against the record. For versions 1 and 2 this is also
  // the exact size of the block to read, so a wrong figure would shift the fields that follow.
  const std::int64_t colorBytes = version == 1 ? 40 : version == 2 ? 20 : 12;
  if (!kxstreet::readCount(filer, colorBytes, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    ZcCmColor color;
    bool ok = true;
    // Each colour is kept whole: cut down to its index, a true colour that
    // the writer filed whole would not survive saving and reopening.
    if (version <= 2) ok = ReadStreetColorBlock(filer, static_cast<std::size_t>(colorBytes), color);
    else ok = color.dwgIn(filer) == Zcad::eOk;
    if (!ok) return filer->filerStatus() != Zcad::eOk ? filer->filerStatus() : kxstreet::refuseRecord(filer);
    m_offsetColors.append(color);
  }
  filer->readSoftPointerId(&id);
  m_intersectionStreetId = id;
  // readBoolean fills an int, so the flags pass through this one variable and are turned into bool
  // by comparison with 0.
  int flag = 0;
  filer->readBoolean(&flag);
  m_showVertex = flag != 0;
  filer->readBoolean(&flag);
  m_endExtended = flag != 0;
  filer->readBoolean(&flag);
  m_startExtended = flag != 0;
  filer->readSoftPointerId(&id);
  m_startContinuationId = id;
  filer->readPoint3d(&m_startContinuationPoint);
  filer->readSoftPointerId(&id);
  m_endContinuationId = id;
  filer->readPoint3d(&m_endContinuationPoint);
  // Tested before the version 1 branch, so names and radii are not derived from a record that
  // broke off.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();

  if (version == 1) {
    // Names by the number of offset lines of the first vertex, radii from
    // the end vertices.
    const int lines = m_vertices.empty() ? 0 : std::abs(m_vertices.front()->WidthNum());
    // Both lists get the same names. Four lines give all four names, three lines give the first
    // three, and any other number, 0 or 5 for example, gives just the first two.
    for (ZcArray<CString>* names : {&m_offsetNames, &m_offsetCouplingNames}) {
      names->append(CString(L"Ось"));
      names->append(CString(L"Проезд"));
      if (lines == 3 || lines == 4) names->append(CString(L"Тротуар"));
      if (lines == 4) names->append(CString(L"Газон"));
    }
    if (vertexCount > 0) {
      // The start radii always come from vertex 0; an extended end takes the
      // vertex before the last (a single vertex is both ends: no index -1).
      const int last = m_endExtended && vertexCount > 1 ? vertexCount - 2 : vertexCount - 1;
      // Left and right get the same radius, since a vertex has one. With five vertices the end
      // radii come from index 4, or from index 3 when the end is extended.
      m_leftStartRadius = m_rightStartRadius = m_vertices.front()->getRadius();
      m_leftEndRadius = m_rightEndRadius = m_vertices[static_cast<std::size_t>(last)]->getRadius();
    }
    return filer->filerStatus();
  }
  if (!ReadStreetNames(filer, m_offsetNames) || !ReadStreetNames(filer, m_offsetCouplingNames))
    return filer->filerStatus();
  filer->readDouble(&m_leftStartRadius);
  filer->readDouble(&m_rightStartRadius);
  filer->readDouble(&m_leftEndRadius);
  filer->readDouble(&m_rightEndRadius);
  return filer->filerStatus();
}

// --- partial undo of the vertex edits ---

namespace {

using StreetPointLists = std::array<ZcArray<ZcGePoint2d>*, 4>;
using StreetIndexLists = std::array<ZcArray<int>*, 4>;

// The junction end records of a partial undo record.
struct StreetEndRecords {
  // Holds the end records while an undo record is being read. They reach the street only after the
  // whole record has been read and its operation applied, so a refused record changes nothing.
  std::uint8_t startJoin = 0, endJoin = 0;
  ZcArray<ZcGePoint2d> leftEndPoints, rightEndPoints, leftStartPoints, rightStartPoints;
  ZcArray<int> leftEndVertices, rightEndVertices, leftStartVertices, rightStartVertices;
};

// Gives the lists in filing order. The pointers lead into f, which has to outlive the array.
StreetPointLists StreetEndPoints(StreetEndRecords& f) {
  return {&f.leftEndPoints, &f.rightEndPoints, &f.leftStartPoints, &f.rightStartPoints};
}
StreetIndexLists StreetEndVertices(StreetEndRecords& f) {
  return {&f.leftEndVertices, &f.rightEndVertices, &f.leftStartVertices, &f.rightStartVertices};
}

}  // namespace

// Files nothing when no undo is being recorded. It has to be called before the edit, because
// writeVertexUndo takes the count, the vertex and the end records as they stand.
void KxDbStreet::fileVertexUndo(VertexUndo op, int index) {
  if (ZcDbDwgFiler* filer = undoFiler()) writeVertexUndo(filer, op, index);
}

// Layout: class address, operation, index, vertex count, the vertex for a removal or replacement,
// then the joins and the eight lists. The class address comes back to applyPartialUndo as
// classObj, which is why reading there starts at the operation.
void KxDbStreet::writeVertexUndo(ZcDbDwgFiler* filer, VertexUndo op, int index) const {
  filer->writeAddress(desc());
  filer->writeInt16(op);
  filer->writeInt32(index);
  filer->writeInt32(static_cast<std::int32_t>(m_vertices.size()));
  // Here index must name an existing vertex. An appended or inserted vertex is not filed, since
  // undoing it takes just the count or the index.
  if (op == kUndoRemoved || op == kUndoReplaced) m_vertices[static_cast<std::size_t>(index)]->dwgOutFields(filer);
  // The junction end records: the edits set the joins and the end points.
  filer->writeUInt8(m_startJoin);
  filer->writeUInt8(m_endJoin);
  for (const ZcArray<ZcGePoint2d>* points : {&m_leftEndPoints, &m_rightEndPoints, &m_leftStartPoints,
                                             &m_rightStartPoints}) {
    filer->writeInt32(points->length());
    for (int i = 0; i < points->length(); ++i) filer->writePoint2d((*points)[i]);
  }
  for (const ZcArray<int>* indexes : {&m_leftEndVertices, &m_rightEndVertices, &m_leftStartVertices,
                                      &m_rightStartVertices}) {
    filer->writeInt32(indexes->length());
    for (int i = 0; i < indexes->length(); ++i) filer->writeInt32((*indexes)[i]);
  }
}

// To be called before a vertex of the street changes. The first assertWriteEnabled turns off the
// automatic undo of the whole object, and the one vertex is filed instead, found in the list by
// its address.
void KxDbStreet::vertexChanging(const KxRsStreetVertex* vertex, bool recordModified) {
  assertWriteEnabled(false, recordModified);
  ZcDbDwgFiler* filer = undoFiler();
  if (filer == nullptr) return;
  for (std::size_t i = 0; i < m_vertices.size(); ++i) {
    if (m_vertices[i].get() == vertex) {
      writeVertexUndo(filer, kUndoReplaced, static_cast<int>(i));
      return;
    }
  }
  // Not one of the street's vertices (yet): the whole street is filed.
  assertWriteEnabled(true, recordModified);
}

// Takes back one vertex edit. Everything is read into locals first and the index and count are
// tested before the list is touched, so a refused record leaves the street as it was.
Zcad::ErrorStatus KxDbStreet::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbCurve::applyPartialUndo(filer, classObj);
  assertWriteEnabled(false, true);
  std::int16_t op = 0;
  std::int32_t index = 0, countBefore = 0;
  filer->readInt16(&op);
  filer->readInt32(&index);
  filer->readInt32(&countBefore);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  const auto count = static_cast<std::int32_t>(m_vertices.size());
  std::unique_ptr<KxRsStreetVertex> vertex;
  // This condition has to match the one in writeVertexUndo; otherwise the vertex's bytes would be
  // taken for the joins, or the other way round.
  if (op == kUndoRemoved || op == kUndoReplaced) {
    // Built without an owner, so during the read it has no street to report to; the owner is set
    // once the fields are in.
    vertex = std::make_unique<KxRsStreetVertex>();
    if (vertex->dwgInFieldsVer1(filer) != Zcad::eOk) return kxstreet::refuseRecord(filer);
    vertex->setOwnerDbObject(this);
  }
  StreetEndRecords ends;
  filer->readUInt8(&ends.startJoin);
  filer->readUInt8(&ends.endJoin);
  for (ZcArray<ZcGePoint2d>* points : StreetEndPoints(ends))
    if (!kxstreet::readPoints(filer, *points)) return filer->filerStatus();
  for (ZcArray<int>* indexes : StreetEndVertices(ends))
    if (!kxstreet::readInts(filer, *indexes)) return filer->filerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The vertex list as it was before the edit; an edit that was refused
  // (its vertex taken back) left the count as it was.
  switch (op) {
    case kUndoAppended:
      if (countBefore < 0 || countBefore > count) return kxstreet::refuseRecord(filer);
      // Cuts off the vertices added since. With 3 before and 4 now the fourth goes; with equal
      // counts nothing does.
      m_vertices.resize(static_cast<std::size_t>(countBefore));
      break;
    case kUndoInserted:
      // Equal counts mean that the inserted vertex is already gone, and erasing at index would
      // remove a neighbour. The joins and end lists are still put back below.
      if (count != countBefore + 1) break;
      if (index < 0 || index >= count) return kxstreet::refuseRecord(filer);
      m_vertices.erase(m_vertices.begin() + index);
      break;
    case kUndoRemoved:
      // An index equal to count is allowed: when the last of four vertices was removed, index 3
      // meets a list of three and the vertex goes back to the end.
      if (index < 0 || index > count) return kxstreet::refuseRecord(filer);
      m_vertices.insert(m_vertices.begin() + index, std::move(vertex));
      break;
    case kUndoReplaced:
      if (index < 0 || index >= count) return kxstreet::refuseRecord(filer);
      // The vertex object now in the list is destroyed here, so pointers to it taken earlier are
      // no longer valid.
      m_vertices[static_cast<std::size_t>(index)] = std::move(vertex);
      break;
    default: return kxstreet::refuseRecord(filer);
  }
  m_startJoin = ends.startJoin;
  m_endJoin = ends.endJoin;
  const StreetPointLists ownPoints = {&m_leftEndPoints, &m_rightEndPoints, &m_leftStartPoints, &m_rightStartPoints};
  const StreetIndexLists ownIndexes = {&m_leftEndVertices, &m_rightEndVertices, &m_leftStartVertices,
                                       &m_rightStartVertices};
  for (std::size_t k = 0; k < 4; ++k) {
    *ownPoints[k] = *StreetEndPoints(ends)[k];
    *ownIndexes[k] = *StreetEndVertices(ends)[k];
  }
  return Zcad::eOk;
}
