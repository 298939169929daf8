// The content of a band (its values, labels and graphs) drawn by its style
// once the band record has drawn the border and title.
#pragma once

class KxDbProfileViewBandStyle;
class ZcDbDatabase;
class ZcDbObjectId;
class KxRsProfileViewBand;
class ZcGeBoundBlock2d;
class ZcGiWorldDraw;

void kxpfDrawBandContent(ZcGiWorldDraw* draw, KxRsProfileViewBand* band, KxDbProfileViewBandStyle* style,
                         const ZcGeBoundBlock2d& box);

// The style-tree node of the station-data band styles of a drawing, in which
// a "#column" style finds the style of each row; installed by the module's
// start-up (the style tree lies above the band drawing), null to remove it.
using KxPfStyleRootFunc = ZcDbObjectId (*)(ZcDbDatabase* db);
void kxpfSetStationDataStyleRootFunc(KxPfStyleRootFunc func);
