// The 3D street's data, accessors, junction-array upkeep and record (DWG,
// and DXF as binary chunks of the same record).
#include "KxDbStreet3D.h"

#include "StreetRecordReading.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <primitives/KxDbFiling.h>
#include <db/AdsDefs.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>

#include <algorithm>
#include <array>
#include <cstring>

// Written at the head of each record and handed to the version check on reading. A change in the
// order or size of the fields in writeRecord needs a new number here and a matching branch in the
// reader.
const std::uint32_t KxDbStreet3D::kCurrentVersionNumber = 1;

namespace {

// Bytes filed per colour. Only the first four carry the colour word; writer and reader must agree
// on the full size, or everything after the colours shifts.
constexpr std::size_t kStreet3dColorBlock = 40;

// Reduces whatever the filer delivers to 0 or 1, and leaves the flag untouched when the read
// fails.
bool Street3dFlag(ZcDbDwgFiler* filer, int& flag) {
  int value = 0;
  if (filer->readBoolean(&value) != Zcad::eOk) return false;
  flag = value != 0 ? 1 : 0;
  return true;
}

// ZcArray<T> copy of the last entry appended n times (nothing for an empty array).
template <class T>
void Street3dRepeatLast(ZcArray<T>& values, int n) {
  // The entry is copied into a temporary before appending, since append may move the buffer while
  // a reference into it is still in use. With n = 2, {4, 7} becomes {4, 7, 7, 7}.
  for (int k = 0; k < n && values.length() > 0; ++k) values.append(T(values[values.length() - 1]));
}

template <class T>
void Street3dDropLast(ZcArray<T>& values, int n) {
  // Stops at an empty array, so an n larger than the length just clears it.
  for (int k = 0; k < n && values.length() > 0; ++k) values.removeAt(values.length() - 1);
}

}  // namespace

KxDbStreet3D::KxDbStreet3D() = default;

KxDbStreet3D::~KxDbStreet3D() {
  ClearMemory();
}

// Empties the lists by setting their length to 0. The section, ids, flags and addedWidthCount are
// left alone, and so is m_appendRun, which a caller that replaces the vertices has to invalidate
// itself.
void KxDbStreet3D::ClearMemory() {
  m_f.vertices.clear();
  m_f.softPtrIdStreets.setLogicalLength(0);
  for (ZcArray<ZcGePoint3d>* points : {&m_f.leftEnd, &m_f.rightEnd, &m_f.leftStart, &m_f.rightStart})
    points->setLogicalLength(0);
  for (ZcArray<int>* ids : {&m_f.leftEndVertex, &m_f.rightEndVertex, &m_f.leftStartVertex, &m_f.rightStartVertex})
    ids->setLogicalLength(0);
  m_f.offsetColors.setLogicalLength(0);
}

// Hands out a copy: edits to it reach the street only through setSection, which also drops the
// running points.
KxRsStreetSection KxDbStreet3D::getSection() const { return KxRsStreetSection(m_f.section); }

void KxDbStreet3D::setSection(const KxRsStreetSection& sections) {
  m_f.section = sections;
  // The widths and slopes of every vertex may have changed: the running
  // points kept by appendVertex no longer hold.
  m_appendRun.valid = false;
}

// Leaves out the vertex added at the end: five stored vertices with endVertexAdded set count as
// four. The stored list is longer than this number then, and writeRecord files all of it.
int KxDbStreet3D::numVerts() const {
  const int count = static_cast<int>(m_f.vertices.size());
  return m_f.endVertexAdded != 0 && count > 0 ? count - 1 : count;
}

KxRsStreetVertex* KxDbStreet3D::getVertexAt(int i) const {
  // Widened to long long before negating, because the smallest int has no positive counterpart in
  // int. The bound is the stored list and not numVerts(), so an added end vertex can still be
  // reached. The street keeps ownership of the result.
  const std::size_t k = static_cast<std::size_t>(i < 0 ? -static_cast<long long>(i) : i);
  return k < m_f.vertices.size() ? m_f.vertices[k].get() : nullptr;
}

int KxDbStreet3D::getWidthNum() const {
  assertReadEnabled();
  if (m_f.vertices.empty() || m_f.vertices.front() == nullptr) return 0;
  const int n = m_f.section.numSections();
  // Without sections only the widths appended by AddWidth count.
  if (n == 0) return m_f.addedWidthCount;
  int m = -1;
  for (int i = 0; i < n; ++i) {
    const KxRsStreetSection::COneSection s = m_f.section.getSectionAt(i);
    // The widest side of any section decides. With sections of 3 left and 4 right bands and 2
    // added widths the result is 4 + 2 + 1 = 7.
    m = std::max({m, static_cast<int>(s.leftBands.GetSize()), static_cast<int>(s.rightBands.GetSize())});
  }
  return m + m_f.addedWidthCount + 1;
}

KxDbStreet3D::JoinCondition KxDbStreet3D::getStartJoin() const {
  assertReadEnabled();
  return static_cast<JoinCondition>(m_f.startJoin);
}
void KxDbStreet3D::setStartJoin(JoinCondition join) {
  assertWriteEnabled();
  m_f.startJoin = join;
}
KxDbStreet3D::JoinCondition KxDbStreet3D::getEndJoin() const {
  assertReadEnabled();
  return static_cast<JoinCondition>(m_f.endJoin);
}
void KxDbStreet3D::setEndJoin(JoinCondition join) {
  assertWriteEnabled();
  m_f.endJoin = join;
}
int KxDbStreet3D::getShowVertex() const {
  assertReadEnabled();
  return m_f.showVertex;
}
void KxDbStreet3D::setShowVertex(int show) {
  assertWriteEnabled();
  m_f.showVertex = show;
}
int KxDbStreet3D::getStartDirection() const { return m_f.startDirection; }
int KxDbStreet3D::getEndDirection() const { return m_f.endDirection; }
// The index is used as given, with no folding of the sign and no default as in KxDbStreet, so it
// must lie in 0 to offsetColorCount() - 1. The same holds for setOffsetColorAt.
ZcCmColor KxDbStreet3D::getOffsetColorAt(int i) const {
  assertReadEnabled();
  return m_f.offsetColors[i];
}
void KxDbStreet3D::setOffsetColorAt(int i, const ZcCmColor& color) {
  assertWriteEnabled();
  m_f.offsetColors[i] = color;
}
void KxDbStreet3D::addBorderColor(const ZcCmColor& color) {
  assertWriteEnabled();
  m_f.offsetColors.append(color);
}
int KxDbStreet3D::offsetColorCount() const { return m_f.offsetColors.length(); }
// These four point readers do not check their index; the caller has to keep it inside the
// respective list.
ZcGePoint3d KxDbStreet3D::getLeftEnd(int i) const { return m_f.leftEnd[i]; }
ZcGePoint3d KxDbStreet3D::getRightEnd(int i) const { return m_f.rightEnd[i]; }
ZcGePoint3d KxDbStreet3D::getLeftStart(int i) const { return m_f.leftStart[i]; }
ZcGePoint3d KxDbStreet3D::getRightStart(int i) const { return m_f.rightStart[i]; }
namespace {

// Entry i, or the last entry for an index beyond the list.
int Street3dEntryOrLast(const ZcArray<int>& values, int i) {
  // Needs a list with at least one entry and an index that is not negative. For {0, 3, 5}, index 1
  // gives 3 and index 9 gives 5.
  return i >= values.length() ? values[values.length() - 1] : values[i];
}

}  // namespace

int KxDbStreet3D::getLeftEndVertex(int i) const { return Street3dEntryOrLast(m_f.leftEndVertex, i); }
int KxDbStreet3D::getRightEndVertex(int i) const { return Street3dEntryOrLast(m_f.rightEndVertex, i); }
int KxDbStreet3D::getLeftStartVertex(int i) const { return Street3dEntryOrLast(m_f.leftStartVertex, i); }
int KxDbStreet3D::getRightStartVertex(int i) const { return Street3dEntryOrLast(m_f.rightStartVertex, i); }

// Extends all eight junction lists by repeating their last entry and records how many were added,
// so that ClearAddedWidth can take them off again. Calls add up: five entries after AddWidth(2)
// and AddWidth(1) are eight, with a count of 3. Zero or a negative n changes nothing.
void KxDbStreet3D::AddWidth(int n) {
  for (ZcArray<ZcGePoint3d>* points : {&m_f.leftEnd, &m_f.rightEnd, &m_f.leftStart, &m_f.rightStart})
    Street3dRepeatLast(*points, n);
  for (ZcArray<int>* ids : {&m_f.leftEndVertex, &m_f.rightEndVertex, &m_f.leftStartVertex, &m_f.rightStartVertex})
    Street3dRepeatLast(*ids, n);
  m_f.addedWidthCount += std::max(n, 0);
}

// Takes the recorded number of entries off the end of each list. The lists must not be rebuilt at
// their plain length between AddWidth and this call, or real entries would go instead of the
// repeated ones.
void KxDbStreet3D::ClearAddedWidth() {
  for (ZcArray<ZcGePoint3d>* points : {&m_f.leftEnd, &m_f.rightEnd, &m_f.leftStart, &m_f.rightStart})
    Street3dDropLast(*points, m_f.addedWidthCount);
  for (ZcArray<int>* ids : {&m_f.leftEndVertex, &m_f.rightEndVertex, &m_f.leftStartVertex, &m_f.rightStartVertex})
    Street3dDropLast(*ids, m_f.addedWidthCount);
  m_f.addedWidthCount = 0;
}

void KxDbStreet3D::viewportDraw(ZcGiViewportDraw* draw) {
  assertReadEnabled();
  KxDbCurve::viewportDraw(draw);
}

void KxDbStreet3D::dragStatus(ZcDb::DragStat status) { KxDbCurve::dragStatus(status); }

// --- record ---

Zcad::ErrorStatus KxDbStreet3D::writeRecord(ZcDbDwgFiler* filer) const {
  // The order of writes from here on is the file layout and has to match the version check,
  // readRecord and the section read in dwgInFields. Later writes are not tested one by one; the
  // filer's status at the end answers for them.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.startId));
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.endId));
  filer->writeUInt8(m_f.startJoin);
  filer->writeUInt8(m_f.endJoin);
  filer->writeInt32(m_f.softPtrIdStreets.length());
  for (int i = 0; i < m_f.softPtrIdStreets.length(); ++i)
    filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.softPtrIdStreets[i]));
  // Counts the stored vertices, added ones included, and not numVerts(), so that the count matches
  // the loop that follows.
  filer->writeInt32(static_cast<std::int32_t>(m_f.vertices.size()));
  for (const auto& vertex : m_f.vertices) vertex->dwgOutFields(filer);
  for (const ZcArray<ZcGePoint3d>* points : {&m_f.leftEnd, &m_f.rightEnd, &m_f.leftStart, &m_f.rightStart}) {
    filer->writeInt32(points->length());
    for (int i = 0; i < points->length(); ++i) filer->writePoint3d((*points)[i]);
  }
  for (const ZcArray<int>* ids : {&m_f.leftEndVertex, &m_f.rightEndVertex, &m_f.leftStartVertex, &m_f.rightStartVertex}) {
    filer->writeInt32(ids->length());
    for (int i = 0; i < ids->length(); ++i) filer->writeInt32((*ids)[i]);
  }
  filer->writeInt32(m_f.startDirection);
  filer->writeInt32(m_f.endDirection);
  filer->writeInt32(m_f.offsetColors.length());
  for (int i = 0; i < m_f.offsetColors.length(); ++i) {
    // Zero-filled first, so the 36 bytes behind the colour word are the same in every record.
    std::array<std::uint8_t, kStreet3dColorBlock> block{};
    const std::uint32_t word = m_f.offsetColors[i].color();
    // Lowest byte first, whatever the byte order of the machine: the word 0xC3010203 is filed as
    // 03 02 01 C3.
    for (int b = 0; b < 4; ++b) block[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(word >> (8 * b));
    filer->writeBytes(block.data(), block.size());
  }
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.lastIntersectionId));
  // Only zero or not zero survives filing: a showVertex of 5 comes back as 1.
  filer->writeBoolean(m_f.showVertex != 0);
  filer->writeBoolean(m_f.endVertexAdded != 0);
  filer->writeBoolean(m_f.startVertexAdded != 0);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.startStreetId));
  filer->writePoint3d(m_f.startStreetPoint);
  filer->writeSoftPointerId(ZcDbSoftPointerId(m_f.endStreetId));
  filer->writePoint3d(m_f.endStreetPoint);
  filer->writeInt32(m_f.addedWidthCount);
  // The section closes the record; readRecord stops before it and dwgInFields reads it.
  m_f.section.dwgOutFields(filer);
  return filer->filerStatus();
}

// Reads what writeRecord wrote between the version and the section, in the same order, into f. It
// appends to the lists of f, so they must be empty on entry. On failure f keeps the part read so
// far.
Zcad::ErrorStatus KxDbStreet3D::readRecord(ZcDbDwgFiler* filer, Fields& f) {
  ZcDbSoftPointerId id;
  filer->readSoftPointerId(&id);
  f.startId = id;
  filer->readSoftPointerId(&id);
  f.endId = id;
  filer->readUInt8(&f.startJoin);
  filer->readUInt8(&f.endJoin);
  // Checked before the first count, so that no loop is sized from a filer that has already failed.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  std::int32_t n = 0;
  // Every count is checked against the bytes the record still holds: a
  // damaged count would otherwise allocate without bound.
  if (!kxstreet::readCount(filer, 8, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    filer->readSoftPointerId(&id);
    f.softPtrIdStreets.append(id);
  }
  if (!kxstreet::readCount(filer, kxstreet::kMinVertexBytes, n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    // The vertex gets this street as its owner at construction and joins the list only once it has
    // been read whole; a failed one is freed on return.
    auto vertex = std::make_unique<KxRsStreetVertex>(this);
    if (const Zcad::ErrorStatus es = vertex->dwgInFieldsVer1(filer); es != Zcad::eOk) return kxstreet::refuseRecord(filer);
    f.vertices.push_back(std::move(vertex));
  }
  for (ZcArray<ZcGePoint3d>* points : {&f.leftEnd, &f.rightEnd, &f.leftStart, &f.rightStart})
    if (!kxstreet::readPoints(filer, *points)) return kxstreet::refuseRecord(filer);
  for (ZcArray<int>* ids : {&f.leftEndVertex, &f.rightEndVertex, &f.leftStartVertex, &f.rightStartVertex})
    if (!kxstreet::readInts(filer, *ids)) return kxstreet::refuseRecord(filer);
  filer->readInt32(&f.startDirection);
  filer->readInt32(&f.endDirection);
  if (!kxstreet::readCount(filer, static_cast<std::int64_t>(kStreet3dColorBlock), n)) return filer->filerStatus();
  for (std::int32_t i = 0; i < n; ++i) {
    std::array<std::uint8_t, kStreet3dColorBlock> block{};
    if (filer->readBytes(block.data(), block.size()) != Zcad::eOk) return kxstreet::refuseRecord(filer);
    std::uint32_t word = 0;
    // Rebuilds the word from the lowest byte up, the reverse of the writer: 03 02 01 C3 gives
    // 0xC3010203. The rest of the block is read only to move past it.
    for (int b = 0; b < 4; ++b) word |= static_cast<std::uint32_t>(block[static_cast<std::size_t>(b)]) << (8 * b);
    ZcCmColor color;
    // A word that the colour class rejects ends the read, so no entry is stored for it.
    if (color.setColor(word) != Zcad::eOk) return kxstreet::refuseRecord(filer);
    f.offsetColors.append(color);
  }
  filer->readSoftPointerId(&id);
  f.lastIntersectionId = id;
  // The operands run from left to right and stop at the first failure, which keeps the reads in
  // the order the flags were written.
  if (!Street3dFlag(filer, f.showVertex) || !Street3dFlag(filer, f.endVertexAdded) ||
      !Street3dFlag(filer, f.startVertexAdded))
    return kxstreet::refuseRecord(filer);
  filer->readSoftPointerId(&id);
  f.startStreetId = id;
  filer->readPoint3d(&f.startStreetPoint);
  filer->readSoftPointerId(&id);
  f.endStreetId = id;
  filer->readPoint3d(&f.endStreetPoint);
  // Read into a local and stored after the status check, so a failed read does not change
  // addedWidthCount.
  std::int32_t added = 0;
  filer->readInt32(&added);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  f.addedWidthCount = added;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStreet3D::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The curve's own data come first in the record, and dwgInFields reads them first as well.
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  return writeRecord(filer);
}

Zcad::ErrorStatus KxDbStreet3D::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The old contents go before the new are read: a record that breaks off
  // leaves what was read up to there.
  ClearMemory();
  // The running points belong to the vertices just dropped. Clearing the mark ahead of the read
  // means it is also off when the read fails halfway.
  m_appendRun.valid = false;
  if (const Zcad::ErrorStatus es = readRecord(filer, m_f); es != Zcad::eOk) return es;
  // Read only after readRecord succeeded, since the section starts where the added width count
  // ends.
  m_f.section.dwgInFields(filer);
  return filer->filerStatus();
}

// Builds a new street that the caller owns. It is held by a unique_ptr until the end, so an
// exception on the way frees it.
ZcRxObject* KxDbStreet3D::clone() const {
  assertReadEnabled();
  auto copy = std::make_unique<KxDbStreet3D>();
  if (!layerId().isNull()) copy->setLayer(layerId());
  copy->m_f.section = m_f.section;
  // The left end list sets the length of all eight lists in the copy, whatever length the other
  // seven have here.
  const int n = m_f.leftEnd.length();
  for (ZcArray<ZcGePoint3d>* points : {&copy->m_f.leftEnd, &copy->m_f.rightEnd, &copy->m_f.leftStart, &copy->m_f.rightStart})
    points->setLogicalLength(n);
  for (ZcArray<int>* ids : {&copy->m_f.leftEndVertex, &copy->m_f.rightEndVertex, &copy->m_f.leftStartVertex,
                            &copy->m_f.rightStartVertex}) {
    ids->setLogicalLength(n);
    // Lengthening an array of plain ints does not promise any values, so each entry is set to 0.
    for (int i = 0; i < n; ++i) (*ids)[i] = 0;
  }
  for (int i = 0; i < n; ++i)
    copy->m_f.leftEnd[i] = copy->m_f.rightEnd[i] = copy->m_f.leftStart[i] = copy->m_f.rightStart[i] = ZcGePoint3d();
  for (const auto& vertex : m_f.vertices) {
    std::unique_ptr<KxRsStreetVertex> v(vertex->clone());
    // The cloned vertex must refer to the new street; otherwise it would stay tied to this one,
    // which may be gone first.
    v->setOwnerDbObject(copy.get());
    copy->m_f.vertices.push_back(std::move(v));
  }
  // Starts at 1, so entry 0 stays at the origin, as do all start points. It stops at the smallest
  // of the three bounds: 5 widths with 4 entries on each side copy entries 1 to 3. Height is
  // dropped, so (10, 20, 3) arrives as (10, 20, 0).
  for (int i = 1; i < getWidthNum() && i < n && i < m_f.rightEnd.length(); ++i) {
    copy->m_f.leftEnd[i] = ZcGePoint3d(m_f.leftEnd[i].x, m_f.leftEnd[i].y, 0.0);
    copy->m_f.rightEnd[i] = ZcGePoint3d(m_f.rightEnd[i].x, m_f.rightEnd[i].y, 0.0);
  }
  copy->m_f.endStreetId = m_f.endStreetId;
  copy->m_f.startStreetId = m_f.startStreetId;
  // Needed because the cloned vertices include an added one: without the flag numVerts() of the
  // copy would count one more than here.
  copy->m_f.endVertexAdded = m_f.endVertexAdded;
  copy->m_f.startVertexAdded = m_f.startVertexAdded;
  copy->m_f.startStreetPoint = m_f.startStreetPoint;
  copy->m_f.endStreetPoint = m_f.endStreetPoint;
  // The offset colours are not copied: the clone starts without any.
  return copy.release();
}
