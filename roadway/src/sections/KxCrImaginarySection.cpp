/*
 * Works out sections at stations between sample lines. Parameters changed on the two neighbouring
 * sections are blended by station ratio, surface targets get a cut across the alignment at the
 * wanted station, and the section then calculates itself. Two further helpers build a coordinate
 * frame at a station and thread a 3D chain through points along an alignment. Objects are opened
 * for read and closed again in the same call, so what is needed later is copied out before the
 * close.
 */
#include "KxCrImaginarySection.h"

#include "KxCrHooks.h"
#include "KxCrParam.h"
#include "KxCrSubassembly.h"
#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
#include "KxRsAppliedSubassembly.h"
#include "KxRsParamValue.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbCrossSectionSource.h>
#include <KxDbProfile.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <appearance/KxStNoValue.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The three sections' assemblies and subassemblies, opened for read and
// closed again on every path.
struct UtImaginaryOpened {
  // The second pointer is null when openSubassemblies reported nothing opened here, so the
  // destructor leaves alone subassemblies it is not responsible for.
  std::vector<std::pair<KxDbAssembly*, KxRsAppliedAssembly*>> opened;
  // A section with no assembly id still succeeds, with a null assembly. False is returned before
  // anything is recorded, so earlier successful calls are still undone by the destructor.
  bool open(KxDbRedSection* section) {
    KxRsAppliedAssembly& applied = section->appliedAssembly();
    KxDbAssembly* assembly = nullptr;
    if (!section->assemblyId().isNull()) {
      if (zcdbOpenObject(assembly, section->assemblyId(), ZcDb::kForRead) != Zcad::eOk) return false;
    }
    KxDbAssembly* before = applied.dbAssembly();
    // The opened assembly is set only while the subassemblies are being opened; the previous
    // pointer is put back at once, as this one becomes invalid for use when the destructor closes
    // it.
    applied.setDbAssembly(assembly);
    const int openedHere = applied.openSubassemblies();
    applied.setDbAssembly(before);
    opened.emplace_back(assembly, openedHere ? &applied : nullptr);
    return true;
  }
  ~UtImaginaryOpened() {
    for (auto& [assembly, applied] : opened) {
      // Subassemblies are closed before the assembly they were opened through.
      if (applied != nullptr) applied->closeSubassemblies();
      if (assembly != nullptr) assembly->close();
    }
  }
};

// The double value a side holds for a key: its changed value, else the
// subassembly's input value; false when the key is no double input.
bool UtImaginarySideValue(KxRsAppliedSubassembly* applied, KxDbSubassembly* entity, const CString& key,
                          double& value) {
  if (const KxRsParamValue* changed = applied->changedParamByKey(key); changed != nullptr) {
    value = changed->valueDouble();
    return true;
  }
  // Only a failed lookup gives false here; the parameter type is tested by
  // UtImaginaryIsDoubleInput on the side the key came from.
  KxCrParam param;
  if (!entity->getInputParamByKey(key, param)) return false;
  value = param.valueDouble();
  return true;
}

bool UtImaginaryIsDoubleInput(KxDbSubassembly* entity, const CString& key) {
  KxCrParam param;
  return entity->getInputParamByKey(key, param) && param.type() == KxCr::kParamDouble;
}

// Blends the changed parameters of `from` against the other side into
// `into`; `fromIsPrevious` tells which end of the ratio `from` stands at.
void UtImaginaryBlendFrom(KxRsAppliedSubassembly* into, KxRsAppliedSubassembly* from, KxDbSubassembly* fromEntity,
                          KxRsAppliedSubassembly* other, KxDbSubassembly* otherEntity, double ratio,
                          bool fromIsPrevious) {
  KxCrParamValueMap changed;
  from->getParamsChanged(changed, 1, 0);
  POSITION pos = changed.GetStartPosition();
  while (pos) {
    CString key;
    KxRsParamValue* value = nullptr;
    changed.GetNextAssoc(pos, key, value);
    if (value == nullptr || !UtImaginaryIsDoubleInput(fromEntity, key)) continue;
    const double mine = value->valueDouble();
    double theirs = 0.0;
    if (!UtImaginarySideValue(other, otherEntity, key, theirs)) continue;
    // Equal ends need no blend, and `into` then keeps whatever it already holds for the key.
    if (theirs == mine) continue;
    // Puts the two values in station order whichever side is being walked. With 2 at the previous
    // section, 6 at the next and ratio 0.25, both passes give 0.75 * 2 + 0.25 * 6 = 3.
    const double previous = fromIsPrevious ? mine : theirs;
    const double next = fromIsPrevious ? theirs : mine;
    // Works on a copy with no owner object, so the value held by the source section is not
    // altered.
    KxRsParamValue blended(*value);
    blended.setOwnerDbObject(nullptr);
    blended.setValueDouble((1.0 - ratio) * previous + ratio * next);
    into->addParamChanged(&blended, 1);
  }
}

// The plan point with the running z.
ZcGePoint3d UtImaginaryAt(const KxRsAlignmentPlan& plan, double station, double offset, double z) {
  const ZcGePoint2d p = plan.pointLocation(station, offset);
  return ZcGePoint3d(p.x, p.y, z);
}

}  // namespace

namespace kxcr {

// Walks the subassemblies of the target section and looks up partners by name in both neighbours.
// One without a partner of the same class name on both sides is skipped and keeps its parameters.
void interpolateRedSectionParasms(KxDbRedSection* section, KxDbRedSection* previous, KxDbRedSection* next,
                                  double ratio) {
  if (section == nullptr || previous == nullptr || next == nullptr) return;
  UtImaginaryOpened opened;
  if (!opened.open(previous) || !opened.open(next) || !opened.open(section)) return;
  KxRsAppliedAssembly& target = section->appliedAssembly();
  KxRsAppliedAssembly& before = previous->appliedAssembly();
  KxRsAppliedAssembly& after = next->appliedAssembly();
  ZcArray<ZcDbObjectId> ids;
  target.appliedSubassemblies(ids);
  for (const ZcDbObjectId& id : ids) {
    KxRsAppliedSubassembly* applied = target.appliedSubassembly(id);
    KxDbSubassembly* entity = target.findOpenedDbSubassembly(id);
    if (applied == nullptr || entity == nullptr) continue;
    KxCrSubassembly* type = entity->subassemblyBaseClass();
    if (type == nullptr) continue;
    const CString name = entity->name();
    const CString className = type->className();
    CString previousType, nextType;
    KxDbSubassembly* previousEntity = nullptr;
    KxDbSubassembly* nextEntity = nullptr;
    KxRsAppliedSubassembly* atPrevious = before.appliedSubassembly(name, previousType, previousEntity);
    KxRsAppliedSubassembly* atNext = after.appliedSubassembly(name, nextType, nextEntity);
    if (atPrevious == nullptr || previousEntity == nullptr || previousType != className) continue;
    if (atNext == nullptr || nextEntity == nullptr || nextType != className) continue;
    // Two passes are needed because each sees only the keys changed on its own side; the other
    // side then supplies its input value. A key changed on both sides is written twice with the
    // same result.
    UtImaginaryBlendFrom(applied, atPrevious, previousEntity, atNext, nextEntity, ratio, true);
    UtImaginaryBlendFrom(applied, atNext, nextEntity, atPrevious, previousEntity, ratio, false);
  }
}

// Finds the two neighbouring sections through their sample lines and turns the station into a
// ratio: lines at 100 and 120 with station 105 give 0.25. The lines may come in either station
// order, since numerator and denominator change sign together.
void interpolateRedSectionParasms(KxDbRedSection* section, const ZcDbObjectId& firstSampleLine,
                                  const ZcDbObjectId& secondSampleLine, double station) {
  if (section == nullptr || firstSampleLine.isNull() || secondSampleLine.isNull()) return;
  double stations[2] = {0.0, 0.0};
  ZcDbObjectId sectionIds[2];
  const ZcDbObjectId lines[2] = {firstSampleLine, secondSampleLine};
  for (int i = 0; i < 2; ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) return;
    stations[i] = line->station();
    sectionIds[i] = line->redSectionId();
    line->close();
  }
  // Equal stations would divide by zero below.
  if (stations[0] == stations[1]) return;
  const double ratio = (station - stations[0]) / (stations[1] - stations[0]);
  // Only stations strictly between the lines are blended; written as a negation, the test also
  // rejects a ratio that is not a number.
  if (!(ratio > 0.0 && ratio < 1.0)) return;
  KxDbRedSection* previous = nullptr;
  if (zcdbOpenObject(previous, sectionIds[0], ZcDb::kForRead) != Zcad::eOk) return;
  KxDbRedSection* next = nullptr;
  if (zcdbOpenObject(next, sectionIds[1], ZcDb::kForRead) != Zcad::eOk) {
    previous->close();
    return;
  }
  interpolateRedSectionParasms(section, previous, next, ratio);
  next->close();
  previous->close();
}

// Returns 1 once the section has been calculated, and 0 when it is null or the sample line,
// alignment or profile cannot be opened.
int calculateImaginaryRedSection(KxDbRedSection* section, ZcDbObjectId profileId, ZcDbObjectId sampleLineId,
                                 ZcDbObjectId nextSampleLineId, double station) {
  if (section == nullptr) return 0;
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, sampleLineId, ZcDb::kForRead) != Zcad::eOk) return 0;
  double left = line->leftWidth();
  double right = line->rightWidth();
  const double station1 = line->station();
  KxDbSampleLine* nextLine = nullptr;
  // The next line is optional: if it is null, cannot be opened or does not lie further on, the
  // first line's widths are used unchanged.
  if (!nextSampleLineId.isNull() && zcdbOpenObject(nextLine, nextSampleLineId, ZcDb::kForRead) == Zcad::eOk) {
    const double station2 = nextLine->station();
    if (station2 > station1) {
      // Widths of 10 and 20 at t = 0.25 give 12.5. t is not clamped, so a station outside the two
      // lines extrapolates.
      const double t = (station - station1) / (station2 - station1);
      left = nextLine->leftWidth() * t + (1.0 - t) * left;
      right = nextLine->rightWidth() * t + (1.0 - t) * right;
    }
    nextLine->close();
  }
  const ZcDbObjectId alignmentId = line->alignmentId();
  line->close();
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return 0;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk) {
    alignment->close();
    return 0;
  }
  calculateRedSectionTargets(section, alignment, profile, station, left, right);
  alignment->close();
  profile->close();
  section->calculateAsImaginaryRS(alignmentId, station);
  return 1;
}

// Cuts each named surface along a plan line square to the alignment and hands the cut to the
// surface targets that list it, as offsets from the alignment and heights above the profile.
void calculateRedSectionTargets(KxDbRedSection* section, KxDbAlignment* alignment, KxDbProfile* profile, double station,
                                double leftWidth, double rightWidth) {
  if (section == nullptr || alignment == nullptr || profile == nullptr) return;
  const KxRsAlignmentPlan& plan = alignment->plan();
  ZcGeVector2d n = plan.direction(station);
  // A quarter turn to the left: direction (1, 0) becomes (0, 1). The length test keeps a zero
  // direction from being normalized.
  n.set(-n.y, n.x);
  if (n.length() > 0.0) n.normalize();
  const ZcGePoint2d p = plan.pointLocation(station, 0.0);
  const double left = std::fabs(leftWidth);
  const double right = std::fabs(rightWidth);
  // The line runs from the left end to the right end, and the shift by `left` further down relies
  // on that start.
  ZcGePolyline2d planLine(ZcGePoint2dArray{p + n * left, p - n * right});

  ZcArray<KxRsTarget*> targets;
  section->getTargets(targets);
  // For each target, the position in its own list of the entry that supplied its polyline; INT_MAX
  // means none so far.
  std::vector<int> best(static_cast<size_t>(targets.length()), INT_MAX);
  const double z0 = profile->elevationAt(station);

  ZcArray<KxTargetSurface> entries;
  section->getSurfaceTargetNames(entries);
  const KxCrSurfaceSectionFunc provider = kxcr::links().surfaceSection;
  if (provider == nullptr) return;
  for (const KxTargetSurface& entry : entries) {
    CString surfaceName = entry.surfaceName;
    if (entry.isSurface == 0) {
      // A cross-section source of the alignment names its relief surface.
      surfaceName.Empty();
      auto* sections = static_cast<KxDbSections*>(alignment->sections(ZcDb::kForRead));
      if (sections != nullptr) {
        if (KxDbCrossSectionSource* source = sections->source(entry.surfaceName, ZcDb::kForRead)) {
          surfaceName = source->reliefSurfaceName();
          source->close();
        }
        sections->close();
      }
      if (surfaceName.IsEmpty()) continue;
    }
    // The provider keeps the polylines it hands out: only the arrays are ours.
    ZcArray<void*> lines3d, lines2d;
    if (provider(surfaceName, &planLine, lines3d, lines2d) == 0 || lines3d.isEmpty() || lines2d.isEmpty()) continue;
    const auto* cut3d = static_cast<const ZcGePolyline3d*>(lines3d[0]);
    const auto* cut2d = static_cast<const ZcGePolyline2d*>(lines2d[0]);
    if (cut3d == nullptr || cut2d == nullptr) continue;
    ZcGePoint2dArray points;
    // Read no further than the shorter of the two polylines: a 2D cut with
    // fewer fit points than the 3D one would otherwise be read past its end.
    const int count = std::min(cut3d->numFitPoints(), cut2d->numFitPoints());
    for (int k = 0; k < count; ++k)
      points.append(ZcGePoint2d(cut2d->fitPointAt(k).x - left, cut3d->fitPointAt(k).z - z0));
    const ZcGePolyline2d cut(points);
    for (int k = 0; k < targets.length(); ++k) {
      if (targets[k]->type() != KxRsTarget::kTargetSurface) continue;
      ZcArray<KxTargetSurface> own;
      targets[k]->getSurfaceNamesArray(own);
      // The target's own order decides, not the order of the entries. If it lists A then B, a cut
      // from B is replaced when A comes later, but once A has set rank 0 the loop no longer runs
      // for B. Names are compared as listed, not by the relief surface found for a source.
      for (int i = 0; i < own.length() && i < best[static_cast<size_t>(k)]; ++i) {
        if (own[i].isSurface != entry.isSurface || own[i].surfaceName != entry.surfaceName) continue;
        targets[k]->setSurfacePoly(cut);
        best[static_cast<size_t>(k)] = i;
        break;
      }
    }
  }
}

// The local x axis points from the origin to the plan point at offset 1, y is world up and z
// follows the alignment. The x axis has unit length only if the origin lies in plan on the
// alignment at this station. The matrix is untouched when 0 is returned.
int getTransformMatrix(ZcGeMatrix3d& matrix, const ZcDbObjectId& alignmentId, double station,
                       const ZcGePoint3d& origin) {
  if (alignmentId.isNull()) return 0;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const ZcGeVector2d d = alignment->direction(station);
  const ZcGePoint2d right = alignment->plan().pointLocation(station, 1.0);
  alignment->close();
  matrix.setCoordSystem(origin, ZcGeVector3d(right.x - origin.x, right.y - origin.y, 0.0), ZcGeVector3d::kZAxis,
                        ZcGeVector3d(d.x, d.y, 0.0));
  return 1;
}

// Returns the points in station order, with extra points at the given stations between neighbours,
// where offset and z vary linearly, so the chain follows the alignment's curves rather than
// straight chords. The result is empty if the alignment cannot be opened.
ZcArray<ZcGePoint3d> interpolate(const ZcDbObjectId& alignmentId, const ZcArray<ZcGePoint3d>& points,
                                 const ZcArray<double>& stations) {
  ZcArray<ZcGePoint3d> chain;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return chain;
  // A reference into the alignment, which therefore stays open until the last point is placed.
  const KxRsAlignmentPlan& plan = alignment->plan();
  struct Record {
    double station, offset, z;
  };
  std::vector<Record> records;
  for (const ZcGePoint3d& p : points) {
    const ZcGePoint2d so = plan.stationOffset(ZcGePoint2d(p.x, p.y));
    // Points for which the plan finds neither station nor offset are dropped.
    if (so.x == KxSt::kNoValue && so.y == KxSt::kNoValue) continue;
    records.push_back({so.x, so.y, p.z});
  }
  // Pairwise exchange: every later record of a smaller station moves up.
  for (size_t i = 0; i < records.size(); ++i)
    for (size_t j = i + 1; j < records.size(); ++j)
      if (records[j].station < records[i].station) std::swap(records[i], records[j]);
  for (size_t r = 0; r + 1 < records.size(); ++r) {
    const Record& a = records[r];
    const Record& b = records[r + 1];
    chain.append(UtImaginaryAt(plan, a.station, a.offset, a.z));
    const double length = b.station - a.station;
    // Two records at one station get zero slopes instead of a division by zero; no station can
    // fall between them anyway.
    const double offsetSlope = length != 0.0 ? (b.offset - a.offset) / length : 0.0;
    const double zSlope = length != 0.0 ? (b.z - a.z) / length : 0.0;
    double e = a.station, offset = a.offset, z = a.z;
    std::vector<std::pair<double, ZcGePoint3d>> between;
    for (double s : stations) {
      if (!(s > a.station && s < b.station)) continue;
      const double diff = s - e;
      // The running values only move forward, so `stations` should ascend: one behind the last
      // point, or less than 0.001 past it, is skipped. From station 100, offset 2 to station 110,
      // offset 4, station 105 gives 2 + 5 * 0.2 = 3.
      if (diff < 0.001) continue;
      e += diff;
      offset += diff * offsetSlope;
      z += diff * zSlope;
      const ZcGePoint3d at = UtImaginaryAt(plan, e, offset, z);
      // The sort key is the station found by projecting the new point back onto the plan, not the
      // requested one.
      between.emplace_back(plan.stationOffset(ZcGePoint2d(at.x, at.y)).x, at);
    }
    for (size_t i = 0; i < between.size(); ++i)
      for (size_t j = i + 1; j < between.size(); ++j)
        if (between[j].first < between[i].first) std::swap(between[i], between[j]);
    for (const auto& entry : between) chain.append(entry.second);
  }
  // The loop adds only the start of each pair, so the final record is added here; this also covers
  // a single record, for which the loop does not run.
  if (!records.empty()) {
    const Record& last = records.back();
    chain.append(UtImaginaryAt(plan, last.station, last.offset, last.z));
  }
  alignment->close();
  return chain;
}

}  // namespace kxcr
