// KXDEMOGEOSECTION (ДЕМОГЕОРАЗРЕЗ): on the profile-view drawing after
// KXDEMOBOREHOLES, the geological section of the alignment through the
// boreholes of section line I-II, on the alignment's profile as ground
// line: computed, partitioned into strata hatched by ground class, shown in
// the profile view with borehole columns, sample signs and labels, and one
// contact dragged through the module's grip editing.
// KXDEMOGEOSECTIONCHECK prints the section again.
#pragma once

void GeologySectionCommand();
void GeologySectionCheckCommand();
