// The design section's calculation: placing it at its sample line (or at a
// station of an alignment), its elevation from the profile, the targets in
// the section plane and the applied assembly's evaluation; the distance of
// a subassembly to its surface; the surface entries of the targets; and the
// design-section operations that assembly editing and the reactor call.
#include "KxDbRedSection.h"

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxRsAssemblyOffset.h"
#include "KxRsTarget.h"

#include <appearance/KxStNoValue.h>
#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbSampleLine.h>
#include <ge/Plane.h>

namespace {

bool RsCalcIsNoElevation(double z) { return z == KxSt::kNoValueAbove || z == KxSt::kNoValue; }

// The profile's elevation at the station; `fallback` when the profile id is
// null or the profile does not open.
double RsCalcProfileElevation(const ZcDbObjectId& profileId, double station, double fallback) {
  if (profileId.isNull()) return fallback;
  KxDbProfile* profile = nullptr;
  if (zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk) return fallback;
  const double z = profile->elevationAt(station);
  profile->close();
  return z;
}

// Tells the installed event sink that no profile elevation was found for the
// section at the station.
void RsCalcReportNoProfile(const CString& sectionName, KxDbAlignment* alignment, double station) {
  const KxCrRiseEventFunc sink = kxcr::links().riseEvent;
  if (sink == nullptr) return;
  const CString text = CString(L"Не найден профиль для сечения") + sectionName + L" на " + L"ПК " +
                       kxdbStationToString(station, alignment, 1, nullptr);
  sink(static_cast<KxSt::EventType>(2), CString(L"Проектное сечение"), text, text, nullptr, ZcDbObjectId::kNull);
}

// The plane normal at a station: the reverse of the alignment's direction.
ZcGeVector3d RsCalcNormal(const KxDbAlignment* alignment, double station) {
  const ZcGeVector2d d = alignment->direction(station);
  return ZcGeVector3d(-d.x, -d.y, -0.0);
}

// Writes the alignment's plan point at the station (z 0) into `at`; outside
// the plan `at` stays as it was.
void RsCalcPlanPoint(const KxDbAlignment* alignment, double station, ZcGePoint3d& at) {
  ZcGePoint3d p;
  if (alignment->getPointAtDist(station, p) == Zcad::eOk) at.set(p.x, p.y, 0.0);
}

// The shifts of the assembly offsets after the first, from their offsets.
void RsCalcShiftsFromOffsets(KxRsAppliedAssembly& applied, const KxDbAssembly* assembly) {
  for (int i = 1; i < assembly->offsetsCount(); ++i) {
    const KxRsAssemblyOffset* offset = assembly->offsetAt(i);
    applied.setAssemblyShiftOffsetElevation(static_cast<int>(offset->assemblyOffsetNumber()),
                                            offset->offsetElevation());
  }
}

// Runs the applied assembly's evaluation with the assembly open: `update`
// once it holds results (always without `mayCreate`), else `create`; or, with a subassembly id, the
// distance of that subassembly to its surface (the answer; 1e20 otherwise).
double RsCalcEvaluate(KxRsAppliedAssembly& applied, KxDbAssembly* assembly, double station,
                      const ZcDbObjectId& alignmentId, const ZcArray<KxRsTarget*>& targets,
                      const ZcDbObjectId* distanceOf, bool mayCreate = true) {
  applied.setStation(station);
  applied.setAlignmentId(alignmentId);
  applied.setDbAssembly(assembly);
  const int openedHere = applied.openSubassemblies();
  double distance = KxSt::kNoValueAbove;
  if (distanceOf != nullptr)
    distance = applied.distanceToSurface(targets, *distanceOf);
  else if (!mayCreate || applied.isCreated())
    applied.update(targets);
  else
    applied.create(targets);
  // Subassemblies a caller had opened stay open for it: closing them here
  // would leave the caller working on closed objects.
  if (openedHere) applied.closeSubassemblies();
  // The assembly closes after this: a pointer kept to it would later be used
  // on a closed, perhaps deleted, object.
  applied.setDbAssembly(nullptr);
  return distance;
}

}  // namespace

int KxDbRedSection::isModeCalculated() const {
  assertReadEnabled();
  return m_applied.isModeCalculated();
}

void KxDbRedSection::setModeCalculated(int calculated) {
  assertWriteEnabled();
  m_applied.setModeCalculated(calculated);
}

void KxDbRedSection::calculate() {
  assertReadEnabled();
  assertWriteEnabled();
  if (!m_applied.isModeCalculated()) return;
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForRead) != Zcad::eOk) return;
  KxDbAlignment* alignment = line->alignment(ZcDb::kForRead);
  if (alignment == nullptr) {
    line->close();
    return;
  }
  const double station = line->station();
  const ZcDbObjectId alignmentId = alignment->objectId();
  line->close();
  RsCalcPlanPoint(alignment, station, m_origin);
  m_origin.z = RsCalcProfileElevation(m_profileId, station, KxSt::kNoValueAbove);
  if (RsCalcIsNoElevation(m_origin.z)) {
    m_applied.clearElements();
    RsCalcReportNoProfile(name(), alignment, station);
    alignment->close();
    return;
  }
  m_normal = RsCalcNormal(alignment, station);
  const ZcGePlane plane(m_origin, m_normal);
  alignment->close();

  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) != Zcad::eOk) return;
  for (KxRsTarget* target : m_targets) {
    target->setSampleLineId(m_sampleLineId);
    target->calculate(m_origin, plane);
  }
  RsCalcEvaluate(m_applied, assembly, station, alignmentId, m_targets, nullptr);
  assembly->close();
}

void KxDbRedSection::calculateAsImaginaryRS(const ZcDbObjectId& alignmentId, double station) {
  assertReadEnabled();
  assertWriteEnabled();
  if (!m_applied.isModeCalculated()) return;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return;
  RsCalcPlanPoint(alignment, station, m_origin);
  // Without a profile the section is computed at the elevation the plan
  // point left (0, or the earlier one outside the plan).
  m_origin.z = RsCalcProfileElevation(m_profileId, station, m_origin.z);
  if (RsCalcIsNoElevation(m_origin.z)) {
    m_applied.clearElements();
    RsCalcReportNoProfile(name(), alignment, station);
    alignment->close();
    return;
  }
  m_normal = RsCalcNormal(alignment, station);
  const ZcGePlane plane(m_origin, m_normal);
  alignment->close();

  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, m_assemblyId, ZcDb::kForRead) != Zcad::eOk) return;
  RsCalcShiftsFromOffsets(m_applied, assembly);
  for (KxRsTarget* target : m_targets) {
    // Surface targets keep the sections computed for them beforehand.
    if (target->type() == KxRsTarget::kTargetSurface) continue;
    target->setSampleLineId(ZcDbObjectId::kNull);
    target->calculate(m_origin, plane);
  }
  RsCalcEvaluate(m_applied, assembly, station, alignmentId, m_targets, nullptr, false);
  assembly->close();
}

namespace {

// Evaluates the distance on copies of the applied assembly and the targets:
// run on the section's own, the evaluation empties every computed element
// and stops at the subassembly asked about, so a distance query would lose
// the section's elements (and move its origin away from them).
double RsCalcDistanceOnCopies(const KxRsAppliedAssembly& original, const ZcArray<KxRsTarget*>& originalTargets,
                              const ZcDbObjectId& assemblyId, const ZcDbObjectId& subassemblyId,
                              const ZcGePoint3d& origin, const ZcGePlane& plane, double station,
                              const ZcDbObjectId& alignmentId, const ZcDbObjectId& sampleLineId, bool allTargets) {
  KxDbAssembly* assembly = nullptr;
  if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValueAbove;
  KxRsAppliedAssembly applied(original);
  applied.setOwnerDbObject(nullptr);
  RsCalcShiftsFromOffsets(applied, assembly);
  ZcArray<KxRsTarget*> targets;
  for (const KxRsTarget* t : originalTargets) {
    auto* copy = new KxRsTarget(*t);
    copy->setOwnerDbObject(nullptr);
    targets.append(copy);
    if (!allTargets && copy->type() == KxRsTarget::kTargetSurface) continue;
    copy->setSampleLineId(sampleLineId);
    copy->calculate(origin, plane);
  }
  const double distance = RsCalcEvaluate(applied, assembly, station, alignmentId, targets, &subassemblyId);
  assembly->close();
  for (KxRsTarget* t : targets) delete t;
  return distance;
}

}  // namespace

double KxDbRedSection::distanceToSurface(const ZcDbObjectId& subassemblyId) {
  assertReadEnabled();
  assertWriteEnabled();
  if (!m_applied.isModeCalculated()) return KxSt::kNoValueAbove;
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValueAbove;
  KxDbAlignment* alignment = line->alignment(ZcDb::kForRead);
  const double station = line->station();
  line->close();
  if (alignment == nullptr) return KxSt::kNoValueAbove;
  const ZcDbObjectId alignmentId = alignment->objectId();
  ZcGePoint3d at = m_origin;
  RsCalcPlanPoint(alignment, station, at);
  at.z = RsCalcProfileElevation(m_profileId, station, at.z);
  if (RsCalcIsNoElevation(at.z)) {
    RsCalcReportNoProfile(name(), alignment, station);
    alignment->close();
    return KxSt::kNoValueAbove;
  }
  const ZcGePlane plane(at, RsCalcNormal(alignment, station));
  alignment->close();
  return RsCalcDistanceOnCopies(m_applied, m_targets, m_assemblyId, subassemblyId, at, plane, station, alignmentId,
                                m_sampleLineId, true);
}

double KxDbRedSection::distanceToSurface(const ZcDbObjectId& subassemblyId, const ZcDbObjectId& alignmentId,
                                         double station) {
  assertReadEnabled();
  assertWriteEnabled();
  if (!m_applied.isModeCalculated()) return KxSt::kNoValueAbove;
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return KxSt::kNoValueAbove;
  ZcGePoint3d at = m_origin;
  RsCalcPlanPoint(alignment, station, at);
  at.z = RsCalcProfileElevation(m_profileId, station, at.z);
  const ZcGePlane plane(at, RsCalcNormal(alignment, station));
  alignment->close();
  return RsCalcDistanceOnCopies(m_applied, m_targets, m_assemblyId, subassemblyId, at, plane, station, alignmentId,
                                ZcDbObjectId::kNull, false);
}

void KxDbRedSection::getSurfaceTargetNames(ZcArray<KxTargetSurface>& out) const {
  assertReadEnabled();
  out.removeAll();
  for (const KxRsTarget* target : m_targets) {
    if (target->type() != KxRsTarget::kTargetSurface) continue;
    ZcArray<KxTargetSurface> entries;
    target->getSurfaceNamesArray(entries);
    for (const KxTargetSurface& entry : entries) {
      bool held = false;
      for (const KxTargetSurface& have : out)
        if (have.isSurface == entry.isSurface && have.surfaceName.CompareNoCase(entry.surfaceName) == 0) held = true;
      if (!held) out.append(entry);
    }
  }
}

void KxDbRedSection::installLinks(bool install) {
  if (!install) {
    kxcr::links().designSectionOrigin = nullptr;
    kxcr::links().assemblySectionOf = nullptr;
    return;
  }
  kxcr::links().assemblySectionOf = [](ZcDbObject* object) -> KxCrAssemblySection* {
    KxDbRedSection* section = KxDbRedSection::cast(object);
    return section != nullptr ? &section->assemblySection() : nullptr;
  };
  // Labels of coded elements drawn by a design section show elevations
  // shifted by its origin.
  kxcr::links().designSectionOrigin = [](const ZcDbEntity* entity, ZcGePoint3d& origin) -> int {
    const KxDbRedSection* section = KxDbRedSection::cast(entity);
    if (section == nullptr) return 0;
    origin = section->originPoint();
    return 1;
  };
}

ZcDbObjectId KxDbRedSection::AssemblyLink::sectionAssemblyId() const { return m_section.assemblyId(); }

void KxDbRedSection::AssemblyLink::takeTargets(ZcArray<KxRsTarget*>& targets) {
  m_section.addTargets(targets, 0);
  targets.setLogicalLength(0);
}

void KxDbRedSection::AssemblyLink::dropAssemblyOffset(int number) { m_section.removeAssemblyOffset(number); }

void KxDbRedSection::AssemblyLink::dropSubassembly(const ZcDbObjectId& subassemblyId) {
  m_section.removeSubassembly(subassemblyId);
}

const KxRsAppliedAssembly& KxDbRedSection::AssemblyLink::sectionAppliedAssembly() const {
  return m_section.appliedAssembly();
}
