// Drawing of the geology section view: its frame through the view style,
// its bands outward from the frame, and its full bound over the bands.
#include "KxDbGeologySectionView.h"

#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionViewStyle.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

ZcGeBoundBlock2d KxDbGeologySectionView::acadBoundFull() {
  ZcGePoint2d lo, hi, blo, bhi;
  acadBound().getMinMaxPoints(lo, hi);
  if (const KxRsGeologySectionViewBand* top = m_bandSet->bandTopLast(); top != nullptr) {
    top->acadBound().getMinMaxPoints(blo, bhi);
    hi.y = bhi.y;
  }
  if (const KxRsGeologySectionViewBand* bottom = m_bandSet->bandBottomLast(); bottom != nullptr) {
    bottom->acadBound().getMinMaxPoints(blo, bhi);
    lo.y = blo.y;
  }
  return ZcGeBoundBlock2d(lo, hi);
}

bool KxDbGeologySectionView::drawFrame(ZcGiWorldDraw* draw, int& marker) {
  // Without its view style the view draws nothing.
  KxDbGeologySectionViewStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId(), ZcDb::kForRead) != Zcad::eOk) return false;
  style->drawView(draw, this, marker, m_starts, m_ends, nullptr);
  style->close();
  return true;
}

bool KxDbGeologySectionView::worldDraw(ZcGiWorldDraw* draw) {
  assertReadEnabled();
  m_starts.setLogicalLength(0);
  m_ends.setLogicalLength(0);
  if (kxutIsPlanView(draw) == 0) return true;
  int marker = 1;
  if (draw->isDragging()) {
    // While its labels are dragged the view shows nothing of its own; else
    // the frame without the bands.
    if (gsMarkerCount() > 0 && gsMarkerFirst() < 0) {
      ZcArray<int> labels;
      for (int i = 0; i < gsMarkerCount(); ++i) {
        const long m = gsMarkerAt(i);
        labels.append(static_cast<int>((m < 0 ? -m : m) - 1));
      }
      m_labelSet->generateLabels(draw, &labels);
      return true;
    }
    return drawFrame(draw, marker);
  }
  if (m_stationDynamic) updateStationDynamic();
  if (m_elevationDynamic) updateElevationDynamic();
  if (!drawFrame(draw, marker)) return false;
  for (int i = 0; i < m_bandSet->bandTopCount(); ++i)
    m_bandSet->bandTopAt(i)->worldDraw(draw, marker, m_starts, m_ends);
  for (int i = 0; i < m_bandSet->bandBottomCount(); ++i)
    m_bandSet->bandBottomAt(i)->worldDraw(draw, marker, m_starts, m_ends);
  m_labelSet->generateLabels(draw, nullptr);
  return true;
}
