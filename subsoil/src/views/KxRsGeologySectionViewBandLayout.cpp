// Where a band of a geology section view lies (against the frame or the
// band before it) and its drawing: border and title for every band, the
// section data for a visible section-data band.
#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxDbGeologySectionViewBandStyle.h"

#include <gi/WorldDraw.h>

double KxRsGeologySectionViewBand::height() const {
  KxDbGeologySectionViewBandStyle* style = nullptr;
  if (zcdbOpenObject(style, m_style, ZcDb::kForRead) != Zcad::eOk) return 0.0;
  const double h = style->height();
  style->close();
  return h;
}

KxDbGeologySectionView* KxRsGeologySectionViewBand::ownerSectionView() const {
  return KxDbGeologySectionView::cast(ownerDbObject());
}

ZcGeBoundBlock2d KxRsGeologySectionViewBand::acadBound() const {
  const double h = height(), g = m_gap;
  if (m_prev != nullptr) {
    // Laid out from the frame outward: the previous band's box first.
    ZcGePoint2d lo, hi;
    m_prev->acadBound().getMinMaxPoints(lo, hi);
    const double ph = m_prev->height();
    if (m_location == kTop)
      return ZcGeBoundBlock2d(ZcGePoint2d(lo.x, lo.y + ph + g), ZcGePoint2d(hi.x, hi.y + h + g));
    return ZcGeBoundBlock2d(ZcGePoint2d(lo.x, lo.y - (h + g)), ZcGePoint2d(hi.x, hi.y - (ph + g)));
  }
  KxDbGeologySectionView* view = ownerSectionView();
  if (view == nullptr) return ZcGeBoundBlock2d();
  if (m_location == kTop) {
    const ZcGePoint3d lo = view->transToAcadForGeology(view->startStation(), view->endElevation());
    const ZcGePoint3d hi = view->transToAcadForGeology(view->endStation(), view->endElevation());
    return ZcGeBoundBlock2d(ZcGePoint2d(lo.x, lo.y + g), ZcGePoint2d(hi.x, hi.y + h + g));
  }
  const ZcGePoint3d lo = view->transToAcadForGeology(view->startStation(), view->startElevation());
  const ZcGePoint3d hi = view->transToAcadForGeology(view->endStation(), view->startElevation());
  return ZcGeBoundBlock2d(ZcGePoint2d(lo.x, lo.y - (h + g)), ZcGePoint2d(hi.x, hi.y - g));
}

double KxRsGeologySectionViewBand::bottom() const {
  ZcGePoint2d lo, hi;
  acadBound().getMinMaxPoints(lo, hi);
  return lo.y;
}

void KxRsGeologySectionViewBand::worldDraw(ZcGiWorldDraw* draw, int& marker, ZcArray<ZcGePoint2d>& starts,
                                           ZcArray<ZcGePoint2d>& ends) {
  KxDbGeologySectionView* view = ownerSectionView();
  if (view == nullptr) return;
  ZcGePoint2d lo, hi;
  acadBound().getMinMaxPoints(lo, hi);
  // A band whose style does not open is skipped: a broken reference must
  // not stop the host while drawing.
  KxDbGeologySectionViewBandStyle* style = nullptr;
  if (zcdbOpenObject(style, m_style, ZcDb::kForRead) != Zcad::eOk) return;
  style->drawBandBorder(draw, view, this, lo, hi, marker, starts, ends);
  style->close();
  if (m_visibility == 0 || m_type != kSectionData) return;
  KxDbGeologySectionViewBandStyleSection* section = nullptr;
  if (zcdbOpenObject(section, m_style, ZcDb::kForRead) != Zcad::eOk) return;
  section->drawBand(draw, lo.y, view);
  section->close();
}
