// KXDEMOSECTIONS (ДЕМОСЕЧЕНИЯ): plays the product's surfaces module and its
// user interface on the alignment drawing: a TIN of the ground around
// alignment 1 (its elevation installed in the sections module), sample
// lines every 20 m, at each a ground section from the surface and a manual
// design section, and their cut and fill areas printed.
// KXDEMOSECTIONSCHECK (ДЕМОСЕЧЕНИЯПРОВ) measures them again after the
// drawing was saved and read back.
#pragma once

void SectionsCommand();
void SectionsCheckCommand();
