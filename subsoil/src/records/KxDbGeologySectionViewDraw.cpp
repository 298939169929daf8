// Drawing of the geology section view and its full bound over the bands.
#include "KxDbGeologySectionView.h"

#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

ZcGeBoundBlock2d KxDbGeologySectionView::acadBoundFull() { return acadBound(); }

bool KxDbGeologySectionView::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  m_starts.setLogicalLength(0);
  m_ends.setLogicalLength(0);
  if (draw == nullptr || kxutIsPlanView(draw) == 0) return true;
  return true;
}
