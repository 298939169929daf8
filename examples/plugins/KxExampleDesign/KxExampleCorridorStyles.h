// KXDEMOCORRIDORSTYLES (ДЕМОСТИЛИКОРИДОРОВ): what the corridors module gave
// the current drawing at its load: the corridor style tree with its default
// styles, the standard code style set's codes and some corridor settings,
// with values formatted in the settings' formats.
#pragma once

void CorridorStylesCommand();

// KXDEMOSURFACEBOUNDARY (ДЕМОГРАНИЦАПОВЕРХНОСТИ): plays the product's
// surfaces module: the outer boundary of the scenario's relief surface added
// to the current drawing as a boundary entity, its vertices and area printed.
void SurfaceBoundaryCommand();
