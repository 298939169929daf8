// KXDEMOPROFILEBANDS (ДЕМОПОЛОСКИПРОФИЛЯ): under the design profile's view
// three bands with styles made by their defaults: a profile-data band of
// stations with the design and ground elevations and their difference, a
// vertical-geometry band of the design profile and a station-data band of
// its culverts and a bridge. The bands and their styles are printed.
// KXDEMOPROFILEBANDSCHECK (ДЕМОПОЛОСКИПРОФИЛЯПРОВ) prints the same after a
// reload.
#pragma once

void ProfileBandsCommand();
void ProfileBandsCheckCommand();
