// KXDEMOREDSECTIONEDITS: the design sections of "Дорога с откосами" edited
// as a user would in their section views, through the section's grips: the
// sections are drawn first, as the host shows them, and the first section's
// base-point grip is dragged by 0.50 m across and 0.20 m up
// in the drawn scales of its view, which shifts the assembly's offset 0 and
// recalculates the section. Then each section writes the upper line of its
// "Top" links (lanes, shoulders and daylights, with absolute elevations)
// into the design cross section "Проект" of its sample line.
// KXDEMOREDSECTIONEDITSCHECK: prints the shift and those cross sections
// again from the drawing.
#include "KxExampleRedSectionEdits.h"
#include "KxExampleSupport.h"

#include <KxDbCrossSection.h>
#include <KxDbRedSection.h>
#include <KxDbSampleLine.h>
#include <KxRsCrossSectionPoint.h>

#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>

#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

constexpr const wchar_t* kRedEditDesign = L"Проект";

std::wstring RedEditName(const KxDbRedSection* section) { return section->name().GetString(); }

// The section's values a grip edit changes: the assembly's shift at offset
// 0, the outer offsets and the elevation range.
std::wstring RedEditValues(const KxDbRedSection* section) {
  ZcGePoint2d shift(0.0, 0.0);
  section->appliedAssembly().getAssemblyShiftOffsetElevation(0, shift);
  ZcGePoint2d low, high;
  section->getMinMax2DPoints(low, high);
  double minElevation = 0.0, maxElevation = 0.0;
  section->getMinMaxElevations(minElevation, maxElevation);
  return L"shift " + Fixed(shift.x) + L", " + Fixed(shift.y) + L"; offsets " + Fixed(low.x) + L" to " +
         Fixed(high.x) + L", elevations " + Fixed(minElevation, 3) + L" to " + Fixed(maxElevation, 3);
}

// The base-point grip of an open section (null when it offers none); the
// caller deletes every grip in `grips`.
ZcDbGripData* RedEditBaseGrip(KxDbRedSection* section, ZcDbGripDataPtrArray& grips) {
  section->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  for (ZcDbGripData* grip : grips) {
    const auto* record = static_cast<const KxDbRedSection::GripAppData*>(grip->appData());
    if (record != nullptr && record->kind == 0) return grip;
  }
  return nullptr;
}

void RedEditDropGrips(KxDbRedSection* section, ZcDbGripDataPtrArray& grips) {
  for (ZcDbGripData* grip : grips) delete grip;
  grips.removeAll();
  section->gripStatus(ZcDb::kGripsToBeDeleted);
}

// The design cross section of a section's sample line, its points in one line.
void RedEditPrintCross(const KxDbRedSection* section) {
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForRead) != Zcad::eOk) return;
  KxDbCrossSection* cross = line->section(CString(kRedEditDesign), ZcDb::kForRead);
  const std::wstring lineName = line->name().GetString();
  line->close();
  if (cross == nullptr) {
    Say(L"  " + lineName + L": no cross section \"" + kRedEditDesign + L"\".");
    return;
  }
  std::wstring text = L"  " + lineName + L" \"" + kRedEditDesign + L"\": " + std::to_wstring(cross->pointCount()) +
                      L" points";
  for (int i = 0; i < cross->pointCount(); ++i) {
    const KxRsCrossSectionPoint* p = cross->pointAt(i);
    text += L" (" + Fixed(p->offset()) + L", " + Fixed(p->elevation(), 3) + L")";
  }
  cross->close();
  Say(text);
}

ZcDbObjectIdArray RedEditSections(ZcDbDatabase* db) {
  return kxexample::ModelSpaceEntities(db, KxDbRedSection::desc());
}

}  // namespace

void RedSectionEditsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectIdArray sections = db != nullptr ? RedEditSections(db) : ZcDbObjectIdArray();
  if (sections.isEmpty()) {
    Say(L"KXDEMOREDSECTIONEDITS: no design sections.");
    return;
  }
  // The sections drawn first, as the host shows them before a user picks
  // one: each keeps the place and scales of the section view it was drawn
  // in last, where its base-point grip stands.
  KxDbRedSection* section = nullptr;
  for (const ZcDbObjectId& id : sections) {
    if (zcdbOpenObject(section, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    kxp::RecordingDraw regen;
    section->worldDraw(&regen);
    section->close();
  }
  // The base-point grip of the first section dragged in its section view:
  // 0.50 m across and 0.20 m up at the scales the section was drawn with.
  if (zcdbOpenObject(section, sections[0], ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbGripDataPtrArray grips;
    ZcDbGripData* base = RedEditBaseGrip(section, grips);
    double scaleH = section->drawScaleHorizontal(), scaleV = section->drawScaleVertical();
    if (scaleH == 0.0 || scaleV == 0.0) scaleH = scaleV = 1.0;
    Say(L"KXDEMOREDSECTIONEDITS: \"" + RedEditName(section) + L"\" in its section view at scales " + Fixed(scaleH) +
        L", " + Fixed(scaleV) + L": " + RedEditValues(section));
    if (base == nullptr) {
      Say(L"KXDEMOREDSECTIONEDITS: no base-point grip.");
    } else {
      const ZcGePoint3d from = base->gripPoint();
      const ZcGeVector3d drag(0.5 * scaleH, 0.2 * scaleV, 0.0);
      ZcDbVoidPtrArray records;
      records.append(base->appData());
      section->moveGripPointsAt(records, drag, 0);
      RedEditDropGrips(section, grips);
      base = RedEditBaseGrip(section, grips);
      Say(L"  base-point grip of " + std::to_wstring(grips.length()) + L" at " + Fixed(from.x) + L", " +
          Fixed(from.y) + L" dragged by " + Fixed(drag.x) + L", " + Fixed(drag.y) + L": now at " +
          (base != nullptr ? Fixed(base->gripPoint().x) + L", " + Fixed(base->gripPoint().y) : std::wstring(L"-")));
      Say(L"  recalculated: " + RedEditValues(section));
    }
    RedEditDropGrips(section, grips);
    section->close();
  }
  // Each section's upper line of its "Top" links into the line's design
  // cross section, which it replaces.
  ZcArray<CString> codes;
  codes.append(CString(L"Top"));
  int written = 0;
  for (const ZcDbObjectId& id : sections) {
    if (zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) continue;
    KxDbSampleLine* line = nullptr;
    KxDbCrossSection* cross = nullptr;
    if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
      cross = line->section(CString(kRedEditDesign), ZcDb::kForWrite);
      line->close();
    }
    if (cross != nullptr) {
      written += section->transformToSurfaceByLinkCodes(cross, codes, 1, 1);
      cross->close();
    }
    section->close();
  }
  Say(L"KXDEMOREDSECTIONEDITS: the upper line of \"Top\" written into " + std::to_wstring(written) +
      L" cross sections \"" + kRedEditDesign + L"\".");
  for (const ZcDbObjectId& id : sections)
    if (zcdbOpenObject(section, id, ZcDb::kForRead) == Zcad::eOk) {
      RedEditPrintCross(section);
      section->close();
    }
}

void RedSectionEditsCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectIdArray sections = db != nullptr ? RedEditSections(db) : ZcDbObjectIdArray();
  Say(L"KXDEMOREDSECTIONEDITSCHECK: " + std::to_wstring(sections.length()) + L" design sections.");
  for (int i = 0; i < sections.length(); ++i) {
    KxDbRedSection* section = nullptr;
    if (zcdbOpenObject(section, sections[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (i == 0) Say(L"  \"" + RedEditName(section) + L"\": " + RedEditValues(section));
    RedEditPrintCross(section);
    section->close();
  }
}
