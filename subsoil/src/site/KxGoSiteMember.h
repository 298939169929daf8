// The site side of erasing a member of a geology site (an element or an
// aquifer): unless the site itself erases it, the site drops the member on
// erase and takes it back on unerase; on erase every borehole of the site
// drops it too.
#pragma once

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologySite.h"

// `bySite`: the site is the one erasing the member (`erasingSite`, the site
// being erased, may still be null).
inline void KxGoEraseSiteMember(const ZcDbObjectId& member, const ZcDbObjectId& siteId, bool bySite,
                                KxDbGeologySite* erasingSite, bool erasing,
                                void (KxDbGeologySite::*siteRemove)(const ZcDbObjectId&),
                                void (KxDbGeologySite::*siteAppend)(const ZcDbObjectId&),
                                void (KxDbGeologyBorehole::*boreholeRemove)(const ZcDbObjectId&)) {
  KxDbGeologySite* site = erasingSite;
  // A member without a site, or whose site id read from a drawing names no
  // site that opens, is erased alone: stopping the host on that bad id would
  // lose the whole drawing.
  if (site == nullptr && zcdbOpenObject(site, siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  if (!bySite) {
    if (erasing)
      (site->*siteRemove)(member);
    else
      (site->*siteAppend)(member);
  }
  if (erasing) {
    ZcDbObjectIdArray boreholes;
    site->boreholeObjectIdArray(boreholes);
    for (int i = 0; i < boreholes.length(); ++i) {
      KxDbGeologyBorehole* borehole = nullptr;
      if (zcdbOpenObject(borehole, boreholes[i], ZcDb::kForWrite) != Zcad::eOk) continue;
      (borehole->*boreholeRemove)(member);
      borehole->close();
    }
  }
  if (erasingSite == nullptr) site->close();
}
