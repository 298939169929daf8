#include "KxPfLegacyUpgrade.h"

#include "KxDbProfileEntityCurve.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"
#include "KxRsProfileViewLabelSet.h"

#include <db/Resbuf.h>
#include <ed/SelectionSet.h>
#include <toolkit/KxUtDatabase.h>

namespace {

// The ids of every entity of the drawing with the DXF name, in selection
// order; none when the selection fails or finds nothing.
ZcDbObjectIdArray PfSelectByDxfName(const wchar_t* dxfName) {
  ZcDbObjectIdArray ids;
  resbuf* filter = zcutBuildList(RTDXF0, dxfName, 0);
  ads_name set;
  const int status = zcedSSGet(L"_X", nullptr, nullptr, filter, set);
  zcedSSSetFirst(nullptr, nullptr);
  zcutRelRb(filter);
  if (status == RTNORM) {
    kxdbAdsNameToObjectId(set, ids);
    zcedSSFree(set);
  }
  return ids;
}

}  // namespace

void upgradeLegacyProfileEntityCurves() {
  const ZcDbObjectIdArray ids = PfSelectByDxfName(L"KXDBPROFILEENTITYCURVE");
  for (const ZcDbObjectId& id : ids) {
    KxDbProfileEntityCurve* legacy = nullptr;
    if (zcdbOpenObject(legacy, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    KxDbProfileEntityCurveCircular* curve = legacy->convertToEntityCurve();
    // The new curve first: the old one goes only when it stands in its
    // place. A failed append has already deleted the new curve.
    if (curve != nullptr && kxdbAppendEntity(curve, 1) == Zcad::eOk) {
      curve->close();
      legacy->erase();
    }
    legacy->close();
  }
}

void upgradeProfileViewLabelRecords() {
  const ZcDbObjectIdArray ids = PfSelectByDxfName(L"KXDBPROFILEVIEW");
  for (const ZcDbObjectId& viewId : ids) {
    KxDbProfileView* view = nullptr;
    if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) continue;
    KxRsProfileViewLabelSet& labels = view->labelSet();
    // A record is deleted only once its label stands in model space: one
    // whose label cannot be appended stays for the next load instead of
    // being lost with the label. A record of another kind stays too.
    for (int i = 0; labels.atOld(i) != nullptr;) {
      const KxRsProfileViewLabel* record = labels.atOld(i);
      KxDbProfileViewLabel* label = nullptr;
      if (record->type() == KxPf::kStyleViewLabelStationElevation)
        label = new KxDbProfileViewLabel(record->styleId(), ZcDbObjectId::kNull, record->positionSE(), viewId);
      else if (record->type() == KxPf::kStyleViewLabelDepth)
        label = new KxDbProfileViewLabel(record->styleId(), record->startSE(), record->endSE(), viewId);
      if (label == nullptr) {
        ++i;
        continue;
      }
      label->setProfile1(record->profile1());
      label->setProfile2(record->profile2());
      ZcDbObjectId labelId;
      if (kxdbAppendEntityWithID(label, labelId, 1) != Zcad::eOk) {
        ++i;  // the failed append has deleted the label
        continue;
      }
      label->close();
      labels.append(labelId);
      labels.removeAtOld(i);
    }
    view->close();
  }
}
