// The line weights a drawing's objects may hold.
#pragma once

namespace kxp {

// A standard weight, or by layer, by block or the default: what an entity,
// the drawing's current weight or a display setting may hold.
bool IsAssignableLineWeight(int weight);

}  // namespace kxp
