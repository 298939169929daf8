// KXDEMOSTREETS3D (ДЕМОПРОЕЗДЫ3D): 3D streets built on a typical
// cross-section (carriageway with its cross slope, sidewalks, lawns): a main
// street with a rounded corner, a side street running up to it and a street
// continuing it, and one exploded into 3D polylines by band; the
// elevations of the strip edges are reported.
#pragma once

void Streets3dCommand();
