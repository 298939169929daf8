// KXDEMOPROFILEHGBAND (ДЕМОПОЛОСКАПЛАНА): under the demo profile view a
// horizontal-geometry band of the view's alignment, extended labels, its
// style made by its defaults with the PI labels shown; the band's elements
// and PIs are printed. KXDEMOPROFILEHGBANDCHECK (ДЕМОПОЛОСКАПЛАНАПРОВ)
// prints the same after a reload.
#pragma once

void ProfileHGBandCommand();
void ProfileHGBandCheckCommand();
