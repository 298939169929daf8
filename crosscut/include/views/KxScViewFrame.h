// KxScViewFrame: what the section view's style needs of one view to draw
// its frame and axes: the offset and elevation ranges, the scales and the
// origin (the drawing point of offset 0 at the datum), and the texts its
// titles show. A plain value, so that the drawing works and is tested
// without the view entity; `entity` (may be null) is the drawn view, whose
// layer the display components follow.
//
// Drawing point of (offset, elevation):
//   x = origin.x + offset * scaleHorizontal,
//   y = origin.y + (elevation - datumElevation) * scaleVertical.
#pragma once

#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>

#include <vector>

class ZcDbEntity;

struct KxScViewFrame {
  double leftOffset = -30.0;
  double rightOffset = 30.0;
  double datumElevation = 0.0;
  double maximumElevation = 20.0;
  double scaleHorizontal = 1.0;
  double scaleVertical = 1.0;
  ZcGePoint3d origin;
  ZcDbEntity* entity = nullptr;

  // Texts of the view and of its sample line for the titles.
  CString name, description;
  bool hasSampleLine = false;
  CString lineName, lineDescription;
  double lineStation = 0.0;
  ZcDbObjectId alignmentId;  // the sample line's alignment (for the station text)

  ZcGePoint3d transToAcad(double offset, double elevation) const {
    return ZcGePoint3d(origin.x + offset * scaleHorizontal, origin.y + (elevation - datumElevation) * scaleVertical,
                       0.0);
  }
  ZcGePoint2d acad2d(double offset, double elevation) const {
    const ZcGePoint3d p = transToAcad(offset, elevation);
    return ZcGePoint2d(p.x, p.y);
  }
  bool isOffsetValid(double offset) const {
    return leftOffset - 1e-10 <= offset && offset <= rightOffset + 1e-10;
  }
  ZcGeLineSeg2d acadLeftAxe() const {
    return ZcGeLineSeg2d(acad2d(leftOffset, datumElevation), acad2d(leftOffset, maximumElevation));
  }
  ZcGeLineSeg2d acadRightAxe() const {
    return ZcGeLineSeg2d(acad2d(rightOffset, datumElevation), acad2d(rightOffset, maximumElevation));
  }
  ZcGeLineSeg2d acadTopAxe() const {
    return ZcGeLineSeg2d(acad2d(leftOffset, maximumElevation), acad2d(rightOffset, maximumElevation));
  }
  ZcGeLineSeg2d acadBottomAxe() const {
    return ZcGeLineSeg2d(acad2d(leftOffset, datumElevation), acad2d(rightOffset, datumElevation));
  }
  // The frame point of an anchor location type (0 to 11); (0, 0) for others.
  ZcGePoint2d acadLocationPoint(int location) const;
};

class KxDbSectionView;
// The frame of a section view open for read as it draws: its ranges, scales
// and origin, its sample line's texts (when start-up installed the line
// answers), and its view alignments and projections.
KxScViewFrame kxscDrawingFrame(KxDbSectionView* view);
