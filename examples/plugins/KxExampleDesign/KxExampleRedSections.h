// KXDEMOREDSECTIONS (ДЕМОПРОЕКТНЫЕСЕЧЕНИЯ): design sections of an assembly of
// the example catalogue's types at the sample lines that have section
// views, calculated from the profile, the daylights against the terrain
// surface; a lane widened and the reactor recalculating them; the
// missing-profile event of a copy without a profile.
// KXDEMOREDSECTIONSCHECK (ДЕМОПРОЕКТНЫЕСЕЧЕНИЯПРОВ): prints the sections from
// the drawing (after it was saved and reopened).
#pragma once

void RedSectionsCommand();
void RedSectionsCheckCommand();
