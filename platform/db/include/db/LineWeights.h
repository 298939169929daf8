// The line weights a drawing's objects may hold.
#pragma once

namespace kxp {

// A standard weight, or by layer, by block or the default: what an entity,
// the drawing's current weight or a display setting may hold.
bool IsAssignableLineWeight(int weight);
// The standard weight nearest a width in hundredths of a millimetre (other
// writers write any width; a drawing holds only the standard ones, as its
// native file files a weight as one of them); the wider of two as near.
int NearestLineWeight(int width);

}  // namespace kxp
