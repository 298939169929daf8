// Partial undo of a net: an edit of one vertex or one segment record files
// that part, a change of the vertex list files the vertices and segment
// records it takes out with the positions kept along the net, so that an
// open that changes one part of a long net costs what the part costs. A
// record is filed before its change and put back newest first, each onto
// the net as it stood when the record was filed.
//
// Records, after the class: Int16 kind, then
//   vertex:  Int32 index, the vertex part;
//   segment: Int32 index, the segment record;
//   splice:  Int32 vertex start, Int32 vertices after the change, Int32
//            count and the vertex parts taken out; Int32 segment start,
//            Int32 segments after the change, Int32 count and the segment
//            records taken out; the inscriptions, break starts and ends;
//            the connections of both ends.
// A vertex part: Int32 vertex kind, the vertex record, Point2d plan point,
// Double bulge (the net's plan vertices carry no widths of their own).
#include "KxDbNet.h"

#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"

#include <db/DwgFiler.h>
#include <db/GeDwgIO.h>

#include <memory>
#include <vector>

namespace {

// Whether a count read from a record fits what the net can hold.
bool NetUndoCountFits(std::int32_t count) { return count >= 0 && count <= (1 << 26); }

}  // namespace

int KxDbNet::partIndex(const KxDbVertex* vertex) const {
  if (m_nPartHint >= 0 && m_nPartHint < m_vertices.length() && m_vertices[m_nPartHint] == vertex) return m_nPartHint;
  for (int i = 0; i < m_vertices.length(); ++i)
    if (m_vertices[i] == vertex) return m_nPartHint = i;
  return -1;
}

int KxDbNet::partIndex(const KxDbSegmentInfo* segment) const {
  if (m_nPartHint >= 0 && m_nPartHint < m_segments.length() && m_segments[m_nPartHint] == segment) return m_nPartHint;
  for (int i = 0; i < m_segments.length(); ++i)
    if (m_segments[i] == segment) return m_nPartHint = i;
  return -1;
}

void KxDbNet::vertexChanging(const KxDbVertex* vertex, bool recordModified) {
  assertWriteEnabled(false, recordModified);
  // Looked for only when a record is wanted (a net outside a drawing, or
  // one already filed whole, wants none). A vertex not (yet) in the list is
  // no part of the net's state.
  if (m_nPartUndoQuiet == 0 && undoFiler() != nullptr) {
    const int index = partIndex(vertex);
    if (index >= 0) fileVertexUndo(index);
  }
  // The vertex changes once this returns: the working polyline goes (after
  // the record, whose filing may have asked for it).
  dropWorking();
}

void KxDbNet::segmentChanging(const KxDbSegmentInfo* segment, bool recordModified) {
  assertWriteEnabled(false, recordModified);
  if (m_nPartUndoQuiet == 0 && undoFiler() != nullptr) {
    const int index = partIndex(segment);
    if (index >= 0) fileSegmentUndo(index);
  }
  dropWorking();
}

void KxDbNet::writeVertexPart(ZcDbDwgFiler* filer, int index) const {
  const KxDbVertex* vertex = m_vertices[index];
  filer->writeInt32(vertex->typeVertex());
  vertex->dwgOutFields(filer);
  ZcGePoint2d point;
  double bulge = 0.0;
  m_polyline.getPointAt(static_cast<unsigned int>(index), point);
  m_polyline.getBulgeAt(static_cast<unsigned int>(index), bulge);
  filer->writePoint2d(point);
  filer->writeDouble(bulge);
}

void KxDbNet::fileVertexUndo(int index) {
  ZcDbDwgFiler* filer = undoFiler();
  if (filer == nullptr || index < 0 || index >= m_vertices.length()) return;
  filer->writeAddress(desc());
  filer->writeInt16(kUndoVertex);
  filer->writeInt32(index);
  writeVertexPart(filer, index);
}

void KxDbNet::fileSegmentUndo(int index) {
  ZcDbDwgFiler* filer = undoFiler();
  if (filer == nullptr || index < 0 || index >= m_segments.length()) return;
  filer->writeAddress(desc());
  filer->writeInt16(kUndoSegment);
  filer->writeInt32(index);
  m_segments[index]->dwgOutFields(filer);
}

void KxDbNet::fileSpliceUndo(int vertexStart, int vertexOld, int vertexNew, int segmentStart, int segmentOld,
                             int segmentNew) {
  ZcDbDwgFiler* filer = undoFiler();
  if (filer == nullptr) return;
  filer->writeAddress(desc());
  filer->writeInt16(kUndoSplice);
  filer->writeInt32(vertexStart);
  filer->writeInt32(vertexNew);
  filer->writeInt32(vertexOld);
  for (int i = vertexStart; i < vertexStart + vertexOld; ++i) writeVertexPart(filer, i);
  filer->writeInt32(segmentStart);
  filer->writeInt32(segmentNew);
  filer->writeInt32(segmentOld);
  for (int i = segmentStart; i < segmentStart + segmentOld; ++i) m_segments[i]->dwgOutFields(filer);
  ZcGeDwgIO::outFields(filer, m_inscriptions);
  ZcGeDwgIO::outFields(filer, m_breakStarts);
  ZcGeDwgIO::outFields(filer, m_breakEnds);
  filer->writeBoolean(m_bStartConnected);
  filer->writeString(m_strStartConnectedNet);
  filer->writeInt32(m_nStartConnectedVertexId);
  filer->writeBoolean(m_bEndConnected);
  filer->writeString(m_strEndConnectedNet);
  filer->writeInt32(m_nEndConnectedVertexId);
}

KxDbVertex* KxDbNet::readVertexPart(ZcDbDwgFiler* filer, ZcGePoint2d& point, double& bulge) {
  std::int32_t kind = 0;
  if (filer->readInt32(&kind) != Zcad::eOk) return nullptr;
  std::unique_ptr<KxDbVertex> vertex(createVertex(kind, 0));
  if (vertex->typeVertex() != kind || vertex->dwgInFields(filer) != Zcad::eOk) return nullptr;
  filer->readPoint2d(&point);
  if (filer->readDouble(&bulge) != Zcad::eOk) return nullptr;
  return vertex.release();
}

Zcad::ErrorStatus KxDbNet::applyPartialUndo(ZcDbDwgFiler* filer, ZcRxClass* classObj) {
  if (classObj != desc()) return KxDbCurve::applyPartialUndo(filer, classObj);
  assertWriteEnabled(false, true);
  // The parts are read as this version writes them, whatever version the
  // net was read from.
  const std::int16_t version = m_nVersion;
  m_nVersion = kCurrentVersionNumber;
  ++m_nPartUndoQuiet;
  dropDerived();
  const Zcad::ErrorStatus es = readPartUndo(filer);
  // A record may have put back the plan, vertices or segment records.
  dropDerived();
  --m_nPartUndoQuiet;
  m_nVersion = version;
  return es;
}

Zcad::ErrorStatus KxDbNet::readPartUndo(ZcDbDwgFiler* filer) {
  std::int16_t kind = 0;
  if (filer->readInt16(&kind) != Zcad::eOk) return filer->filerStatus();
  if (kind == kUndoVertex) {
    std::int32_t index = -1;
    filer->readInt32(&index);
    ZcGePoint2d point;
    double bulge = 0.0;
    std::unique_ptr<KxDbVertex> vertex(readVertexPart(filer, point, bulge));
    if (vertex == nullptr || index < 0 || index >= m_vertices.length()) return Zcad::eInvalidInput;
    delete m_vertices[index];
    m_vertices[index] = vertex.release();
    const auto at = static_cast<unsigned int>(index);
    m_polyline.setPointAt(at, point);
    m_polyline.setBulgeAt(at, bulge);
    return Zcad::eOk;
  }
  if (kind == kUndoSegment) {
    std::int32_t index = -1;
    filer->readInt32(&index);
    if (index < 0 || index >= m_segments.length()) return Zcad::eInvalidInput;
    auto segment = std::make_unique<KxDbSegmentInfo>(this);
    if (segment->dwgInFields(filer) != Zcad::eOk) return Zcad::eInvalidInput;
    delete m_segments[index];
    m_segments[index] = segment.release();
    return Zcad::eOk;
  }
  if (kind != kUndoSplice) return Zcad::eInvalidInput;

  // Everything is read first, so that a bad record changes nothing.
  struct Part {
    std::unique_ptr<KxDbVertex> vertex;
    ZcGePoint2d point;
    double bulge = 0.0;
  };
  std::int32_t vertexStart = 0, vertexNew = 0, vertexOld = 0;
  filer->readInt32(&vertexStart);
  filer->readInt32(&vertexNew);
  if (filer->readInt32(&vertexOld) != Zcad::eOk || !NetUndoCountFits(vertexOld)) return Zcad::eInvalidInput;
  std::vector<Part> vertices(static_cast<std::size_t>(vertexOld));
  for (Part& part : vertices) {
    part.vertex.reset(readVertexPart(filer, part.point, part.bulge));
    if (part.vertex == nullptr) return Zcad::eInvalidInput;
  }
  std::int32_t segmentStart = 0, segmentNew = 0, segmentOld = 0;
  filer->readInt32(&segmentStart);
  filer->readInt32(&segmentNew);
  if (filer->readInt32(&segmentOld) != Zcad::eOk || !NetUndoCountFits(segmentOld)) return Zcad::eInvalidInput;
  std::vector<std::unique_ptr<KxDbSegmentInfo>> segments;
  for (std::int32_t i = 0; i < segmentOld; ++i) {
    segments.push_back(std::make_unique<KxDbSegmentInfo>(this));
    if (segments.back()->dwgInFields(filer) != Zcad::eOk) return Zcad::eInvalidInput;
  }
  ZcArray<double> inscriptions, breakStarts, breakEnds;
  ZcGeDwgIO::inFields(filer, inscriptions);
  ZcGeDwgIO::inFields(filer, breakStarts);
  ZcGeDwgIO::inFields(filer, breakEnds);
  int startConnected = 0, endConnected = 0;
  CString startNet, endNet;
  std::int32_t startVertex = 0, endVertex = 0;
  filer->readBoolean(&startConnected);
  filer->readString(startNet);
  filer->readInt32(&startVertex);
  filer->readBoolean(&endConnected);
  filer->readString(endNet);
  filer->readInt32(&endVertex);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (vertexStart < 0 || vertexNew < 0 || vertexStart + vertexNew > m_vertices.length() || segmentStart < 0 ||
      segmentNew < 0 || segmentStart + segmentNew > m_segments.length() ||
      static_cast<int>(m_polyline.numVerts()) != m_vertices.length())
    return Zcad::eInvalidInput;

  for (int i = vertexStart + vertexNew - 1; i >= vertexStart; --i) {
    delete m_vertices[i];
    m_vertices.removeAt(i);
    m_polyline.removeVertexAt(static_cast<unsigned int>(i));
  }
  for (std::int32_t k = 0; k < vertexOld; ++k) {
    Part& part = vertices[static_cast<std::size_t>(k)];
    const int at = vertexStart + k;
    m_polyline.addVertexAt(static_cast<unsigned int>(at), part.point, part.bulge, -1.0, -1.0);
    m_vertices.insertAt(at, part.vertex.release());
  }
  for (int i = segmentStart + segmentNew - 1; i >= segmentStart; --i) {
    delete m_segments[i];
    m_segments.removeAt(i);
  }
  for (std::int32_t k = 0; k < segmentOld; ++k)
    m_segments.insertAt(segmentStart + k, segments[static_cast<std::size_t>(k)].release());
  m_inscriptions = inscriptions;
  m_breakStarts = breakStarts;
  m_breakEnds = breakEnds;
  m_bStartConnected = startConnected;
  m_strStartConnectedNet = startNet;
  m_nStartConnectedVertexId = startVertex;
  m_bEndConnected = endConnected;
  m_strEndConnectedNet = endNet;
  m_nEndConnectedVertexId = endVertex;
  return Zcad::eOk;
}
