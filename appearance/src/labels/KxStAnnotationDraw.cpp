// Texts, blocks, hatches and polylines drawn into any world draw, and the
// masks and borders of label texts.
#include <appearance/KxStAnnotationDraw.h>

#include "KxStAnnotationSupport.h"

#include <db/Resbuf.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <dbent/Vertex.h>
#include <dbent/Wipeout.h>
#include <ed/SelectionSet.h>
#include <ge/BoundBlock2d.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Vector2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObWipeout.h>
#include <rx/Abort.h>
#include <toolkit/KxUtBulge.h>

#include <cmath>

namespace {

// Deletes every entity of an exploded set.
void DeleteAll(ZcDbVoidPtrArray& pieces) {
  // The pieces that explode() hands back belong to the caller, so each drawing path below has to
  // end here. The array is emptied too, which leaves no pointers to freed entities in it.
  for (void* p : pieces) delete static_cast<ZcDbEntity*>(p);
  pieces.removeAll();
}

// The 64-point mask outline: four quarter arcs of 16 points (angles
// start + K, K = 0, 0.1, ... 1.5) around the given centres at the given
// start angles, at z = 0.
ZcGePoint3dArray QuarterArcs(const ZcGePoint3d (&centres)[4], const double (&starts)[4], const double (&radii)[4]) {
  // The last sample of an arc lies at start + 1.5, just short of a quarter turn (about 1.571). The
  // polygon's straight edge to the next arc's first point, or back to the very first point, covers
  // the rest. The caller orders the arcs counterclockwise so that the outline does not cross
  // itself.
  ZcGePoint3dArray points;
  for (int arc = 0; arc < 4; ++arc) {
    for (int i = 0; i < 16; ++i) {
      const double a = starts[arc] + 0.1 * i;
      points.append(ZcGePoint3d(centres[arc].x + radii[arc] * std::cos(a), centres[arc].y + radii[arc] * std::sin(a),
                                0.0));
    }
  }
  return points;
}

// A closed lightweight polyline through 2D corners with their bulges.
ZcDbPolyline* ClosedOutline(const ZcGePoint3d* corners, const double* bulges, int count, double elevation) {
  // The caller owns the polyline and deletes it. Bulge i shapes the segment from corner i to the
  // next one, and the last bulge shapes the segment that closes back to corner 0.
  auto* outline = new ZcDbPolyline(static_cast<unsigned int>(count));
  for (int i = 0; i < count; ++i)
    outline->addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(corners[i].x, corners[i].y), bulges[i]);
  outline->setClosed(true);
  outline->setElevation(elevation);
  return outline;
}

// The mask goes first because it is a filled area: drawn after the border, it would cover the
// inner part of the border's lines.
void DrawMaskAndBorder(ZcGiWorldDraw* worldDraw, int showBorder, int showMask, const ZcGePoint3dArray& mask,
                       ZcDbPolyline* border, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                       ZcDb::LineWeight borderLineWeight, int maskWipeout, const ZcCmColor& maskColor) {
  if (showMask) kxst::drawMask(worldDraw, mask, maskWipeout, maskColor);
  if (showBorder) kxst::drawBorder(worldDraw, border, borderColor, borderLinetype, borderLineWeight);
}

}  // namespace

namespace kxst {

// True only for the class KxGiWorldDraw itself, since isA() is compared for equality and a derived
// class does not match. The drawing functions here use the answer to choose between passing an
// entity on whole and breaking it into simpler pieces.
bool isExactCapture(ZcGiWorldDraw* worldDraw) {
  return worldDraw != nullptr && worldDraw->isA() == KxGiWorldDraw::desc();
}

// The trait colour is put back at the end, but the fill type is left at never, whatever it was on
// entry. A caller that needs filling afterwards has to switch it on again.
void drawMask(ZcGiWorldDraw* worldDraw, const ZcGePoint3dArray& outline, int maskWipeout, const ZcCmColor& maskColor) {
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  traits.setFillType(kZcGiFillAlways);
  const ZcCmEntityColor saved = traits.trueColor();
  traits.setTrueColor(maskColor.entityColor());
  // A wipeout needs both the exact capture and the caller's flag. Once this branch is taken there
  // is no fallback to the polygon: an outline of two points or fewer, or a wipeout that could not
  // be created, draws nothing.
  if (isExactCapture(worldDraw) && maskWipeout != 0) {
    if (outline.length() > 2) {
      ZcArray<ZcGePoint2d> points;
      for (const ZcGePoint3d& p : outline) points.append(ZcGePoint2d(p.x, p.y));
      if (ZcDbWipeout* wipeout = kxobCreateWipeout(points); wipeout != nullptr) {
        worldDraw->geometry().draw(wipeout);
        delete wipeout;
      }
    }
  } else if (!outline.isEmpty()) {
    worldDraw->geometry().polygon(static_cast<Adesk::UInt32>(outline.length()), outline.asArrayPtr());
  }
  traits.setTrueColor(saved);
  traits.setFillType(kZcGiFillNever);
}

// Colour, linetype and lineweight are saved and restored around the polyline, so the border's look
// does not spill over into what is drawn next. The border stays the caller's to delete.
void drawBorder(ZcGiWorldDraw* worldDraw, ZcDbPolyline* border, const ZcCmColor& color,
                const ZcDbObjectId& linetype, ZcDb::LineWeight lineWeight) {
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  const ZcCmEntityColor savedColor = traits.trueColor();
  const ZcDbObjectId savedLinetype = traits.lineTypeId();
  const ZcDb::LineWeight savedWeight = traits.lineWeight();
  traits.setTrueColor(color.entityColor());
  traits.setLineType(linetype);
  traits.setLineWeight(lineWeight);
  kxstDrawPolyline(worldDraw, border);
  traits.setTrueColor(savedColor);
  traits.setLineType(savedLinetype);
  traits.setLineWeight(savedWeight);
}

}  // namespace kxst

void kxstDrawMText(ZcGiWorldDraw* worldDraw, ZcDbMText* text) {
  if (worldDraw == nullptr || text == nullptr) return;
  if (kxst::isExactCapture(worldDraw)) {
    worldDraw->geometry().draw(text);
    return;
  }
  // Other world draws get the text as separate fragments, each written with its own style, height
  // and position. A fragment whose style or font cannot be resolved is skipped without ending the
  // loop, so the fragments after it are still drawn and all of them reach DeleteAll.
  ZcDbVoidPtrArray fragments;
  text->explode(fragments);
  // One direction, taken from the whole text, serves for every fragment.
  const ZcGeVector3d direction = text->direction();
  for (void* p : fragments) {
    auto* fragment = ZcDbText::cast(static_cast<ZcDbEntity*>(p));
    if (fragment == nullptr) continue;
    ZcGiTextStyle style;
    if (fromZcDbTextStyle(style, fragment->textStyle()) != Zcad::eOk) continue;
    style.setTextSize(fragment->height());
    wchar_t* typeface = nullptr;
    bool bold = false, italic = false;
    int charset = 0, pitchAndFamily = 0;
    if (style.font(typeface, bold, italic, charset, pitchAndFamily) != Zcad::eOk) continue;
    // Typeface, bold, italic and pitch are set back as they were read, while the charset just read
    // is replaced by 1. The typeface string may be released only after this call has used it.
    const Zcad::ErrorStatus es = style.setFont(typeface, bold, italic, 1, pitchAndFamily);
    zcutDelString(typeface);
    if (es != Zcad::eOk) continue;
    // The length of -1 means that the string runs to its terminating null.
    worldDraw->geometry().text(fragment->position(), fragment->normal(), direction, fragment->textStringConst(), -1,
                               false, style);
  }
  DeleteAll(fragments);
}

void kxstDrawPolyline(ZcGiWorldDraw* worldDraw, ZcDbPolyline* polyline) {
  if (worldDraw == nullptr || polyline == nullptr) return;
  if (kxst::isExactCapture(worldDraw)) {
    worldDraw->geometry().pline(*polyline, 0, 0);
    return;
  }
  // Here the polyline is drawn as its exploded segments. Only these temporary pieces are deleted;
  // the polyline itself remains the caller's.
  ZcDbVoidPtrArray pieces;
  polyline->explode(pieces);
  for (void* p : pieces) static_cast<ZcDbEntity*>(p)->worldDraw(worldDraw);
  DeleteAll(pieces);
}

void kxstDrawBlock(ZcGiWorldDraw* worldDraw, ZcDbBlockReference* reference, int withAttributes) {
  if (worldDraw == nullptr || reference == nullptr) return;
  if (kxst::isExactCapture(worldDraw)) {
    // A temporary clone is drawn in place of the caller's reference. This path returns before
    // withAttributes is looked at, so the flag affects only the exploded path below.
    if (auto* copy = ZcDbEntity::cast(reference->clone()); copy != nullptr) {
      worldDraw->geometry().draw(copy);
      delete copy;
    }
    return;
  }
  ZcDbVoidPtrArray pieces;
  reference->explode(pieces);
  for (void* p : pieces) {
    auto* piece = static_cast<ZcDbEntity*>(p);
    // Attribute definitions are templates held in the block, not values of this reference, so they
    // are left out; the actual values come from the attribute loop below. Pieces that are not
    // visible are left out as well.
    if (piece->isA() == ZcDbAttributeDefinition::desc() || piece->visibility() != ZcDb::kVisible) continue;
    // Polylines take the route through kxstDrawPolyline and are therefore broken into segments
    // once more, while other pieces draw themselves.
    if (auto* pline = ZcDbPolyline::cast(piece); pline != nullptr)
      kxstDrawPolyline(worldDraw, pline);
    else
      piece->worldDraw(worldDraw);
  }
  DeleteAll(pieces);
  if (withAttributes == 0) return;
  // The iterator is allocated for the caller and deleted after the loop. Each attribute opened for
  // read must be closed again, or it would stay open in the database.
  ZcDbObjectIterator* it = reference->attributeIterator();
  for (; it != nullptr && !it->done(); it->step()) {
    // An attribute that does not open as one (a damaged drawing, or a null
    // id) is passed over rather than stopping the host.
    ZcDbAttribute* attribute = nullptr;
    if (zcdbOpenObject(attribute, it->objectId(), ZcDb::kForRead) != Zcad::eOk) continue;
    attribute->worldDraw(worldDraw);
    attribute->close();
  }
  delete it;
}

void kxstDrawHatch(ZcGiWorldDraw* worldDraw, ZcDbHatch* hatch) {
  if (worldDraw == nullptr || hatch == nullptr) return;
  CString pattern(hatch->patternName() != nullptr ? hatch->patternName() : L"");
  // Upper case makes the comparison with SOLID independent of how the name was written. Any other
  // pattern is drawn as its exploded pieces, and only solid fills go on to the polygon code.
  pattern.MakeUpper();
  if (zcutWcMatch(pattern.GetString(), L"SOLID") != RTNORM) {
    ZcDbVoidPtrArray pieces;
    hatch->explode(pieces);
    for (void* p : pieces) static_cast<ZcDbEntity*>(p)->worldDraw(worldDraw);
    DeleteAll(pieces);
    return;
  }
  // The largest distance allowed between an arc and its chords, asked from the world draw so that
  // the sampling suits its resolution.
  const double deviation = worldDraw->deviation(kZcGiMaxDevForCircle, ZcGePoint3d::kOrigin);
  ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
  // One list for the whole hatch: each polygon holds the loops read so far.
  // A loop's closing segment is the polygon's own straight closure.
  ZcGePoint3dArray points;
  for (int i = 0; i < hatch->numLoops(); ++i) {
    std::int32_t type = 0;
    ZcGePoint2dArray vertices;
    ZcGeDoubleArray bulges;
    if (hatch->getLoopAt(i, type, vertices, bulges) != Zcad::eOk) continue;
    const int n = vertices.length();
    if (n >= 2) {
      points.append(ZcGePoint3d(vertices[0].x, vertices[0].y, 0.0));
      // Runs over the n - 1 segments between neighbouring vertices: four vertices give three
      // segments here, and the polygon's closure supplies the fourth.
      for (int j = 0; j + 1 < n; ++j) {
        const ZcGePoint3d a(vertices[j].x, vertices[j].y, 0.0), b(vertices[j + 1].x, vertices[j + 1].y, 0.0);
        // A vertex without a stored bulge counts as the start of a straight segment. The same
        // straight line is used when no arc can be made from the bulge.
        const double bulge = j < bulges.length() ? bulges[j] : 0.0;
        ZcGeCircArc3d arc;
        if (bulge != 0.0 && kxutGetArcByBulge(arc, ZcGeLineSeg3d(a, b), bulge)) {
          ZcGeInterval range;
          arc.getInterval(range);
          ZcGePoint3dArray samples;
          ZcGeDoubleArray params;
          arc.getSamplePoints(range.lowerBound(), range.upperBound(), deviation, samples, params);
          // Starts at 1 because the segment's start point is already in the list, either as the
          // first vertex or as the end of the previous segment.
          for (int k = 1; k < samples.length(); ++k) points.append(samples[k]);
        } else {
          points.append(b);
        }
      }
    }
    traits.setFillType(kZcGiFillAlways);
    worldDraw->geometry().polygon(static_cast<Adesk::UInt32>(points.length()), points.asArrayPtr());
    traits.setFillType(kZcGiFillNever);
  }
}

void kxstDrawMTextBorder(ZcGiWorldDraw* worldDraw, ZcDbMText* text, int borderType, double gap, int showBorder,
                         int showMask, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                         ZcDb::LineWeight borderLineWeight, const int& maskWipeout, const ZcCmColor& maskColor) {
  if (worldDraw == nullptr || text == nullptr || (!showBorder && !showMask)) return;
  // The direction is flattened into the XY plane and made unit length again, so that the widths
  // and gaps below are true distances. p is d turned a quarter counterclockwise, pointing from the
  // bottom of the text to its top.
  ZcGeVector3d d = text->direction();
  d.z = 0.0;
  d.normalize();
  const ZcGeVector3d p(-d.y, d.x, 0.0);
  const double H = text->actualHeight(), W = text->actualWidth(), g = std::fabs(gap);
  const int attachment = static_cast<int>(text->attachment());
  // Attachments 1 to 9 run left to right and then top to bottom, so 5 gives column 1 and row 1,
  // the middle centre. a and b are the distances from the text's location back to the left edge
  // and down to the bottom edge, gap included. With W = 10, H = 4 and a gap of 1, attachment 5
  // gives a = 6 and b = 3.
  const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
  const double a = column == 0 ? g : column == 1 ? W / 2.0 + g : W + g;
  const double b = row == 0 ? H + g : row == 1 ? H / 2.0 + g : g;
  const ZcGePoint3d location = text->location();
  // The corners run counterclockwise from the bottom left. In the example above the box is W + 2g
  // = 12 long and H + 2g = 6 high.
  const ZcGePoint3d c0 = location - d * a - p * b;
  const ZcGePoint3d c1 = c0 + d * (W + 2.0 * g);
  const ZcGePoint3d c2 = c1 + p * (H + 2.0 * g);
  const ZcGePoint3d c3 = c2 - d * (W + 2.0 * g);
  const ZcGePoint3d corners[4] = {c0, c1, c2, c3};
  ZcGePoint3dArray mask;
  ZcDbPolyline* border = nullptr;
  if (borderType == 0) {
    for (const ZcGePoint3d& c : corners) mask.append(c);
    const double bulges[4] = {0.0, 0.0, 0.0, 0.0};
    border = ClosedOutline(corners, bulges, 4, location.z);
  } else {
    // Any border type other than 0 gets semicircular ends. R is half the height of the box, and
    // the arcs are centred on the midpoints of its left and right sides, so the shape reaches R
    // beyond the box at each end. With H = 4 and a gap of 1, R is 3.
    const double R = H / 2.0 + g;
    const double t = std::atan2(d.y, d.x);
    const ZcGePoint3d left = c0 + p * R, right = c1 + p * R;
    mask = QuarterArcs({left, left, right, right}, {t + M_PI / 2.0, t + M_PI, t - M_PI / 2.0, t}, {R, R, R, R});
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. It sits on
    // the right side (c1 to c2) and the left side (c3 to c0); being positive on a counterclockwise
    // outline, it curves outwards.
    const double bulges[4] = {0.0, 1.0, 0.0, 1.0};
    border = ClosedOutline(corners, bulges, 4, location.z);
  }
  DrawMaskAndBorder(worldDraw, showBorder, showMask, mask, border, borderColor, borderLinetype, borderLineWeight,
                    maskWipeout, maskColor);
  // The outline is built even when only the mask is shown, and is freed here in both cases.
  delete border;
}

void kxstDrawBoundBorder(ZcGiWorldDraw* worldDraw, const ZcGeBoundBlock2d& box, double radius, int borderType,
                         double gap, int showBorder, int showMask, const ZcCmColor& borderColor,
                         const ZcDbObjectId& borderLinetype, ZcDb::LineWeight borderLineWeight,
                         const int& maskWipeout, const ZcCmColor& maskColor) {
  if (worldDraw == nullptr || (!showBorder && !showMask)) return;
  // Unlike kxstDrawMTextBorder, which rounds for every nonzero type, this function accepts only 0
  // (rectangle), 1 (rounded) and 2 (circle), and draws nothing for other values.
  if (borderType < 0 || borderType > 2) return;
  ZcGePoint2d base2;
  ZcGeVector2d side1, side2;
  box.get(base2, side1, side2);
  const ZcGePoint3d base(base2.x, base2.y, 0.0);
  const ZcGeVector3d s1(side1.x, side1.y, 0.0), s2(side2.x, side2.y, 0.0);
  ZcGeVector3d u1 = s1, u2 = s2;
  // A side of zero length has no direction to normalize. It stays a zero vector, so the gap adds
  // nothing along that side.
  if (!u1.isZeroLength()) u1.normalize();
  if (!u2.isZeroLength()) u2.normalize();
  const double g = std::fabs(gap);
  // The box's corners are moved outwards by the gap along both sides. A box from (0,0) with sides
  // (10,0) and (0,4) and a gap of 1 gives (-1,-1), (11,-1), (11,5) and (-1,5).
  const ZcGePoint3d q1 = base - u1 * g - u2 * g;
  const ZcGePoint3d q2 = base + s1 + u1 * g - u2 * g;
  const ZcGePoint3d q3 = base + s1 + s2 + u1 * g + u2 * g;
  const ZcGePoint3d q4 = base + s2 - u1 * g + u2 * g;
  const double t = std::atan2(u1.y, u1.x);
  // Start angles for the top left, bottom left, bottom right and top right arcs, in that order,
  // turned with the first side of the box.
  const double starts[4] = {t + M_PI / 2.0, t + M_PI, t - M_PI / 2.0, t};
  ZcGePoint3dArray mask;
  if (borderType == 2) {
    // The circle is centred on the middle of the widened box and passes through its corner q1. In
    // the example above the centre is (5,2) and the radius about 6.71. The radius argument plays
    // no part here.
    const ZcGePoint3d m = q1 + (q3 - q1) * 0.5;
    const double r = m.distanceTo(q1);
    mask = QuarterArcs({m, m, m, m}, starts, {r, r, r, r});
    if (showMask) kxst::drawMask(worldDraw, mask, maskWipeout, maskColor);
    if (showBorder) {
      // The border is drawn as a true circle and not as a polyline, so the traits are saved and
      // restored here instead of in drawBorder.
      ZcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
      const ZcCmEntityColor savedColor = traits.trueColor();
      const ZcDbObjectId savedLinetype = traits.lineTypeId();
      const ZcDb::LineWeight savedWeight = traits.lineWeight();
      traits.setTrueColor(borderColor.entityColor());
      traits.setLineType(borderLinetype);
      traits.setLineWeight(borderLineWeight);
      worldDraw->geometry().circle(m, r, ZcGeVector3d::kZAxis);
      traits.setTrueColor(savedColor);
      traits.setLineType(savedLinetype);
      traits.setLineWeight(savedWeight);
    }
    return;
  }
  ZcDbPolyline* border = nullptr;
  if (borderType == 0) {
    const ZcGePoint3d corners[4] = {q1, q2, q3, q4};
    for (const ZcGePoint3d& c : corners) mask.append(c);
    const double bulges[4] = {0.0, 0.0, 0.0, 0.0};
    border = ClosedOutline(corners, bulges, 4, 0.0);
  } else {
    const double r = radius;
    // The arc centres lie on the left and right edges, r away from the corners, so the rounding
    // adds r outside the box at each side while top and bottom keep their place. In the example
    // with r = 2, the right side runs from (11,-1) through (13,1) and (13,3) to (11,5).
    mask = QuarterArcs({q4 - u2 * r, q1 + u2 * r, q2 + u2 * r, q3 - u2 * r}, starts, {r, r, r, r});
    const ZcGePoint3d corners[8] = {q1, q2, q2 + u1 * r + u2 * r, q3 + u1 * r - u2 * r,
                                    q3, q4, q4 - u1 * r - u2 * r, q1 - u1 * r + u2 * r};
    // Straight edges alternate with corner arcs. A bulge of 0.42 is close to the 0.414 of an exact
    // quarter circle, so the border follows the mask's arcs closely, though not exactly.
    const double bulges[8] = {0.0, 0.42, 0.0, 0.42, 0.0, 0.42, 0.0, 0.42};
    border = ClosedOutline(corners, bulges, 8, 0.0);
  }
  DrawMaskAndBorder(worldDraw, showBorder, showMask, mask, border, borderColor, borderLinetype, borderLineWeight,
                    maskWipeout, maskColor);
  delete border;
}
