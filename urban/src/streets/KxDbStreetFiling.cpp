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
  std::array<std::uint8_t, 40> block{};
  if (filer->readBytes(block.data(), size) != Zcad::eOk) return false;
  const std::uint32_t word = static_cast<std::uint32_t>(block[4]) | (static_cast<std::uint32_t>(block[5]) << 8) |
                             (static_cast<std::uint32_t>(block[6]) << 16) | (static_cast<std::uint32_t>(block[7]) << 24);
  ZcCmColor read;
  color = read.setColor(word) == Zcad::eOk ? read : ZcCmColor();
  return true;
}

// A list of names, emptied first.
bool ReadStreetNames(ZcDbDwgFiler* filer, ZcArray<CString>& names) {
  names.setLogicalLength(0);
  std::uint32_t n = 0;
  if (filer->readUInt32(&n) != Zcad::eOk) return false;
  // A count beyond what the record holds would reserve memory without end.
  if (!kxst::countFits(filer, n, 8)) {
    kxstreet::refuseRecord(filer);
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t length = 0;
    CString name;
    filer->readUInt32(&length);
    if (filer->readString(name) != Zcad::eOk) return false;
    names.append(name);
  }
  return true;
}

void WriteStreetNames(ZcDbDwgFiler* filer, const ZcArray<CString>& names) {
  filer->writeInt32(names.length());
  for (int i = 0; i < names.length(); ++i) {
    filer->writeInt32(names[i].GetLength());
    filer->writeString(names[i]);
  }
}

}  // namespace

Zcad::ErrorStatus KxDbStreet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.startId));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.endId));
  filer->writeUInt8(m_f.startJoin);
  filer->writeUInt8(m_f.endJoin);
  filer->writeInt32(m_f.adjoiningStreets.length());
  for (int i = 0; i < m_f.adjoiningStreets.length(); ++i)
    filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.adjoiningStreets[i]));
  filer->writeInt32(static_cast<std::int32_t>(m_f.vertices.size()));
  for (const auto& vertex : m_f.vertices) vertex->dwgOutFields(filer);
  for (const ZcArray<ZcGePoint2d>* points :
       {&m_f.leftEndPoints, &m_f.rightEndPoints, &m_f.leftStartPoints, &m_f.rightStartPoints}) {
    filer->writeInt32(points->length());
    for (int i = 0; i < points->length(); ++i) filer->writePoint2d((*points)[i]);
  }
  for (const ZcArray<int>* indexes :
       {&m_f.leftEndVertices, &m_f.rightEndVertices, &m_f.leftStartVertices, &m_f.rightStartVertices}) {
    filer->writeInt32(indexes->length());
    for (int i = 0; i < indexes->length(); ++i) filer->writeInt32((*indexes)[i]);
  }
  filer->writeInt32(m_f.startDirection);
  filer->writeInt32(m_f.endDirection);
  filer->writeInt32(m_f.offsetColors.length());
  for (int i = 0; i < m_f.offsetColors.length(); ++i) m_f.offsetColors[i].dwgOut(filer);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.intersectionStreetId));
  filer->writeBoolean(m_f.showVertex ? 1 : 0);
  filer->writeBoolean(m_f.endExtended ? 1 : 0);
  filer->writeBoolean(m_f.startExtended ? 1 : 0);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.startContinuationId));
  filer->writePoint3d(m_f.startContinuationPoint);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.endContinuationId));
  filer->writePoint3d(m_f.endContinuationPoint);
  WriteStreetNames(filer, m_f.offsetNames);
  WriteStreetNames(filer, m_f.offsetCouplingNames);
  filer->writeDouble(m_f.leftStartRadius);
  filer->writeDouble(m_f.rightStartRadius);
  filer->writeDouble(m_f.leftEndRadius);
  filer->writeDouble(m_f.rightEndRadius);
  return filer->filerStatus();
}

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
  if (const Zcad::ErrorStatus es = readFields(filer, version, m_f); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStreet::readFields(ZcDbDwgFiler* filer, std::uint32_t version, Fields& f) {
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  f.startId = id;
  filer->readSoftPointerId(&id);
  f.endId = id;
  filer->readUInt8(&f.startJoin);
  filer->readUInt8(&f.endJoin);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();

  std::int32_t n = 0;
  if (!kxstreet::readCount(filer, 8, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    filer->readSoftPointerId(&id);
    f.adjoiningStreets.append(id);
  }
  if (!kxstreet::readCount(filer, kxstreet::kMinVertexBytes, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    auto vertex = std::make_unique<KxRsStreetVertex>(this);
    const Zcad::ErrorStatus es = version == 4 ? vertex->dwgInFieldsVer1(filer) : vertex->dwgInFieldsVer0(filer);
    if (es != Zcad::eOk) return filer->filerStatus() != Zcad::eOk ? filer->filerStatus() : kxstreet::refuseRecord(filer);
    f.vertices.push_back(std::move(vertex));
  }
  for (ZcArray<ZcGePoint2d>* points : {&f.leftEndPoints, &f.rightEndPoints, &f.leftStartPoints, &f.rightStartPoints})
    if (!kxstreet::readPoints(filer, *points)) return filer->filerStatus();
  const int vertexCount = static_cast<int>(f.vertices.size());
  for (ZcArray<int>* indexes : {&f.leftEndVertices, &f.rightEndVertices, &f.leftStartVertices, &f.rightStartVertices})
    if (!kxstreet::readInts(filer, *indexes)) return filer->filerStatus();
  filer->readInt32(&f.startDirection);
  filer->readInt32(&f.endDirection);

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
    f.offsetColors.append(color);
  }
  filer->readSoftPointerId(&id);
  f.intersectionStreetId = id;
  int flag = 0;
  filer->readBoolean(&flag);
  f.showVertex = flag != 0;
  filer->readBoolean(&flag);
  f.endExtended = flag != 0;
  filer->readBoolean(&flag);
  f.startExtended = flag != 0;
  filer->readSoftPointerId(&id);
  f.startContinuationId = id;
  filer->readPoint3d(&f.startContinuationPoint);
  filer->readSoftPointerId(&id);
  f.endContinuationId = id;
  filer->readPoint3d(&f.endContinuationPoint);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();

  if (version == 1) {
    // Names by the number of offset lines of the first vertex, radii from
    // the end vertices.
    const int lines = f.vertices.empty() ? 0 : std::abs(f.vertices.front()->WidthNum());
    for (ZcArray<CString>* names : {&f.offsetNames, &f.offsetCouplingNames}) {
      names->append(CString(L"Ось"));
      names->append(CString(L"Проезд"));
      if (lines == 3 || lines == 4) names->append(CString(L"Тротуар"));
      if (lines == 4) names->append(CString(L"Газон"));
    }
    if (vertexCount > 0) {
      // The start radii always come from vertex 0; an extended end takes the
      // vertex before the last (a single vertex is both ends: no index -1).
      const int last = f.endExtended && vertexCount > 1 ? vertexCount - 2 : vertexCount - 1;
      f.leftStartRadius = f.rightStartRadius = f.vertices.front()->getRadius();
      f.leftEndRadius = f.rightEndRadius = f.vertices[static_cast<std::size_t>(last)]->getRadius();
    }
    return filer->filerStatus();
  }
  if (!ReadStreetNames(filer, f.offsetNames) || !ReadStreetNames(filer, f.offsetCouplingNames))
    return filer->filerStatus();
  filer->readDouble(&f.leftStartRadius);
  filer->readDouble(&f.rightStartRadius);
  filer->readDouble(&f.leftEndRadius);
  filer->readDouble(&f.rightEndRadius);
  return filer->filerStatus();
}

// --- partial undo of the vertex edits ---

namespace {

using StreetPointLists = std::array<ZcArray<ZcGePoint2d>*, 4>;
using StreetIndexLists = std::array<ZcArray<int>*, 4>;

StreetPointLists StreetEndPoints(KxDbStreet::Fields& f) {
  return {&f.leftEndPoints, &f.rightEndPoints, &f.leftStartPoints, &f.rightStartPoints};
}
StreetIndexLists StreetEndVertices(KxDbStreet::Fields& f) {
  return {&f.leftEndVertices, &f.rightEndVertices, &f.leftStartVertices, &f.rightStartVertices};
}

}  // namespace

void KxDbStreet::fileVertexUndo(VertexUndo op, int index) {
  if (ZcDbDwgFiler* filer = undoFiler()) writeVertexUndo(filer, op, index);
}

void KxDbStreet::writeVertexUndo(ZcDbDwgFiler* filer, VertexUndo op, int index) const {
  filer->writeAddress(desc());
  filer->writeInt16(op);
  filer->writeInt32(index);
  filer->writeInt32(static_cast<std::int32_t>(m_f.vertices.size()));
  if (op == kUndoRemoved || op == kUndoReplaced) m_f.vertices[static_cast<std::size_t>(index)]->dwgOutFields(filer);
  // The junction end records: the edits set the joins and the end points.
  filer->writeUInt8(m_f.startJoin);
  filer->writeUInt8(m_f.endJoin);
  Fields& f = const_cast<Fields&>(m_f);
  for (const ZcArray<ZcGePoint2d>* points : StreetEndPoints(f)) {
    filer->writeInt32(points->length());
    for (int i = 0; i < points->length(); ++i) filer->writePoint2d((*points)[i]);
  }
  for (const ZcArray<int>* indexes : StreetEndVertices(f)) {
    filer->writeInt32(indexes->length());
    for (int i = 0; i < indexes->length(); ++i) filer->writeInt32((*indexes)[i]);
  }
}

void KxDbStreet::vertexChanging(const KxRsStreetVertex* vertex, bool recordModified) {
  assertWriteEnabled(false, recordModified);
  ZcDbDwgFiler* filer = undoFiler();
  if (filer == nullptr) return;
  for (std::size_t i = 0; i < m_f.vertices.size(); ++i) {
    if (m_f.vertices[i].get() == vertex) {
      writeVertexUndo(filer, kUndoReplaced, static_cast<int>(i));
      return;
    }
  }
  // Not one of the street's vertices (yet): the whole street is filed.
  assertWriteEnabled(true, recordModified);
}

Zcad::ErrorStatus KxDbStreet::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbCurve::applyPartialUndo(filer, classObj);
  assertWriteEnabled(false, true);
  std::int16_t op = 0;
  std::int32_t index = 0, countBefore = 0;
  filer->readInt16(&op);
  filer->readInt32(&index);
  filer->readInt32(&countBefore);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  const auto count = static_cast<std::int32_t>(m_f.vertices.size());
  std::unique_ptr<KxRsStreetVertex> vertex;
  if (op == kUndoRemoved || op == kUndoReplaced) {
    vertex = std::make_unique<KxRsStreetVertex>();
    if (vertex->dwgInFieldsVer1(filer) != Zcad::eOk) return kxstreet::refuseRecord(filer);
    vertex->setOwnerDbObject(this);
  }
  Fields ends;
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
      m_f.vertices.resize(static_cast<std::size_t>(countBefore));
      break;
    case kUndoInserted:
      if (count != countBefore + 1) break;
      if (index < 0 || index >= count) return kxstreet::refuseRecord(filer);
      m_f.vertices.erase(m_f.vertices.begin() + index);
      break;
    case kUndoRemoved:
      if (index < 0 || index > count) return kxstreet::refuseRecord(filer);
      m_f.vertices.insert(m_f.vertices.begin() + index, std::move(vertex));
      break;
    case kUndoReplaced:
      if (index < 0 || index >= count) return kxstreet::refuseRecord(filer);
      m_f.vertices[static_cast<std::size_t>(index)] = std::move(vertex);
      break;
    default: return kxstreet::refuseRecord(filer);
  }
  m_f.startJoin = ends.startJoin;
  m_f.endJoin = ends.endJoin;
  Fields& f = m_f;
  for (std::size_t k = 0; k < 4; ++k) {
    *StreetEndPoints(f)[k] = *StreetEndPoints(ends)[k];
    *StreetEndVertices(f)[k] = *StreetEndVertices(ends)[k];
  }
  return Zcad::eOk;
}
