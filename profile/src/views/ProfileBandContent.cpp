// Draws a band's content through its style, by the band's type: station
// data records of profile 1 by the station-data style, profile data by the
// profile-data style, the vertical geometry of profile 1 by the
// vertical-geometry style, the violations of profile 1 by the
// violation-control style.
#include "ProfileBandContent.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxDbProfileViewBandStyleProfile.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxMtProfile.h"
#include "KxDbAlignment.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileViewBand.h"

#include <db/Database.h>

namespace {

// The band's station range: its own ends where switched on, else the view's.
void PbcBandRange(const KxRsProfileViewBand* band, const KxDbProfileView* view, double& start, double& end) {
  start = band->useStartStation() != 0 ? band->startStation() : view->startStation();
  end = band->useEndStation() != 0 ? band->endStation() : view->endStation();
}

// The violations of profile 1 against the style's limits.
void PbcDrawViolations(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyleError* style,
                       KxDbProfileView* view, const ZcGeBoundBlock2d& box) {
  KxDbProfile* profile = nullptr;
  const ZcDbObjectId id = band->profile1Work();
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk || profile == nullptr) return;
  style->drawBand(draw, box.getMinPoint().y, view, profile, band);
  profile->close();
}

void PbcDrawStationData(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyleSD* style,
                        KxDbProfileView* view, const ZcGeBoundBlock2d& box) {
  const ZcDbObjectId profileId = band->profile1Work();
  KxDbProfile* profile = nullptr;
  if (profileId.isNull() || zcdbOpenObject(profile, profileId, ZcDb::kForRead) != Zcad::eOk || profile == nullptr)
    return;
  double start = 0.0, end = 0.0;
  PbcBandRange(band, view, start, end);
  const ZcArray<CString>& names = band->stationDataNameArray();
  for (int i = 0; i < names.length(); ++i) {
    KxRsProfileStationData* record = profile->stationDataSet().at(names[i]);
    if (record != nullptr)
      style->drawBand(draw, box.getMinPoint().y, view, profile, start, end, record, &band->styleSelector(), -1);
  }
  profile->close();
}

KxDbProfile* PbcOpenProfile(const ZcDbObjectId& id) {
  KxDbProfile* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return profile;
}

void PbcDrawProfileData(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyleProfile* style,
                        KxDbProfileView* view, const ZcGeBoundBlock2d& box) {
  KxDbProfile* profile1 = PbcOpenProfile(band->profile1Work());
  KxDbProfile* profile2 = PbcOpenProfile(band->profile2Work());
  double start = 0.0, end = 0.0;
  PbcBandRange(band, view, start, end);
  style->drawBand(draw, box.getMinPoint().y, view, profile1, profile2, start, end, band->weeding(),
                  &band->styleSelector(), &band->stationDataNameArray());
  if (profile1 != nullptr) profile1->close();
  if (profile2 != nullptr) profile2->close();
}

// The band's alignment is handed to the band slot for the drawing and
// closed after it; a band whose alignment cannot be opened (a view outside
// a project) keeps its border only.
void PbcDrawHorizontalGeometry(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyleHG* style,
                               KxDbProfileView* view, const ZcGeBoundBlock2d& box) {
  KxDbAlignment* alignment = nullptr;
  const ZcDbObjectId id = band->alignment();
  if (id.isNull() || zcdbOpenObject(alignment, id, ZcDb::kForRead) != Zcad::eOk || alignment == nullptr) return;
  KxMtProfile::openAlignmentBandHG(alignment);
  KxDbProfile* profile1 = PbcOpenProfile(band->profile1Work());
  KxDbProfile* profile2 = PbcOpenProfile(band->profile2Work());
  double start = 0.0, end = 0.0;
  PbcBandRange(band, view, start, end);
  style->drawBand(draw, box.getMinPoint().y, view, profile1, profile2, start, end, &band->styleSelector());
  if (profile1 != nullptr) profile1->close();
  if (profile2 != nullptr) profile2->close();
  KxMtProfile::closeAlignmentBandHG();
}

}  // namespace

void kxpfDrawBandContent(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyle* style,
                         const ZcGeBoundBlock2d& box) {
  KxDbProfileView* view = band != nullptr ? band->ownerProfileView() : nullptr;
  if (draw == nullptr || view == nullptr || style == nullptr) return;
  switch (band->type()) {
    case KxRsProfileViewBand::kViolationControl:
      if (auto* error = KxDbProfileViewBandStyleError::cast(style); error != nullptr)
        PbcDrawViolations(draw, band, error, view, box);
      break;
    case KxRsProfileViewBand::kStationData:
      if (auto* sd = KxDbProfileViewBandStyleSD::cast(style); sd != nullptr) PbcDrawStationData(draw, band, sd, view, box);
      break;
    case KxRsProfileViewBand::kVerticalGeometry:
      if (auto* vg = KxDbProfileViewBandStyleVG::cast(style); vg != nullptr) {
        if (KxDbProfile* profile = PbcOpenProfile(band->profile1Work()); profile != nullptr) {
          double start = 0.0, end = 0.0;
          PbcBandRange(band, view, start, end);
          vg->drawBand(draw, box.getMinPoint().y, view, profile, start, end, &band->styleSelector());
          profile->close();
        }
      }
      break;
    case KxRsProfileViewBand::kProfileData:
      if (auto* pd = KxDbProfileViewBandStyleProfile::cast(style); pd != nullptr)
        PbcDrawProfileData(draw, band, pd, view, box);
      break;
    case KxRsProfileViewBand::kHorizontalGeometry:
      if (auto* hg = KxDbProfileViewBandStyleHG::cast(style); hg != nullptr)
        PbcDrawHorizontalGeometry(draw, band, hg, view, box);
      break;
    default: break;
  }
}
