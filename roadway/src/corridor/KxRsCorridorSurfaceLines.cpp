// The lines of a corridor surface description: characteristic lines joined
// along the corridor from the coded points and link ends of consecutive
// sections, one line across each section through its coded links, and the
// corridor contour through the outermost points of every section.
#include "KxRsCorridorSurfaceDescription.h"

#include "KxCrImaginarySection.h"
#include "KxCrLinkEnvelope.h"
#include "KxCrSectionWalk.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedSubassembly.h"
#include "KxRsCorridorElements.h"
#include "KxRsParamValue.h"

#include "KxCrSubassembly.h"
#include "KxDbRedSection.h"

#include <KxDbSampleLine.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

using SlLine = ZcArray<ZcGePoint3d>;
using SlLines = ZcArray<ZcArray<ZcGePoint3d>*>;

// The name of an element's subassembly and the class name of its registered
// type; false when the subassembly does not open.
template <class Element>
bool SlSubassemblyOf(const Element* element, CString& name, CString& type) {
  const KxRsAppliedSubassembly* applied = element->ownerAppliedSubassembly();
  // An element without an applied subassembly has no identity: the index search below then answers
  // -1, or passes over a list entry like it.
  if (applied == nullptr) return false;
  KxDbSubassembly* sub = nullptr;
  if (zcdbOpenObject(sub, applied->idBaseSubassembly(), ZcDb::kForRead) != Zcad::eOk) return false;
  name = sub->name();
  KxCrSubassembly* registered = sub->subassemblyBaseClass();
  // The registered class's own name comes first; without a registered class the name stored with
  // the subassembly stands in, so such elements can still be compared by type.
  type = registered != nullptr ? registered->className() : sub->subassemblyBaseClassName();
  sub->close();
  return true;
}

// The "side" of a link's applied subassembly: false when it has none.
template <class Element>
bool SlSideOf(const Element* element, int& side) {
  const KxRsAppliedSubassembly* applied = element->ownerAppliedSubassembly();
  if (applied == nullptr) return false;
  KxRsParamValue value;
  if (applied->getChangedParamByKey(CString(L"side"), value, 1) == 0) return false;
  side = value.valueBoolean();
  return true;
}

// False when both links' subassemblies have a "side" and the sides differ.
template <class Element>
bool SlSameSide(const Element* a, const Element* b) {
  int sa = 0, sb = 0;
  // A missing "side" on either link counts as the same side, so links of subassemblies without
  // that parameter are not kept apart by it.
  if (!SlSideOf(a, sa) || !SlSideOf(b, sb)) return true;
  return sa == sb;
}

// Finds the first entry of the list with the element's subassembly name, type and number (names
// without regard to case) and, for links, no differing side; -1 when there is none. It doesn't
// know whether the entry was already joined to another element: the joiner sees that from its
// maps.
template <class T>
int SlIndexByIdentity(const T* element, const ZcArray<T*>& list, bool link) {
  CString name, type;
  if (!SlSubassemblyOf(element, name, type)) return -1;
  for (int k = 0; k < list.length(); ++k) {
    CString otherName, otherType;
    if (!SlSubassemblyOf(list[k], otherName, otherType)) continue;
    if (name.CompareNoCase(otherName) != 0 || type.CompareNoCase(otherType) != 0) continue;
    if (element->number() != list[k]->number()) continue;
    if (link && !SlSameSide(element, list[k])) continue;
    return k;
  }
  return -1;
}

template <class Element>
bool SlCarries(const Element* element, const CString& code) {
  for (int j = 0; j < element->codesCount(); ++j)
    if (element->codeAt(j).CompareNoCase(code) == 0) return true;
  return false;
}

// Gives the positions of the entries that share with the element a code from `codes`. An element
// coded A and B against the codes B and C is matched by B alone. The positions come out ascending,
// and byCode relies on it: it takes the front one from the left and the back one from the right.
template <class T>
void SlIndicesByCode(const ZcArray<CString>& codes, const T* element, const ZcArray<T*>& list, ZcArray<int>& indices,
                     bool link) {
  indices.removeAll();
  ZcArray<CString> collected;
  for (int i = 0; i < element->codesCount(); ++i)
    for (const CString& code : codes)
      if (element->codeAt(i).CompareNoCase(code) == 0) collected.append(element->codeAt(i));
  for (int k = 0; k < list.length(); ++k)
    for (const CString& code : collected) {
      if (!SlCarries(list[k], code)) continue;
      if (link && !SlSameSide(element, list[k])) continue;
      indices.append(k);
      // One shared code is enough. Going on would list the entry twice when two of its codes
      // match.
      break;
    }
}

// The lists of one section as the design section's sorted-point query gives
// them: the envelope of its coded links (left to right), every point copy
// made (`envelopePoints`, which owns them all), and the coded points outside
// the envelope's offsets in order of offset (copies listed there too). Every
// record is a copy the lists own and free once.
struct SlSectionLists {
  ZcArray<KxRsCorridorLink*> links;
  ZcArray<KxRsCorridorPoint*> envelopePoints;
  ZcArray<KxRsCorridorPoint*> points;
  ZcGeMatrix3d frame;

  SlSectionLists() = default;
  SlSectionLists(const SlSectionLists&) = delete;
  SlSectionLists& operator=(const SlSectionLists&) = delete;
  ~SlSectionLists() { clear(); }
  // The point copies are freed through envelopePoints, which also lists those in points, so points
  // is just emptied; deleting from it as well would free them twice.
  void clear() {
    for (KxRsCorridorLink* l : links) delete l;
    for (KxRsCorridorPoint* p : envelopePoints) delete p;
    links.removeAll();
    envelopePoints.removeAll();
    points.removeAll();
  }
  // Frees the own records, then swaps, so `other` is left with empty lists and can be filled
  // again. The pointers change hands without copying and have one owner throughout.
  void take(SlSectionLists& other) {
    clear();
    std::swap(links, other.links);
    std::swap(envelopePoints, other.envelopePoints);
    std::swap(points, other.points);
    frame = other.frame;
  }
  // The point must come from this section's lists: the frame differs from section to section.
  ZcGePoint3d world(const KxRsCorridorPoint* p) const { return p->asPoint3d().transformBy(frame); }
};

// The copies keep pointing at the applied subassemblies of the section they
// came from, which stays at hand while they are joined; they answer on
// their own (the section may be closed before they are deleted).
void SlFetch(const KxDbRedSection* section, const ZcGeMatrix3d& frame, const ZcArray<CString>& pointCodes,
             const ZcArray<CString>& linkCodes, int top, int side, SlSectionLists& out) {
  // Frees the records of the section fetched before, so one SlSectionLists can serve a whole walk.
  out.clear();
  out.frame = frame;
  section->getSortedPointsByPointAndLinkCodes(pointCodes, linkCodes, out.points, out.links, out.envelopePoints, top,
                                              side);
  for (KxRsCorridorLink* l : out.links) l->setOwnerDbObject(nullptr);
  for (KxRsCorridorPoint* p : out.envelopePoints) p->setOwnerDbObject(nullptr);
  for (KxRsCorridorPoint* p : out.points) p->setOwnerDbObject(nullptr);
}

// Compares the last segment with a to b in that order, within the default tolerance: a line P0,
// P1, P2 ends with P1, P2 but not with P2, P1. A line of one point has no segment and never
// matches.
bool SlEndsWith(const SlLine* line, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const int n = line->length();
  return n > 1 && (*line)[n - 2].isEqualTo(a) && (*line)[n - 1].isEqualTo(b);
}

void SlSplitCodes(const ZcArray<KxCrSelectedCode>& codes, ZcArray<CString>& points, ZcArray<CString>& links) {
  for (const KxCrSelectedCode& c : codes) {
    // A code of another type goes into neither list.
    if (c.codeType == KxCrSelectedCode::kPointCode) points.append(c.code);
    else if (c.codeType == KxCrSelectedCode::kLinkCode) links.append(c.code);
  }
}

// A section used by the characteristic lines: a design section open for
// read or an in-memory copy.
struct SlHeld {
  // At most one of the two is in use, and an open section goes before a copy. There is no
  // destructor that closes the section, so an open one must be released or its pointer handed on
  // to another holder.
  KxDbRedSection* open = nullptr;
  std::unique_ptr<KxDbRedSection> copy;
  KxDbRedSection* get() const { return open != nullptr ? open : copy.get(); }
  void release() {
    if (open != nullptr) open->close();
    open = nullptr;
    copy.reset();
  }
};

// No in-memory section is copied from a section in edited mode: the copy
// keeps the edited points and the old origin (it is not calculated again),
// and the alignment's frame at the new station through that origin throws
// its points off the corridor (a point of a section at station 20 copied to
// station 25 lands at station 0). The implicit stations up to the section
// are dropped instead, as the other walks do beside a section in edited
// mode.
void SlDropEditedCopies(std::deque<double>& implicit, double station) {
  while (!implicit.empty() && implicit.front() <= station) implicit.pop_front();
}

}  // namespace

int KxRsCorridorSurfaceDescription::getPointIndexForCharacteristicLines(KxRsCorridorPoint* point,
                                                                        ZcArray<KxRsCorridorPoint*>& points) const {
  return SlIndexByIdentity(point, points, false);
}

int KxRsCorridorSurfaceDescription::getLinkIndexForCharacteristicLines(KxRsCorridorLink* link,
                                                                       ZcArray<KxRsCorridorLink*>& links) const {
  return SlIndexByIdentity(link, links, true);
}

void KxRsCorridorSurfaceDescription::getPointIndexForCharacteristicLines(const ZcArray<CString>& codes,
                                                                         KxRsCorridorPoint* point,
                                                                         const ZcArray<KxRsCorridorPoint*>& points,
                                                                         ZcArray<int>& indices) const {
  SlIndicesByCode(codes, point, points, indices, false);
}

void KxRsCorridorSurfaceDescription::getLinkIndexForCharacteristicLines(const ZcArray<CString>& codes,
                                                                        KxRsCorridorLink* link,
                                                                        const ZcArray<KxRsCorridorLink*>& links,
                                                                        ZcArray<int>& indices) const {
  SlIndicesByCode(codes, link, links, indices, true);
}

// Answers 0 when appending `point` to `line` would repeat the last segment of a line already kept
// for the current section, and returns that line in `found`. Otherwise, and for an empty line, the
// answer is 1 and `found` is untouched.
int KxRsCorridorSurfaceDescription::isSampleLineUnique(const SampleLineMap& startLines, const SampleLineMap& endLines,
                                                       const SampleLineMap& pointLines, ZcArray<ZcGePoint3d>* line,
                                                       const ZcGePoint3d& point, ZcArray<ZcGePoint3d>*& found) const {
  if (line->isEmpty()) return 1;
  const ZcGePoint3d last = line->last();
  for (const SampleLineMap* map : {&startLines, &endLines, &pointLines})
    for (const auto& [key, l] : *map)
      if (SlEndsWith(l, last, point)) {
        found = l;
        return 0;
      }
  return 1;
}

// Answers 1 when the last segment of `line` already ends a line of the current section. That
// happens when two link ends share one line and the first of them has lengthened it in this round.
// Start lines count from three points on, end lines from two.
int KxRsCorridorSurfaceDescription::startNewSampleLine(const SampleLineMap& startLines, const SampleLineMap& endLines,
                                                       const SampleLineMap& /*pointLines*/,
                                                       ZcArray<ZcGePoint3d>* line, const ZcGePoint3d& /*point*/,
                                                       ZcArray<ZcGePoint3d>*& found) const {
  const int n = line->length();
  if (n < 2) return 0;
  const ZcGePoint3d a = (*line)[n - 2], b = (*line)[n - 1];
  for (const auto& [key, l] : startLines)
    if (l->length() > 2 && SlEndsWith(l, a, b)) {
      found = l;
      return 1;
    }
  for (const auto& [key, l] : endLines)
    if (l->length() > 1 && SlEndsWith(l, a, b)) {
      found = l;
      return 1;
    }
  return 0;
}

// Joins the lists of each section to those of the section before.
struct KxRsCorridorSurfaceDescription::LineJoiner {
  const KxRsCorridorSurfaceDescription& desc;
  SlLines& result;
  const ZcArray<CString>& pointCodes;
  const ZcArray<CString>& linkCodes;
  // The maps go from an element's index in its section's lists to its line: prev* by the previous
  // section's indices, cur* by the current one's. They borrow the lines held in `result`, and two
  // entries may lead to the same line.
  SampleLineMap prevStarts, prevEnds, prevPoints, curStarts, curEnds, curPoints;

  // The line enters the result at once, and nothing takes it out later, so an element that finds
  // no continuation leaves a line of a single point.
  SlLine* fresh(const ZcGePoint3d& p) {
    auto* line = new SlLine;
    line->append(p);
    result.append(line);
    return line;
  }

  // Opens a line for both ends of every link and for every point, even where neighbouring links
  // meet in one vertex. Such doubles are merged by continueLink from the next section on.
  void start(const SlSectionLists& lists) {
    prevStarts.clear();
    prevEnds.clear();
    prevPoints.clear();
    for (int i = 0; i < lists.links.length(); ++i) {
      prevStarts[i] = fresh(lists.world(lists.links[i]->startPoint()));
      prevEnds[i] = fresh(lists.world(lists.links[i]->endPoint()));
    }
    for (int i = 0; i < lists.points.length(); ++i) prevPoints[i] = fresh(lists.world(lists.points[i]));
  }

  // Keeps links that meet in a vertex from doubling its line. Say link 0 ends and link 1 starts at
  // B, then at B2. Link 0's line becomes B, B2; link 1 would repeat that segment, so it gets link
  // 0's line. At the next section link 0 appends B3 to the shared line, and link 1, finding it
  // already lengthened, opens a new line at B3. The uniqueness test must come first, as it decides
  // on sharing.
  SlLine* continueLink(SlLine* line, const ZcGePoint3d& q) {
    SlLine* found = nullptr;
    if (desc.isSampleLineUnique(curStarts, curEnds, curPoints, line, q, found) == 0) return found;
    if (desc.startNewSampleLine(curStarts, curEnds, curPoints, line, q, found) == 1) return fresh(q);
    line->append(q);
    return line;
  }

  // Carries the lines of previous link k on to current link i. Taking the entries out of the prev
  // maps lets a previous link continue into one current link at most; when k is already taken
  // nothing happens and link i stays open for later passes. Start and end entries appear and go
  // together, so other methods test the start map alone.
  void joinLink(const SlSectionLists& cur, int i, long k) {
    auto s = prevStarts.find(k);
    if (s != prevStarts.end()) {
      SlLine* line = s->second;
      prevStarts.erase(s);
      curStarts[i] = continueLink(line, cur.world(cur.links[i]->startPoint()));
    }
    auto e = prevEnds.find(k);
    if (e != prevEnds.end()) {
      SlLine* line = e->second;
      prevEnds.erase(e);
      curEnds[i] = continueLink(line, cur.world(cur.links[i]->endPoint()));
    }
  }

  // Like joinLink for a single point, except that a repeated segment doesn't make the point share
  // the found line: it opens a new one at its own position.
  void joinPoint(const SlSectionLists& cur, int i, long k) {
    auto p = prevPoints.find(k);
    if (p == prevPoints.end()) return;
    SlLine* line = p->second;
    prevPoints.erase(p);
    const ZcGePoint3d q = cur.world(cur.points[i]);
    SlLine* found = nullptr;
    if (desc.isSampleLineUnique(curStarts, curEnds, curPoints, line, q, found) == 0) {
      curPoints[i] = fresh(q);
    } else {
      line->append(q);
      curPoints[i] = line;
    }
  }

  // The open candidates (with a previous start line, for points a previous
  // point line) of the code form of the matching.
  std::vector<int> linkCandidates(SlSectionLists& prev, const SlSectionLists& cur, int i) const {
    ZcArray<int> indices;
    desc.getLinkIndexForCharacteristicLines(linkCodes, cur.links[i], prev.links, indices);
    std::vector<int> out;
    // Keeps the ascending order and drops the previous links already continued.
    for (int k : indices)
      if (prevStarts.count(k)) out.push_back(k);
    return out;
  }
  std::vector<int> pointCandidates(SlSectionLists& prev, const SlSectionLists& cur, int i) const {
    ZcArray<int> indices;
    desc.getPointIndexForCharacteristicLines(pointCodes, cur.points[i], prev.points, indices);
    std::vector<int> out;
    for (int k : indices)
      if (prevPoints.count(k)) out.push_back(k);
    return out;
  }

  // Pairs what identity left open, by shared codes and from the outside inwards. With open left
  // links 0 and 1 now and 0, 1 and 2 before, all of one code, 0 goes to 0, 1 to 1, and the surplus
  // link 2 nearest the axis ends. The passes run in this order because each sees what the earlier
  // ones left.
  void byCode(SlSectionLists& prev, const SlSectionLists& cur) {
    auto so = [](const KxRsCorridorLink* l) { return l->startPoint()->offset(); };
    auto eo = [](const KxRsCorridorLink* l) { return l->endPoint()->offset(); };
    const int nl = cur.links.length();
    auto openLink = [&](int i) { return !curStarts.count(i); };
    // Links wholly left of the axis, leftmost first, each with its leftmost open candidate. If
    // that candidate is not on the left as well, the link waits for a later pass.
    for (int i = 0; i < nl; ++i)
      if (openLink(i) && eo(cur.links[i]) < 0.0) {
        const auto c = linkCandidates(prev, cur, i);
        if (!c.empty() && eo(prev.links[c.front()]) < 0.0) joinLink(cur, i, c.front());
      }
    // The mirror image for links wholly right of the axis: from the right end, each with its
    // rightmost open candidate.
    for (int i = nl - 1; i >= 0; --i)
      if (openLink(i) && so(cur.links[i]) > 0.0) {
        const auto c = linkCandidates(prev, cur, i);
        if (!c.empty() && so(prev.links[c.back()]) > 0.0) joinLink(cur, i, c.back());
      }
    // Links that cross or touch the axis. One from 0.0 to 4.0 is skipped by both side passes,
    // since its start is not above zero, and is handled here.
    auto spans = [&](const KxRsCorridorLink* l) { return so(l) <= 0.0 && eo(l) >= 0.0; };
    for (int i = 0; i < nl; ++i)
      if (openLink(i) && spans(cur.links[i]))
        for (int k : linkCandidates(prev, cur, i))
          if (spans(prev.links[k])) {
            joinLink(cur, i, k);
            break;
          }
    // What is still open takes its first open candidate, whatever side that lies on.
    for (int i = 0; i < nl; ++i)
      if (openLink(i)) {
        const auto c = linkCandidates(prev, cur, i);
        if (!c.empty()) joinLink(cur, i, c.front());
      }
    const int np = cur.points.length();
    auto openPoint = [&](int i) { return !curPoints.count(i); };
    // Points follow the same scheme without a pass for spanning; a point at offset 0.0 goes with
    // the left ones.
    for (int i = 0; i < np; ++i)
      if (openPoint(i) && cur.points[i]->offset() <= 0.0) {
        const auto c = pointCandidates(prev, cur, i);
        if (!c.empty() && prev.points[c.front()]->offset() <= 0.0) joinPoint(cur, i, c.front());
      }
    for (int i = np - 1; i >= 0; --i)
      if (openPoint(i) && cur.points[i]->offset() > 0.0) {
        const auto c = pointCandidates(prev, cur, i);
        if (!c.empty() && prev.points[c.back()]->offset() > 0.0) joinPoint(cur, i, c.back());
      }
    for (int i = 0; i < np; ++i)
      if (openPoint(i)) {
        const auto c = pointCandidates(prev, cur, i);
        if (!c.empty()) joinPoint(cur, i, c.front());
      }
  }

  // The order sets the precedence: identity first, then codes if the description allows links of
  // different types, and new lines for the rest. Lines of previous elements that nobody continued
  // simply end, but stay in the result.
  void join(SlSectionLists& prev, SlSectionLists& cur) {
    curStarts.clear();
    curEnds.clear();
    curPoints.clear();
    for (int i = 0; i < cur.links.length(); ++i) {
      const int k = desc.getLinkIndexForCharacteristicLines(cur.links[i], prev.links);
      if (k >= 0) joinLink(cur, i, k);
    }
    for (int i = 0; i < cur.points.length(); ++i) {
      const int k = desc.getPointIndexForCharacteristicLines(cur.points[i], prev.points);
      if (k >= 0) joinPoint(cur, i, k);
    }
    if (desc.useDifferentTypeLinks() == 1) byCode(prev, cur);
    // Links without a predecessor begin their lines at this section.
    for (int i = 0; i < cur.links.length(); ++i)
      if (!curStarts.count(i)) {
        curStarts[i] = fresh(cur.world(cur.links[i]->startPoint()));
        curEnds[i] = fresh(cur.world(cur.links[i]->endPoint()));
      }
    for (int i = 0; i < cur.points.length(); ++i)
      if (!curPoints.count(i)) curPoints[i] = fresh(cur.world(cur.points[i]));
    // The current indices become the previous ones, so the caller must move its current lists into
    // the previous lists before the next join; otherwise the keys would point at the wrong
    // elements.
    prevStarts = curStarts;
    prevEnds = curEnds;
    prevPoints = curPoints;
    curStarts.clear();
    curEnds.clear();
    curPoints.clear();
  }
};

// Walks the design sections in step with the implicit stations and hands each section's lists to
// the joiner. With no data or fewer than two sections it returns before emptying `lines`.
void KxRsCorridorSurfaceDescription::createCharacteristicLines(ZcArray<ZcArray<ZcGePoint3d>*>& lines) const {
  assertReadEnabled();
  if (m_data == nullptr) return;
  ZcArray<CString> pointCodes, linkCodes;
  SlSplitCodes(m_codes, pointCodes, linkCodes);
  kxcr::SectionWalk walk;
  walk.prepare(m_data, m_intervalNumbers, m_useImplicitStations);
  const ZcDbObjectIdArray& ids = walk.ids;
  std::deque<double>& implicit = walk.implicit;
  std::deque<double>& ends = walk.ends;
  if (ids.length() < 2) return;
  // Any priority other than the lower one asks for the upper links.
  const int top = m_priorityLink == kPriorityLower ? 0 : 1;
  const int side = m_directionType;
  const double tol = ZcGeContext::gTol.equalPoint();
  lines.removeAll();

  // A section's station and the alignment of its sample line; false (and
  // both unchanged) when the sample line does not open.
  auto readLine = [](const KxDbRedSection* section, double& station, ZcDbObjectId& alignmentId) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForRead) != Zcad::eOk) return false;
    station = line->station();
    alignmentId = line->alignmentId();
    line->close();
    return true;
  };

  LineJoiner joiner{*this, lines, pointCodes, linkCodes, {}, {}, {}, {}, {}, {}};
  SlSectionLists previousLists, currentLists;
  // The section joined last stays open, or in memory, for one more round: its copies are joined to
  // the next section, and in-memory sections may be made from it.
  SlHeld previous;
  double previousStation = 0.0;
  bool intervalChanged = false;

  // The first section: the first design section that opens, or an
  // in-memory copy of it at the first implicit station before it.
  int index = 0;
  KxDbRedSection* first = nullptr;
  while (index < ids.length() && zcdbOpenObject(first, ids[index], ZcDb::kForRead) != Zcad::eOk) {
    first = nullptr;
    ++index;
  }
  if (first == nullptr) return;
  double station = 0.0;
  ZcDbObjectId alignmentId;
  readLine(first, station, alignmentId);
  // An implicit station on the first section, too, adds no section there:
  // the interval's start is always an implicit station, and a second section
  // at the first one's station would only add zero-length segments.
  if (!implicit.empty() && std::fabs(implicit.front() - station) < tol) implicit.pop_front();
  if (first->isModeCalculated() == 0) SlDropEditedCopies(implicit, station);
  ZcGeMatrix3d frame;
  if (!implicit.empty() && station > implicit.front()) {
    const double at = implicit.front();
    previous.copy = std::make_unique<KxDbRedSection>(*first);
    // The profile and sample line come from `first`, so it is closed after this call. With no
    // earlier section at hand its sample line stands for both neighbours.
    kxcr::calculateImaginaryRedSection(previous.copy.get(), first->profileId(), first->sampleLineId(),
                                       first->sampleLineId(), at);
    implicit.pop_front();
    first->close();
    // Needs the origin the copy got from the calculation just done, so it can't move up.
    kxcr::getTransformMatrix(frame, alignmentId, at, previous.copy->originPoint());
    previousStation = at;
  } else {
    if (first->getTransformMatrix(frame) == 0) frame.setToIdentity();
    previous.open = first;
    previousStation = station;
    // Moves on just when the section itself was used. After an in-memory copy at station 0 for a
    // section at 20, the loop opens the section at 20 again as the next one.
    ++index;
  }
  while (!ends.empty() && ends.front() < station) ends.pop_front();
  SlFetch(previous.get(), frame, pointCodes, linkCodes, top, side, previousLists);
  joiner.start(previousLists);

  // Each following design section, merged with in-memory sections at the
  // implicit stations before it.
  bool lastUsed = false;
  while (index < ids.length() && !ends.empty()) {
    KxDbRedSection* current = nullptr;
    if (zcdbOpenObject(current, ids[index], ZcDb::kForRead) != Zcad::eOk) {
      ++index;
      continue;
    }
    alignmentId = ZcDbObjectId::kNull;
    readLine(current, station, alignmentId);
    if (current->isModeCalculated() == 0)
      while (!implicit.empty() && implicit.front() <= station) implicit.pop_front();
    if (!implicit.empty() && std::fabs(implicit.front() - station) < tol) implicit.pop_front();
    // The last section is already joined, and it is opened again as the model for the implicit
    // stations past it. Setting its station beyond them makes them all lie before it: with the
    // last section at 80 and 90 and 100 left, station becomes 101. When none are left the walk
    // ends.
    if (lastUsed) {
      if (implicit.empty()) {
        current->close();
        break;
      }
      station = implicit.back() + 1.0;
    }
    // The next implicit station lies past the end of the running interval, so that end is dropped
    // and the walk moves on. From here until a design section is used, copies are made from the
    // section ahead, not from the one behind.
    if (!implicit.empty() && implicit.front() > ends.front()) {
      ends.pop_front();
      intervalChanged = true;
      current->close();
      ++index;
      continue;
    }
    // Tests the section that the copy below would be made from.
    if (!implicit.empty() && station > implicit.front() &&
        (intervalChanged ? current : previous.get())->isModeCalculated() == 0)
      SlDropEditedCopies(implicit, station);
    SlHeld used;
    double usedStation = station;
    bool imaginary = false;
    frame.setToIdentity();
    if (!implicit.empty() && station > implicit.front()) {
      const double at = implicit.front();
      used.copy = std::make_unique<KxDbRedSection>(intervalChanged ? *current : *previous.get());
      if (isInterpolated(at) == 1) {
        // The share of the way from the section behind, which may itself be in memory. Between 20
        // and 60, station 30 gives 10 / 40 = 0.25; after it previousStation is 30, so station 40
        // gives 10 / 30. A span that is not positive gives 0.
        const double span = station - previousStation;
        const double ratio = span > 0.0 ? (at - previousStation) / span : 0.0;
        kxcr::interpolateRedSectionParasms(used.copy.get(), previous.get(), current, ratio);
      }
      // Read before the section is closed, as the calculation needs them afterwards.
      const ZcDbObjectId profileId = current->profileId();
      const ZcDbObjectId previousLineId = previous.get()->sampleLineId();
      const ZcDbObjectId currentLineId = current->sampleLineId();
      current->close();
      implicit.pop_front();
      kxcr::calculateImaginaryRedSection(used.copy.get(), profileId, previousLineId, currentLineId, at);
      kxcr::getTransformMatrix(frame, alignmentId, at, used.copy->originPoint());
      usedStation = at;
      imaginary = true;
    } else {
      if (current->getTransformMatrix(frame) == 0) frame.setToIdentity();
      intervalChanged = false;
      // The open section passes to `used` and then to `previous`, which closes it a round later.
      used.open = current;
    }
    SlFetch(used.get(), frame, pointCodes, linkCodes, top, side, currentLists);
    joiner.join(previousLists, currentLists);
    // The join must come first, since it reads both lists; the take then frees the old ones. The
    // old section is released last, because the copies joined above still point at its applied
    // subassemblies.
    previousLists.take(currentLists);
    previous.release();
    previous.open = used.open;
    previous.copy = std::move(used.copy);
    // The handle now belongs to `previous` alone.
    used.open = nullptr;
    previousStation = usedStation;
    // The index stays, so the same design section is met again: with sections at 0 and 20 and
    // implicit stations 5 and 10, the rounds give 5, 10 and then 20.
    if (imaginary) continue;
    // Implicit stations are left after the last section: stay on it for another round instead of
    // ending the loop.
    if (index == ids.length() - 1 && !implicit.empty()) {
      lastUsed = true;
      continue;
    }
    ++index;
  }
  // Closes or frees the section used last, on whichever way the loop ended.
  previous.release();
}

// Adds a line for each section walked, even an empty one when no link carries the codes. `lines`
// is not emptied first, so results gather behind what it already holds.
void KxRsCorridorSurfaceDescription::createLinesByLinkCodes(ZcArray<ZcArray<ZcGePoint3d>*>& lines) const {
  assertReadEnabled();
  if (m_data == nullptr) return;
  kxcr::SectionWalk walk;
  walk.prepare(m_data, m_intervalNumbers, m_useImplicitStations);
  ZcArray<CString> pointCodes, linkCodes;
  SlSplitCodes(m_codes, pointCodes, linkCodes);
  // The lines follow links alone; point codes left in would bring coded points into the query.
  pointCodes.removeAll();
  const int top = m_priorityLink == kPriorityUpper ? 1 : 0;
  walk.interpolated = [this](double station) { return isInterpolated(station); };
  SlSectionLists lists;
  walk.run([&](const kxcr::WalkedSection& s) {
    SlFetch(s.section, s.frame, pointCodes, linkCodes, top, m_directionType, lists);
    auto* line = new SlLine;
    // Both ends of each link are appended, so a vertex shared by two neighbouring links stands in
    // the line twice. Offset and elevation are the x and y of the section's plane before the frame
    // places them.
    for (const KxRsCorridorLink* l : lists.links)
      for (const KxRsCorridorPoint* p : {l->startPoint(), l->endPoint()})
        line->append(ZcGePoint3d(p->offset(), p->elevation(), 0.0).transformBy(s.frame));
    lines.append(line);
    // Frees the copies while their section is still at hand.
    lists.clear();
  });
}

void KxRsCorridorSurfaceDescription::getCorridorContour(ZcArray<ZcGePoint3d>& maxSide, ZcArray<ZcGePoint3d>& minSide,
                                                        int toIntervalEnds) const {
  assertReadEnabled();
  maxSide.removeAll();
  minSide.removeAll();
  // A description read without its corridor data can hold intervals; with
  // no data to walk, reaching its sections would dereference a null pointer.
  if (m_data == nullptr || m_intervalNumbers.isEmpty()) return;
  kxcr::SectionWalk walk;
  walk.prepare(m_data, m_intervalNumbers, m_useImplicitStations);
  walk.keepWithoutLine = true;
  // The implicit stations as they are before the interval ends are added:
  // the contour is densified at them along the alignment afterwards.
  ZcArray<double> densify;
  for (double s : walk.implicit) densify.append(s);
  ZcArray<CString> pointCodes, linkCodes;
  // For other boundary types both lists stay empty, and the walk below then takes all points. A
  // coded boundary without codes does the same.
  if (m_boundaryType == kBoundaryCodedPoints) SlSplitCodes(m_codes, pointCodes, linkCodes);
  if (toIntervalEnds != 0) {
    const KxDbCorridorData* data = m_data;
    const KxRsCorridorInterval* first = data->intervalByNumber(m_intervalNumbers.first());
    const KxRsCorridorInterval* last = data->intervalByNumber(m_intervalNumbers.last());
    const double tol = ZcGeContext::gTol.equalPoint();
    // Read before the first insertion, so with no implicit stations both interval ends are added.
    // With stations 10 to 90 in an interval from 0 to 100, 0 goes in front and 100 behind; an end
    // within tolerance of the outer station is not repeated.
    const bool none = walk.implicit.empty();
    if (first != nullptr && (none || first->stationStart() < walk.implicit.front() - tol))
      walk.implicit.push_front(first->stationStart());
    if (last != nullptr && (none || last->stationEnd() > walk.implicit.back() + tol))
      walk.implicit.push_back(last->stationEnd());
  }
  walk.interpolated = [this](double station) { return isInterpolated(station); };
  walk.run([&](const kxcr::WalkedSection& s) {
    const KxRsAppliedAssembly* applied = &s.section->appliedAssembly();
    ZcArray<KxRsCorridorPoint*> candidates;
    if (!pointCodes.isEmpty() || !linkCodes.isEmpty()) {
      applied->getPointsWithCodes(pointCodes, candidates);
      ZcArray<KxRsCorridorLink*> links;
      applied->getLinksWithCodes(linkCodes, links);
      // Neighbouring links share points, hence the test against adding one twice.
      for (const KxRsCorridorLink* l : links)
        for (KxRsCorridorPoint* p : {l->startPoint(), l->endPoint()})
          if (p != nullptr && !candidates.contains(p)) candidates.append(p);
    } else {
      applied->getPoints(candidates);
    }
    const KxRsCorridorPoint* most = nullptr;
    const KxRsCorridorPoint* least = nullptr;
    for (const KxRsCorridorPoint* p : candidates) {
      // The direction limits a coded boundary alone. For the left, a point at 2.5 is passed over
      // while one at 0.0 stays, as it does for the right.
      if (m_boundaryType == kBoundaryCodedPoints) {
        if (m_directionType == kDirectionLeft && p->offset() > 0.0) continue;
        if (m_directionType == kDirectionRight && p->offset() < 0.0) continue;
      }
      // Of points with equal offsets the first one found stays. A lone candidate becomes both the
      // most and the least.
      if (most == nullptr || p->offset() > most->offset()) most = p;
      if (least == nullptr || p->offset() < least->offset()) least = p;
    }
    // A section without candidates adds to neither side, so the two lists stay paired point by
    // point through the walk.
    if (most == nullptr) return;
    maxSide.append(most->asPoint3d().transformBy(s.frame));
    minSide.append(least->asPoint3d().transformBy(s.frame));
  });
  if (densify.isEmpty()) return;
  const ZcDbObjectId alignmentId = m_data->alignmentId();
  // Both sides are densified at the same stations, after the walk, since the interpolation needs
  // the whole list.
  maxSide = kxcr::interpolate(alignmentId, maxSide, densify);
  minSide = kxcr::interpolate(alignmentId, minSide, densify);
}
