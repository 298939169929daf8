// The drawing values of a section view and of a cross section, read from
// the objects for the view style's and band styles' drawing.
#pragma once

#include "KxDbSectionViewBandStyleSection.h"
#include "KxScViewFrame.h"

class KxDbCrossSection;
class KxDbSectionView;

// The frame of a view open for read: ranges, scales, origin, names, and
// its sample line's name, description, station and alignment.
KxScViewFrame kxscViewFrame(KxDbSectionView* view);
// A cross section's used points and its elevations; the section stays
// open while the result is used.
KxScBandSection kxscBandSection(const KxDbCrossSection* section);
