// How a material section turns a material's criteria into areas: lines of
// surfaces and cross sections enveloped or paired, regions between bottom
// and top lines kept; or the coded shapes of the line's design section.
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"

#include <KxCrExports.h>
#include <KxDbCrossSection.h>
#include <KxDbRedSection.h>
#include <KxRsCorridorElements.h>
#include <KxDbSampleLine.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>

#include <algorithm>
#include <cmath>

// Recomputes a section's polygons and coefficients from its material. update() finds the material
// through the stored set and material names and passes it to calculate(), which empties both lists
// and runs the criteria one by one. Surface and cross section criteria become bottom and top lines
// whose enclosed regions are kept; shape criteria take outlines from the design section. Both
// paths append, so the results of several criteria accumulate. If the owner, set or material is
// not found, the earlier polygons stay. The owner remains open throughout, because the material
// belongs to it.
void KxDbVolumeMaterialSection::update() {
  assertWriteEnabled();
  if (m_materialDataId.isNull()) return;
  KxDbVolumeComputeMaterials* owner = nullptr;
  if (zcdbOpenObject(owner, m_materialDataId, ZcDb::kForRead) != Zcad::eOk) return;
  if (KxDbVolumeMaterialSet* set = owner->materialSetAt(m_materialSetName); set != nullptr)
    if (KxRsVolumeMaterial* material = set->materialAt(m_materialName); material != nullptr) calculate(material);
  owner->close();
}

void KxDbVolumeMaterialSection::calculate(KxRsVolumeMaterial* material) {
  assertWriteEnabled();
  // The names are refreshed first because update() looks the material up by them later. A material
  // outside any set leaves an empty set name.
  m_materialName = material->name();
  const KxDbVolumeMaterialSet* set = material->volumeMaterialSet();
  m_materialSetName = set != nullptr ? set->name() : CString();
  m_first.removeAll();
  m_second.removeAll();
  KxDbSampleLine* line = nullptr;
  // The lists are already empty at this point, so a line that cannot be opened leaves no polygons,
  // while the type and coefficients remain those of the previous calculation.
  if (zcdbOpenObject(line, m_sampleLineId, ZcDb::kForRead) != Zcad::eOk) return;
  const double left = line->leftWidth();
  const double right = line->rightWidth();
  ZcGePoint2dArray ends;
  ends.append(line->pointLocation(left));
  ends.append(line->pointLocation(right));
  line->close();
  ZcGePolyline2d planLine(ends);
  const KxVl::CriteriaType type = material->type();
  for (int i = 0; i < material->crieriaCount(); ++i) {
    KxRsVolumeMaterialCriteria* criteria = material->criteriaAt(i);
    // The range tests rely on cut, slope, additional slope and paired standing in this order in
    // the enumeration. A type that matches neither branch adds nothing.
    if (type >= KxVl::kCriteriaCut && type <= KxVl::kCriteriaPaired)
      calculateSurfaces(criteria, &planLine, left, right);
    else if (type == KxVl::kCriteriaShapes) calculateRedSectionShapes(criteria);
  }
  m_typeCriteria = type;
  // calculateSurfaces() fills the second list for these types too. They have a single area, so the
  // second list is dropped once the criteria are done.
  if (type >= KxVl::kCriteriaCut && type <= KxVl::kCriteriaAdditionalSlope) m_second.removeAll();
  m_coeffCut = material->coeffCut();
  m_coeffSlope = material->coeffSlope();
  m_coeffAdditionalSlope = material->coeffAdditionalSlope();
}

void KxDbVolumeMaterialSection::calculateSurfaces(KxRsVolumeMaterialCriteria* criteria, ZcGePolyline2d* planLine,
                                                  double leftWidth, double) {
  kxvl::LineList bottoms, tops;
  for (int d = 0; d < criteria->dataCount(); ++d) {
    const KxRsVolumeMaterialCriteria::Data data = criteria->dataAt(d);
    // Boundary 0 marks a bottom line and any other value a top line. Data that yields no line is
    // skipped without ending the criterion.
    kxvl::LineList& target = data.boundary == 0 ? bottoms : tops;
    if (data.type == KxRsVolumeMaterialCriteria::kDataSurface) {
      ZcArray<void*> lines3d, lines2d;
      if (kxcrGetSurfaceSectionPtr(data.value, planLine, lines3d, lines2d) == 0 || lines3d.isEmpty()) continue;
      for (int j = 0; j < lines3d.length(); ++j) {
        const auto* line3d = static_cast<const ZcGePolyline3d*>(lines3d[j]);
        // The provider is another program: a missing 2D line, or one shorter
        // than its 3D line, would be read past its end (a crash); such lines
        // are read no further than what there is.
        const auto* line2d = j < lines2d.length() ? static_cast<const ZcGePolyline2d*>(lines2d[j]) : nullptr;
        if (line3d == nullptr || line2d == nullptr) continue;
        const int count = std::min(line3d->numFitPoints(), line2d->numFitPoints());
        ZcGePoint2dArray line;
        // The 2D line gives the distance from the left end and the 3D line the elevation.
        // Subtracting the left width puts zero at the sample line's centre: with a width of 10,
        // distances 0 and 20 become offsets -10 and 10. The absolute value accepts a width stored
        // with either sign.
        for (int l = 0; l < count; ++l)
          line.append(ZcGePoint2d(line2d->fitPointAt(l).x - std::fabs(leftWidth), line3d->fitPointAt(l).z));
        if (!line.isEmpty()) target.append(line);
      }
    } else if (data.type == KxRsVolumeMaterialCriteria::kDataSection) {
      KxDbSampleLine* sampleLine = nullptr;
      if (zcdbOpenObject(sampleLine, m_sampleLineId, ZcDb::kForRead) != Zcad::eOk) continue;
      KxDbCrossSection* section = sampleLine->section(data.value, ZcDb::kForRead);
      sampleLine->close();
      if (section == nullptr) continue;
      ZcGePoint2dArray points;
      section->polyline(points, 0);
      section->close();
      // A single point spans no width and could not bound a region.
      if (points.length() > 1) target.append(points);
    }
  }
  const KxRsVolumeMaterial* material = criteria->volumeMaterial();
  // A criterion held by no material has no type to read (a crash): it
  // contributes nothing.
  if (bottoms.isEmpty() || tops.isEmpty() || material == nullptr) return;
  const KxVl::CriteriaType type = material->type();
  kxvl::LineList lower, upper;
  if (type >= KxVl::kCriteriaCut && type <= KxVl::kCriteriaAdditionalSlope) {
    // Bottoms and tops are merged with opposite flags, 1 and 0. A paired material skips the
    // merging and keeps its lines as given, so two bottoms and three tops lead to six joins below.
    createSurfacePolyline(bottoms, lower, 1);
    createSurfacePolyline(tops, upper, 0);
  } else if (type == KxVl::kCriteriaPaired) {
    lower = bottoms;
    upper = tops;
  } else {
    return;
  }
  for (const ZcGePoint2dArray& bottom : lower)
    for (const ZcGePoint2dArray& top : upper) {
      kxvl::LineList scratch, below, above;
      // Regions where the bottom line runs below the top go to the first list, the reverse to the
      // second. A bottom at 100 and a top at 101 over a width of 20 give an area of 20 in the
      // first.
      joinSurfacePolyline(bottom, top, scratch, 1, &below, &above);
      m_first.append(below);
      m_second.append(above);
    }
}

// Works from the design section named by the sample line, and without one adds nothing. Outlines
// go to the first list alone, so these materials have no second area.
void KxDbVolumeMaterialSection::calculateRedSectionShapes(KxRsVolumeMaterialCriteria* criteria) {
  ZcDbObjectId redSectionId;
  KxDbSampleLine* sampleLine = nullptr;
  if (zcdbOpenObject(sampleLine, m_sampleLineId, ZcDb::kForRead) == Zcad::eOk) {
    redSectionId = sampleLine->redSectionId();
    sampleLine->close();
  }
  if (redSectionId.isNull()) return;
  KxDbRedSection* redSection = nullptr;
  if (zcdbOpenObject(redSection, redSectionId, ZcDb::kForRead) != Zcad::eOk) return;
  // The shapes stay the applied assembly's; their elevations are relative
  // to the design section's origin and come out absolute here.
  ZcArray<KxRsCorridorShape*> shapes;
  static_cast<const KxDbRedSection*>(redSection)->appliedAssembly().getShapes(shapes);
  const double originZ = redSection->originPoint().z;
  for (int d = 0; d < criteria->dataCount(); ++d) {
    const KxRsVolumeMaterialCriteria::Data data = criteria->dataAt(d);
    if (data.type != KxRsVolumeMaterialCriteria::kDataShapeCode) continue;
    // A shape named by several codes of the criterion is taken once for each.
    for (const KxRsCorridorShape* shape : shapes) {
      if (shape == nullptr || shape->codeContains(data.value) == 0) continue;
      ZcGePoint2dArray outline;
      shape->getPolyline(outline);
      // The shift is applied to the copied outline, so the assembly's shape keeps its relative
      // elevations. An elevation of 2 with the origin at 100 becomes 102.
      for (ZcGePoint2d& point : outline) point.y += originZ;
      m_first.append(outline);
    }
  }
  redSection->close();
}

// Merges lines until no two of the envelopes can be joined. After a join, the new envelope may
// reach others that were apart before, so the whole set is run again. If B touches both A and C,
// which are apart, A and B join first, C is appended, and the second run joins it. Each join
// leaves at least one line fewer, which ends the recursion.
void KxDbVolumeMaterialSection::createSurfacePolyline(const kxvl::LineList& lines, kxvl::LineList& envelopes,
                                                      int upper) {
  envelopes.removeAll();
  for (int i = 0; i < lines.length(); ++i) {
    for (int k = 0; k < envelopes.length(); ++k) {
      kxvl::LineList scratch;
      if (joinSurfacePolyline(lines[i], envelopes[k], scratch, upper, nullptr, nullptr) == 0) continue;
      envelopes[k] = scratch.first();
      for (int rest = i + 1; rest < lines.length(); ++rest) envelopes.append(lines[rest]);
      // A separate list is needed, because the call empties its output before reading its input.
      kxvl::LineList again;
      createSurfacePolyline(envelopes, again, upper);
      envelopes = again;
      return;
    }
    envelopes.append(lines[i]);
  }
}
