// The 3D street's vertex count (auxiliary vertices included) and offset
// colour count, reached by the tests.
#pragma once

#include "KxDbStreet3D.h"

struct KxDbStreet3DCounts {
  static int vertices(const KxDbStreet3D& s) { return s.vertexCount(); }
  static int colours(const KxDbStreet3D& s) { return s.offsetColorCount(); }
};
