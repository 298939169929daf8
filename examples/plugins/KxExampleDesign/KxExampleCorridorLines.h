// KXDEMOCORRIDORLINES (ДЕМОЛИНИИКОРИДОРА): on the design-sections drawing,
// corridor data of the first alignment with one interval of the assembly
// "Дорога с откосами" over its design sections, stepped every 10 m; a
// surface description with characteristic lines, lines across the sections
// and the contour; a slope description drawing the right slope's edges and
// strokes on its layer. KXDEMOCORRIDORLINESCHECK (ДЕМОЛИНИИКОРИДОРАПРОВ)
// prints the same from the drawing, drawing nothing.
#pragma once

void CorridorLinesCommand();
void CorridorLinesCheckCommand();
