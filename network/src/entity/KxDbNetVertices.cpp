// The vertex list of a net: inserting, removing, moving and retyping
// vertices while the plan polyline, the vertex objects, the segment records
// and the parameters stored elsewhere (inscriptions, breaks) stay in step;
// the elevation at a vertex; the connections of the ends; wells; casings.
#include "KxDbNet.h"

#include "KxDbCase.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtHooks.h"
#include "KxNtNetCache.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

// Removes the parameters for which `drop` holds.
template <class Pred>
void RemoveParams(ZcArray<double>& params, Pred drop) {
  // Runs from the back so that removeAt shifts only entries already tested; a forward loop would
  // skip the one after each removal.
  for (int i = params.length() - 1; i >= 0; --i)
    if (drop(params[i])) params.removeAt(i);
}

// Removes the break pairs for which `drop` holds for either end.
template <class Pred>
void RemoveBreaks(ZcArray<double>& starts, ZcArray<double>& ends, Pred drop) {
  // The two arrays are parallel: entry i of both makes one break, so they are cut at the same i. A
  // pair goes as soon as one end is dropped, since a break with one end has no extent.
  for (int i = starts.length() - 1; i >= 0; --i) {
    if (drop(starts[i]) || drop(ends[i])) {
      starts.removeAt(i);
      ends.removeAt(i);
    }
  }
}

}  // namespace

// Asks the registered maker for the type and falls back to a plain KxDbVertex when there is none
// or it gives null, so the result may be of another type than asked for. With withNewId 0 the
// counter stays untouched and the caller must set the id. The caller owns the vertex until it is
// put into m_vertices.
KxDbVertex* KxDbNet::createVertex(int type, int withNewId) {
  const KxNtVertexMakeFunc make = kxnt::vertexMaker(type);
  KxDbVertex* vertex = make != nullptr ? make(this) : nullptr;
  if (vertex == nullptr) vertex = new KxDbVertex(this);
  if (withNewId != 0) vertex->setId(newVertexId());
  return vertex;
}

// Counts up before returning, so the counter holds the last id given out: at 10 the next id is 11.
// Ids that callers pass to addVertexAt do not come through here.
int KxDbNet::newVertexId() { return ++m_nVertexIdCounter; }

int KxDbNet::numVerts() const {
  assertReadEnabled();
  return m_vertices.length();
}

int KxDbNet::numSegments() const {
  assertReadEnabled();
  return m_segments.length();
}

// The zero elevation has no effect, as the 3D form reads only x and y of the point.
KxDbVertex* KxDbNet::addVertexAt(int index, const ZcGePoint2d& point, int type, int id) {
  return addVertexAt(index, ZcGePoint3d(point.x, point.y, 0.0), type, id);
}

// Puts a vertex before place index, or at the end when index equals the vertex count, and returns
// null if it is refused. The point's z is not used; elevations live in the segment records and are
// set with setZInVertex. The net owns the returned vertex.
KxDbVertex* KxDbNet::addVertexAt(int index, const ZcGePoint3d& point, int type, int id) {
  // The insert files its own undo record (below).
  assertWriteEnabled(false, true);
  const int n = m_vertices.length();
  if (index < 0 || index > n) return nullptr;
  // A connected end must stay the first or last vertex, because the connection is kept per end and
  // not per vertex. Inserting outside it is refused until delConnect has released that end.
  if ((index == 0 && m_bStartConnected != 0) || (index == n && m_bEndConnected != 0)) return nullptr;
  // The new vertex and record are no parts of the net yet: their changes
  // file nothing (and need no search of the lists to find that out).
  ++m_nPartUndoQuiet;
  KxDbVertex* vertex = createVertex(type, 0);
  vertex->setId(id);
  auto* record = new KxDbSegmentInfo(this);
  // An inner insert splits a span, so the new record starts as a copy of the one being split. With
  // five vertices and index 2, record 1 is copied and both halves carry the same data. At either
  // end there is no span to split and the record stays as constructed.
  if (index > 0 && index < n) record->copy(m_segments[index - 1]);
  --m_nPartUndoQuiet;
  // The polyline comes first because it is the step that reports failure. Until it succeeds no
  // undo is filed and neither list is touched, so deleting the two new objects is enough to back
  // out.
  if (m_polyline.addVertexAt(static_cast<unsigned int>(index), ZcGePoint2d(point.x, point.y), 0.0, -1.0, -1.0) !=
      Zcad::eOk) {
    delete record;
    delete vertex;
    return nullptr;
  }
  // Taken back by removing the new vertex and segment record; the positions
  // along the net as they were. (The new plan vertex changes nothing that
  // the record keeps.)
  fileSpliceUndo(index, 0, 1, index == 0 ? 0 : index - 1, 0, n > 0 ? 1 : 0);
  // From here the net owns the vertex. The undo record above had to be filed while the lists still
  // held their old state.
  m_vertices.insertAt(index, vertex);
  // Keeps one record fewer than vertices. The very first vertex makes no span, so its record is
  // thrown away. Otherwise the record goes in at index - 1, or at 0 for a new start: index 2 puts
  // it at 1 and the split span's old record moves to 2.
  if (m_vertices.length() > 1) m_segments.insertAt(index == 0 ? 0 : index - 1, record);
  else delete record;
  dropWorking();
  // A table of the ids takes the new vertex in; the places after it move on
  // by one.
  if (m_cache != nullptr && m_cache->idsKnown) {
    std::vector<std::pair<int, int>>& table = m_cache->idIndex;
    // Adding one to every place from index on keeps the table sorted by id and then place, so it
    // needs no new sort. For an insert at 2, (9, 2) becomes (9, 3) while (7, 1) stays. An append
    // moves no place and skips the loop.
    if (index < n)
      for (std::pair<int, int>& entry : table)
        if (entry.second >= index) ++entry.second;
    const std::pair<int, int> entry(vertex->id(), index);
    table.insert(std::upper_bound(table.begin(), table.end(), entry), entry);
  }
  // Inscription positions at or after the new vertex move on by one span;
  // break pairs are left as they are.
  for (int i = 0; i < m_inscriptions.length(); ++i)
    if (m_inscriptions[i] >= index) m_inscriptions[i] += 1.0;
  return vertex;
}

// Takes out one vertex and joins or drops the spans next to it. Positions along the net count in
// spans, 2.5 being halfway from vertex 2 to vertex 3, so those on the lost spans go and those
// behind move back by one. Returns 0 for an index out of range, with nothing changed.
int KxDbNet::removeVertexAt(int index) {
  const int n = numVerts();
  if (index < 0 || index >= n) return 0;
  // One undo record of the vertex, the segment records around it, the
  // positions along the net and the connections covers the whole removal.
  assertWriteEnabled(false, true);
  // The counts say how many vertices and then records go and come. An inner removal replaces two
  // records by one, because the surviving record changes too; at the end or the start one record
  // simply goes. All of it must be filed before the first change below.
  if (index > 0 && index < n - 1) fileSpliceUndo(index, 1, 0, index - 1, 2, 1);
  else if (index > 0) fileSpliceUndo(index, 1, 0, index - 1, 1, 0);
  else fileSpliceUndo(index, 1, 0, 0, n >= 2 ? 1 : 0, 0);
  // Keeps the changes to vertices and records below from filing undo of their own next to the
  // splice record. The count must come down again at the end, so an early return must not be added
  // in between.
  ++m_nPartUndoQuiet;
  if (index == 0 && m_bStartConnected != 0 && n > 1) {
    m_bStartConnected = 0;
    m_vertices[0]->setVirtualMode(0);
  }
  // The end's connection goes (what delConnect(1) does).
  if (index == n - 1 && m_bEndConnected != 0 && n > 1) {
    m_bEndConnected = 0;
    m_vertices[n - 1]->setVirtualMode(0);
  }
  const double i = index;
  if (index > 0 && index < n - 1) {
    // The merged span keeps the record after the vertex, from the start of
    // the span before it.
    m_segments[index]->setZInStartOfSegment(m_segments[index - 1]->zInStartOfSegment());
    // Only now may the earlier record go, as the line above still read its start elevation. With
    // five vertices and index 2, record 1 is deleted and record 2 moves to place 1, reaching from
    // old vertex 1 to old vertex 3.
    delete m_segments[index - 1];
    m_segments.removeAt(index - 1);
    // Both old spans with their end points are cleared: for index 2 everything from 1.0 to 3.0
    // goes, since the merged span has a different course.
    auto near = [i](double p) { return p >= i - 1.0 && p <= i + 1.0; };
    RemoveParams(m_inscriptions, near);
    RemoveBreaks(m_breakStarts, m_breakEnds, near);
  } else if (index == n - 1 && index > 0) {
    delete m_segments[index - 1];
    m_segments.removeAt(index - 1);
    // The last span begins at n - 2. With five vertices the positions from 3.0 on go, the one
    // exactly on the new last vertex included.
    const double from = n - 2;
    auto beyond = [from](double p) { return p >= from; };
    RemoveParams(m_inscriptions, beyond);
    RemoveBreaks(m_breakStarts, m_breakEnds, beyond);
  } else if (index == 0) {
    if (n >= 2) {
      delete m_segments[0];
      m_segments.removeAt(0);
    }
    // Only the first span goes; a position of exactly 1.0 stays and becomes 0.0 in the shift
    // below.
    auto first = [](double p) { return p < 1.0; };
    RemoveParams(m_inscriptions, first);
    RemoveBreaks(m_breakStarts, m_breakEnds, first);
  }
  if (n == 1) m_polyline.reset(false, 0);
  else m_polyline.removeVertexAt(static_cast<unsigned int>(index));
  delete m_vertices[index];
  m_vertices.removeAt(index);
  // The places after the vertex change and, unlike addVertexAt, this method does not patch the id
  // table, so no table built earlier may be used after this point.
  dropDerived();
  // What is left above i lies behind the removed part. After removing vertex 2 of five, an
  // inscription at 3.5 moves to 2.5, still the middle of the same span.
  for (int k = 0; k < m_inscriptions.length(); ++k)
    if (m_inscriptions[k] > i) m_inscriptions[k] -= 1.0;
  for (int k = 0; k < m_breakStarts.length(); ++k) {
    if (m_breakStarts[k] > i || m_breakEnds[k] > i) {
      m_breakStarts[k] -= 1.0;
      m_breakEnds[k] -= 1.0;
    }
  }
  --m_nPartUndoQuiet;
  return 1;
}

// Moves the vertex in plan only: z is dropped here, and the elevation has to be set with
// setZInVertex.
int KxDbNet::setPointAt(int index, const ZcGePoint3d& point) {
  return setPointAt(index, ZcGePoint2d(point.x, point.y));
}

int KxDbNet::setPointAt(int index, const ZcGePoint2d& point) {
  assertWriteEnabled(false, true);
  if (index < 0 || index >= m_vertices.length()) return 0;
  // The undo must be filed before the polyline moves, or it would keep the new position.
  fileVertexUndo(index);
  const Zcad::ErrorStatus es = m_polyline.setPointAt(static_cast<unsigned int>(index), point);
  dropWorking();
  return es == Zcad::eOk ? 1 : 0;
}

// The z is the polyline's own, not the elevation held in the segment records; getZInVertex gives
// that one. On failure of the index test the point is left as it was.
int KxDbNet::getPointAt(int index, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (index < 0 || index >= m_vertices.length()) return 0;
  return m_polyline.getPointAt(static_cast<unsigned int>(index), point) == Zcad::eOk ? 1 : 0;
}

int KxDbNet::getPointAt(int index, ZcGePoint2d& point) const {
  assertReadEnabled();
  if (index < 0 || index >= m_vertices.length()) return 0;
  return m_polyline.getPointAt(static_cast<unsigned int>(index), point) == Zcad::eOk ? 1 : 0;
}

// Reads the elevation from the records beside the vertex. An inner vertex has two, the end of the
// span before and the start of the span after; z takes the latter and the result is 1 only if both
// are exactly equal. With 101.2 arriving and 101.5 leaving, z is 101.5 and the result 0. So 0 can
// mean a step as well as a bad index, for which z is 0.
int KxDbNet::getZInVertex(int index, double& z) const {
  assertReadEnabled();
  const int n = m_vertices.length();
  if (n < 2 || index < 0 || index > n - 1 || m_segments.length() != n - 1) {
    z = 0.0;
    return 0;
  }
  if (index == 0) {
    z = m_segments[0]->zInStartOfSegment();
    return 1;
  }
  if (index == n - 1) {
    z = m_segments[n - 2]->zInEndOfSegment();
    return 1;
  }
  z = m_segments[index]->zInStartOfSegment();
  return z == m_segments[index - 1]->zInEndOfSegment() ? 1 : 0;
}

// Writes both sides of an inner vertex, which closes any step there: for index 2, the start of
// record 2 and the end of record 1. An end vertex has one side only.
int KxDbNet::setZInVertex(int index, double z) {
  // The segment records file their own undo.
  assertWriteEnabled(false, true);
  const int n = m_vertices.length();
  if (n < 2 || index < 0 || index > n - 1 || m_segments.length() != n - 1) return 0;
  // (The hints spare the records the search for their places.)
  m_nPartHint = index;
  if (index < n - 1) m_segments[index]->setZInStartOfSegment(z);
  m_nPartHint = index - 1;
  if (index > 0) m_segments[index - 1]->setZInEndOfSegment(z);
  return 1;
}

int KxDbNet::getVertexId(int index, int& id) const {
  const KxDbVertex* v = vertex(index);
  if (v == nullptr) return 0;
  id = v->id();
  return 1;
}

int KxDbNet::setVertexId(int index, int id) {
  assertWriteEnabled();
  KxDbVertex* v = vertex(index);
  if (v == nullptr) return 0;
  v->setId(id);
  return 1;
}

// Finds the place of an id and leaves index untouched when there is none. The lists stay
// unchanged, but the cache is filled even though the method is const.
int KxDbNet::getVertexIndex(int id, int& index) const {
  assertReadEnabled();
  if (m_cache == nullptr) m_cache = std::make_unique<KxNtNetCache>();
  KxNtNetCache& cache = *m_cache;
  // Walks for the first look-ups after a change, then tables the ids.
  constexpr int kWalksBeforeTable = 16;
  // A table pays off only if many look-ups follow each other. The first 16 walk the list, and the
  // 17th builds the sorted table that later ones search.
  if (!cache.idsKnown && cache.walks < kWalksBeforeTable) {
    ++cache.walks;
    for (int i = 0; i < m_vertices.length(); ++i) {
      if (m_vertices[i] != nullptr && m_vertices[i]->id() == id) {
        index = i;
        return 1;
      }
    }
    return 0;
  }
  if (!cache.idsKnown) {
    cache.idIndex.clear();
    cache.idIndex.reserve(static_cast<std::size_t>(m_vertices.length()));
    for (int i = 0; i < m_vertices.length(); ++i)
      if (m_vertices[i] != nullptr) cache.idIndex.emplace_back(m_vertices[i]->id(), i);
    std::sort(cache.idIndex.begin(), cache.idIndex.end());
    cache.idsKnown = true;
  }
  // INT_MIN sorts before every real place, so the search lands on the first entry of the id. If
  // two vertices share an id, the lower place is found, just as the walk does.
  const auto found = std::lower_bound(cache.idIndex.begin(), cache.idIndex.end(), std::make_pair(id, INT_MIN));
  if (found == cache.idIndex.end() || found->first != id) return 0;
  index = found->second;
  return 1;
}

// Notes the index as a hint, so that a change to the vertex made next can find its place without a
// search. An index out of range gives null.
KxDbVertex* KxDbNet::vertex(int index) const {
  assertReadEnabled();
  m_nPartHint = index;
  return index >= 0 && index < m_vertices.length() ? m_vertices[index] : nullptr;
}

KxDbVertex* KxDbNet::vertexById(int id) const {
  int index = -1;
  return getVertexIndex(id, index) != 0 ? m_vertices[index] : nullptr;
}

// Swaps the vertex object for one of another type at the same place and with the same id. The old
// object is deleted, so pointers to it must not be used afterwards. Null also comes back when the
// type is already the one asked for; callers that see this as success must compare types first.
KxDbVertex* KxDbNet::changeTypeVertex(int index, int type) {
  KxDbVertex* old = vertex(index);
  if (old == nullptr || old->typeVertex() == type) return nullptr;
  assertWriteEnabled(false, true);
  fileVertexUndo(index);
  // The new vertex is no part of the net until it takes the old one's place.
  ++m_nPartUndoQuiet;
  KxDbVertex* made = createVertex(type, 0);
  made->copyFrom(old);
  // Set after copyFrom, so the id is right whatever the copy does with it.
  made->setId(old->id());
  --m_nPartUndoQuiet;
  m_vertices[index] = made;
  delete old;
  // The new vertex holds the old one's id: the places stay.
  dropWorking();
  return made;
}

// Record i describes the span from vertex i to vertex i + 1, so the last valid index is two below
// the vertex count.
KxDbSegmentInfo* KxDbNet::segmentInfo(int index) const {
  assertReadEnabled();
  m_nPartHint = index;
  const int n = m_vertices.length();
  return index >= 0 && index < n - 1 && index < m_segments.length() ? m_segments[index] : nullptr;
}

// --- connections ---

KxDbVertex* KxDbNet::connect(int atEnd, const ZcDbObjectId& netId, int vertexId) {
  // The net's own id is refused before the open, as a net must not join itself. From a successful
  // open on, every way out has to close the other net.
  if (isConnected(atEnd) != 0 || netId == objectId() || numVerts() < 2) return nullptr;
  KxDbNet* other = nullptr;
  if (zcdbOpenObject(other, netId, ZcDb::kForWrite) != Zcad::eOk) return nullptr;
  KxDbVertex* joined = other->vertexById(vertexId);
  if (joined == nullptr || joined->isKindOf(KxDbVertex::kConnector) == 0) {
    other->close();
    return nullptr;
  }
  assertWriteEnabled();
  const int endIndex = atEnd != 0 ? numVerts() - 1 : 0;
  KxDbVertex* end = m_vertices[endIndex];
  // The end must have the connector's type before its data are copied. Types are compared first
  // because changeTypeVertex gives null for an equal type, and its result replaces `end`, whose
  // old object is gone.
  if (end->typeVertex() != joined->typeVertex()) {
    KxDbVertex* retyped = changeTypeVertex(endIndex, joined->typeVertex());
    if (retyped == nullptr) {
      other->close();
      return nullptr;
    }
    end = retyped;
  }
  if (atEnd != 0) {
    m_strEndConnectedNet = other->uniqueName();
    m_nEndConnectedVertexId = vertexId;
    m_bEndConnected = 1;
  } else {
    m_strStartConnectedNet = other->uniqueName();
    m_nStartConnectedVertexId = vertexId;
    m_bStartConnected = 1;
  }
  end->copyFrom(joined);
  // Marked virtual only after the copy, so that copyFrom cannot overwrite the mode.
  end->setVirtualMode(1);
  // Has to run before the other net is closed, because `joined` belongs to it and is open for
  // writing only until then.
  if (const KxNtConnectorJoinFunc join = kxnt::connectorJoinHook(); join != nullptr)
    join(joined, uniqueName(), end->id());
  other->close();
  return end;
}

// Records a connection by name alone. The other net is not opened or looked up, so its existence
// and the vertex id go unchecked, and the end vertex keeps its type and data.
int KxDbNet::connect(int atEnd, const CString& netName, int vertexId) {
  if (isConnected(atEnd) != 0 || netName.CompareNoCase(uniqueName()) == 0 || numVerts() < 2) return 0;
  assertWriteEnabled();
  if (atEnd != 0) {
    m_strEndConnectedNet = netName;
    m_nEndConnectedVertexId = vertexId;
    m_bEndConnected = 1;
    m_vertices[m_vertices.length() - 1]->setVirtualMode(1);
  } else {
    m_strStartConnectedNet = netName;
    m_nStartConnectedVertexId = vertexId;
    m_bStartConnected = 1;
    m_vertices[0]->setVirtualMode(1);
  }
  return 1;
}

// Clears only the flag and the virtual mode. The stored name and id remain, but getConnection and
// connectedVertex test the flag first and so do not report them.
int KxDbNet::delConnect(int atEnd) {
  if (isConnected(atEnd) == 0 || numVerts() <= 1) return 0;
  assertWriteEnabled();
  if (atEnd != 0) {
    m_bEndConnected = 0;
    m_vertices[m_vertices.length() - 1]->setVirtualMode(0);
  } else {
    m_bStartConnected = 0;
    m_vertices[0]->setVirtualMode(0);
  }
  return 1;
}

int KxDbNet::isConnected(int atEnd) const {
  assertReadEnabled();
  return atEnd != 0 ? m_bEndConnected : m_bStartConnected;
}

int KxDbNet::getConnection(int atEnd, CString& netName, int& vertexId) const {
  if (isConnected(atEnd) == 0) return 0;
  netName = atEnd != 0 ? m_strEndConnectedNet : m_strStartConnectedNet;
  vertexId = atEnd != 0 ? m_nEndConnectedVertexId : m_nStartConnectedVertexId;
  return 1;
}

// If both ends join the same net, the start vertex is returned. Names compare without regard to
// case.
KxDbVertex* KxDbNet::connectedVertex(const CString& netName) const {
  assertReadEnabled();
  if (m_vertices.isEmpty()) return nullptr;
  if (m_bStartConnected != 0 && m_strStartConnectedNet.CompareNoCase(netName) == 0) return m_vertices[0];
  if (m_bEndConnected != 0 && m_strEndConnectedNet.CompareNoCase(netName) == 0)
    return m_vertices[m_vertices.length() - 1];
  return nullptr;
}

// --- wells ---

int KxDbNet::numShafts() const {
  assertReadEnabled();
  int count = 0;
  for (int i = 0; i < m_vertices.length(); ++i)
    if (m_vertices[i]->isKindOf(KxDbVertex::kShaft) != 0) ++count;
  return count;
}

// The index counts wells only, in vertex order. With wells at vertices 1 and 4, shaft(1) passes
// vertex 1, which brings the count to 0, and returns vertex 4.
KxDbVertex* KxDbNet::shaft(int index) const {
  assertReadEnabled();
  if (index < 0) return nullptr;
  for (int i = 0; i < m_vertices.length(); ++i) {
    if (m_vertices[i]->isKindOf(KxDbVertex::kShaft) == 0) continue;
    if (index-- == 0) return m_vertices[i];
  }
  return nullptr;
}

KxDbVertex* KxDbNet::addShaft(int index, int type) {
  const KxDbVertex* v = vertex(index);
  if (v == nullptr || v->isKindOf(KxDbVertex::kShaft) != 0) return nullptr;
  if (type != KxDbVertex::kShaft && type != KxDbVertex::kChamber) return nullptr;
  // Deletes the object `v` points to; only `well` may be used from here on.
  KxDbVertex* well = changeTypeVertex(index, type);
  if (well == nullptr) return nullptr;
  if (const KxNtWellHooks& hooks = kxnt::wellHooks(); hooks.setDrawnSize != nullptr)
    hooks.setDrawnSize(well, m_dDrawShaftDiamDefault, m_dDrawChamberSizeDefaultA, m_dDrawChamberSizeDefaultB);
  return well;
}

// The vertex stays in the net with its place and id; it only becomes a plain one.
int KxDbNet::removeShaft(int index) {
  const KxDbVertex* v = vertex(index);
  if (v == nullptr || v->isKindOf(KxDbVertex::kShaft) == 0) return 0;
  changeTypeVertex(index, KxDbVertex::kVertex);
  return 1;
}

// Gives the place among the wells, as shaft() counts it. An id that is unknown or belongs to no
// well sets shaftIndex to -1, whereas getVertexIndex leaves its output alone.
int KxDbNet::getShaftIndex(int id, int& shaftIndex) const {
  assertReadEnabled();
  int k = 0;
  for (int i = 0; i < m_vertices.length(); ++i) {
    if (m_vertices[i]->isKindOf(KxDbVertex::kShaft) == 0) continue;
    if (m_vertices[i]->id() == id) {
      shaftIndex = k;
      return 1;
    }
    ++k;
  }
  shaftIndex = -1;
  return 0;
}

int KxDbNet::getShaftId(int shaftIndex, int& id) const {
  const KxDbVertex* well = shaft(shaftIndex);
  id = well != nullptr ? well->id() : -1;
  return well != nullptr ? 1 : 0;
}

// --- casings ---

KxDbCase* KxDbNet::findCase(int id) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i) {
    const KxDbSegmentInfo* record = m_segments[i];
    for (int k = 0; k < record->numberCases(); ++k)
      if (record->getCase(k)->id() == id) return record->getCase(k);
  }
  return nullptr;
}

// Where casings overlap, the one on the earliest span wins, and within a span the one with the
// lowest number.
KxDbCase* KxDbNet::findCase(const ZcGePoint3d& point) const {
  assertReadEnabled();
  for (int i = 0; i < m_segments.length(); ++i) {
    const KxDbSegmentInfo* record = m_segments[i];
    for (int k = 0; k < record->numberCases(); ++k)
      if (record->getCase(k)->isInside(point)) return record->getCase(k);
  }
  return nullptr;
}
