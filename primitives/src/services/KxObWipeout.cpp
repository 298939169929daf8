// Wipeouts from 2D outlines.
#include <primitives/KxObWipeout.h>

#include <dbent/Wipeout.h>
#include <ge/GeTol.h>

ZcDbWipeout* kxobCreateWipeout(ZcArray<ZcGePoint2d> outline) {
  // An empty outline has no first point to compare or append: reading one
  // would read past the array.
  if (!outline.isEmpty() && !outline.first().isEqualTo(outline.last(), ZcGeContext::gTol)) {
    outline.append(outline.first());
  }
  auto* wipeout = new ZcDbWipeout();
  ZcGePoint2d lowerLeft(0.0, 0.0);
  double scale = 1.0;
  wipeout->fitPointsToImage(outline, lowerLeft, scale, true);
  wipeout->setClipBoundary(ZcDbRasterImage::kPoly, outline);
  wipeout->setOrientation(ZcGePoint3d(lowerLeft.x, lowerLeft.y, 0.0), scale * ZcGeVector3d::kXAxis,
                          scale * ZcGeVector3d::kYAxis);
  return wipeout;
}
