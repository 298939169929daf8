// The demo profile drawn against a ground profile: fill and cut hatched.
#include "KxExampleProfileDraw.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileStyle.h>
#include <KxDbProfileView.h>

#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The design profile (the first one with a comparison profile, else the
// first one) and the first view.
void ExDrawFind(ZcDbDatabase* db, ZcDbObjectId& profileId, ZcDbObjectId& viewId) {
  // Both ids must come in null. A profile without a comparison profile is taken only while nothing
  // is held yet, while one that has a comparison profile replaces what is held. The view is the
  // first one met.
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (const KxDbProfile* profile = KxDbProfile::cast(entity); profile != nullptr) {
      if (profileId.isNull() || !profile->profileOtherId().isNull()) profileId = profile->objectId();
    }
    if (KxDbProfileView::cast(entity) != nullptr && viewId.isNull()) viewId = entity->objectId();
  });
}

}  // namespace

// Builds the ground from the design's own elevations, then a style, then links the two. The design
// is open for read only while it is sampled, and is opened for write at the very end, when the
// ground and the style both have ids to refer to.
void ProfileDrawCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId profileId, viewId;
  ExDrawFind(db, profileId, viewId);
  if (profileId.isNull() || viewId.isNull()) {
    Say(L"KXDEMOPROFILEDRAW: the drawing holds no profile in a view.");
    return;
  }
  KxDbProfile* design = nullptr;
  if (zcdbOpenObject(design, profileId, ZcDb::kForRead) != Zcad::eOk) return;
  // The ground runs 2 m below and above the design in turn, every sixth of
  // its length.
  auto* ground = new KxDbProfile();
  ground->setName(CString(L"Земля"));
  // The ground shares the design's alignment, so that equal stations mean the same place on both.
  // It also starts with the design's style and keeps it when the design gets a new one below.
  ground->setAlignmentId(design->alignmentId());
  ground->setStyleId(design->styleId());
  const double s0 = design->startStation(), s1 = design->endStation();
  // Seven PVIs at both ends and every sixth between. For stations 0 to 600, i = 1 gives station
  // 100 with the ground 2 above the design, and i = 2 gives 200 with it 2 below. Both ends are
  // even steps and lie below, so the two lines cross between each pair of neighbouring points,
  // giving fill and cut in turn.
  for (int i = 0; i <= 6; ++i) {
    const double s = s0 + (s1 - s0) * i / 6.0;
    ground->pviAppend(s, design->elevationAt(s) + (i % 2 == 0 ? -2.0 : 2.0));
  }
  // Closed once the last elevation is read; the pointer is used again for the write at the end.
  design->close();
  ZcDbObjectId groundId;
  // On refusal the ground still belongs to this function and must be deleted. On success it is
  // still open, which lets it be calculated before the close.
  if (kxdbAppendEntityWithID(ground, groundId, 1) != Zcad::eOk) {
    delete ground;
    Say(L"KXDEMOPROFILEDRAW: cannot add the ground profile.");
    return;
  }
  ground->calculate();
  ground->close();

  auto* style = new KxDbProfileStyle();
  style->setName(CString(L"Проектная линия"));
  // Switches on the parts of the style that the comparison needs: the line itself, both areas and
  // both height texts.
  for (int c : {KxDbProfileStyle::kSolidLine, KxDbProfileStyle::kAreaFill, KxDbProfileStyle::kAreaCut,
                KxDbProfileStyle::kElevationFill, KxDbProfileStyle::kElevationCut})
    style->displayStyle2dAt(c)->setVisible(1);
  // Fill and cut hatched apart; height texts only at the ground's PVIs.
  style->display2dHatchAreaFill()->setHatchName(CString(L"ANSI31"));
  style->display2dHatchAreaFill()->setScale(2.0);
  style->display2dHatchAreaCut()->setHatchName(CString(L"ANSI37"));
  style->display2dHatchAreaCut()->setScale(2.0);
  // The work points listed here are switched off one by one, so that height texts do not crowd the
  // view at stations, intersections and extremes.
  style->setWorkPointStart(0);
  style->setWorkPointEnd(0);
  style->setWorkPointKilometre(0);
  style->setWorkPointStationMajor(0);
  style->setWorkPointStationMinor(0);
  style->setWorkPointPVIProfile1(0);
  style->setWorkPointVGProfile1(0);
  style->setWorkPointVGProfile2(0);
  style->setWorkPointIntersect(0);
  style->setWorkPointExtremumProfile1(0);
  style->setWorkPointExtremumProfile2(0);
  style->setWorkPointStationData(0);
  ZcDbObjectId styleId;
  if (db->addZcDbObject(styleId, style) != Zcad::eOk) {
    delete style;
    Say(L"KXDEMOPROFILEDRAW: cannot add the profile style.");
    return;
  }
  style->close();

  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) return;
  // Areas and height texts show in a view without breaks.
  view->setUseFaults(0);
  // The ground goes into the view's list before the design is told to compare itself with it.
  view->profileAppend(groundId);
  view->close();
  if (zcdbOpenObject(design, profileId, ZcDb::kForWrite) != Zcad::eOk) return;
  design->setStyleId(styleId);
  // This link makes the profile the design for the later lookups: the finder prefers a profile
  // with a comparison profile, and the new ground has none.
  design->setProfileOtherId(groundId);
  design->close();
  // Both profiles and the view are closed by now, so the check can find and open them afresh from
  // the database.
  ProfileDrawCheckCommand();
}

// Changes nothing: it opens the design and its comparison profile for read and prints their sizes
// and areas. It can run right after the drawing command or later by itself.
void ProfileDrawCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId profileId, viewId;
  ExDrawFind(db, profileId, viewId);
  KxDbProfile* design = nullptr;
  if (profileId.isNull() || zcdbOpenObject(design, profileId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEDRAWCHECK: the drawing holds no profile.");
    return;
  }
  KxDbProfile* ground = nullptr;
  // The null test comes first, so the open is tried only for a profile that has a partner. On this
  // path the design is already open and has to be closed before leaving.
  if (design->profileOtherId().isNull() ||
      zcdbOpenObject(ground, design->profileOtherId(), ZcDb::kForRead) != Zcad::eOk) {
    design->close();
    Say(L"KXDEMOPROFILEDRAWCHECK: the profile has no comparison profile.");
    return;
  }
  double fill = 0.0, cut = 0.0;
  // Fill and cut come back through the last two arguments. The result tells whether there are
  // areas to print; on zero the text says so in place of the numbers.
  const int done = design->getVolumeArea(nullptr, ground, nullptr, fill, cut);
  Say(L"Profile drawing: design of " + std::to_wstring(design->pviCount()) + L" PVIs against ground of " +
      std::to_wstring(ground->pviCount()) + L" PVIs in " + std::to_wstring(design->viewCount()) +
      L" view(s); " + (done != 0 ? L"fill " + Fixed(fill) + L", cut " + Fixed(cut) : std::wstring(L"no areas")) +
      L".");
  ground->close();
  design->close();
}
