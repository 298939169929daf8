// KXDEMOTOPO (ДЕМОТОПО) and KXDEMOTOPOCHECK (ДЕМОТОПОПРОВ): the line rules,
// conventional signs and line settings of a topographic plan, written into
// the drawing the way the product's outside modules do, and a report of
// what the topographic-plan module finds of them.
#pragma once

void TopoCommand();
void TopoCheckCommand();
