// The profile's view list as other code reads it: the ids, the redraw of
// every view, and the style that applies in one view.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"

#include <db/AdsNames.h>
#include <ed/EntityUpdate.h>

void KxDbProfile::viewGetObjectIdArray(ZcDbObjectIdArray& ids) const {
  ids = m_views;
}

void KxDbProfile::viewUpdateAll() const {
  for (const ZcDbObjectId& id : m_views) {
    // A view id without an entity name (a dangling id read from a drawing)
    // is passed over instead of stopping the host, which would lose the
    // user's unsaved work.
    ads_name name;
    if (zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
  }
}

ZcDbObjectId KxDbProfile::overrideStyleId(int index) const {
  const KxRsProfileOverride* record = index >= 0 && index < viewCount() ? overrideAt(index) : nullptr;
  return record != nullptr && record->overrideStyle() != 0 ? record->styleId() : styleId();
}

KxDbProfileStyle* KxDbProfile::overrideStyle(int index) const {
  KxDbProfileStyle* st = nullptr;
  const ZcDbObjectId id = overrideStyleId(index);
  if (id.isNull() || zcdbOpenObject(st, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return st;
}
