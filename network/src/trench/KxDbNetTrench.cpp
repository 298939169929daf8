/*
 * A drawing entity for a net's trench, made of segments and pits (ditches) that it owns through
 * raw pointers. Each element has a lasting number, used to look it up, and a position in its list,
 * from which its selection marker follows. Changes to the elements raise an update flag;
 * updateDrawingEntities then cuts each segment's outline by the pits and the other segments and
 * stores the pieces, which worldDraw and the snaps use. Pits are drawn from their full outlines.
 * Highlighting, sub-entity selection and deletion all rest on the same marker numbering, pits
 * first and segments after them.
 */
#include "KxDbNetTrench.h"
#include <appearance/KxStFail.h>
#include <primitives/KxDbFiling.h>

#include "KxNtClassText.h"
#include "KxNtFiling.h"
#include "KxRsNetTrenchDitch.h"
#include "KxRsNetTrenchSegment.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/CmEntityColor.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/SubentId.h>
#include <mfc/Guid.h>
#include <dbent/Polyline.h>
#include <gi/Context.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbNetTrench, L"KxDbEntity", 33, 4, 3071, L"KXDBNETTRENCH",
                        kxntClassAppText(L"Object of KxDbNetTrench"))

KxDbNetTrench::KxDbNetTrench() = default;

KxDbNetTrench::~KxDbNetTrench() { destroyElements(); }

// Frees the elements and empties both lists, but leaves the counters, the highlights and the
// update flag alone. It makes no write check, and the destructor, clearAll and dwgInFields share
// it.
void KxDbNetTrench::destroyElements() {
  for (KxRsNetTrenchSegment* s : m_segments) delete s;
  for (KxRsNetTrenchDitch* d : m_ditches) delete d;
  m_segments.clear();
  m_ditches.clear();
}

// --- elements ---

KxRsNetTrenchSegment* KxDbNetTrench::createNewSegment() {
  assertWriteEnabled();
  auto* s = new KxRsNetTrenchSegment;
  // The owner link is what the copying overload checks before it accepts a segment.
  s->setOwnerDbObject(this);
  // The counter is raised before use and is not lowered when an element is removed, so a number is
  // not handed out again while the counter runs on. With the counter at -1 the first number is 0.
  s->m_number = ++m_lastSegmentNumber;
  m_segments.push_back(s);
  m_needToUpdate = 1;
  return s;
}

// Copies a segment of this trench; null or a segment with another owner gives null. A nonzero flag
// puts the copy right after its source, otherwise it goes to the end. The copy gets a new number,
// so the two can be told apart in later lookups.
KxRsNetTrenchSegment* KxDbNetTrench::createNewSegment(KxRsNetTrenchSegment* segment, int flag) {
  assertWriteEnabled();
  if (segment == nullptr || segment->ownerDbObject() != this) return nullptr;
  KxRsNetTrenchSegment* copy = segment->getCopy();
  copy->setOwnerDbObject(this);
  copy->m_number = ++m_lastSegmentNumber;
  // With the source at index 2 and a nonzero flag the copy goes in at 3. A source that is not in
  // the list gives -1 + 1 = 0, which the test below sends to the end.
  const int at = flag != 0 ? segmentIndexByNumber(segment->m_number) + 1 : static_cast<int>(m_segments.size());
  if (flag != 0 && at > 0)
    m_segments.insert(m_segments.begin() + at, copy);
  else
    m_segments.push_back(copy);
  m_needToUpdate = 1;
  return copy;
}

KxRsNetTrenchDitch* KxDbNetTrench::createNewDitch() {
  assertWriteEnabled();
  auto* d = new KxRsNetTrenchDitch;
  d->setOwnerDbObject(this);
  d->m_number = ++m_lastDitchNumber;
  m_ditches.push_back(d);
  m_needToUpdate = 1;
  return d;
}

// The count of segments, not the number of any one of them; valid indexes run from 0 to one less
// than this.
int KxDbNetTrench::segmentNumber() const {
  assertReadEnabled();
  return static_cast<int>(m_segments.size());
}

int KxDbNetTrench::ditchNumber() const {
  assertReadEnabled();
  return static_cast<int>(m_ditches.size());
}

// An index outside the list gives null, which the lookup by number relies on.
KxRsNetTrenchSegment* KxDbNetTrench::segmentAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < segmentNumber() ? m_segments[static_cast<std::size_t>(index)] : nullptr;
}

KxRsNetTrenchDitch* KxDbNetTrench::ditchAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < ditchNumber() ? m_ditches[static_cast<std::size_t>(index)] : nullptr;
}

// Numbers are not positions: removals and reordering leave gaps and change the order, so the list
// has to be searched. Returns -1 when no segment has the number.
int KxDbNetTrench::segmentIndexByNumber(int number) const {
  assertReadEnabled();
  for (std::size_t i = 0; i < m_segments.size(); ++i)
    if (m_segments[i]->m_number == number) return static_cast<int>(i);
  return -1;
}

int KxDbNetTrench::ditchIndexByNumber(int number) const {
  assertReadEnabled();
  for (std::size_t i = 0; i < m_ditches.size(); ++i)
    if (m_ditches[i]->m_number == number) return static_cast<int>(i);
  return -1;
}

// An unknown number becomes index -1, which segmentAt turns into null.
KxRsNetTrenchSegment* KxDbNetTrench::segmentByNumber(int number) const { return segmentAt(segmentIndexByNumber(number)); }

KxRsNetTrenchDitch* KxDbNetTrench::ditchByNumber(int number) const { return ditchAt(ditchIndexByNumber(number)); }

// The first hit in list order wins, so where segments overlap, the order set by moveSegmentsUp and
// moveSegmentsDown decides which one is found.
KxRsNetTrenchSegment* KxDbNetTrench::segmentByPoint(const ZcGePoint3d& point, double tolerance) const {
  assertReadEnabled();
  for (KxRsNetTrenchSegment* s : m_segments)
    if (s->isPointInside(point, tolerance)) return s;
  return nullptr;
}

KxRsNetTrenchDitch* KxDbNetTrench::ditchByPoint(const ZcGePoint3d& point, double tolerance) const {
  assertReadEnabled();
  for (KxRsNetTrenchDitch* d : m_ditches)
    if (d->isPointInside(point, tolerance)) return d;
  return nullptr;
}

// Destroys the segment, so pointers to it held by callers are dead afterwards. An index out of
// range does nothing, and removal by an unknown number, which arrives as -1, depends on that.
void KxDbNetTrench::removeSegmentAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_segments.size())) return;
  KxRsNetTrenchSegment* s = m_segments[static_cast<std::size_t>(index)];
  // Taking the pointer out first means the list does not hold a deleted segment at any moment.
  m_segments.erase(m_segments.begin() + index);
  delete s;
  m_needToUpdate = 1;
}

void KxDbNetTrench::removeDitchAt(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= static_cast<int>(m_ditches.size())) return;
  KxRsNetTrenchDitch* d = m_ditches[static_cast<std::size_t>(index)];
  m_ditches.erase(m_ditches.begin() + index);
  delete d;
  m_needToUpdate = 1;
}

void KxDbNetTrench::removeSegmentByNumber(int number) { removeSegmentAt(segmentIndexByNumber(number)); }

void KxDbNetTrench::removeDitchByNumber(int number) { removeDitchAt(ditchIndexByNumber(number)); }

// Searches by address without following the pointer, so null or a segment of another trench is
// simply not found and nothing happens.
void KxDbNetTrench::removeSegment(KxRsNetTrenchSegment* segment) {
  assertWriteEnabled();
  const auto it = std::find(m_segments.begin(), m_segments.end(), segment);
  if (it != m_segments.end()) removeSegmentAt(static_cast<int>(it - m_segments.begin()));
}

void KxDbNetTrench::removeDitch(KxRsNetTrenchDitch* ditch) {
  assertWriteEnabled();
  const auto it = std::find(m_ditches.begin(), m_ditches.end(), ditch);
  if (it != m_ditches.end()) removeDitchAt(static_cast<int>(it - m_ditches.begin()));
}

// Numbering starts again from 0, which cannot clash as no element is left.
void KxDbNetTrench::clearAll() {
  assertWriteEnabled();
  destroyElements();
  m_lastSegmentNumber = m_lastDitchNumber = -1;
}

// --- earthwork and outline ---

void KxDbNetTrench::calculate() {
  assertWriteEnabled();
  for (KxRsNetTrenchSegment* s : m_segments) s->calculate();
  for (KxRsNetTrenchDitch* d : m_ditches) d->calculate();
  m_needToUpdate = 1;
}

// A flag of 0 makes the next updateDrawingEntities return at once, and any other value makes it
// rebuild.
void KxDbNetTrench::setNeedToUpdate(int flag) {
  assertWriteEnabled();
  m_needToUpdate = flag;
}

namespace {

// The plan box of an outline's vertices (the points the clipping reads),
// and whether every coordinate is finite.
struct OutlineBox {
  double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
  bool finite = true;
};

// The first vertex sets the box and the others widen it. An outline with no vertices keeps the
// zero box and counts as finite, so callers must look at the vertex count as well.
OutlineBox BoxOf(const ZcDbPolyline& outline) {
  OutlineBox box;
  for (unsigned int i = 0; i < outline.numVerts(); ++i) {
    ZcGePoint2d p;
    outline.getPointAt(i, p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) box.finite = false;
    if (i == 0) {
      box.minX = box.maxX = p.x;
      box.minY = box.maxY = p.y;
    } else {
      box.minX = std::min(box.minX, p.x);
      box.maxX = std::max(box.maxX, p.x);
      box.minY = std::min(box.minY, p.y);
      box.maxY = std::max(box.maxY, p.y);
    }
  }
  return box;
}

// True when a clip outline is a ring of clear area: its vertices finite and
// its area well above what the clipping's point tolerance (at most `tol`)
// could take away by merging near points (each merge costs at most
// tol * diagonal / 2), with room for rounding. Such a clip leaves a piece
// whose box lies clear of its own box exactly as it was. Any other clip
// (a sliver, a point, fewer than three vertices) is applied to every
// piece, as the clipping may drop pieces for it.
bool IsClearRing(const ZcDbPolyline& outline, const OutlineBox& box, double tol) {
  const unsigned int n = outline.numVerts();
  if (n < 3 || !box.finite) return false;
  // Coordinates are taken relative to the first vertex, which keeps the products small and the
  // area accurate when the drawing lies far from the origin.
  ZcGePoint2d first, prev;
  outline.getPointAt(0, first);
  prev = first;
  double twice = 0.0;
  for (unsigned int i = 1; i <= n; ++i) {
    ZcGePoint2d p = first;
    if (i < n) outline.getPointAt(i, p);
    // Adds up twice the signed area. For the ring (0,0), (10,0), (10,2), (0,2) the terms are 0,
    // 20, 20 and 0, so twice is 40 and the area 20. The sign depends on the direction of the ring,
    // hence the fabs below.
    twice += (prev.x - first.x) * (p.y - first.y) - (p.x - first.x) * (prev.y - first.y);
    prev = p;
  }
  const double diagonal = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
  const double reach = std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
  const double rounding = 8.0 * n * n * std::numeric_limits<double>::epsilon() * reach * reach;
  // The area must beat the loss from merging more than n points plus the rounding bound. With n =
  // 4, tol = 1e-9 and a diagonal of 10 the first part is 6 * 1e-9 * 10 = 6e-8.
  return std::fabs(twice) / 2.0 > (n + 2.0) * tol * diagonal + rounding;
}

// Boxes that touch, or lie apart by no more than pad on both axes, count as meeting. The test may
// only err towards meeting: an extra clip costs time, while a missed one would change the result.
bool BoxesMeet(const OutlineBox& a, const OutlineBox& b, double pad) {
  return a.minX - pad <= b.maxX && b.minX - pad <= a.maxX && a.minY - pad <= b.maxY && b.minY - pad <= a.maxY;
}

// A piece as the clipping hands back a piece it leaves whole: a new
// polyline of the piece's plan vertices.
ZcDbPolyline* PlanVerticesOf(const ZcDbPolyline& outline) {
  auto* copy = new ZcDbPolyline;
  for (unsigned int i = 0; i < outline.numVerts(); ++i) {
    ZcGePoint2d p;
    outline.getPointAt(i, p);
    copy->addVertexAt(copy->numVerts(), p);
  }
  return copy;
}

}  // namespace

// Rebuilds the drawn pieces of every segment if the update flag is set, and clears the flag. Must
// run after changes to the elements, or worldDraw goes on drawing the former pieces. The outlines
// from upContour belong to this method and are deleted at its end, while the finished pieces are
// handed to the segments.
void KxDbNetTrench::updateDrawingEntities() {
  assertWriteEnabled();
  if (m_needToUpdate == 0) return;
  m_needToUpdate = 0;
  std::vector<ZcDbPolyline*> segmentOutlines, ditchOutlines;
  for (KxRsNetTrenchSegment* s : m_segments) segmentOutlines.push_back(s->upContour());
  for (KxRsNetTrenchDitch* d : m_ditches) ditchOutlines.push_back(d->upContour());
  // Replaces the pieces by what is left of them outside the clip. Each old piece is deleted once
  // cut, so pieces must hold polylines of its own and not the shared outlines. A missing clip
  // changes nothing.
  auto cutBy = [](ZcArray<ZcDbPolyline*>& pieces, const ZcDbPolyline* clip) {
    if (clip == nullptr) return;
    ZcArray<ZcDbPolyline*> next;
    for (int k = 0; k < pieces.length(); ++k) {
      KxRsNetTrenchSegment::getPolylinesPartsOutsidePolyline(*pieces[k], *clip, next);
      delete pieces[k];
    }
    pieces = next;
  };

  // Each segment's outline is cut by every pit outline, then by every other
  // segment's outline, in that order. Clips are numbered in that order
  // (pits first, then segments) and only the clips whose boxes come near a
  // segment's box are applied to it: a clear ring apart from a piece hands
  // the piece back whole, so leaving it out changes nothing.
  const std::size_t ditchCount = ditchOutlines.size();
  // A clip's index encodes its source: below ditchCount it is a pit, and segment i sits at
  // ditchCount + i. Elements without an outline keep a null entry so that this mapping holds.
  std::vector<const ZcDbPolyline*> clips(ditchOutlines.begin(), ditchOutlines.end());
  clips.insert(clips.end(), segmentOutlines.begin(), segmentOutlines.end());
  std::vector<OutlineBox> boxes(clips.size());
  // Starting at 1 keeps the tolerance from shrinking to nothing for drawings close to the origin.
  double reach = 1.0;
  int clipCount = 0;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (clips[c] == nullptr) continue;
    ++clipCount;
    boxes[c] = BoxOf(*clips[c]);
    if (boxes[c].finite)
      reach = std::max({reach, std::fabs(boxes[c].minX), std::fabs(boxes[c].maxX), std::fabs(boxes[c].minY),
                        std::fabs(boxes[c].maxY)});
  }
  // The clipping merges points within 1e-9 of the largest coordinate it is
  // given; cut points lie on the outlines, so this bounds it for every call.
  const double tol = 1.000001e-9 * reach;
  // With coordinates up to 5000, tol is about 5e-6 and pad about 2e-5. The margin leaves room for
  // points that the clipping may shift by its tolerance.
  const double pad = 4.0 * tol;
  // Clips applied to every segment, and segments that take every clip.
  std::vector<std::size_t> everywhere;
  // Marks segments whose box cannot be used to choose clips, because a coordinate is not finite or
  // there are fewer than two vertices. Pits are not marked, as they are only clips and are not cut
  // themselves.
  std::vector<char> takesAll(clips.size(), 0);
  std::vector<std::size_t> boxed;
  for (std::size_t c = 0; c < clips.size(); ++c) {
    if (clips[c] == nullptr) continue;
    if (!IsClearRing(*clips[c], boxes[c], tol)) everywhere.push_back(c);
    takesAll[c] = c >= ditchCount && (!boxes[c].finite || clips[c]->numVerts() < 2) ? 1 : 0;
    // Outlines with coordinates that are not finite stay out of the sweep, where they would upset
    // the sorting. They still take part: IsClearRing refuses them, so they are in the list applied
    // everywhere.
    if (boxes[c].finite) boxed.push_back(c);
  }
  // The pairs of boxes that meet, by a sweep along the longer side of the
  // boxes' extent: a trench that runs north-south would keep every box
  // active in a sweep over x.
  std::vector<std::vector<std::size_t>> near(clips.size());
  double spanX[2] = {HUGE_VAL, -HUGE_VAL}, spanY[2] = {HUGE_VAL, -HUGE_VAL};
  for (std::size_t c : boxed) {
    spanX[0] = std::min(spanX[0], boxes[c].minX), spanX[1] = std::max(spanX[1], boxes[c].maxX);
    spanY[0] = std::min(spanY[0], boxes[c].minY), spanY[1] = std::max(spanY[1], boxes[c].maxY);
  }
  // For a trench 10 wide and 500 long in y this picks y, so boxes drop out of the active list soon
  // after the sweep passes them.
  const bool alongY = spanY[1] - spanY[0] > spanX[1] - spanX[0];
  const auto low = [&](std::size_t c) { return alongY ? boxes[c].minY : boxes[c].minX; };
  const auto high = [&](std::size_t c) { return alongY ? boxes[c].maxY : boxes[c].maxX; };
  // Ties are broken by index, which gives a strict and repeatable order.
  std::sort(boxed.begin(), boxed.end(), [&](std::size_t a, std::size_t b) {
    return low(a) != low(b) ? low(a) < low(b) : a < b;
  });
  std::vector<std::size_t> active;
  for (std::size_t c : boxed) {
    const OutlineBox& box = boxes[c];
    // Boxes come in order of their low edge, so one that ends before this low edge, even with the
    // pad, cannot meet any later box and is dropped for good.
    active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t a) { return high(a) + pad < low(c); }),
                 active.end());
    // The sweep has checked one axis only; the full box test settles the other. Each pair is
    // recorded on both sides, and a box joins the active list after this loop, so it is not paired
    // with itself.
    for (std::size_t a : active) {
      if (!BoxesMeet(boxes[a], box, pad)) continue;
      near[a].push_back(c);
      near[c].push_back(a);
    }
    active.push_back(c);
  }

  for (std::size_t i = 0; i < m_segments.size(); ++i) {
    ZcArray<ZcDbPolyline*> pieces;
    const std::size_t self = ditchCount + i;
    if (const ZcDbPolyline* outline = segmentOutlines[i]; outline != nullptr) {
      // The outline at hand is not null, so it is itself among the counted clips and is taken off
      // here.
      const int others = clipCount - 1;
      // With nothing to cut by, the segment keeps a full clone of its outline. A segment marked in
      // takesAll starts from a clone too, and goes through every other clip.
      if (takesAll[self] != 0 || others == 0) {
        pieces.append(static_cast<ZcDbPolyline*>(outline->clone()));
        for (std::size_t c = 0; c < clips.size(); ++c)
          if (c != self) cutBy(pieces, clips[c]);
      } else {
        // The first cut hands back plan vertices only, whichever clip
        // makes it.
        pieces.append(PlanVerticesOf(*outline));
        std::vector<std::size_t> order = near[self];
        for (std::size_t c : everywhere)
          if (c != self) order.push_back(c);
        // Sorting brings back the clip order, pits before segments, that a run through all clips
        // would have. A clip can be both near and in the everywhere list, so duplicates are
        // removed to apply it once.
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (std::size_t c : order) cutBy(pieces, clips[c]);
      }
    }
    // The pieces are not deleted here, as they now belong to the segment. A segment without an
    // outline is given an empty list, which clears its former pieces.
    m_segments[i]->setDrawingEntities(pieces);
  }
  for (ZcDbPolyline* p : segmentOutlines) delete p;
  for (ZcDbPolyline* p : ditchOutlines) delete p;
}

// --- order ---

template <class T>
void KxDbNetTrench::moveUp(std::vector<T*>& list, const ZcArray<int>& numbers) {
  std::vector<int> positions;
  for (int k = 0; k < numbers.length(); ++k)
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->m_number == numbers[k]) {
        positions.push_back(static_cast<int>(i));
        break;
      }
  // Going from front to back matters: in 5, 6, 7, 8 with 6 and 7 chosen, the swaps give 6, 5, 7, 8
  // and then 6, 7, 5, 8. From the back, the first swap would put 7 in the place still noted for 6.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::vector<int> placed;
  for (int pos : positions) {
    // An element is held at position 0 or behind a chosen one that has just been placed. With
    // positions 0 and 1 chosen, 0 stays and so 1 stays too, instead of the two changing places.
    const bool blocked = pos == 0 || std::find(placed.begin(), placed.end(), pos - 1) != placed.end();
    if (blocked) {
      placed.push_back(pos);
      continue;
    }
    std::swap(list[static_cast<std::size_t>(pos)], list[static_cast<std::size_t>(pos - 1)]);
    placed.push_back(pos - 1);
  }
}

template <class T>
void KxDbNetTrench::moveDown(std::vector<T*>& list, const ZcArray<int>& numbers) {
  std::vector<int> positions;
  for (int k = 0; k < numbers.length(); ++k)
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->m_number == numbers[k]) {
        positions.push_back(static_cast<int>(i));
        break;
      }
  std::sort(positions.begin(), positions.end(), std::greater<int>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const int last = static_cast<int>(list.size()) - 1;
  std::vector<int> placed;
  for (int pos : positions) {
    const bool blocked = pos == last || std::find(placed.begin(), placed.end(), pos + 1) != placed.end();
    if (blocked) {
      placed.push_back(pos);
      continue;
    }
    std::swap(list[static_cast<std::size_t>(pos)], list[static_cast<std::size_t>(pos + 1)]);
    placed.push_back(pos + 1);
  }
}

void KxDbNetTrench::moveSegmentsUp(const ZcArray<int>& numbers) {
  assertWriteEnabled();
  moveUp(m_segments, numbers);
}
void KxDbNetTrench::moveSegmentsDown(const ZcArray<int>& numbers) {
  assertWriteEnabled();
  moveDown(m_segments, numbers);
}
void KxDbNetTrench::moveDitchesUp(const ZcArray<int>& numbers) {
  assertWriteEnabled();
  moveUp(m_ditches, numbers);
}
void KxDbNetTrench::moveDitchesDown(const ZcArray<int>& numbers) {
  assertWriteEnabled();
  moveDown(m_ditches, numbers);
}

// Tries each segment against all those after it and joins where both calls agree. The list size is
// read again on each pass because a join shortens the list.
void KxDbNetTrench::mergeSegments() {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_segments.size(); ++i) {
    for (std::size_t k = i + 1; k < m_segments.size();) {
      KxRsNetTrenchSegment* a = m_segments[i];
      KxRsNetTrenchSegment* b = m_segments[k];
      // After a join the next segment has moved into this position.
      if (b->isCanJoinTo(a) && a->joinTo(b) != nullptr) continue;
      ++k;
    }
  }
}

// --- highlights and plotting ---

// An element that is not in the trench has no marker and is left out.
void KxDbNetTrench::highlightElement(const KxRsNetTrenchSegment* segment) {
  assertWriteEnabled();
  if (const int marker = markerOf(segment); marker != 0) m_highlighted[marker] = 1;
}
void KxDbNetTrench::highlightElement(const KxRsNetTrenchDitch* ditch) {
  assertWriteEnabled();
  if (const int marker = markerOf(ditch); marker != 0) m_highlighted[marker] = 1;
}
// Only a stored value of 1 counts as highlighted; a marker that is absent or has another value
// does not.
bool KxDbNetTrench::isMarkerHighlighted(int marker) const {
  const auto it = m_highlighted.find(marker);
  return it != m_highlighted.end() && it->second == 1;
}
int KxDbNetTrench::isElementHightlighted(const KxRsNetTrenchSegment* segment) const {
  assertReadEnabled();
  const int marker = markerOf(segment);
  return marker != 0 && isMarkerHighlighted(marker) ? 1 : 0;
}
int KxDbNetTrench::isElementHightlighted(const KxRsNetTrenchDitch* ditch) const {
  assertReadEnabled();
  const int marker = markerOf(ditch);
  return marker != 0 && isMarkerHighlighted(marker) ? 1 : 0;
}
void KxDbNetTrench::unhighlightElements() {
  assertWriteEnabled();
  m_highlighted.clear();
}
int KxDbNetTrench::isDrawOnPlot() const {
  assertReadEnabled();
  return m_drawOnPlot;
}
void KxDbNetTrench::setDrawOnPlot(int flag) {
  assertWriteEnabled();
  m_drawOnPlot = flag;
}

// Pits take markers 1 to the pit count and segments follow, so with three pits the second segment
// has 3 + 1 + 1 = 5. 0 is kept for elements not in the trench. A marker comes from the current
// position and holds only as long as the lists stay as they are. worldDraw counts in the same way.
int KxDbNetTrench::markerOf(const KxRsNetTrenchSegment* segment) const {
  const auto it = std::find(m_segments.begin(), m_segments.end(), segment);
  return it == m_segments.end() ? 0 : static_cast<int>(m_ditches.size() + (it - m_segments.begin()) + 1);
}

int KxDbNetTrench::markerOf(const KxRsNetTrenchDitch* ditch) const {
  const auto it = std::find(m_ditches.begin(), m_ditches.end(), ditch);
  return it == m_ditches.end() ? 0 : static_cast<int>(it - m_ditches.begin() + 1);
}

// --- bucket table ---

double KxDbNetTrench::shortageByBucketParams(BucketType bucketType, BucketVolumeType volumeType) {
  static const double table[3][5] = {
      {0.05, 0.10, 0.10, 0.15, 0.20}, {0.10, 0.15, 0.20, 0.0, 0.0}, {0.15, 0.20, 0.25, 0.30, 0.30}};
  if (bucketType < 0 || bucketType > 2 || volumeType < 0 || volumeType > 4) return 0.0;
  return table[bucketType][volumeType];
}

// Sorts a bucket volume into a class and looks that up, so 0.6 falls into kVolume1. The ranges
// have gaps between them: 0.45 matches none and goes on as kVolumeGiven.
double KxDbNetTrench::shortageByBucketParams(BucketType bucketType, double v) {
  BucketVolumeType cls = kVolumeGiven;
  if (v >= 0.25 && v <= 0.4)
    cls = kVolume0;
  else if (v >= 0.5 && v <= 0.65)
    cls = kVolume1;
  else if (v >= 0.8 && v <= 1.25)
    cls = kVolume2;
  else if (v >= 1.5 && v <= 2.5)
    cls = kVolume3;
  else if (v >= 3.0 && v <= 5.0)
    cls = kVolume4;
  return shortageByBucketParams(bucketType, cls);
}

// --- drawing ---

namespace {
// The traits have to be set before the geometry call, as they apply to what is drawn after them.
// The marker set here is the one that comes back when the user picks the outline.
void kxntDrawTrenchOutline(ZcGiWorldDraw* mode, const ZcDbPolyline& outline, const ZcCmEntityColor& color,
                           int marker) {
  ZcGePoint3dArray pts;
  for (unsigned int i = 0; i < outline.numVerts(); ++i) {
    ZcGePoint3d p;
    outline.getPointAt(i, p);
    pts.append(p);
  }
  mode->subEntityTraits().setTrueColor(color);
  mode->subEntityTraits().setSelectionMarker(marker);
  mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.length()), pts.asArrayPtr());
}
}  // namespace

bool KxDbNetTrench::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // Returning true tells the graphics system that the drawing is done, so a trench switched off
  // for plotting leaves nothing on the plot. The same goes for an empty trench, and that test also
  // keeps the mean below from dividing by zero.
  if (mode->context() != nullptr && mode->context()->isPlotGeneration() && m_drawOnPlot == 0) return true;
  if (m_segments.empty() && m_ditches.empty()) return true;

  // The highlight colour: the inverse of the elements' mean colour.
  ZcCmColor layerColor;
  bool haveLayerColor = false;
  {
    wchar_t* name = layer();
    if (name != nullptr) {
      if (ZcDbLayerTableRecord* rec = kxdbGetLayerObject(name, ZcDb::kForRead)) {
        layerColor = rec->color();
        haveLayerColor = true;
        // The record has to be closed and the name freed once the colour is read; a record left
        // open would block later changes to the layer.
        rec->close();
      }
      zcutDelString(name);
    }
  }
  long sums[3] = {0, 0, 0};
  auto add = [&](const ZcCmColor& c) {
    ZcCmEntityColor ec = c.entityColor();
    // An element coloured by layer has no colour of its own to average, so the layer's colour
    // stands in for it.
    if (ec.isByLayer() || ec.colorIndex() == 256) {
      if (!haveLayerColor) return;
      ec = layerColor.entityColor();
    }
    const std::uint32_t rgb = ZcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(ec.colorIndex()));
    sums[0] += (rgb >> 16) & 0xFF;
    sums[1] += (rgb >> 8) & 0xFF;
    sums[2] += rgb & 0xFF;
  };
  for (const KxRsNetTrenchDitch* d : m_ditches) add(d->m_color);
  for (const KxRsNetTrenchSegment* s : m_segments) add(s->m_color);
  const long count = static_cast<long>(m_ditches.size() + m_segments.size());
  ZcCmEntityColor highlight;
  highlight.setColorMethod(ZcCmEntityColor::kByColor);
  // XOR with 255 inverts a channel: one red and one blue element with sums 255, 0, 255 give the
  // mean 127, 0, 127 and the highlight 128, 255, 128.
  highlight.setRGB(static_cast<std::uint8_t>((sums[0] / count) ^ 255), static_cast<std::uint8_t>((sums[1] / count) ^ 255),
                   static_cast<std::uint8_t>((sums[2] / count) ^ 255));
  highlight.setColorIndex(1);

  int marker = 1;
  for (const KxRsNetTrenchDitch* d : m_ditches) {
    // upContour makes a new polyline on each call, which has to be deleted after drawing. The
    // pieces of a segment belong to the segment and are not deleted.
    ZcDbPolyline* outline = d->upContour();
    const bool lit = isMarkerHighlighted(marker);
    kxntDrawTrenchOutline(mode, *outline, lit ? highlight : d->m_color.entityColor(), marker++);
    delete outline;
  }
  for (const KxRsNetTrenchSegment* s : m_segments) {
    const bool lit = isMarkerHighlighted(marker);
    // All pieces of a segment share one marker, so picking any of them selects the whole segment.
    // The marker moves on even when there are no pieces, which keeps it in step with markerOf.
    for (const ZcDbPolyline* p : s->m_drawingEntities)
      kxntDrawTrenchOutline(mode, *p, lit ? highlight : s->m_color.entityColor(), marker);
    ++marker;
  }
  return true;
}

// --- colour ---

Zcad::ErrorStatus KxDbNetTrench::setColor(const ZcCmColor& color, bool doSubents) {
  assertWriteEnabled();
  for (KxRsNetTrenchDitch* d : m_ditches) d->setColor(color);
  for (KxRsNetTrenchSegment* s : m_segments) s->setColor(color, 1);
  return KxDbEntity::setColor(color, doSubents);
}

Zcad::ErrorStatus KxDbNetTrench::setColorIndex(std::uint16_t color, bool doSubents) {
  assertWriteEnabled();
  for (KxRsNetTrenchDitch* d : m_ditches) d->setColorIndex(color);
  for (KxRsNetTrenchSegment* s : m_segments) s->setColorIndex(color, 1);
  return KxDbEntity::setColorIndex(color, doSubents);
}

// --- sub-entities and snaps ---

Zcad::ErrorStatus KxDbNetTrench::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                          const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                          ZcDbFullSubentPath*& subentPaths, int numInserts,
                                                          ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // Cleared first so that a caller finds no paths after any of the refusals below.
  numPaths = 0;
  subentPaths = nullptr;
  // Applies to a direct pick outside any block reference: only a trench owned by model space or
  // paper space is accepted.
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    // Without the drawing's model and paper space there is no way on: the
    // host is stopped.
    ZcDbDatabase* db = database();
    ZcDbBlockTable* table = nullptr;
    const Zcad::ErrorStatus esTable =
        db == nullptr ? Zcad::eNullObjectPointer : db->getBlockTable(table, ZcDb::kForRead);
    ZcDbObjectId model, paper;
    const Zcad::ErrorStatus esModel = esTable != Zcad::eOk ? esTable : table->getAt(L"*Model_Space", model);
    if (esModel != Zcad::eOk) kxst::failStatus(L"KxDbNetTrench", 805, esModel);
    const Zcad::ErrorStatus esPaper = table->getAt(L"*Paper_Space", paper);
    table->close();
    if (esPaper != Zcad::eOk) kxst::failStatus(L"KxDbNetTrench", 807, esPaper);
    if (ownerId() != model && ownerId() != paper) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  numPaths = 1;
  // The array goes to the caller, who has to free it. The marker serves as the sub-entity index,
  // which lets the reverse lookup and the deletion below read it straight back.
  subentPaths = new ZcDbFullSubentPath[1];
  subentPaths[0] = ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, gsMark);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNetTrench::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                          ZcArray<Adesk::GsMarker>& gsMarkers) const {
  assertReadEnabled();
  if (subPath.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  gsMarkers.append(subPath.subentId().index());
  return Zcad::eOk;
}

ZcDbEntity* KxDbNetTrench::subentPtr(const ZcDbFullSubentPath& id) const { return KxDbEntity::subentPtr(id); }

// Deletes the picked elements and rebuilds the pieces at once, since segments cut by a deleted
// element get that area back.
Zcad::ErrorStatus KxDbNetTrench::deleteSubentPaths(const ZcDbFullSubentPathArray& paths) {
  assertWriteEnabled();
  const long pits = static_cast<long>(m_ditches.size());
  std::vector<int> ditchNumbers, segmentNumbers;
  for (int i = 0; i < paths.length(); ++i) {
    // Index 1 is the first pit, so with two pits index 3 gives at = 2 and at - pits = 0, the first
    // segment.
    const long at = static_cast<long>(paths[i].subentId().index()) - 1;
    // A path index of 0 or past the elements names none: taking it as a
    // position would read outside the lists (a crash).
    if (at < 0) continue;
    if (at < pits) {
      ditchNumbers.push_back(m_ditches[static_cast<std::size_t>(at)]->m_number);
    } else if (at - pits < static_cast<long>(m_segments.size())) {
      segmentNumbers.push_back(m_segments[static_cast<std::size_t>(at - pits)]->m_number);
    }
  }
  // Removal goes by number because each one shifts the positions behind it. An element picked
  // twice is not found the second time and is skipped.
  for (int n : ditchNumbers) removeDitchByNumber(n);
  for (int n : segmentNumbers) removeSegmentByNumber(n);
  updateDrawingEntities();
  return Zcad::eOk;
}

// Finds the element from its marker and passes the request to its outline, or to the nearest piece
// for a segment. A marker that fits no element adds no snap points and still returns eOk.
Zcad::ErrorStatus KxDbNetTrench::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                                const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  const long pits = static_cast<long>(m_ditches.size());
  const long segments = static_cast<long>(m_segments.size());
  auto snapOn = [&](const ZcDbPolyline& outline) {
    ZcGePoint3d closest;
    double param = 0.0;
    if (outline.getClosestPointTo(pickPoint, closest) != Zcad::eOk ||
        outline.getParamAtPoint(closest, param) != Zcad::eOk)
      return Zcad::eOk;
    // The polyline expects its own marker, the number of the edge counted from 1, in place of the
    // trench's marker. A closest point at parameter 2.4 lies on the third edge, so 3 is passed.
    return outline.getOsnapPoints(osnapMode, static_cast<Adesk::GsMarker>(std::floor(param)) + 1, pickPoint,
                                  lastPoint, viewXform, snapPoints, geomIds);
  };
  if (gsSelectionMark >= 1 && gsSelectionMark <= pits) {
    ZcDbPolyline* outline = m_ditches[static_cast<std::size_t>(gsSelectionMark - 1)]->upContour();
    const Zcad::ErrorStatus es = snapOn(*outline);
    // The outline was made for this call only, so the status is kept aside and the outline deleted
    // before returning.
    delete outline;
    return es;
  }
  if (gsSelectionMark > pits && gsSelectionMark <= pits + segments) {
    const KxRsNetTrenchSegment* s = m_segments[static_cast<std::size_t>(gsSelectionMark - pits - 1)];
    const ZcDbPolyline* best = nullptr;
    double bestDist = 1e10;
    // The segment's pieces share one marker, so the distance to the pick point has to tell which
    // of them was meant.
    for (const ZcDbPolyline* p : s->m_drawingEntities) {
      ZcGePoint3d closest;
      if (p->getClosestPointTo(pickPoint, closest) != Zcad::eOk) continue;
      const double dist = closest.distanceTo(pickPoint);
      if (dist < bestDist) {
        bestDist = dist;
        best = p;
      }
    }
    if (best != nullptr) return snapOn(*best);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNetTrench::getClassID(GUID* pClsid) const {
  // {11511B81-38FE-4D7C-9231-2ADE7CC0F7FB}
  *pClsid = GUID{0x11511B81, 0x38FE, 0x4D7C, {0x92, 0x31, 0x2A, 0xDE, 0x7C, 0xC0, 0xF7, 0xFB}};
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus KxDbNetTrench::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The entity part is written through ZcDbEntity directly, and dwgInFields reads it the same way.
  // The two calls must stay matched, as must the order of all fields below.
  ZcDbEntity::dwgOutFields(filer);
  filer->writeUInt32(kCurrentVersionNumber);
  // Each list is preceded by its length, as the reader has no other sign of where the elements
  // end.
  filer->writeInt32(static_cast<std::int32_t>(m_segments.size()));
  for (const KxRsNetTrenchSegment* s : m_segments)
    if (const Zcad::ErrorStatus es = s->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_ditches.size()));
  for (const KxRsNetTrenchDitch* d : m_ditches)
    if (const Zcad::ErrorStatus es = d->dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(m_lastSegmentNumber);
  filer->writeInt32(m_lastDitchNumber);
  filer->writeBoolean(m_needToUpdate);
  filer->writeBoolean(m_drawOnPlot);
  filer->writeInt32(static_cast<std::int32_t>(m_highlighted.size()));
  for (const auto& [marker, value] : m_highlighted) {
    filer->writeInt32(marker);
    filer->writeInt32(value);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbNetTrench::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version == 0) return filer->filerStatus();
  // The object may already hold elements when it is read, for instance on undo, and the read ones
  // would be added to them. This waits until the version is accepted, so a refused read keeps the
  // present elements.
  destroyElements();
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i)
    if (const Zcad::ErrorStatus es = createNewSegment()->dwgInFields(filer); es != Zcad::eOk) return es;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  for (std::int32_t i = 0; i < count; ++i)
    if (const Zcad::ErrorStatus es = createNewDitch()->dwgInFields(filer); es != Zcad::eOk) return es;
  std::int32_t lastSegment = 0, lastDitch = 0;
  int update = 0, plot = 0;
  filer->readInt32(&lastSegment);
  filer->readInt32(&lastDitch);
  filer->readBoolean(&update);
  filer->readBoolean(&plot);
  // createNewSegment and createNewDitch raised the counters and set the update flag while loading,
  // so the stored values must be assigned after the elements.
  m_lastSegmentNumber = lastSegment;
  m_lastDitchNumber = lastDitch;
  m_needToUpdate = update;
  m_drawOnPlot = plot;
  m_highlighted.clear();
  filer->readInt32(&count);
  // Checking the status on each pass ends the loop at the first failed read, whatever count was
  // stored. A pair is kept only when its value was read as well.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    std::int32_t marker = 0, value = 0;
    filer->readInt32(&marker);
    if (filer->readInt32(&value) != Zcad::eOk) break;
    m_highlighted[marker] = value;
  }
  return filer->filerStatus();
}
