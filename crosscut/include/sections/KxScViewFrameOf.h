// The drawing values of a section view, read from the view and its sample
// line for the view style's drawing.
#pragma once

#include "KxScViewFrame.h"

class KxDbSectionView;

// The frame of a view open for read: ranges, scales, origin, names, and
// its sample line's name, description, station and alignment.
KxScViewFrame kxscViewFrame(KxDbSectionView* view);
