// The answers section views get about sample lines and cross sections,
// installed at the module's start-up.
#include "KxScViewLineAccess.h"

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxRsCrossSectionPoint.h"
#include "KxDbSampleGroup.h"
#include "KxDbSections.h"
#include "KxDbSectionView.h"
#include "KxScHooks.h"
#include "KxScObjectsApp.h"
#include "KxScTypes.h"
#include "KxScViewFrameOf.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxStNoValue.h>

namespace {

// Gives back the line open for read, or null when the id is null or does not open as a sample
// line. Whoever gets a non-null pointer has to close it, which is why the callers below close on
// each path that follows a successful open.
KxDbSampleLine* VlaOpenLine(const ZcDbObjectId& id) {
  KxDbSampleLine* line = nullptr;
  if (id.isNull() || zcdbOpenObject(line, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return line;
}

// Both offsets are written only when the line opens; on 0 the caller's values stay as they were.
int VlaOffsets(const ZcDbObjectId& id, double& left, double& right) {
  KxDbSampleLine* line = VlaOpenLine(id);
  if (line == nullptr) return 0;
  left = line->leftOffset();
  right = line->rightOffset();
  line->close();
  return 1;
}

// Elevations are appended to one flat list with no mark between sections: sections of 3 and 2
// points add 5 values. The list is not emptied first, so a caller reusing an array keeps its
// earlier values.
int VlaSectionData(const ZcDbObjectId& id, ZcArray<double>& elevations, ZcDbObjectId& red, ZcDbObjectId& geology) {
  KxDbSampleLine* line = VlaOpenLine(id);
  if (line == nullptr) return 0;
  ZcDbObjectIdArray sections;
  for (int i = 0; i < line->sectionCount(); ++i) sections.append(line->sectionAt(i));
  red = line->redSectionId();
  geology = line->geologyExtendedDataId();
  // The section ids were copied out beforehand so that the line can be closed before any section
  // is opened.
  line->close();
  for (int i = 0; i < sections.length(); ++i) {
    KxDbCrossSection* section = nullptr;
    // A section that does not open is skipped and the result is still 1, so an empty list does not
    // mean that the line failed.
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

// A result of 1 says only that the section opened; the elevation found at the offset is passed on
// unchecked.
int VlaSectionElevation(const ZcDbObjectId& id, double offset, double& elevation) {
  KxDbCrossSection* section = nullptr;
  if (id.isNull() || zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) return 0;
  elevation = section->elevationAt(offset);
  section->close();
  return 1;
}

// The line belongs to the caller, already open, and stays open afterwards; the same holds for the
// other answers here that take a line pointer.
int VlaProjectCurve(KxDbSampleLine* line, const ZcDbCurve* curve, ZcArray<ZcGePoint2d>& points) {
  return line != nullptr && curve != nullptr ? line->getProjection(curve, points) : 0;
}

int VlaProjectPoint(KxDbSampleLine* line, const ZcGePoint3d& point, double& offset) {
  return line != nullptr ? line->getProjection(point, offset) : 0;
}

int VlaPointLocation(KxDbSampleLine* line, double offset, ZcGePoint2d& point) {
  if (line == nullptr) return 0;
  // The point is overwritten even when the result is 0: one coordinate equal to kNoValue is enough
  // to reject the location, so the caller must test the result before using the point.
  point = line->pointLocation(offset);
  return point.x != KxSt::kNoValue && point.y != KxSt::kNoValue ? 1 : 0;
}

// Only the section is closed here, since it was opened through the line for this one answer.
int VlaNamedSectionElevation(KxDbSampleLine* line, const CString& name, double offset, double& elevation) {
  if (line == nullptr) return 0;
  KxDbCrossSection* section = line->section(name, ZcDb::kForRead);
  if (section == nullptr) return 0;
  elevation = section->elevationAt(offset);
  section->close();
  return 1;
}

// Appends to the array without emptying it. The line is not tested for null, so callers must pass
// an open one.
void VlaCopySections(const KxDbSampleLine* line, ZcDbObjectIdArray& sections) {
  for (int i = 0; i < line->sectionCount(); ++i) sections.append(line->sectionAt(i));
}

int VlaEnterLine(KxDbSampleLine* line, const ZcDbObjectId& lineId, const ZcDbObjectId& view,
                 ZcDbObjectIdArray& sections) {
  // The view is appended without looking for an entry already there.
  auto enter = [&view](KxDbSampleLine* open) { open->viewAppend(view); };
  // A line the caller already holds is used directly and left open, and lineId is then ignored. It
  // has to be open for write, because appending the view changes it.
  if (line != nullptr) {
    VlaCopySections(line, sections);
    enter(line);
    return 1;
  }
  KxDbSampleLine* own = nullptr;
  if (lineId.isNull() || zcdbOpenObject(own, lineId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // The guard lasts until the function returns, so it still covers own->close(), the point at
  // which the host commits the change and sends its notifications.
  kxsc::SwitchOff off(kxsc::switches().line);
  VlaCopySections(own, sections);
  enter(own);
  own->close();
  return 1;
}

// Hands back the line's section ids, the form VlaSectionOverride takes, so the caller can go on to
// the sections after the line is closed.
int VlaLeaveLine(const ZcDbObjectId& lineId, const ZcDbObjectId& view, ZcDbObjectIdArray& sections) {
  KxDbSampleLine* line = nullptr;
  if (lineId.isNull() || zcdbOpenObject(line, lineId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  line->viewRemove(view);
  VlaCopySections(line, sections);
  line->close();
  return 1;
}

int VlaSectionOverride(const ZcDbObjectId& id, const ZcDbObjectId& view, int append) {
  KxDbCrossSection* section = nullptr;
  if (id.isNull() || zcdbOpenObject(section, id, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // Any nonzero append adds the view and 0 takes it out. Neither outcome is reported: 1 means that
  // the section opened for write.
  if (append != 0) section->overrideAppend(view);
  else section->overrideRemoveAt(view);
  section->close();
  return 1;
}

int VlaLineStation(const ZcDbObjectId& id, double& station) {
  KxDbSampleLine* line = VlaOpenLine(id);
  if (line == nullptr) return 0;
  station = line->station();
  line->close();
  return 1;
}

int VlaSampleGroupLink(KxDbSampleGroup* group, const ZcDbObjectId& groupId, const ZcDbObjectId& viewGroup,
                       int append) {
  KxDbSampleGroup* open = group;
  // The id matters only when no group was passed in; the null test comes first, so a given group
  // skips the open altogether.
  if (open == nullptr && (groupId.isNull() || zcdbOpenObject(open, groupId, ZcDb::kForWrite) != Zcad::eOk)) return 0;
  if (append != 0) open->viewGroupAppend(viewGroup);
  else open->viewGroupRemove(viewGroup);
  // Closes only a group opened here; one passed in stays open for its owner.
  if (group == nullptr) open->close();
  return 1;
}

int VlaClipOutline(const ZcDbObjectId& lineId, const ZcDbObjectId& sectionId, KxDbSectionView* view,
                   ZcGePolyline2d& outline) {
  // The line's pointer is not handed to the outline call, but a line that does not open ends the
  // answer with 0 before the section is tried, and it stays open for read while the outline is
  // built.
  KxDbSampleLine* line = VlaOpenLine(lineId);
  if (line == nullptr) return 0;
  KxDbCrossSection* section = nullptr;
  int built = 0;
  if (!sectionId.isNull() && zcdbOpenObject(section, sectionId, ZcDb::kForRead) == Zcad::eOk) {
    built = section->getBoundaryForClip(outline, view);
    section->close();
  }
  line->close();
  return built;
}

int VlaViewNameValue(KxDbSampleLine* line, const CString& name, const KxStValue* format, CString& text) {
  if (line == nullptr) return 0;
  // The sections object is opened only to find out whether it can be; it is closed at once, and
  // without it no name gets a value.
  KxDbSections* sections = line->sections(ZcDb::kForRead);
  if (sections == nullptr) return 0;
  sections->close();
  KxDbAlignment* alignment = line->alignment(ZcDb::kForRead);
  if (alignment == nullptr) return 0;
  // A name that matches none of the three leaves text unchanged, yet the result is still 1.
  if (name == L"Название трассы") text = alignment->name();
  else if (name == L"Название линии сечения") text = line->name();
  else if (name == L"Пикет линии сечения")
    text = kxdbStationToString(line->station(), alignment, 0, const_cast<KxStValue*>(format));
  alignment->close();
  return 1;
}

// Gives 0 when there is no application object to ask.
int VlaStyleType(const ZcDbObjectId& style) {
  KxScObjectsApp* app = kxscGetApp();
  return app != nullptr ? static_cast<int>(app->m_styleManager.styleType(style)) : 0;
}

int VlaViewFrame(KxDbSectionView* view, KxScViewFrame& frame) {
  if (view == nullptr) return 0;
  frame = kxscViewFrame(view);
  return 1;
}

// The band reads the section's elevations while it draws: each answer opens
// the section by id, so the band holds no open object.
KxDbCrossSection* VlaOpenSection(const ZcDbObjectId& id) {
  // The caller owns the open section and returns it through VlaCloseSection, which accepts null,
  // so a failed open needs no separate path.
  KxDbCrossSection* section = nullptr;
  if (id.isNull() || zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return section;
}

void VlaCloseSection(KxDbCrossSection* section) {
  if (section != nullptr) section->close();
}

int VlaSectionUsedPoints(const KxDbCrossSection* section, ZcArray<ZcGePoint2d>& points) {
  return section != nullptr ? section->polyline(points, 1) : 0;
}

// The elevation is itself the return value, so kNoValue stands in for the status when there is no
// section.
double VlaSectionElevationAt(const KxDbCrossSection* section, double offset) {
  return section != nullptr ? section->elevationAt(offset) : KxSt::kNoValue;
}

int VlaSectionPointOffsets(const KxDbCrossSection* section, ZcArray<double>& offsets, double weeding) {
  return section != nullptr ? section->getPointOffset(offsets, weeding, 1) : 0;
}

}  // namespace

namespace kxsc {

void installViewLineAccess(bool install) {
  ViewLineAccess& access = viewLineAccess();
  // The table is reset before anything else, so passing false leaves none of these functions
  // reachable through it, and installing twice ends in the same state as installing once.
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
  access.enterLine = &VlaEnterLine;
  access.leaveLine = &VlaLeaveLine;
  access.sectionOverride = &VlaSectionOverride;
  access.lineStation = &VlaLineStation;
  access.sampleGroupLink = &VlaSampleGroupLink;
  access.clipOutline = &VlaClipOutline;
  access.viewNameValue = &VlaViewNameValue;
  access.styleType = &VlaStyleType;
  access.viewFrame = &VlaViewFrame;
  access.openSection = &VlaOpenSection;
  access.closeSection = &VlaCloseSection;
  access.sectionUsedPoints = &VlaSectionUsedPoints;
  access.sectionElevationAt = &VlaSectionElevationAt;
  access.sectionPointOffsets = &VlaSectionPointOffsets;
}

}  // namespace kxsc
