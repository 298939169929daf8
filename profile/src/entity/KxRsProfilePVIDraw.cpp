// Drawing of a PVI's part of the profile into a profile view: its cross,
// the tangent from the previous curve (or an arrow along it) and its
// vertical curve with the extension lines and the through point.
#include "KxRsProfilePVI.h"

#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStDisplayProperties.h>
#include <dbent/Line.h>
#include <ge/BoundBlock2d.h>
#include <gi/Geometry.h>
#include <gi/WorldDraw.h>

namespace {

enum PdwComponent { kPdwTangent = 0, kPdwCircle = 1, kPdwParabola = 2, kPdwArrow = 3, kPdwExtension = 4,
                    kPdwThrough = 5, kPdwPVI = 6 };

// The component of the style for this drawing when it is to be drawn, with
// the world draw's traits set from it; null otherwise.
KxRsDisplayStyle* PdwUse(const KxDbProfileStyle* style, ZcGiWorldDraw* draw, int index, const KxDbProfile* profile) {
  if (style == nullptr || draw == nullptr) return nullptr;
  const bool plan = style->isView2D(draw) != 0;
  // A style read from a damaged drawing can hold shorter lists: indexing past
  // the end would read a freed or foreign component, so there is nothing to
  // draw.
  if (index >= (plan ? style->displayStyle2dCount() : style->displayStyle3dCount())) return nullptr;
  KxRsDisplayStyle* component = plan ? style->displayStyle2dAt(index) : style->displayStyle3dAt(index);
  if (component == nullptr || component->visibleForDraw(profile) == 0) return nullptr;
  component->setSubEntityTraits(draw->subEntityTraits(), profile);
  return component;
}

// One station-elevation piece mapped into the view, clipped to it and
// drawn as a two-point polyline.
void PdwPiece(ZcGiWorldDraw* draw, const KxPfViewFrame& view, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  ZcGePoint3d p[2] = {view.transToAcad(a, 0), view.transToAcad(b, 0)};
  if (kxstClipLine(view.acadBound(), p[0], p[1]) == 0) return;
  draw->geometry().polyline(2, p);
}

void PdwPoints(ZcGiWorldDraw* draw, const KxPfViewFrame& view, const ZcGePoint2dArray& points) {
  for (int i = 0; i + 1 < points.length(); ++i) PdwPiece(draw, view, points[i], points[i + 1]);
}

void PdwCross(ZcGiWorldDraw* draw, const KxPfViewFrame& view, const ZcGePoint2d& at) {
  ZcGeBoundBlock2d box = view.acadBound();
  KxDbObjectStyle::worldDrawCross(draw, view.transToAcad(at, 0), &box, 0.0);
}

}  // namespace

void KxRsProfilePVI::worldDraw(ZcGiWorldDraw* draw, KxDbProfileView* view, const KxDbProfileStyle* style) const {
  assertReadEnabled();
  // A missing draw, view or style would be read: nothing is drawn.
  if (draw == nullptr || view == nullptr || style == nullptr) return;
  worldDrawInFrame(draw, kxpfViewFrame(view), style);
}

void KxRsProfilePVI::worldDrawInFrame(ZcGiWorldDraw* draw, const KxPfViewFrame& view,
                                      const KxDbProfileStyle* style) const {
  const KxDbProfile* profile = ownerProfile();
  if (PdwUse(style, draw, kPdwPVI, profile) != nullptr) PdwCross(draw, view, position());
  if (m_pPrev == nullptr) return;
  const ZcGePoint2d p = m_pPrev->curveEndPoint(), q = curveStartPoint();
  if (KxRsDisplayStyle* tangent = PdwUse(style, draw, kPdwTangent, profile); tangent != nullptr) {
    const unsigned long pieces = style->tangentSegmentCount();
    const bool ownView = profile != nullptr && profile->number() == view.number;
    if (!ownView && pieces > 1) {
      for (unsigned long k = 0; k < pieces; ++k) {
        const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
        PdwPiece(draw, view, p + (q - p) * t0, p + (q - p) * t1);
      }
    } else {
      PdwPiece(draw, view, p, q);
    }
  }
  if (PdwUse(style, draw, kPdwArrow, profile) != nullptr) {
    ZcDbLine line(view.transToAcad(p, 0), view.transToAcad(q, 0));
    ZcGeBoundBlock2d box = view.acadBound();
    KxDbObjectStyle::worldDrawArrow(draw, line, &box, 1, 8.5, 1.2);
  }
  drawCurveInFrame(draw, view, style);
}

namespace {

// The curve's sampled points, without the free tangent after it.
void PdwCurvePoints(const KxRsProfilePVI& pvi, const KxDbProfileStyle* style, ZcGePoint2dArray& points) {
  pvi.getPolyline(style, points);
  const KxRsProfilePVI* next = pvi.nextPVI();
  if (next != nullptr && points.length() > 1 && !next->curveStartPoint().isEqualTo(pvi.curveEndPoint()))
    points.removeLast();
}

void PdwExtensionsAndThrough(const KxRsProfilePVI& pvi, ZcGiWorldDraw* draw, const KxPfViewFrame& view,
                             const KxDbProfileStyle* style, const ZcGePoint2d* through) {
  const KxDbProfile* profile = pvi.ownerProfile();
  if (PdwUse(style, draw, kPdwExtension, profile) != nullptr) {
    PdwPiece(draw, view, pvi.curveStartPoint(), pvi.position());
    PdwPiece(draw, view, pvi.curveEndPoint(), pvi.position());
  }
  if (through != nullptr && PdwUse(style, draw, kPdwThrough, profile) != nullptr) PdwCross(draw, view, *through);
}

}  // namespace

void KxRsProfilePVI::drawCurveCircular(ZcGiWorldDraw* draw, KxDbProfileView* view,
                                       const KxDbProfileStyle* style) const {
  assertReadEnabled();
  // A missing draw, view or style would be read: nothing is drawn.
  if (m_curveKind != kCurveCircular || draw == nullptr || view == nullptr || style == nullptr) return;
  drawCurveInFrame(draw, kxpfViewFrame(view), style);
}

void KxRsProfilePVI::drawCurveParabolic(ZcGiWorldDraw* draw, KxDbProfileView* view,
                                        const KxDbProfileStyle* style) const {
  assertReadEnabled();
  // A missing draw, view or style would be read: nothing is drawn.
  if (m_curveKind != kCurveParabolic || draw == nullptr || view == nullptr || style == nullptr) return;
  drawCurveInFrame(draw, kxpfViewFrame(view), style);
}

void KxRsProfilePVI::drawCurveAsymmetric(ZcGiWorldDraw* draw, KxDbProfileView* view,
                                         const KxDbProfileStyle* style) const {
  assertReadEnabled();
  // A missing draw, view or style would be read: nothing is drawn.
  if (m_curveKind != kCurveAsymmetric || draw == nullptr || view == nullptr || style == nullptr) return;
  drawCurveInFrame(draw, kxpfViewFrame(view), style);
}

void KxRsProfilePVI::drawCurveInFrame(ZcGiWorldDraw* draw, const KxPfViewFrame& view,
                                      const KxDbProfileStyle* style) const {
  if (m_curveKind == kCurveNone) return;
  const int component = m_curveKind == kCurveCircular ? kPdwCircle : kPdwParabola;
  if (PdwUse(style, draw, component, ownerProfile()) != nullptr) {
    ZcGePoint2dArray points;
    PdwCurvePoints(*this, style, points);
    PdwPoints(draw, view, points);
  }
  if (m_curveKind != kCurveAsymmetric) {
    PdwExtensionsAndThrough(*this, draw, view, style,
                            m_curveCondition == kConditionThroughPoint ? &m_throughPoint : nullptr);
    return;
  }
  // The through point of an asymmetric curve is the junction of its parts.
  const ZcGePoint2d junction = m_asymmetric1.endPoint();
  PdwExtensionsAndThrough(*this, draw, view, style, m_curveCondition == kConditionLength ? &junction : nullptr);
}
