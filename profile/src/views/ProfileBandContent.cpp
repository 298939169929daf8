// Draws a band's content through its style, by the band's type: the
// band's station data of profile 1 by the station-data style (or row by row
// by the styles a column names), profile data by the profile-data style,
// the vertical geometry of profile 1 by the vertical-geometry style, the
// violations of profile 1 by the violation-control style.
#include "ProfileBandContent.h"

#include "KxPfModuleQueries.h"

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

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <db/Database.h>
#include "KxRsProfileStationDataValue.h"

namespace {

// The band's station range: its own ends where switched on, else the view's.
void PbcBandRange(const KxRsProfileViewBand* band, const KxDbProfileView* view, double& start, double& end) {
  start = band->useStartStation() != 0 ? band->startStation() : view->startStation();
  end = band->useEndStation() != 0 ? band->endStation() : view->endStation();
}

KxDbProfile* PbcOpenProfile(const ZcDbObjectId& id) {
  KxDbProfile* profile = nullptr;
  if (id.isNull() || zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return profile;
}

// Profile 1 open for read with its alignment held for the station texts
// while the band draws; released by the destructor.
struct PbcProfileHold {
  KxDbProfile* profile = nullptr;
  bool held = false;
  PbcProfileHold(const KxRsProfileViewBand* band, KxDbProfileView* view) : profile(PbcOpenProfile(band->profile1Work())) {
    if (profile == nullptr) return;
    held = true;
    if (KxMtProfile::openAlignmentProfile(profile, view) == 0) {
      profile->close();
      profile = nullptr;
    }
  }
  PbcProfileHold(const PbcProfileHold&) = delete;
  PbcProfileHold& operator=(const PbcProfileHold&) = delete;
  ~PbcProfileHold() {
    if (profile != nullptr) profile->close();
    if (held) KxMtProfile::closeAlignmentProfile();
  }
};

// The band's one station data, drawn whole by the band's style; a style
// named "#column" draws each row with the style that the row's text in that
// column names among the station-data band styles.
void PbcDrawStationData(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyle* style,
                        KxDbProfileView* view, double bottom) {
  PbcProfileHold hold(band, view);
  if (hold.profile == nullptr) return;
  KxRsProfileStationData* record = hold.profile->stationDataSet().at(band->stationDataName());
  auto* sd = KxDbProfileViewBandStyleSD::cast(style);
  if (record == nullptr || sd == nullptr) return;
  double start = 0.0, end = 0.0;
  PbcBandRange(band, view, start, end);
  const CString name = sd->name();
  if (name.IsEmpty() || name[0] != L'#') {
    sd->drawBand(draw, bottom, view, hold.profile, start, end, record, &band->styleSelector(), -1);
    return;
  }
  const int column = record->columnIndex(name.Mid(1));
  if (column < 0 || record->valueType(column) != 1) return;
  ZcDbObject* owner = band->ownerDbObject();
  ZcDbDatabase* db = owner != nullptr ? owner->database() : nullptr;
  const ZcDbObjectId rootId =
      db != nullptr ? kxpfStationDataBandStyleRoot(db) : ZcDbObjectId::kNull;
  // The node of the station-data band styles is part of every drawing's
  // style tree: one that does not open stops the host.
  KxDbTreeNode* node = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(node, rootId, ZcDb::kForRead); es != Zcad::eOk || node == nullptr)
    kxst::failStatus(L"KxRsProfileViewBand", 615, es != Zcad::eOk ? es : Zcad::eNullObjectId);
  for (int j = 0; j < record->count(); ++j) {
    const KxRsProfileStationDataValue* value = record->at(j);
    if (value == nullptr) continue;
    const ZcDbObjectId rowStyleId = node->at(value->valueString(column));
    KxDbProfileViewBandStyleSD* rowStyle = nullptr;
    if (rowStyleId.isNull() || zcdbOpenObject(rowStyle, rowStyleId, ZcDb::kForRead) != Zcad::eOk || rowStyle == nullptr)
      continue;
    rowStyle->drawBand(draw, bottom, view, hold.profile, start, end, record, &band->styleSelector(), j);
    rowStyle->close();
  }
  node->close();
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
  const double bottom = box.getMinPoint().y;
  double start = 0.0, end = 0.0;
  PbcBandRange(band, view, start, end);
  switch (band->type()) {
    case KxRsProfileViewBand::kViolationControl: {
      PbcProfileHold hold(band, view);
      if (hold.profile == nullptr) break;
      if (auto* error = KxDbProfileViewBandStyleError::cast(style); error != nullptr)
        error->drawBand(draw, bottom, view, hold.profile, band);
      break;
    }
    case KxRsProfileViewBand::kStationData:
      PbcDrawStationData(draw, band, style, view, bottom);
      break;
    case KxRsProfileViewBand::kVerticalGeometry: {
      PbcProfileHold hold(band, view);
      if (hold.profile == nullptr) break;
      if (auto* vg = KxDbProfileViewBandStyleVG::cast(style); vg != nullptr)
        vg->drawBand(draw, bottom, view, hold.profile, start, end, &band->styleSelector());
      break;
    }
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
