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
