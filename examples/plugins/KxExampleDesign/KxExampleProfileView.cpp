// A profile view of the demo profile: styles, bands and a break.
#include "KxExampleProfileView.h"

#include "KxExampleSupport.h"

#include <KxDbAlignment.h>
#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandStyle.h>
#include <KxDbProfileViewStyle.h>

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

void ExDescribeView(const KxDbProfileView& view) {
  Say(L"Profile view: stations " + Fixed(view.startStation()) + L" to " + Fixed(view.endStation()) +
      L", elevations " + Fixed(view.startElevation()) + L" to " + Fixed(view.endElevation()) + L", " +
      std::to_wstring(view.profileCount()) + L" profile(s), " + std::to_wstring(view.bandSet().bandTopCount()) +
      L" top and " + std::to_wstring(view.bandSet().bandBottomCount()) + L" bottom band(s), " +
      std::to_wstring(view.faultCount() > 0 ? view.faultCount() - 1 : 0) + L" break(s).");
}

}  // namespace

void ProfileViewCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId profileId, alignmentId;
  double start = 0, end = 0, low = 0, high = 0;
  int hasProject = 0;
  GUID project{};
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (const KxDbProfile* profile = KxDbProfile::cast(entity); profile != nullptr && profileId.isNull()) {
      profileId = profile->objectId();
      alignmentId = profile->alignmentId();
      start = profile->startStation();
      end = profile->endStation();
      low = profile->minElevation();
      high = profile->maxElevation();
    }
  });
  if (profileId.isNull()) {
    Say(L"KXDEMOPROFILEVIEW: the drawing holds no profile.");
    return;
  }
  if (KxDbAlignment* alignment = nullptr; zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) == Zcad::eOk) {
    hasProject = alignment->hasProject();
    project = alignment->projectGUID();
    alignment->close();
  }
  auto* viewStyle = new KxDbProfileViewStyle();
  viewStyle->setTitleContent(CString(L"Продольный профиль <[Название окна профиля]>"));
  // Grid lines at the major ticks of the left and the top axis and at the
  // top axis's minor ticks every 5 m, and the bottom axis's ticks.
  for (KxRsDisplayStyle* shown : {viewStyle->displayLeftAxeMajorGrid(), viewStyle->displayTopAxeMajorGrid(),
                                  viewStyle->displayTopAxeMinorGrid(), viewStyle->displayBottomAxeMajorTick()})
    shown->setVisible(1);
  viewStyle->axeTop().minorStep = 5.0;
  // Lines at the plan's geometry points and the plan's curve hatched.
  viewStyle->displayHGPGrid()->setVisible(1);
  viewStyle->displayRegionCurve()->setVisible(1);
  viewStyle->displayHatchRegionCurve()->setHatchName(CString(L"ANSI31"));
  viewStyle->displayHatchRegionCurve()->setScale(1.5);
  // The station grid stands under the design profile only (the view's
  // first profile clips it), so that it shows the profile's line.
  viewStyle->setClipVerticalGrid(1);
  ZcDbObjectId viewStyleId;
  if (db->addZcDbObject(viewStyleId, viewStyle) != Zcad::eOk) {
    delete viewStyle;
    Say(L"KXDEMOPROFILEVIEW: cannot add the view style.");
    return;
  }
  viewStyle->close();
  auto* bandStyle = new KxDbProfileViewBandStyle();
  bandStyle->setHeight(8.0);
  bandStyle->setTitleTextContent(CString(L"<[Описание полоски]>"));
  ZcDbObjectId bandStyleId;
  if (db->addZcDbObject(bandStyleId, bandStyle) != Zcad::eOk) {
    delete bandStyle;
    Say(L"KXDEMOPROFILEVIEW: cannot add the band style.");
    return;
  }
  bandStyle->close();

  auto* view = new KxDbProfileView();
  view->setName(CString(L"Профиль 1"));
  view->setStyleId(viewStyleId);
  view->setAlignmentId(alignmentId);
  // In the alignment's project the view numbers its stations as the
  // alignment does.
  view->setHasProject(hasProject);
  view->setProjectGUID(project);
  // The grid below the plan, elevations rounded out to whole 5 m.
  view->setStationElevation(start, 5.0 * std::floor(low / 5.0) - 5.0, end, 5.0 * std::ceil(high / 5.0) + 5.0);
  view->setScale(0.5, 5.0, 1.0);
  view->setPosition(ZcGePoint3d(0.0, -250.0, 0.0));
  for (unsigned short location = 0; location < 2; ++location) {
    auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
    band->setStyle(bandStyleId);
    band->setGap(5.0);
    band->setDescription(CString(location == 0 ? L"Верх" : L"Низ"));
    view->bandSet().append(band, location);
  }
  // The break at mid-length: the part after it starts its grid at the
  // profile's lowest whole 5 m.
  view->faultNew((start + end) / 2.0, 5.0 * std::floor(low / 5.0), viewStyleId, viewStyleId);
  view->setUseFaults(1);
  ZcDbObjectId viewId;
  if (kxdbAppendEntityWithID(view, viewId, 1) != Zcad::eOk) {
    delete view;
    Say(L"KXDEMOPROFILEVIEW: cannot add the view.");
    return;
  }
  view->profileAppend(profileId);
  ExDescribeView(*view);
  view->close();
}

void ProfileViewCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  int found = 0;
  kxexample::EachModelEntity(db, [&](ZcDbEntity* entity) {
    if (const KxDbProfileView* view = KxDbProfileView::cast(entity); view != nullptr) {
      ExDescribeView(*view);
      ++found;
    }
  });
  if (found == 0) Say(L"KXDEMOPROFILEVIEWCHECK: the drawing holds no profile view.");
}
