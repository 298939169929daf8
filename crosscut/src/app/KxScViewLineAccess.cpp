// The answers section views get about sample lines and cross sections,
// installed at the module's start-up.
#include "KxScViewLineAccess.h"

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxRsCrossSectionPoint.h"
#include "KxScTypes.h"

namespace {

KxDbSampleLine* VlaOpenLine(const ZcDbObjectId& id) {
  KxDbSampleLine* line = nullptr;
  if (id.isNull() || zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return line;
}

int VlaOffsets(const ZcDbObjectId& id, double& left, double& right) {
  KxDbSampleLine* line = VlaOpenLine(id);
  if (line == nullptr) return 0;
  left = line->leftOffset();
  right = line->rightOffset();
  line->close();
  return 1;
}

int VlaSectionData(const ZcDbObjectId& id, ZcArray<double>& elevations, ZcDbObjectId& red, ZcDbObjectId& geology) {
  KxDbSampleLine* line = VlaOpenLine(id);
  if (line == nullptr) return 0;
  ZcDbObjectIdArray sections;
  for (int i = 0; i < line->sectionCount(); ++i) sections.append(line->sectionAt(i));
  red = line->redSectionId();
  geology = line->geologyExtendedDataId();
  line->close();
  for (int i = 0; i < sections.length(); ++i) {
    KxDbCrossSection* section = nullptr;
    if (zcdbOpenObject(section, sections[i], ZcDb::kForRead) != Zcad::eOk) continue;
    for (int k = 0; k < section->pointCount(); ++k) elevations.append(section->pointAt(k)->elevation());
    section->close();
  }
  return 1;
}

ZcDbObjectId VlaSectionAtName(const ZcDbObjectId& id, const CString& name) {
  KxDbSampleLine* line = VlaOpenLine(id);
  if (line == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId section = line->sectionAtName(name);
  line->close();
  return section;
}

int VlaSectionElevation(const ZcDbObjectId& id, double offset, double& elevation) {
  KxDbCrossSection* section = nullptr;
  if (id.isNull() || zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) return 0;
  elevation = section->elevationAt(offset);
  section->close();
  return 1;
}

int VlaProjectCurve(KxDbSampleLine* line, const ZcDbCurve* curve, ZcArray<ZcGePoint2d>& points) {
  return line != nullptr && curve != nullptr ? line->getProjection(curve, points) : 0;
}

int VlaProjectPoint(KxDbSampleLine* line, const ZcGePoint3d& point, double& offset) {
  return line != nullptr ? line->getProjection(point, offset) : 0;
}

int VlaPointLocation(KxDbSampleLine* line, double offset, ZcGePoint2d& point) {
  if (line == nullptr) return 0;
  point = line->pointLocation(offset);
  return point.x != kxscNoValue && point.y != kxscNoValue ? 1 : 0;
}

int VlaNamedSectionElevation(KxDbSampleLine* line, const CString& name, double offset, double& elevation) {
  if (line == nullptr) return 0;
  KxDbCrossSection* section = line->section(name, ZcDb::kForRead);
  if (section == nullptr) return 0;
  elevation = section->elevationAt(offset);
  section->close();
  return 1;
}

}  // namespace

namespace kxsc {

void installViewLineAccess(bool install) {
  ViewLineAccess& access = viewLineAccess();
  access = ViewLineAccess();
  if (!install) return;
  access.offsets = &VlaOffsets;
  access.sectionData = &VlaSectionData;
  access.sectionAtName = &VlaSectionAtName;
  access.sectionElevation = &VlaSectionElevation;
  access.projectCurve = &VlaProjectCurve;
  access.projectPoint = &VlaProjectPoint;
  access.pointLocation = &VlaPointLocation;
  access.namedSectionElevation = &VlaNamedSectionElevation;
}

}  // namespace kxsc
