// KXDEMOPROFILEVIEW: a profile view of the demo alignment listing its design
// profile, with a view style and a band style of its own, a framed band
// above and one below the grid and an axis break at mid-length.
// KXDEMOPROFILEVIEWCHECK describes the views found in model space.
#pragma once

void ProfileViewCommand();
void ProfileViewCheckCommand();
