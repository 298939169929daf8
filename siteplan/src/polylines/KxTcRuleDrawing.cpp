// The rule-driven drawing of topographic polylines.
#include "KxTcRuleDrawing.h"

#include "CTpDataRule.h"
#include "CTpDataTrait.h"
#include "KxTcModuleState.h"
#include "KxTcObDataCache.h"

#include <db/Database.h>
#include <db/Entity.h>
#include <dbent/Polyline.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include <cmath>
#include <memory>

// The offset curve's pieces, for the walk of a line piece by piece.
struct KxTcOffsetAccess {
  static int pieceCount(const KxGeOffsetCurve3d& o) { return o.pieceCount(); }
  static KxGeImpCurve sourcePiece(const KxGeOffsetCurve3d& o, int i) { return o.sourcePiece(i); }
  static double offsetDistance(const KxGeOffsetCurve3d& o) { return o.offsetDistance(); }
  static bool translatePart(const KxGeOffsetCurve3d& o, int piece, double from, double to, KxGeImpCurve& result) {
    return o.translatePart(piece, from, to, result);
  }
  static bool translatePoint(const KxGeOffsetCurve3d& o, int piece, double param, ZcGePoint3d& result) {
    return o.translatePoint(piece, param, result);
  }
};

namespace {

using Off = KxTcOffsetAccess;

// One run of a piece's pattern: drawn when positive, blank otherwise.
struct RuleRun {
  double length = 0.0;
  bool filler = false;
  int fillerDirection = 1;
  int sign = -1;  // index into the piece's signs
};

struct RuleSignAt {
  KxTcPlacedSign trait;
  int piece = 0;
  double param = 0.0;
};

double ruleParamAt(const KxGeImpCurve& piece, double arcLength) {
  if (piece.kind == KxGeImpCurve::kLine) {
    const double len = piece.vec.length();
    return len > 0.0 ? piece.lo + arcLength / len : piece.lo;
  }
  return piece.radius > 0.0 ? piece.lo + arcLength / piece.radius : piece.lo;
}

// The direction of travel as an angle in the chain's own plane (about its
// Z axis). The chain lies in the polyline's plane coordinates, where the
// sign's normal is Z: measured about the polyline's world normal instead,
// the angle of a polyline whose normal is not +Z would come out mirrored or
// skewed and turn its signs off the line.
double ruleDirectionAngle(const ZcGeVector3d& d) {
  double a = std::atan2(d.y, d.x);
  if (a < 0.0) a += 2.0 * 3.14159265358979323846;
  return a;
}

// Where the pattern walk of one line stands: the distance reached (into the
// piece at hand, or carried past the start of the next), the sign of the
// current run and the next element of the pattern.
struct RuleWalk {
  double p = 0.0;
  int state = 1;
  int next = 0;
};

// The runs and signs one piece of a line takes from its pattern, and whether
// a filler took up its rest or the piece is drawn plain.
struct RulePiece {
  std::vector<RuleRun> runs;
  std::vector<RuleSignAt> signs;
  bool fillerMet = false;
  bool plain = false;
};

// Walks the pattern of `line` (`count` elements, scaled by `k`, signs kept
// `border` off the vertices) along the piece `pi` of length `lambda`; false
// when a sign's data cannot be read.
bool RuleWalkPiece(const KxTcRuleDrawInput& in, KxTcObDataCache* cache, CTpDataRuleLine* line, int count, double k,
                   double border, const KxGeImpCurve& piece, int pi, double lambda, RuleWalk& walk, RulePiece& out) {
  std::vector<RuleRun>& runs = out.runs;
  std::vector<RuleSignAt>& signs = out.signs;
  bool& fillerMet = out.fillerMet;
  bool& plain = out.plain;
  double& p = walk.p;
  int& state = walk.state;
  int& next = walk.next;
  int fillers = 0;
  int lastFillerDirection = 1;
  if (lambda <= p) {
    runs.push_back({state * lambda});
  } else {
    if (p != 0.0) runs.push_back({state * p});
    double cycleStart = -1.0;  // p at the start of a pass through the pattern
    while (p < lambda) {
      if (next >= count) {
        if (fillerMet) break;
        next = 0;
      }
      if (next == 0) {
        // A whole pass without advance would never end: plain piece.
        if (cycleStart >= 0.0 && p <= cycleStart) {
          plain = true;
          break;
        }
        cycleStart = p;
      }
      const CTpDataRuleSign* el = line->GetSubObject(next);
      const int type = el != nullptr ? el->GetType() : CTpDataRuleSign::kNone;
      if (type == CTpDataRuleSign::kSegment) {
        const double l = el->GetLength() * k;
        state = l < 0.0 ? -1 : 1;
        const double e = p + std::abs(l);
        runs.push_back({lambda <= e ? (lambda - p) * state : l});
        p = e;
        ++next;
      } else if (type == CTpDataRuleSign::kSign) {
        CTpDataTrait* sign = nullptr;
        if (cache->GetDataTrait(sign, el->GetID(), in.db) == 0 || sign == nullptr) return false;
        // The extents along the line: the x of the sign's bound corners (the
        // rectangle's corners, cx - r and cx + r of a circle, else 0).
        const double a = sign->getBoundLeftBottom().x * el->GetScale() * k;
        const double c = sign->getBoundRightTop().x * el->GetScale() * k;
        const double g = p <= border ? border - p : 0.0;
        if (std::max(p, g) + std::abs(a) + std::abs(c) + border <= lambda) {
          if (g != 0.0) {
            runs.push_back({state * g});
            p += g;
          }
          if (a != 0.0) runs.push_back({a});
          const double at = p + std::abs(a);
          RuleSignAt placed{KxTcPlacedSign{}, pi, ruleParamAt(piece, at)};
          placed.trait.sign = sign;
          const ZcGePoint3d origin = piece.pointAt(placed.param);
          placed.trait.position = in.legacy ? origin : ZcGePoint3d(origin.x, origin.y, 0.0);
          placed.trait.directionAngle = ruleDirectionAngle(piece.direction(placed.param));
          placed.trait.signAngle = el->GetAngle();
          placed.trait.scale = el->GetScale() * k;
          placed.trait.widthFactor = k;
          placed.trait.normal = in.legacy ? in.normal : ZcGeVector3d::kZAxis;
          placed.trait.offset = ZcGeVector2d(el->GetShiftX(), el->GetShiftY());
          RuleRun mark;
          mark.sign = static_cast<int>(signs.size());
          runs.push_back(mark);
          signs.push_back(std::move(placed));
          if (c != 0.0) runs.push_back({-c});
          p = p + std::abs(a) + std::abs(c);
          ++next;
        } else {
          // Not before the vertex: tried again on the next piece.
          runs.push_back({(lambda - p) * state});
          p = lambda;
        }
      } else if (type == CTpDataRuleSign::kFiller) {
        RuleRun filler;
        filler.filler = true;
        filler.fillerDirection = el->GetLength() * k >= 0.0 ? 1 : -1;
        lastFillerDirection = filler.fillerDirection;
        runs.push_back(filler);
        fillerMet = true;
        ++fillers;
        ++next;
      } else {
        // An element of no known kind (a damaged drawing): plain piece.
        plain = true;
        break;
      }
    }
  }
  if (plain) {
    runs.assign(1, RuleRun{lambda});
    signs.clear();
    p = lambda;
  } else if (fillerMet) {
    if (p <= lambda) {
      const double each = (lambda - p) / fillers;
      for (RuleRun& r : runs)
        if (r.filler) r.length = each * r.fillerDirection;
      double before = 0.0;
      for (const RuleRun& r : runs) {
        if (r.sign >= 0) {
          RuleSignAt& s = signs[static_cast<std::size_t>(r.sign)];
          s.param = ruleParamAt(piece, before);
          const ZcGePoint3d origin = piece.pointAt(s.param);
          s.trait.position = in.legacy ? origin : ZcGePoint3d(origin.x, origin.y, 0.0);
        }
        before += std::abs(r.length);
      }
    } else {
      runs.assign(1, RuleRun{lastFillerDirection * lambda});
      signs.clear();
    }
  }
  return true;
}

// The dashes of a piece: the groups of consecutive drawn runs, as ranges of
// length along the source piece `pi`.
void RuleDashesOf(const std::vector<RuleRun>& runs, int pi, double lambda,
                  std::vector<std::pair<int, std::pair<double, double>>>& sourceDashes) {
  double at = 0.0;
  double groupStart = -1.0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const double len = runs[r].length;
    if (len > 0.0) {
      if (groupStart < 0.0) groupStart = at;
    } else if (groupStart >= 0.0) {
      sourceDashes.push_back({pi, {groupStart, at}});
      groupStart = -1.0;
    }
    at += std::abs(len);
  }
  if (groupStart >= 0.0) sourceDashes.push_back({pi, {groupStart, lambda}});
}

// The dashes and signs of a line moved onto its offset curve.
void RuleTranslate(const KxTcRuleDrawInput& in, KxGeOffsetCurve3d& offset,
                   const std::vector<std::pair<int, std::pair<double, double>>>& sourceDashes,
                   std::vector<RuleSignAt>& lineSigns, KxTcRuleLineLayout& layout) {
  layout.dashes.reserve(sourceDashes.size());
  layout.signs.reserve(lineSigns.size());
  for (const auto& dash : sourceDashes) {
    const KxGeImpCurve piece = Off::sourcePiece(offset, dash.first);
    const double from = dash.second.first;
    const double to = dash.second.second;
    KxGeImpCurve part;
    if (Off::translatePart(offset, dash.first, ruleParamAt(piece, from), ruleParamAt(piece, to), part))
      layout.dashes.push_back(part);
  }
  for (RuleSignAt& s : lineSigns) {
    ZcGePoint3d moved;
    if (!Off::translatePoint(offset, s.piece, s.param, moved)) continue;
    s.trait.position = in.legacy ? moved : ZcGePoint3d(moved.x, moved.y, 0.0);
    layout.signs.push_back(s.trait);
  }
}

}  // namespace

KxTpGiTrait KxTcPlacedSign::trait() const {
  KxTpGiTrait out(sign != nullptr ? *sign : CTpDataTrait());
  out.position = position;
  out.directionAngle = directionAngle;
  out.signAngle = signAngle;
  out.scale = scale;
  out.widthFactor = widthFactor;
  out.normal = normal;
  out.offset = offset;
  return out;
}

void kxtcChainFromVertices(const std::vector<ZcGePoint3d>& points, const std::vector<double>& bulges, bool closed,
                           ZcGeCompositeCurve3d& chain) {
  std::vector<std::unique_ptr<ZcGeCurve3d>> made;
  const std::size_t n = points.size();
  const std::size_t segments = n < 2 ? 0 : (closed ? n : n - 1);
  for (std::size_t i = 0; i < segments; ++i) {
    const ZcGePoint3d& s = points[i];
    const ZcGePoint3d& e = points[(i + 1) % n];
    if (s.isEqualTo(e)) continue;  // a point or empty segment
    const double bulge = i < bulges.size() ? bulges[i] : 0.0;
    if (std::abs(bulge) < 1e-10) {
      made.push_back(std::make_unique<ZcGeLineSeg3d>(s, e));
      continue;
    }
    ZcGeCircArc3d arc;
    if (!arcFromChord(arc, ZcGeLineSeg3d(s, e), bulge)) continue;
    // Rebuilt through its start, middle and end: it runs from 0.
    const ZcGePoint3d mid = arc.evalPoint((arc.startAng() + arc.endAng()) / 2.0);
    auto three = std::make_unique<ZcGeCircArc3d>(arc.startPoint(), mid, arc.endPoint());
    made.push_back(std::move(three));
  }
  ZcGeVoidPointerArray list;
  for (auto& c : made) list.append(c.get());
  chain.setCurveList(list);
}

int kxtcLayOutRule(const KxTcRuleDrawInput& in, std::vector<KxTcRuleLineLayout>& lines, int& dashCount) {
  lines.clear();
  dashCount = 0;
  KxTcObDataCache* cache = kxtc::ruleCache();
  // Without a rule no line is laid out: the caller then draws the plain
  // polyline.
  if (in.ruleId.isNull()) return 0;
  CTpDataRule* rule = nullptr;
  if (cache->GetDataRule(rule, in.ruleId, in.db) == 0 || rule == nullptr) return 0;
  CTpDataRuleView* view = rule->GetView(in.graphView);
  if (view == nullptr) return 0;

  ZcGeCompositeCurve3d chain = in.chain;
  if (!in.legacy) {
    if (cache->isGraphOptimizeByAngle(in.db) != 0)
      optimizeByAngle(chain, cache->getValueGraphOptimizeByAngle(in.db, true));
    if (cache->isGraphOptimizeByDistance(in.db) != 0)
      optimizeByDistance(chain, cache->getValueGraphOptimizeByDistance(in.db));
  }
  if (chain.numCurves() == 0) return 0;

  const double k = in.patternScale;
  const double border = view->GetPlinegen() != 0 ? view->GetVertexBorder() * k : 0.0;
  double factor = 1.0;
  if (view->GetOffsetRequest() != 0) {
    const double w = view->width();
    const double u = in.userWidth != 0.0 ? in.userWidth : 1.0;
    // A view without width has nothing to scale: its offsets stand.
    factor = w != 0.0 && std::isfinite(u / w) ? u / w : 1.0;
  }
  double shift = 0.0;
  if (view->GetCountLine() >= 2) {
    double left = 0.0, right = 0.0;
    view->getWidthLeft(left);
    view->getWidthRight(right);
    switch (in.justification) {
      case 1: shift = -left; break;
      case 2: shift = (right - left) / 2.0; break;
      case 3: shift = right; break;
      default: break;
    }
  }

  KxGeOffsetCurve3d offset(chain, 0.0);
  const int pieceCount = Off::pieceCount(offset);

  for (int li = 0; li < view->GetCountLine(); ++li) {
    CTpDataRuleLine* line = view->GetLine(li);
    const double d = (line->GetOffset() + shift) * k * factor;
    const double indent = line->GetIndent() * k;
    if (line->GetCountSubObject() == 0) {
      // A line without a pattern draws solid; the cached rule keeps it.
      auto* solid = new CTpDataRuleSign(1.0, CTpDataRuleSign::kSegment);
      if (line->AddSubObject(solid) == 0) delete solid;
    }
    if (d != Off::offsetDistance(offset)) offset.SetOffsetDistance(d);

    KxTcRuleLineLayout layout;
    layout.width = line->GetWidth() * k;
    layout.colorIndex = line->GetColorIndex();
    std::vector<RuleSignAt> lineSigns;
    std::vector<std::pair<int, std::pair<double, double>>> sourceDashes;

    const int count = line->GetCountSubObject();
    RuleWalk walk;
    walk.p = std::abs(indent);
    walk.state = indent >= 0.0 ? 1 : -1;

    for (int pi = 0; pi < pieceCount; ++pi) {
      const KxGeImpCurve piece = Off::sourcePiece(offset, pi);
      const double lambda = piece.kind == KxGeImpCurve::kEmpty ? 0.0 : piece.length();
      RulePiece walked;
      if (!RuleWalkPiece(in, cache, line, count, k, border, piece, pi, lambda, walk, walked)) return 0;
      for (RuleSignAt& s : walked.signs) lineSigns.push_back(std::move(s));
      RuleDashesOf(walked.runs, pi, lambda, sourceDashes);
      // The position carried on: what the last element reaches past the
      // vertex. A filler took up the rest of its piece: carrying that rest on
      // as well would open the next piece with it a second time.
      walk.p = walked.fillerMet || walked.plain ? 0.0 : std::abs(lambda - walk.p);
    }

    RuleTranslate(in, offset, sourceDashes, lineSigns, layout);
    dashCount += static_cast<int>(layout.dashes.size());
    lines.push_back(std::move(layout));
  }
  return 1;
}

namespace {

// Adds the dashes of a line to a work polyline as joined chains and draws
// each chain through `flush`.
template <class Flush>
void ruleDrawDashes(const std::vector<KxGeImpCurve>& dashes, double w, ZcDbPolyline& work, Flush flush) {
  ZcGePoint3d last;
  for (const KxGeImpCurve& dash : dashes) {
    const ZcGePoint3d s = dash.pointAt(dash.lo);
    const ZcGePoint3d e = dash.pointAt(dash.hi);
    double bulge = 0.0;
    if (dash.kind == KxGeImpCurve::kArc) {
      bulge = std::abs(std::tan((dash.hi - dash.lo) / 4.0));
      if (dash.normal.z < 0.0) bulge = -bulge;
    }
    if (work.numVerts() > 0 && s.isEqualTo(last)) {
      const unsigned int end = work.numVerts() - 1;
      work.setBulgeAt(end, bulge);
      work.setWidthsAt(end, w, w);
    } else {
      if (work.numVerts() > 0) flush();
      work.addVertexAt(work.numVerts(), ZcGePoint2d(s.x, s.y), bulge, w, w);
    }
    work.addVertexAt(work.numVerts(), ZcGePoint2d(e.x, e.y), 0.0, w, w);
    last = e;
  }
  if (work.numVerts() > 0) flush();
}

}  // namespace

int kxtcDrawByRule(const KxTcRuleDrawInput& in, ZcGiWorldDraw* mode) {
  std::vector<KxTcRuleLineLayout> lines;
  int total = 0;
  KxTcObDataCache* cache = kxtc::ruleCache();
  if (kxtcLayOutRule(in, lines, total) == 0) return 0;
  ZcGiWorldGeometry& geometry = mode->geometry();
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  const bool dragging = mode->isDragging();

  if (in.legacy) {
    for (const KxTcRuleLineLayout& line : lines) {
      ZcDbPolyline work;
      work.setPlinegen(true);
      work.setElevation(in.elevation);
      work.setLayer(in.entity->layerId(), false);
      work.setColorIndex(in.entity->colorIndex(), false);
      const double w = dragging ? 0.0 : line.width;
      ruleDrawDashes(line.dashes, w, work, [&]() {
        work.setElevation(in.elevation);
        work.worldDraw(mode);
        work.reset(false, 0);
      });
      if (dragging) continue;
      for (const KxTcPlacedSign& placed : line.signs) {
        KxTpGiTrait sign = placed.trait();
        sign.owner = in.entity;
        sign.draw(mode);
      }
    }
    return 1;
  }

  if (cache != nullptr && total >= cache->getMaxElements(in.db)) return 0;
  geometry.pushModelTransform(in.planeToWorld);
  ZcDbPolyline work;
  if (in.db != nullptr) work.setDatabaseDefaults(in.db);
  work.setPlinegen(true);
  work.setElevation(0.0);
  work.setLayer(in.entity->layerId(), false);
  if (in.db != nullptr) work.setLinetype(in.db->continuousLinetype(), false);
  const ZcDbObjectId byLayer = in.db != nullptr ? in.db->byLayerLinetype() : ZcDbObjectId::kNull;
  for (const KxTcRuleLineLayout& line : lines) {
    ZcCmColor color = in.entity->color();
    if (line.colorIndex != 0) color.setColorIndex(static_cast<std::uint16_t>(line.colorIndex));
    work.setColor(color, false);
    const double w = dragging ? 0.0 : line.width;
    traits.setLayer(in.entity->layerId());
    traits.setLineType(byLayer);
    if (line.colorIndex != 0) traits.setColor(static_cast<Adesk::UInt16>(line.colorIndex));
    else traits.setTrueColor(in.entity->entityColor());
    ruleDrawDashes(line.dashes, w, work, [&]() {
      geometry.draw(&work);
      work.reset(false, 0);
    });
    if (dragging) continue;
    traits.setLayer(in.entity->layerId());
    traits.setLineType(byLayer);
    traits.setTrueColor(in.entity->entityColor());
    for (const KxTcPlacedSign& placed : line.signs) {
      KxTpGiTrait sign = placed.trait();
      sign.owner = in.entity;
      sign.draw(mode);
    }
  }
  geometry.popModelTransform();
  return 1;
}
