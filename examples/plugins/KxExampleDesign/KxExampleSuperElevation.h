// KXDEMOSUPERELEVATION (ДЕМОВИРАЖ): the two-lane superelevation of the
// current drawing's alignment 1, its events printed and its lane grades
// drawn as a diagram.
#pragma once

void SuperElevationCommand();
