// The lines of a corridor surface description: characteristic lines joined
// along the corridor from the coded points and link ends of consecutive
// sections, one line across each section through its coded links, and the
// corridor contour through the outermost points of every section.
#include "KxRsCorridorSurfaceDescription.h"

#include "KxCrLinkEnvelope.h"
#include "KxCrSectionWalk.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedSubassembly.h"
#include "KxRsCorridorElements.h"
#include "KxRsParamValue.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

using SlLine = ZcArray<ZcGePoint3d>;
using SlLines = ZcArray<ZcArray<ZcGePoint3d>*>;

// Who an element belongs to: its subassembly's name and type, its number
// and the "side" its applied subassembly holds (0 none, 1 right, -1 left).
struct SlIdentity {
  bool known = false;
  CString name;
  CString type;
  long number = 0;
  int side = 0;
};

class SlSubassemblyNames {
public:
  template <class Element>
  SlIdentity of(const Element* element) {
    SlIdentity id;
    id.number = element->number();
    const KxRsAppliedSubassembly* applied = element->ownerAppliedSubassembly();
    if (applied == nullptr) return id;
    if (const KxRsParamValue* side = applied->changedParamByKey(CString(L"side")))
      id.side = side->valueBoolean() == 1 ? 1 : -1;
    const ZcDbObjectId sub = applied->idBaseSubassembly();
    auto found = m_names.find(sub);
    if (found == m_names.end()) {
      Entry entry;
      KxDbSubassembly* open = nullptr;
      if (!sub.isNull() && zcdbOpenObject(open, sub, ZcDb::kForRead) == Zcad::eOk) {
        entry.known = true;
        entry.name = open->name();
        entry.type = open->subassemblyBaseClassName();
        open->close();
      }
      found = m_names.emplace(sub, entry).first;
    }
    id.known = found->second.known;
    id.name = found->second.name;
    id.type = found->second.type;
    return id;
  }

private:
  struct Entry {
    bool known = false;
    CString name;
    CString type;
  };
  std::map<ZcDbObjectId, Entry> m_names;
};

bool SlSameElement(const SlIdentity& a, const SlIdentity& b, bool link) {
  if (!a.known || !b.known || a.number != b.number) return false;
  if (a.name.CompareNoCase(b.name) != 0 || a.type.CompareNoCase(b.type) != 0) return false;
  return !link || a.side == 0 || b.side == 0 || a.side == b.side;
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
  std::vector<SlIdentity> linkIds;
  std::vector<SlIdentity> pointIds;
  ZcGeMatrix3d frame;

  SlSectionLists() = default;
  SlSectionLists(const SlSectionLists&) = delete;
  SlSectionLists& operator=(const SlSectionLists&) = delete;
  ~SlSectionLists() { clear(); }
  void clear() {
    for (KxRsCorridorLink* l : links) delete l;
    for (KxRsCorridorPoint* p : envelopePoints) delete p;
    links.removeAll();
    envelopePoints.removeAll();
    points.removeAll();
    linkIds.clear();
    pointIds.clear();
  }
  void take(SlSectionLists& other) {
    clear();
    std::swap(links, other.links);
    std::swap(envelopePoints, other.envelopePoints);
    std::swap(points, other.points);
    std::swap(linkIds, other.linkIds);
    std::swap(pointIds, other.pointIds);
    frame = other.frame;
  }
  ZcGePoint3d world(const KxRsCorridorPoint* p) const { return p->asPoint3d().transformBy(frame); }
};

void SlFetch(const KxDbRedSection* section, const ZcGeMatrix3d& frame, const ZcArray<CString>& pointCodes,
             const ZcArray<CString>& linkCodes, int top, int side, SlSubassemblyNames& names, SlSectionLists& out) {
  out.clear();
  out.frame = frame;
  section->getSortedPointsByPointAndLinkCodes(pointCodes, linkCodes, out.points, out.links, out.envelopePoints, top,
                                              side);
  for (KxRsCorridorLink* l : out.links) out.linkIds.push_back(names.of(l));
  for (KxRsCorridorPoint* p : out.points) out.pointIds.push_back(names.of(p));
  // The copies outlive the section they came from (it is closed, or an
  // in-memory one deleted, before the next section is joined): they answer
  // on their own from here on.
  for (KxRsCorridorLink* l : out.links) l->setOwnerDbObject(nullptr);
  for (KxRsCorridorPoint* p : out.envelopePoints) p->setOwnerDbObject(nullptr);
  for (KxRsCorridorPoint* p : out.points) p->setOwnerDbObject(nullptr);
}

bool SlSame(const ZcGePoint3d& a, const ZcGePoint3d& b) { return a.isEqualTo(b); }

bool SlEndsWith(const SlLine* line, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const int n = line->length();
  return n > 1 && SlSame((*line)[n - 2], a) && SlSame((*line)[n - 1], b);
}

// The open lines of one section, by element index.
struct SlMaps {
  std::map<int, SlLine*> starts, ends, points;
  void clear() {
    starts.clear();
    ends.clear();
    points.clear();
  }
};

// A line of the current section that already ends with the segment from
// the line's last point to `q`.
SlLine* SlExistingSegment(const SlMaps& current, const SlLine* line, const ZcGePoint3d& q) {
  if (line->isEmpty()) return nullptr;
  const ZcGePoint3d last = line->last();
  for (const auto* map : {&current.starts, &current.ends, &current.points})
    for (const auto& [key, l] : *map)
      if (SlEndsWith(l, last, q)) return l;
  return nullptr;
}

// True when the line was continued in this section already.
bool SlContinuedAlready(const SlMaps& current, const SlLine* line) {
  const int n = line->length();
  if (n < 2) return false;
  for (const auto& [key, l] : current.starts)
    if (l->length() > 2 && SlEndsWith(l, (*line)[n - 2], (*line)[n - 1])) return true;
  for (const auto& [key, l] : current.ends)
    if (l->length() > 1 && SlEndsWith(l, (*line)[n - 2], (*line)[n - 1])) return true;
  return false;
}

class SlJoiner {
public:
  SlJoiner(SlLines& result, bool differentTypes, const ZcArray<CString>& pointCodes, const ZcArray<CString>& linkCodes)
      : m_result(result), m_differentTypes(differentTypes), m_pointCodes(pointCodes), m_linkCodes(linkCodes) {}

  void start(const SlSectionLists& lists) {
    m_previous.clear();
    for (int i = 0; i < lists.links.length(); ++i) {
      m_previous.starts[i] = fresh(lists.world(lists.links[i]->startPoint()));
      m_previous.ends[i] = fresh(lists.world(lists.links[i]->endPoint()));
    }
    for (int i = 0; i < lists.points.length(); ++i) m_previous.points[i] = fresh(lists.world(lists.points[i]));
  }

  void join(const SlSectionLists& prev, const SlSectionLists& cur) {
    m_current.clear();
    for (int i = 0; i < cur.links.length(); ++i)
      for (int k = 0; k < prev.links.length(); ++k)
        if (SlSameElement(cur.linkIds[i], prev.linkIds[k], true)) {
          joinLink(cur, i, k);
          break;
        }
    for (int i = 0; i < cur.points.length(); ++i)
      for (int k = 0; k < prev.points.length(); ++k)
        if (SlSameElement(cur.pointIds[i], prev.pointIds[k], false)) {
          joinPoint(cur, i, k);
          break;
        }
    if (m_differentTypes) byCode(prev, cur);
    for (int i = 0; i < cur.links.length(); ++i)
      if (!m_current.starts.count(i)) {
        m_current.starts[i] = fresh(cur.world(cur.links[i]->startPoint()));
        m_current.ends[i] = fresh(cur.world(cur.links[i]->endPoint()));
      }
    for (int i = 0; i < cur.points.length(); ++i)
      if (!m_current.points.count(i)) m_current.points[i] = fresh(cur.world(cur.points[i]));
    m_previous = m_current;
    m_current.clear();
  }

private:
  SlLine* fresh(const ZcGePoint3d& p) {
    auto* line = new SlLine;
    line->append(p);
    m_result.append(line);
    return line;
  }

  SlLine* continueLink(SlLine* line, const ZcGePoint3d& q) {
    if (SlLine* found = SlExistingSegment(m_current, line, q)) return found;
    if (SlContinuedAlready(m_current, line)) return fresh(q);
    line->append(q);
    return line;
  }

  void joinLink(const SlSectionLists& cur, int i, int k) {
    auto s = m_previous.starts.find(k);
    if (s != m_previous.starts.end()) {
      SlLine* line = s->second;
      m_previous.starts.erase(s);
      m_current.starts[i] = continueLink(line, cur.world(cur.links[i]->startPoint()));
    }
    auto e = m_previous.ends.find(k);
    if (e != m_previous.ends.end()) {
      SlLine* line = e->second;
      m_previous.ends.erase(e);
      m_current.ends[i] = continueLink(line, cur.world(cur.links[i]->endPoint()));
    }
  }

  void joinPoint(const SlSectionLists& cur, int i, int k) {
    auto p = m_previous.points.find(k);
    if (p == m_previous.points.end()) return;
    SlLine* line = p->second;
    m_previous.points.erase(p);
    const ZcGePoint3d q = cur.world(cur.points[i]);
    if (SlExistingSegment(m_current, line, q) != nullptr) {
      m_current.points[i] = fresh(q);
    } else {
      line->append(q);
      m_current.points[i] = line;
    }
  }

  // True when `b` carries a code of `a` that is one of the description's
  // `codes` (letter case aside).
  template <class Element>
  static bool sharesCode(const Element* a, const Element* b, const ZcArray<CString>& codes) {
    for (int i = 0; i < a->codesCount(); ++i) {
      const CString code = a->codeAt(i);
      bool listed = false;
      for (const CString& c : codes) listed = listed || c.CompareNoCase(code) == 0;
      if (!listed) continue;
      for (int j = 0; j < b->codesCount(); ++j)
        if (code.CompareNoCase(b->codeAt(j)) == 0) return true;
    }
    return false;
  }

  // The candidates of the previous section that share a code with the
  // element, open ones only (a link refused when its side differs).
  std::vector<int> linkCandidates(const SlSectionLists& prev, const SlSectionLists& cur, int i) const {
    std::vector<int> out;
    for (int k = 0; k < prev.links.length(); ++k) {
      if (!m_previous.starts.count(k) || !sharesCode(cur.links[i], prev.links[k], m_linkCodes)) continue;
      const int a = cur.linkIds[i].side, b = prev.linkIds[k].side;
      if (a != 0 && b != 0 && a != b) continue;
      out.push_back(k);
    }
    return out;
  }
  std::vector<int> pointCandidates(const SlSectionLists& prev, const SlSectionLists& cur, int i) const {
    std::vector<int> out;
    for (int k = 0; k < prev.points.length(); ++k)
      if (m_previous.points.count(k) && sharesCode(cur.points[i], prev.points[k], m_pointCodes)) out.push_back(k);
    return out;
  }

  void byCode(const SlSectionLists& prev, const SlSectionLists& cur) {
    auto so = [](const KxRsCorridorLink* l) { return l->startPoint()->offset(); };
    auto eo = [](const KxRsCorridorLink* l) { return l->endPoint()->offset(); };
    const int nl = cur.links.length();
    auto openLink = [&](int i) { return !m_current.starts.count(i); };
    for (int i = 0; i < nl; ++i)
      if (openLink(i) && eo(cur.links[i]) < 0.0) {
        const auto c = linkCandidates(prev, cur, i);
        if (!c.empty() && eo(prev.links[c.front()]) < 0.0) joinLink(cur, i, c.front());
      }
    for (int i = nl - 1; i >= 0; --i)
      if (openLink(i) && so(cur.links[i]) > 0.0) {
        const auto c = linkCandidates(prev, cur, i);
        if (!c.empty() && so(prev.links[c.back()]) > 0.0) joinLink(cur, i, c.back());
      }
    auto spans = [&](const KxRsCorridorLink* l) { return so(l) <= 0.0 && eo(l) >= 0.0; };
    for (int i = 0; i < nl; ++i)
      if (openLink(i) && spans(cur.links[i]))
        for (int k : linkCandidates(prev, cur, i))
          if (spans(prev.links[k])) {
            joinLink(cur, i, k);
            break;
          }
    for (int i = 0; i < nl; ++i)
      if (openLink(i)) {
        const auto c = linkCandidates(prev, cur, i);
        if (!c.empty()) joinLink(cur, i, c.front());
      }
    const int np = cur.points.length();
    auto openPoint = [&](int i) { return !m_current.points.count(i); };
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

  SlLines& m_result;
  bool m_differentTypes;
  const ZcArray<CString>& m_pointCodes;
  const ZcArray<CString>& m_linkCodes;
  SlMaps m_previous, m_current;
};

void SlSplitCodes(const ZcArray<KxCrSelectedCode>& codes, ZcArray<CString>& points, ZcArray<CString>& links) {
  for (const KxCrSelectedCode& c : codes) {
    if (c.codeType == KxCrSelectedCode::kPointCode) points.append(c.code);
    else if (c.codeType == KxCrSelectedCode::kLinkCode) links.append(c.code);
  }
}

}  // namespace

void KxRsCorridorSurfaceDescription::createCharacteristicLines(ZcArray<ZcArray<ZcGePoint3d>*>& lines) const {
  assertReadEnabled();
  if (m_data == nullptr) return;
  kxcr::SectionWalk walk;
  walk.prepare(m_data, *m_intervals);
  if (walk.ids.length() < 2) return;
  walk.characteristic = true;
  ZcArray<CString> pointCodes, linkCodes;
  SlSplitCodes(m_codes, pointCodes, linkCodes);
  const int top = m_priorityLink == kPriorityLower ? 0 : 1;
  walk.interpolated = [this](double station) { return isInterpolated(station); };
  lines.removeAll();
  SlSubassemblyNames names;
  SlJoiner joiner(lines, m_useDifferentTypeLinks == 1, pointCodes, linkCodes);
  SlSectionLists previous, current;
  bool first = true;
  walk.run([&](const kxcr::WalkedSection& s) {
    SlFetch(s.section, s.frame, pointCodes, linkCodes, top, m_directionType, names, current);
    if (first) {
      joiner.start(current);
      first = false;
    } else {
      joiner.join(previous, current);
    }
    previous.take(current);
  });
}

void KxRsCorridorSurfaceDescription::createLinesByLinkCodes(ZcArray<ZcArray<ZcGePoint3d>*>& lines) const {
  assertReadEnabled();
  if (m_data == nullptr) return;
  kxcr::SectionWalk walk;
  walk.prepare(m_data, *m_intervals);
  ZcArray<CString> pointCodes, linkCodes;
  SlSplitCodes(m_codes, pointCodes, linkCodes);
  pointCodes.removeAll();
  const int top = m_priorityLink == kPriorityUpper ? 1 : 0;
  walk.interpolated = [this](double station) { return isInterpolated(station); };
  SlSubassemblyNames names;
  SlSectionLists lists;
  walk.run([&](const kxcr::WalkedSection& s) {
    SlFetch(s.section, s.frame, pointCodes, linkCodes, top, m_directionType, names, lists);
    auto* line = new SlLine;
    for (const KxRsCorridorLink* l : lists.links)
      for (const KxRsCorridorPoint* p : {l->startPoint(), l->endPoint()})
        line->append(ZcGePoint3d(p->offset(), p->elevation(), 0.0).transformBy(s.frame));
    lines.append(line);
    lists.clear();
  });
}

void KxRsCorridorSurfaceDescription::getCorridorContour(ZcArray<ZcGePoint3d>& maxSide, ZcArray<ZcGePoint3d>& minSide,
                                                        int toIntervalEnds) const {
  assertReadEnabled();
  maxSide.removeAll();
  minSide.removeAll();
  if (m_data == nullptr || m_intervals->count() == 0) return;
  kxcr::SectionWalk walk;
  walk.prepare(m_data, *m_intervals);
  walk.keepWithoutLine = true;
  // The implicit stations as they are before the interval ends are added:
  // the contour is densified at them along the alignment afterwards.
  ZcArray<double> densify;
  for (double s : walk.implicit) densify.append(s);
  ZcArray<CString> pointCodes, linkCodes;
  if (m_boundaryType == kBoundaryCodedPoints) SlSplitCodes(m_codes, pointCodes, linkCodes);
  if (toIntervalEnds != 0) {
    const KxDbCorridorData* data = m_data;
    const KxRsCorridorInterval* first = data->intervalByNumber(m_intervals->numbers.first());
    const KxRsCorridorInterval* last = data->intervalByNumber(m_intervals->numbers.last());
    const double tol = ZcGeContext::gTol.equalPoint();
    if (first != nullptr && (walk.implicit.empty() || first->stationStart() < walk.implicit.front() - tol))
      walk.implicit.push_front(first->stationStart());
    if (last != nullptr && (walk.implicit.empty() || last->stationEnd() > walk.implicit.back() + tol))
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
      for (const KxRsCorridorLink* l : links)
        for (KxRsCorridorPoint* p : {l->startPoint(), l->endPoint()})
          if (p != nullptr && !candidates.contains(p)) candidates.append(p);
    } else {
      applied->getPoints(candidates);
    }
    const KxRsCorridorPoint* most = nullptr;
    const KxRsCorridorPoint* least = nullptr;
    for (const KxRsCorridorPoint* p : candidates) {
      if (m_boundaryType == kBoundaryCodedPoints) {
        if (m_directionType == kDirectionLeft && p->offset() > 0.0) continue;
        if (m_directionType == kDirectionRight && p->offset() < 0.0) continue;
      }
      if (most == nullptr || p->offset() > most->offset()) most = p;
      if (least == nullptr || p->offset() < least->offset()) least = p;
    }
    if (most == nullptr) return;
    maxSide.append(most->asPoint3d().transformBy(s.frame));
    minSide.append(least->asPoint3d().transformBy(s.frame));
  });
  if (densify.isEmpty()) return;
  const ZcDbObjectId alignmentId = m_data->alignmentId();
  maxSide = KxCrUtilities::interpolate(alignmentId, maxSide, densify);
  minSide = KxCrUtilities::interpolate(alignmentId, minSide, densify);
}
