// KXDEMOURBAN (ДЕМОГЕНПЛАН) and KXDEMOURBANCHECK (ДЕМОГЕНПЛАНПРОВ): the
// landscaping of a site plan written the way the product's outside modules
// write it, its three schedules placed, a street registered, and a report
// of what the civil-objects module finds of them, with a template file of
// typical street cross-sections saved and loaded back.
#pragma once

void UrbanCommand();
void UrbanCheckCommand();
