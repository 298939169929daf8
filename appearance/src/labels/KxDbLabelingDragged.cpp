// Drawing of a label dragged away from its anchor: the visible texts of the
// style stacked into a block beside the label point (above and below a
// shelf when it is on), the border and mask around the block, and the
// leader line with its arrow back to the anchor. How it looks is set by the
// style's dragged state, not by the components' own settings.
#include <appearance/KxDbLabeling.h>

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelDraggedState.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStArrowheads.h>
#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFeatureData.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <ed/Ucs.h>
#include <ge/BoundBlock2d.h>
#include <ge/Matrix3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "KxRsLabelSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The angle of the working drawing's UCS X axis in the world plan.
double ucsAngle() {
  ZcGeMatrix3d m;
  if (!zcdbUcsMatrix(m, zcdbHostApplicationServices()->workingDatabase())) return 0.0;
  ZcGeVector3d x(1.0, 0.0, 0.0);
  x.transformBy(m);
  return std::atan2(x.y, x.x);
}

ZcGeVector2d rotated(const ZcGeVector2d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return ZcGeVector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

// The output scale of the working drawing when the layout uses it, else 1.
double layoutScale(KxRsLabelLayout& layout) {
  if (layout.useScale().value() == 0) return 1.0;
  return kxstOutputScale(zcdbHostApplicationServices()->workingDatabase());
}

// A working copy of the style outside the database, with the feature data
// the caller connected to the original.
std::unique_ptr<KxDbLabelStyle> workingCopy(KxDbLabelStyle* style) {
  // Copying feature data resets the process-wide coordinate reference the
  // caller prepared for this label; it is put back afterwards.
  const KxSt::CoordinateReferenceType reference = KxStFeatureData::coordinateReference();
  const CString ucsName = KxStFeatureData::coordinateUCSName();
  auto copy = std::make_unique<KxDbLabelStyle>();
  copy->copyData(*style);
  copy->layout().featureData() = style->layout().featureData();
  KxStFeatureData::coordinateReferenceInit(reference, ucsName);
  return copy;
}

void setSelectionMarker(ZcGiWorldDraw* draw, int marker, int n) {
  draw->subEntityTraits().setSelectionMarker(
      static_cast<int>(static_cast<std::uint32_t>(marker) + static_cast<std::uint32_t>(n)));
}

// A component kept in the dragged block; texts with their measured height
// and whether they stand below the shelf.
struct LabelDragPlaced {
  KxRsLabelEntity* component;
  bool lower;
  double height;
};

// The stacked block of a dragged label: the measures of its texts and
// where it stands against the label point, in the order they are found.
struct LabelDragBlock {
  KxRsLabelDraggedState& state;
  double s = 1.0;      // the layout's scale
  double theta = 0.0;  // the label's angle in the world plan
  bool right = false;  // the label point right of the anchor
  bool shelfOn = false;
  double t = 0.0;      // the text height
  std::vector<LabelDragPlaced> kept;
  int j = 0, k = 0;    // texts above and below the shelf
  double ha = 0.0, hb = 0.0, wmax = 0.0;
  double gap = 0.0, half = 0.0, a = 0.0, b2 = 0.0, h = 0.0;
  double g = 0.0, d = 0.0, gRef = 0.0, r = 0.0;
  std::uint32_t e = 0;  // the leader attachment
  double b = 0.0;       // horizontal distance from the label point, unscaled
  int borderType = 0;
  bool flippedStill = false;

  LabelDragBlock(KxRsLabelDraggedState& dragged, KxRsLabelLayout& ownLayout, const ZcArray<ZcGePoint2d>& points,
                 KxSt::ElementVisibility shelf, double angle)
      : state(dragged) {
    s = layoutScale(ownLayout);
    theta = angle + ucsAngle();
    const ZcGeVector2d ucsDelta = ZcGeVector2d(points[1].x - points[0].x, points[1].y - points[0].y);
    right = rotated(ucsDelta, -ucsAngle()).x > 0.0;
    shelfOn = (state.leaderShelfVisibility().value() != 0 && shelf == KxSt::kElementByStyle) ||
              shelf == KxSt::kElementShown;
    t = state.textHeight().value();
  }
};

// The components that stay, and the measures of the texts: each text takes
// the dragged state's height, colour and line weight and is measured.
void LabelDragKeepComponents(KxRsLabelLayout& layout, LabelDragBlock& blk, unsigned long insertion) {
  KxRsLabelDraggedState& state = blk.state;
  for (int i = 0; i < layout.count();) {
    KxRsLabelEntity* component = layout.at(i);
    if (component->draggedVisibility().value() == 0 || component->visibility().value() == 0) {
      layout.removeAt(i);
      continue;
    }
    KxRsLabelEntityText* text = component->asText();
    if (text == nullptr) {
      blk.kept.push_back({component, false, 0.0});
      ++i;
      continue;
    }
    text->height().setValue(blk.t);
    if (state.textColorAsComposed().value() == 0) text->color().setValue(state.textColor().value());
    text->borderVisibility().setValue(0);
    text->lineweight().setValue(state.textLineweight().value());
    text->setAnchorEntity(CString(KxSt::kLabelAnchorObject));
    text->anchorPoint().setValue(static_cast<std::uint32_t>(insertion == 0xFFFFFFFFul
                                                                ? 0xFFFFFFFFu
                                                                : insertion));
    text->angle().setValue(0.0);
    // An empty text has nothing to measure and is left out (no marker).
    std::unique_ptr<ZcDbEntity> shown(text->acadTextContents().IsEmpty() ? nullptr : text->acadEntity());
    auto* mtext = ZcDbMText::cast(shown.get());
    if (mtext == nullptr) {
      layout.removeAt(i);
      continue;
    }
    const double h = mtext->actualHeight();
    const double w = mtext->actualWidth();
    const bool lower = blk.shelfOn && text->draggedShelfMode().value() != 0;
    if (text->draggedShelfMode().value() != 0) {
      ++blk.k;
      blk.hb += h;
    } else {
      ++blk.j;
      blk.ha += h;
    }
    blk.wmax = std::max(blk.wmax, w);
    blk.kept.push_back({component, lower, h});
    ++i;
  }
}

// Spacing of the stacked texts, and their vertical anchoring by the leader
// attachment.
void LabelDragStack(LabelDragBlock& blk) {
  const double t = blk.t, s = blk.s;
  const int j = blk.j, k = blk.k;
  blk.gap = t * 2.0 / 3.0 * s;
  blk.half = blk.gap / 2.0;
  const double gap = blk.gap, half = blk.half;
  blk.a = j >= 1 ? (j - 1) * gap + half + blk.ha : 0.0;
  blk.b2 = k >= 1 ? (k - 1) * gap + half + blk.hb : 0.0;
  double h = blk.a + blk.b2;
  if (k == 0 && j >= 1)
    h = blk.a - half;
  else if (j == 0 && k >= 1)
    h = blk.b2 - half;
  else if (j == 0 && k == 0)
    h = 0.0;
  blk.h = h;

  blk.g = blk.state.borderGap().value() * s;
  const double g = blk.g;
  double d = 0.0, gRef = 0.0, r = 0.0;
  blk.e = blk.state.leaderAttachment().value();
  switch (blk.e) {
    case 0: d = -h - g; gRef = -g - t; break;
    case 1: d = t / 2.0 * s - h; gRef = -t / 2.0; r = t / 2.0 * (1.0 - s); break;
    case 2: d = -h / 2.0; gRef = h / 2.0 - t; break;
    case 3: d = -t / 2.0 * s; gRef = h - 3.0 * t / 2.0; r = t / 2.0 * (s - 1.0); break;
    case 4: d = g; gRef = h - g; break;
    default: break;
  }
  blk.d = d;
  blk.gRef = gRef;
  blk.r = r;
}

// Horizontal distance from the label point to the block: the border gap,
// widened to clear a rounded border or a circle around the texts.
void LabelDragBorderDistance(LabelDragBlock& blk) {
  KxRsLabelDraggedState& state = blk.state;
  const bool right = blk.right;
  const double t = blk.t, s = blk.s, a = blk.a, b2 = blk.b2, h = blk.h, g = blk.g;
  const std::uint32_t e = blk.e;
  double b = right ? state.borderGap().value() : -state.borderGap().value();
  blk.borderType = static_cast<int>(state.borderType().value());
  const int borderType = blk.borderType;
  if (state.borderVisibility().value() != 0 || state.maskVisibility().value() != 0) {
    if (borderType == 1) {
      b += right ? t / 2.0 : -t / 2.0;
    } else if (borderType == 2) {
      const double kk = std::fabs(b * s);
      const double w = blk.wmax / 2.0;
      if (blk.shelfOn) {
        const double rr = std::sqrt((w + kk) * (w + kk) + (std::max(a, b2) + kk) * (std::max(a, b2) + kk));
        b = right ? rr - w : w - rr;
      } else {
        const double p2 = (w + kk) * (w + kk) + (kk + h / 2.0) * (kk + h / 2.0);
        double c = 0.0;
        if (e == 3) c = t / 2.0 * s - h / 2.0;
        else if (e == 1) c = h / 2.0 - t / 2.0 * s;
        else if (e == 0) c = h / 2.0 + g;
        else if (e == 4) c = -h / 2.0 - g;
        // The radicand is negative when the vertical reference c reaches
        // past the circle through the block (a dragged label without texts,
        // or texts much lower than the dragged text height at a large
        // scale): its root would be NaN and lose the border, the mask and
        // every text of the block. It counts as zero.
        const double rr = std::sqrt(std::max(0.0, p2 - c * c));
        b = right ? rr - w : w - rr;
      }
      b /= s;
    }
  }
  blk.b = b;
}

// Places each text: its offset from the label point and its attachment, by
// the side, the shelf and the dragged state's justification.
void LabelDragPlaceTexts(LabelDragBlock& blk, const KxStFeatureData& data) {
  KxRsLabelDraggedState& state = blk.state;
  const bool right = blk.right;
  const double s = blk.s, b = blk.b, wmax = blk.wmax;
  blk.flippedStill = data.isFlipped() != 0 && data.isDragged() == 0;
  const bool flippedStill = blk.flippedStill;
  const bool autoFlip = state.textUseAutoFlip().value() != 0;
  const std::uint32_t autoJust = state.textAutoJustification().value();
  const std::uint32_t just = state.textJustification().value();
  double accLower = 0.0, accUpper = 0.0, acc = 0.0;
  for (const LabelDragPlaced& p : blk.kept) {
    KxRsLabelEntityText* text = p.component->asText();
    if (text == nullptr) continue;
    double y = 0.0;
    if (blk.shelfOn) {
      if (p.lower) {
        y = -blk.half - accLower - p.height;
        accLower += p.height + blk.gap;
      } else {
        y = blk.a - accUpper - p.height;
        accUpper += p.height + blk.gap;
      }
    } else {
      y = blk.gRef - acc - p.height + blk.t - blk.r;
      acc += p.height + blk.gap;
    }
    double x = 0.0;
    std::uint32_t attachment = KxSt::kTextAttachmentBottomLeft;
    if (autoFlip) {
      if (autoJust == 1) {
        x = right ? wmax / s + b : b - wmax / s;
        attachment = right ? KxSt::kTextAttachmentBottomRight : KxSt::kTextAttachmentBottomLeft;
      } else {
        x = b;
        attachment = right ? KxSt::kTextAttachmentBottomLeft : KxSt::kTextAttachmentBottomRight;
      }
    } else {
      attachment = just + 6;
      x = right ? wmax / s * just / 2.0 + b : b - (2.0 - just) * wmax / s / 2.0;
    }
    text->attachment().setValue(attachment);
    y /= s;
    if (flippedStill) y = -y;
    ZcGeVector2d v = rotated(rotated(ZcGeVector2d(x, y), -ucsAngle()), blk.theta);
    if (flippedStill) v.y = -v.y;
    text->offsetX().setValue(v.x);
    text->offsetY().setValue(v.y);
  }
}

// The block around the texts, turned with the label about the label point
// (the last point); l is its distance from that point.
struct LabelDragFrame {
  ZcGePoint2d labelPoint;
  double l = 0.0;
  ZcGeBoundBlock2d box;
};

LabelDragFrame LabelDragFrameOf(const LabelDragBlock& blk, const ZcArray<ZcGePoint2d>& points) {
  const bool right = blk.right;
  const double wmax = blk.wmax;
  LabelDragFrame frame;
  frame.labelPoint = points[points.length() - 1];
  const ZcGePoint2d labelPoint = frame.labelPoint;
  frame.l = std::fabs(blk.b * blk.s);
  const double l = frame.l;
  ZcGePoint2d base;
  double spanY = blk.h;
  if (blk.shelfOn) {
    double na = blk.a, nb = blk.b2;
    if (blk.borderType == 2) {
      na = nb = std::max(blk.a, blk.b2);
    } else {
      if (blk.j == 0) na = -blk.half;
      if (blk.k == 0) nb = -blk.half;
    }
    if (blk.flippedStill) std::swap(na, nb);
    base = ZcGePoint2d(right ? labelPoint.x + l : labelPoint.x - wmax - l, labelPoint.y - nb);
    spanY = na + nb;
  } else {
    base = ZcGePoint2d(right ? labelPoint.x + l : labelPoint.x - wmax - l, blk.d + labelPoint.y);
  }
  const ZcGePoint2d corner = labelPoint + rotated(base - labelPoint, blk.theta);
  frame.box = ZcGeBoundBlock2d(corner, rotated(ZcGeVector2d(wmax, 0.0), blk.theta),
                               rotated(ZcGeVector2d(0.0, spanY), blk.theta));
  return frame;
}

// Border and mask around the block, when either is on.
void LabelDragDrawBorder(ZcGiWorldDraw* draw, const LabelDragBlock& blk, const ZcGeBoundBlock2d& box,
                         ZcDbLayerTableRecord* layer, ZcDbEntity* entity) {
  KxRsLabelDraggedState& state = blk.state;
  if (state.borderVisibility().value() == 0 && state.maskVisibility().value() == 0) return;
  const int wipeout = state.maskWipeout().value();
  const ZcCmColor fill = wipeout == 1 ? kxstBackgroundColor(draw)
                                      : kxstConvertLogicalToRealColor(state.maskColor().value(), layer, entity);
  kxstDrawBoundBorder(draw, box, blk.t / 2.0 * blk.s, blk.borderType, blk.g, state.borderVisibility().value(),
                      state.maskVisibility().value(),
                      kxstConvertLogicalToRealColor(state.borderColor().value(), layer, entity),
                      kxstConvertLogicalToRealLinetype(state.borderLinetype().value(), layer, entity),
                      kxstConvertLogicalToRealLineweight(
                          static_cast<ZcDb::LineWeight>(static_cast<int>(state.borderLineweight().value())), layer,
                          entity),
                      wipeout, fill);
}

// The shelf from the label point along the block and past it.
void LabelDragDrawShelf(ZcGiWorldDraw* draw, const LabelDragBlock& blk, const LabelDragFrame& frame,
                        ZcDbLayerTableRecord* layer, ZcDbEntity* entity) {
  KxRsLabelDraggedState& state = blk.state;
  const ZcGePoint2d& labelPoint = frame.labelPoint;
  const ZcDbObjectId linetype = state.leaderLinetype().value();
  kxst::label::setResolvedTraits(draw, layer, entity, state.leaderColor().value(), &linetype,
                                 static_cast<ZcDb::LineWeight>(static_cast<int>(state.leaderLineweight().value())));
  const ZcGeVector2d along =
      rotated(ZcGeVector2d((2.0 * frame.l + blk.wmax) * (blk.right ? 1.0 : -1.0), 0.0), blk.theta);
  ZcGePoint3d shelfLine[2] = {ZcGePoint3d(labelPoint.x, labelPoint.y, 0.0),
                              ZcGePoint3d(labelPoint.x + along.x, labelPoint.y + along.y, 0.0)};
  draw->geometry().polyline(2, shelfLine);
}

}  // namespace

Zcad::ErrorStatus KxDbLabeling::drawLabelDragged(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity,
                                                 const ZcArray<ZcGePoint2d>& points, KxSt::ElementVisibility shelf,
                                                 double angle, int marker, ZcDbLayerTableRecord* layer,
                                                 int oneMarker, int* lastMarker) {
  // Nothing to draw into, or no style to draw: both would be read through null.
  if (draw == nullptr || style == nullptr) return Zcad::eOk;
  KxRsLabelDraggedState& state = style->draggedState();

  // Composed: the layout as it is, with the caller's feature data.
  if (state.textDrawAsComposed().value() != 0) {
    std::unique_ptr<KxDbLabelStyle> copy = workingCopy(style);
    drawLabelDefault(draw, copy.get(), entity, marker, oneMarker, lastMarker);
    return Zcad::eOk;
  }
  drawMarkerIfAny(draw);
  if (lastMarker != nullptr) *lastMarker = marker;
  // The block's side comes from the first two points: with fewer there is
  // no side to place it by, and going on would read past the point list.
  if (points.length() < 2) return Zcad::eOk;

  std::unique_ptr<KxDbLabelStyle> copy = workingCopy(style);
  KxRsLabelLayout& layout = copy->layout();
  const std::uint32_t ownOrientation = style->layout().orientationReference().value();
  layout.orientationReference().setValue(1);

  LabelDragBlock block(state, style->layout(), points, shelf, angle);
  const KxStFeatureData& data = layout.featureData();
  LabelDragKeepComponents(layout, block, data.locationIsertion());
  LabelDragStack(block);
  LabelDragBorderDistance(block);
  LabelDragPlaceTexts(block, data);
  const LabelDragFrame frame = LabelDragFrameOf(block, points);
  LabelDragDrawBorder(draw, block, frame.box, layer, entity);
  if (block.shelfOn) LabelDragDrawShelf(draw, block, frame, layer, entity);

  // The components.
  if (oneMarker != 0) draw->subEntityTraits().setSelectionMarker(marker);
  for (int n = 0; n < layout.count(); ++n) {
    KxRsLabelEntity* component = layout.at(n);
    layout.orientationReference().setValue(component->asText() != nullptr ? 1u : ownOrientation);
    if (oneMarker == 0) {
      setSelectionMarker(draw, marker, n);
      if (lastMarker != nullptr)
        *lastMarker = static_cast<int>(static_cast<std::uint32_t>(marker) + static_cast<std::uint32_t>(n));
    }
    component->drawEntity(draw, this, this, oneMarker != 0 ? 0 : 1);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbLabeling::drawLabelLeaderLine(ZcGiWorldDraw* draw, KxDbLabelStyle* style, ZcDbEntity* entity,
                                                    const ZcArray<ZcGePoint2d>& points, double angle,
                                                    KxSt::ElementVisibility indent, ZcDbLayerTableRecord* layer) {
  if (draw == nullptr || style == nullptr || points.length() < 2) return Zcad::eOk;
  KxRsLabelDraggedState& state = style->draggedState();
  const ZcDbObjectId linetype = state.leaderLinetype().value();
  kxst::label::setResolvedTraits(draw, layer, entity, state.leaderColor().value(), &linetype,
                                 static_cast<ZcDb::LineWeight>(static_cast<int>(state.leaderLineweight().value())));

  std::vector<ZcGePoint3d> line;
  for (const ZcGePoint2d& p : points) line.emplace_back(p.x, p.y, 0.0);

  if (indent == KxSt::kElementByStyle || indent == KxSt::kElementShown) {
    const double theta = angle + ucsAngle();
    const ZcGeVector2d u = rotated(ZcGeVector2d(1.0, 0.0), theta);
    const ZcGePoint3d& last = line[line.size() - 1];
    const ZcGePoint3d& before = line[line.size() - 2];
    const ZcGeVector2d step(last.x - before.x, last.y - before.y);
    const double sign = rotated(step, -ucsAngle()).x > 0.0 ? 1.0 : -1.0;
    const double size = state.leaderIndentSize().value() * sign * layoutScale(style->layout());
    const ZcGePoint3d inserted(last.x - u.x * size, last.y - u.y * size, 0.0);
    line.insert(line.end() - 1, inserted);
  }

  // The arrow at the anchor; the line starts where it leaves the arrow.
  const double direction = std::atan2(line[1].y - line[0].y, line[1].x - line[0].x);
  ZcGePoint3d leaderStart = line[0];
  const double outputScale = kxstOutputScale(zcdbHostApplicationServices()->workingDatabase());
  kxstDrawArrow(draw, static_cast<int>(state.leaderArrowType().value()), line[0], state.leaderArrowSize().value(),
                direction, leaderStart, 1, outputScale);
  line[0] = leaderStart;
  draw->geometry().polyline(static_cast<Adesk::UInt32>(line.size()), line.data());
  return Zcad::eOk;
}
