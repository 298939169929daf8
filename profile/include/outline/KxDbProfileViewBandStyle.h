// KxDbProfileViewBandStyle: the base of the band styles of profile views.
// It holds the band height and draws the border of a band; the own part of
// its record is still a version (0) only, a newer version is refused
// (eMakeMeProxy).
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <ge/Point2d.h>
#include <rx/ZcArray.h>

class ZcGiWorldDraw;
class KxDbProfileView;
class KxRsProfileViewBand;

class KxDbProfileViewBandStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbProfileViewBandStyle);

  KxDbProfileViewBandStyle();
  ~KxDbProfileViewBandStyle() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Band height in drawing units (8 by default).
  double height() const;
  void setHeight(double height);

  // The band's frame from `lowerLeft` to `upperRight`: four selectable
  // lines, each taking the next marker, their ends appended to the arrays.
  virtual void drawBandBorder(ZcGiWorldDraw* draw, KxDbProfileView* view, KxRsProfileViewBand* band,
                              const ZcGePoint2d& lowerLeft, const ZcGePoint2d& upperRight, int& markerCounter,
                              ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends);

private:
  double m_height = 8.0;
};
