// The net in space: each run between wells at its stored elevations, as
// cylinders for a pipe net and as 3D lines for a cable net, the name
// inscriptions lying at the net's elevation, then the vertices, casings and
// channels in 3D and the ground section along the net; and the net as plain
// host entities (its plan polyline, its elevation line).
#include "KxDbNet.h"

#include "KxDbCase.h"
#include "KxDbChannel.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtDrawPart.h"
#include "KxNtWorkingIndex.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStNoValue.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Text.h>
#include <ge/CircArc2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxObServices.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// One threshold serves four decisions: whether a bulge counts as an arc, whether a span covers a
// whole segment, whether a pipe axis has length, and whether two elevations differ. Changing it
// moves them all together.
constexpr double kSpaceTol = 1e-10;

ZcDbDatabase* SpaceWorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The database of the current document (alignment is adjusted against it).
ZcDbDatabase* SpaceDocumentDatabase() {
  // Falls back to the working database when there is no document manager or no current document,
  // so the result can still be null if that one is null too.
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  return doc != nullptr ? doc->database() : SpaceWorkingDatabase();
}

// A text style record of the name that is no shape file.
// A vertex of a piece: its plan point with elevation, and the bulge to the
// next one.
struct SpaceVertex {
  ZcGePoint3d point;
  double bulge = 0.0;
};

}  // namespace

// One cut of the line: its working parameter, and 1 when it was made at a
// vertex or an end of the net (the pipe's stored end elevation holds there).
struct KxDbNet::SpaceCut {
  // Counted over the whole working polyline. A parameter found on one part must have the part's
  // first working index added before it is stored here.
  double at = 0.0;
  int atVertex = 0;
};

// What the steps of the 3D drawing share: the parts and the cuts of the
// line.
struct KxDbNet::SpaceDraw : KxNtDrawParts {
  // Once sorted, the cuts are read in pairs: entries 0 and 1 bound one drawn run, 2 and 3 the
  // next, and the stretch between 1 and 2 stays empty. Whatever adds cuts in the middle of the
  // list has to keep this pairing.
  std::vector<SpaceCut> cuts;
};

// The order of the steps matters. Wells and inscriptions both add cuts, so the sort has to follow
// them; the breaks compare neighbouring cuts, so they need the sorted list; the pieces are drawn
// last from the finished pairs.
int KxDbNet::draw3d(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  // Cleared before the check of the draw context, so a call without one still leaves the net in 3D
  // mode.
  m_bIs2dMode = 0;
  // Without a draw context nothing is drawn, rather than drawing through a
  // null pointer (a crash).
  if (draw == nullptr) return 1;
  // A lone shaft has no line to build, so it draws itself and the rest is skipped. Any other net
  // with fewer than two vertices draws nothing.
  const int n = numVerts();
  if (n == 1 && numShafts() == 1) {
    m_vertices[0]->worldDraw(draw);
    return 1;
  }
  if (n < 2) return 1;
  SpaceDraw space;
  space.n = n;
  space.os = kxobGetOutputScale(SpaceWorkingDatabase());
  space.ls = linetypeScale();
  // Colliding inscriptions leave the net's list.
  testInscription(m_inscriptions, 1);
  // Copied after the collision test, so the gaps and the texts below are made from the list that
  // remains.
  space.inscriptions = m_inscriptions;
  ZcArray<int> flags;
  // The flags tell which working points are net vertices. The index needs them to convert between
  // net and working parameters, so flags and polyline must come from the same call.
  get3dPolyline(space.working, &flags, nullptr);
  space.index.emplace(space.working, flags);

  spaceCutAtWells(space);
  spaceDrawInscriptions(draw, space);
  // Stable, so cuts at the same parameter keep the order in which they were added, those of the
  // wells ahead of those of the inscriptions.
  std::stable_sort(space.cuts.begin(), space.cuts.end(),
                   [](const SpaceCut& a, const SpaceCut& b) { return a.at < b.at; });
  spaceSplitAtBreaks(space);

  for (int i = 0; i < n; ++i) m_vertices[i]->draw3d(draw);
  spaceDrawPieces(draw, space);
  for (int i = 0; i < m_segments.length(); ++i)
    for (int k = 0; k < m_segments[i]->numberCases(); ++k) m_segments[i]->getCase(k)->draw3d(draw);
  for (int i = 0; i < m_segments.length(); ++i)
    if (m_segments[i]->isInChannel() != 0) m_segments[i]->getChannel()->draw3d(draw);
  spaceDrawGround(draw);
  return 1;
}

// Wells cut the line; the parts run between them.
void KxDbNet::spaceCutAtWells(SpaceDraw& space) {
  const int n = space.n;
  const int lastLocal = space.working.numVerts() - 1;
  const KxNtWorkingIndex& index = *space.index;
  std::vector<SpaceCut>& cuts = space.cuts;
  bool startCut = false, endCut = false;
  // The bounds hold the net segment with which each part begins; spaceDrawPieces searches them to
  // find the part a piece lies on.
  partBounds(space.bounds);
  KxNtBuildDrawParts(*this, m_polyline, space);
  for (int k = 0; k < space.parts; ++k) {
    KxDb3dPolyline& part = *space.partLines[static_cast<std::size_t>(k)];
    // The working indices of the part's two ends. A parameter t on the part is s + t on the whole
    // line: with s = 4, t = 1.5 becomes 5.5.
    const int s = space.partStart[static_cast<std::size_t>(k)], e = space.partEnd[static_cast<std::size_t>(k)];
    if (part.numVerts() < 2) continue;
    auto planPoint = [&part](int i) {
      ZcGePoint3d p;
      part.getPointAt(i, p);
      return ZcGePoint2d(p.x, p.y);
    };
    // The point is given the elevation of the part's plan polyline for the lookup. When it isn't
    // found on the part no cut is added and false is returned, so the default cut at the net's end
    // can step in.
    auto cutAt = [&](const ZcGePoint2d& at) {
      double t = 0.0;
      if (part.getParamAtPoint(ZcGePoint3d(at.x, at.y, part.polyline()->elevation()), t) != Zcad::eOk) return false;
      cuts.push_back({s + t, 1});
      return true;
    };
    const int first = static_cast<int>(index.toGlobal(s));
    if (first >= 0 && first < n) {
      double b = 0.0;
      part.getBulgeAt(0, b);
      ZcArray<ZcGePoint2d> points;
      // cutAt runs before the test of the vertex number, so a part starting in the middle of the
      // net gets its cut as well; the number only decides whether the net's own start is settled.
      // Swapping the two conditions would lose the inner cuts.
      if (m_vertices[first]->getIntersectPoint(planPoint(0), planPoint(1), b, points) != 0 && !points.isEmpty() &&
          cutAt(points.last()) && first == 0)
        startCut = true;
    }
    // Rounded up where the start was truncated, so the two numbers enclose the part even when the
    // conversion gives a fraction.
    const int last = static_cast<int>(ceil(index.toGlobal(e)));
    if (last >= 0 && last < n) {
      const int m = part.numVerts();
      double b = 0.0;
      // A vertex holds the bulge towards the next one, so the last segment's bulge sits at the
      // last vertex but one.
      part.getBulgeAt(m - 2, b);
      ZcArray<ZcGePoint2d> points;
      if (m_vertices[last]->getIntersectPoint(planPoint(m - 2), planPoint(m - 1), b, points) != 0 &&
          !points.isEmpty() && cutAt(points.first()) && last == n - 1)
        endCut = true;
    }
  }
  // An end where no body was crossed still needs a cut, or the pairing would begin or end in the
  // wrong place. A working line of five points gets 0.0 and 4.0 here, both marked as vertex cuts.
  if (!startCut) cuts.push_back({0.0, 1});
  if (!endCut) cuts.push_back({static_cast<double>(lastLocal), 1});
}

// Inscriptions lie at the net's elevation and cut a gap in the line.
void KxDbNet::spaceDrawInscriptions(ZcGiWorldDraw* draw, SpaceDraw& space) {
  const int n = space.n;
  const double os = space.os, ls = space.ls;
  const KxNtWorkingIndex& index = *space.index;
  const ZcArray<double>& inscriptions = space.inscriptions;
  std::vector<SpaceCut>& cuts = space.cuts;
  const int parts = space.parts;
  const std::vector<std::unique_ptr<KxDb3dPolyline>>& partLines = space.partLines;
  const std::vector<int>& partStart = space.partStart;
  const std::vector<int>& partEnd = space.partEnd;
  ZcDbObjectId styleId;
  double oblique = 0.0, widthFactor = 1.0;
  // A style that can't be used is replaced in the net itself, so later draws start from Standard.
  // The second lookup may fail too, which is why the style id is tested before it is given to the
  // text.
  if (!KxNtNetTextStyle(m_strTextStyle, styleId, oblique, widthFactor)) {
    m_strTextStyle = L"Standard";
    KxNtNetTextStyle(m_strTextStyle, styleId, oblique, widthFactor);
  }
  // The length of line left open for the name, measured once because the same name stands at every
  // place.
  const double gap = KxNtInscriptionGap(m_strTypeNet, styleId, os * ls * m_dNameTextHeight + m_dPipeLineWidth, oblique,
                                        widthFactor, colorIndex());
  // Tells whether the current Z axis points down in world coordinates. If so, the text's normal is
  // turned over and its rotation mirrored below, so the name isn't seen from behind.
  ZcGePoint3d up(0.0, 0.0, 1.0);
  kxutTransToWcs(up);
  const double normalSign = up.z < 0.0 ? -1.0 : 1.0;
  for (int k = 0; k < parts; ++k) {
    KxDb3dPolyline& part = *partLines[static_cast<std::size_t>(k)];
    const int s = partStart[static_cast<std::size_t>(k)], e = partEnd[static_cast<std::size_t>(k)];
    if (part.numVerts() < 2) continue;
    for (int i = 0; i < inscriptions.length(); ++i) {
      if (std::floor(inscriptions[i]) > n - 1) continue;
      const double x = index.toLocal(inscriptions[i]);
      // A negative value means the position couldn't be converted. The others belong to this part
      // if they lie between its ends: a part from 4 to 7 takes 5.5 and places it at its own
      // parameter 1.5.
      if (x < 0.0 || x < s || ceil(x) > e) continue;
      const double t = x - s;
      // At the last vertex the floor would name a segment that doesn't exist: with four points, t
      // = 3.0 has to use segment 2.
      const int seg = std::min(static_cast<int>(std::floor(t)), part.numVerts() - 2);
      ZcGePoint3d p, a, b;
      double d = 0.0, bulge = 0.0;
      if (part.getPointAtParam(t, p) != Zcad::eOk || part.getDistAtParam(t, d) != Zcad::eOk) continue;
      part.getPointAt(seg, a);
      part.getPointAt(seg + 1, b);
      part.getBulgeAt(seg, bulge);
      ZcGeVector2d direction(b.x - a.x, b.y - a.y);
      ZcGeCircArc2d arc;
      // On an arc the text follows the tangent, which is the radius turned a quarter turn: a
      // radius of (1, 0) gives (0, -1). The half turn below settles which way the name reads.
      if (std::fabs(bulge) > kSpaceTol && part.getArcSegAt(seg, arc) == Zcad::eOk)
        direction.set(p.y - arc.center().y, arc.center().x - p.x);
      double angle = std::atan2(direction.y, direction.x);
      // The converted angle is in degrees, while `angle` itself is in radians. A line running
      // straight to the left, at 180 degrees, is turned by half a circle so that the name isn't
      // upside down.
      const double ucs = kxutWcsAngle2Ucs(angle);
      if (ucs > 88.0 && ucs < 268.0) angle -= std::numbers::pi;
      double t0 = 0.0, t1 = 0.0;
      // Half the gap on either side, measured along the line and not in parameters: a name at
      // distance 20 with a gap of 6 opens it from 17 to 23. These are not vertex cuts, so the
      // elevation there is interpolated.
      if (part.getParamAtDist(d - gap / 2.0, t0) == Zcad::eOk) cuts.push_back({s + t0, 0});
      if (part.getParamAtDist(d + gap / 2.0, t1) == Zcad::eOk) cuts.push_back({s + t1, 0});
      // A temporary text on the stack: it is drawn at once and doesn't join the database.
      ZcDbText text;
      text.setTextString(m_strTypeNet.GetString());
      if (!styleId.isNull()) text.setTextStyle(styleId);
      text.setHeight(m_dNameTextHeight);
      text.setNormal(ZcGeVector3d(0.0, 0.0, normalSign));
      text.setOblique(0.0);
      text.setWidthFactor(widthFactor);
      text.setRotation(normalSign < 0.0 ? std::numbers::pi - angle : angle);
      text.setColor(color());
      // The modes come before the alignment point, because a text aligned left on its baseline is
      // placed by its position instead. adjustAlignment then works out the position from the point
      // and the style.
      text.setHorizontalMode(ZcDb::kTextMid);
      text.setVerticalMode(ZcDb::kTextVertMid);
      text.setPosition(p);
      text.setAlignmentPoint(p);
      text.adjustAlignment(SpaceDocumentDatabase());
      text.setLayer(layerId());
      draw->geometry().draw(&text);
    }
  }
}

// Breaks inside a drawn interval split it.
void KxDbNet::spaceSplitAtBreaks(SpaceDraw& space) const {
  const KxNtWorkingIndex& index = *space.index;
  std::vector<SpaceCut>& cuts = space.cuts;
  // Marks the breaks already used, so one break splits the line once.
  std::vector<char> placed(static_cast<std::size_t>(m_breakStarts.length()), 0);
  for (std::size_t i = 0; i + 1 < cuts.size();) {
    bool inserted = false;
    for (int b = 0; b < m_breakStarts.length() && b < m_breakEnds.length(); ++b) {
      if (placed[static_cast<std::size_t>(b)] != 0 || m_breakStarts[b] > m_breakEnds[b]) continue;
      const double u = index.toLocal(m_breakStarts[b]), v = index.toLocal(m_breakEnds[b]);
      // Both ends must lie strictly inside the same interval; a break that touches a cut is left
      // out. A break from 1 to 2 in a run from 0 to 4 gives 0, 1, 2, 4, that is the pieces 0 to 1
      // and 2 to 4. Adding both cuts together keeps the pairs intact.
      if (cuts[i].at < u && u < cuts[i + 1].at && cuts[i].at < v && v < cuts[i + 1].at) {
        cuts.insert(cuts.begin() + static_cast<std::ptrdiff_t>(i) + 1, {SpaceCut{u, 0}, SpaceCut{v, 0}});
        placed[static_cast<std::size_t>(b)] = 1;
        inserted = true;
        break;
      }
    }
    i += inserted ? 3 : 1;
  }
}

// The pieces between the cuts, span by span with the stored elevations.
void KxDbNet::spaceDrawPieces(ZcGiWorldDraw* draw, const SpaceDraw& space) {
  const KxNtWorkingIndex& index = *space.index;
  const std::vector<SpaceCut>& cuts = space.cuts;
  const ZcArray<int>& bounds = space.bounds;
  const int parts = space.parts;
  const std::vector<std::unique_ptr<KxDb3dPolyline>>& partLines = space.partLines;
  const std::vector<int>& partStart = space.partStart;
  // Steps over two cuts at a time, so the gaps between the pairs are not drawn.
  for (std::size_t j = 0; j + 1 < cuts.size(); j += 2) {
    const SpaceCut& from = cuts[j];
    const SpaceCut& to = cuts[j + 1];
    if (!(to.at > from.at)) continue;
    const double N = index.toGlobal(from.at), M = index.toGlobal(to.at);
    if (N < 0.0 || M < 0.0) continue;
    // Finds the last part that begins at or before N. With bounds 0, 3 and 6, N = 3.4 stops at the
    // third entry and so gives part 1. The clamp keeps the number within the parts that were
    // built.
    const auto above =
        std::upper_bound(bounds.begin(), bounds.end(), N, [](double g, int b) { return g < b; });
    const int number = std::clamp(static_cast<int>(above - bounds.begin()) - 1, 0, parts - 1);
    const KxDb3dPolyline& part = *partLines[static_cast<std::size_t>(number)];
    const int s = partStart[static_cast<std::size_t>(number)];
    const int firstSegment = bounds[number];
    const int startSegment = static_cast<int>(std::floor(N));
    if (segmentInfo(startSegment) == nullptr || part.numVerts() < 2) continue;
    // A piece ending exactly on a vertex belongs to the segment before it: M = 3.0 gives segment
    // 2, and so does M = 2.4.
    const int endSegment = std::max(static_cast<int>(ceil(M)) - 1, startSegment);
    const double a = std::clamp(from.at - s, 0.0, part.numVerts() - 1.0);
    const double b = std::clamp(to.at - s, 0.0, part.numVerts() - 1.0);
    // A point of the part at parameter t on the given net segment's stored
    // elevations; the stored end elevation at a vertex cut.
    auto pointOn = [&](double t, int segment, bool atVertex, bool atEnd) {
      // At the part's last vertex the last segment is used with f = 1, so the interpolation gives
      // its end elevation instead of reading past the end.
      const int m = std::clamp(static_cast<int>(std::floor(t)), 0, part.numVerts() - 2);
      const double f = t - m;
      ZcGePoint3d p;
      part.getPointAtParam(t, p);
      const KxDbSegmentInfo* record = segmentInfo(segment);
      const double zs = record != nullptr ? record->zInStartOfSegment() : 0.0;
      const double ze = record != nullptr ? record->zInEndOfSegment() : 0.0;
      // With elevations 10 and 8, f = 0.25 gives 9.5. A vertex cut takes the stored value whole,
      // although the cut itself lies at the edge of the body and not at the centre.
      p.z = atVertex ? (atEnd ? ze : zs) : zs + f * (ze - zs);
      return p;
    };
    std::vector<SpaceVertex> piece;
    const int m0 = std::clamp(static_cast<int>(std::floor(a)), 0, part.numVerts() - 2);
    const int m1 = std::clamp(static_cast<int>(ceil(b)), 1, part.numVerts() - 1);
    auto bulgeOf = [&](int m, double t0, double t1) {
      double bulge = 0.0;
      part.getBulgeAt(m, bulge);
      if (std::fabs(bulge) > kSpaceTol && t1 - t0 < 1.0 - kSpaceTol) bulge = std::tan(std::atan(bulge) * (t1 - t0));
      return bulge;
    };
    piece.push_back({pointOn(a, startSegment, from.atVertex != 0, false), bulgeOf(m0, a, std::min<double>(b, m0 + 1))});
    // Points between the two cuts take the vertex elevation; `m` counts within the part, so the
    // part's first segment is added to reach the net's vertex. With a first segment of 3, m = 2
    // asks for vertex 5.
    for (int m = m0 + 1; m < m1; ++m) {
      ZcGePoint3d p;
      part.getPointAt(m, p);
      double z = 0.0;
      getZInVertex(firstSegment + m, z);
      p.z = z;
      piece.push_back({p, bulgeOf(m, m, std::min<double>(b, m + 1))});
    }
    piece.push_back({pointOn(b, endSegment, to.atVertex != 0, true), 0.0});
    for (std::size_t m = 0; m + 1 < piece.size(); ++m) {
      const KxDbSegmentInfo* record = segmentInfo(startSegment + static_cast<int>(m));
      if (m_bIsPipe != 0) spaceDrawPipe(draw, piece[m].point, piece[m + 1].point, record, space.os);
      else spaceDrawLine(draw, piece[m].point, piece[m + 1].point, record);
    }
  }
}

// Draws one straight span, or one line per cable side by side when several are to be shown.
// Without a record it counts as one cable.
void KxDbNet::spaceDrawLine(ZcGiWorldDraw* draw, const ZcGePoint3d& a, const ZcGePoint3d& b,
                            const KxDbSegmentInfo* record) {
  KxDb3dPolyline line(1.0, 0.0);
  line.addVertexAt(0, a, 0.0);
  line.addVertexAt(1, b, 0.0);
  line.setColorIndex(colorIndex());
  line.setLayer(layerId());
  const int count = record != nullptr ? record->cableCount() : 1;
  if (count <= 1 || m_bDrawMultiPipe == 0) {
    draw->geometry().draw(&line);
    return;
  }
  // Steps of two centre the group on the axis: three cables give -2, 0, 2 and two give -1, 1. With
  // a line width of 5 the three lie at -1, 0 and 1.
  for (int c = -(count - 1); c <= count - 1; c += 2) {
    if (c == 0) {
      draw->geometry().draw(&line);
      continue;
    }
    ZcDbVoidPtrArray offsets;
    line.getOffsetCurves(c * 0.1 * m_dPipeLineWidth, offsets);
    // If no offset curve can be made, the cable is drawn on the axis rather than left out.
    if (offsets.isEmpty()) {
      draw->geometry().draw(&line);
      continue;
    }
    // The offset curves are new entities that belong to this method, so all of them are deleted
    // after the first has been drawn.
    auto* first = static_cast<ZcDbEntity*>(offsets[0]);
    first->setColorIndex(colorIndex());
    first->worldDraw(draw);
    for (int q = 0; q < offsets.length(); ++q) delete static_cast<ZcDbEntity*>(offsets[q]);
  }
}

void KxDbNet::spaceDrawPipe(ZcGiWorldDraw* draw, const ZcGePoint3d& a, const ZcGePoint3d& b,
                            const KxDbSegmentInfo* record, double os) {
  const double diameter = record != nullptr ? record->pipeDiam() : KxSt::kNoValue;
  // Without pipe data (no diameter) a span draws as a line.
  if (diameter <= KxSt::kNoValue) {
    spaceDrawLine(draw, a, b, nullptr);
    return;
  }
  const double radius = os * diameter / 2.0;
  // The axis is raised half a diameter above both stored elevations, which leaves the slope as it
  // was: an elevation of 10 with a diameter of 0.4 puts the axis at 10.2.
  const ZcGePoint3d from(a.x, a.y, a.z + diameter / 2.0), to(b.x, b.y, b.z + diameter / 2.0);
  const ZcGeVector3d axis = to - from;
  const double length = axis.length();
  // A zero-length axis has no direction to give the circle's normal (its
  // unit vector would be not-a-number): nothing is drawn for it rather than
  // a circle facing nowhere.
  if (!(length > kSpaceTol)) return;
  const ZcGeVector3d normal = axis / length;
  draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(colorIndex()));
  // A circle with thickness is extruded along its normal, so a thickness equal to the axis length
  // makes the cylinder reach from one end to the other.
  draw->subEntityTraits().setThickness(length);
  // The record can't be null here: a missing one has no diameter and went to the line above.
  const int count = record->pipeCount();
  if (m_bDrawMultiPipe == 0) {
    draw->geometry().circle(from, radius, normal);
  } else {
    // A horizontal direction square to the axis. A vertical pipe has none; the vector then stays
    // zero and its circles fall on one axis, without a division by zero.
    ZcGeVector3d side(-axis.y, axis.x, 0.0);
    if (side.length() > 0.0) side = side / side.length();
    // Neighbouring pipes stand two scaled diameters apart, centre to centre. Two pipes of 0.4 at
    // scale 1 lie at -0.4 and 0.4, with one diameter free between them.
    for (int c = -(count - 1); c <= count - 1; c += 2)
      draw->geometry().circle(from + side * (c * os * diameter), radius, normal);
  }
  // The thickness stays in force for what is drawn next, so it has to be put back or later
  // geometry would be extruded as well.
  draw->subEntityTraits().setThickness(0.0);
}

// The ground along the net, in red, while nothing is dragged.
void KxDbNet::spaceDrawGround(ZcGiWorldDraw* draw) {
  if (m_bViewSrfSection != 0 && !draw->isDragging()) {
    KxDb3dPolyline ground(1.0, 0.0);
    // In a profile point x is the distance along the net and y the ground elevation. Points whose
    // distance isn't found on the net are left out, and the line joins those on either side.
    for (int i = 0; i < m_viewPrfPoints.length(); ++i) {
      ZcGePoint3d p;
      if (getPointAtDist(m_viewPrfPoints[i].x, p) != Zcad::eOk) continue;
      ground.addVertexAt(ground.numVerts(), ZcGePoint3d(p.x, p.y, m_viewPrfPoints[i].y), 0.0);
    }
    ground.setColorIndex(1);
    ground.setLayer(layerId());
    draw->geometry().draw(&ground);
  }
}

bool KxDbNet::model2d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  // The clone belongs to whoever receives the array; changing it leaves the net as it is.
  auto* copy = ZcDbEntity::cast(m_polyline.clone());
  entities.append(copy);
  return true;
}

// Joins consecutive segments into one 3D polyline as long as their elevations meet, and starts
// another where they step. A segment ending at 5.0 followed by one starting at 4.2 closes the
// first polyline at 5.0.
bool KxDbNet::model3d(ZcDbVoidPtrArray& entities) const {
  assertReadEnabled();
  ZcGePoint3dArray run;
  auto flush = [&]() {
    entities.append(new ZcDb3dPolyline(ZcDb::k3dSimplePoly, run));
    run.setLogicalLength(0);
  };
  if (m_vertices.length() >= 2) {
    for (int i = 0; i < m_segments.length(); ++i) {
      ZcGePoint2d a, b;
      m_polyline.getPointAt(static_cast<unsigned int>(i), a);
      m_polyline.getPointAt(static_cast<unsigned int>(i + 1), b);
      const KxDbSegmentInfo* s = m_segments[i];
      // Only a new run needs its start point; otherwise the end of the segment before it already
      // stands there. That is why flush empties the array.
      if (run.isEmpty()) run.append(ZcGePoint3d(a.x, a.y, s->zInStartOfSegment()));
      run.append(ZcGePoint3d(b.x, b.y, s->zInEndOfSegment()));
      if (i + 1 < m_segments.length() &&
          std::fabs(m_segments[i + 1]->zInStartOfSegment() - s->zInEndOfSegment()) > kSpaceTol)
        flush();
    }
  }
  flush();
  return true;
}
