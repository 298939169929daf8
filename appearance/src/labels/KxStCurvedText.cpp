// Curved label text: the base line is an offset of the annotated curve
// through the text's shifted anchor; each line of the MText follows a
// further offset, character by character, and leaves the curve along its
// end tangents where it is longer than the curve.
#include "KxStCurvedText.h"

#include "KxStAnnotationSupport.h"

#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFeatureData.h>

#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <dbent/Curve.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ge/CircArc3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtBulge.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tolerance for lengths, offset distances and angles in radians: offsets smaller than this are
// skipped and tangents closer than this count as parallel.
constexpr double kTiny = 1e-10;

// The array must own its entities. Emptying it afterwards leaves no dangling pointers, so a second
// call on the same list does nothing.
void DeleteEntities(ZcDbVoidPtrArray& list) {
  for (void* p : list) delete static_cast<ZcDbEntity*>(p);
  list.removeAll();
}

// A clone of the first offset of the curve at the distance; null when the
// host makes none. Every result of the host is deleted.
ZcDbCurve* FirstOffset(const ZcDbCurve* curve, double distance) {
  // An offset may yield several curves, of which only the first is used. The caller owns the
  // returned clone, and a non-finite distance is turned away before it reaches the host.
  if (curve == nullptr || !std::isfinite(distance)) return nullptr;
  ZcDbVoidPtrArray results;
  ZcDbCurve* copy = nullptr;
  if (curve->getOffsetCurves(distance, results) == Zcad::eOk && !results.isEmpty()) {
    if (auto* first = ZcDbCurve::cast(static_cast<ZcDbEntity*>(results[0])); first != nullptr)
      copy = ZcDbCurve::cast(first->clone());
  }
  DeleteEntities(results);
  return copy;
}

ZcDbCurve* Clone(const ZcDbCurve* curve) { return curve != nullptr ? ZcDbCurve::cast(curve->clone()) : nullptr; }

// The curve must not be null here or in the helpers below that do not test for it. The false
// argument keeps the result on the curve itself instead of its extension.
ZcGePoint3d Closest(const ZcDbCurve* curve, const ZcGePoint3d& point) {
  ZcGePoint3d onCurve = point;
  curve->getClosestPointTo(point, onCurve, false);
  return onCurve;
}

double ClosestDistance(const ZcDbCurve* curve, const ZcGePoint3d& point) {
  // The value 1.0 for a missing curve or a failed query lies far above the 0.01 tolerance in
  // getCurvedTextBaseline, so such a candidate is rejected there.
  if (curve == nullptr) return 1.0;
  ZcGePoint3d onCurve;
  if (curve->getClosestPointTo(point, onCurve, false) != Zcad::eOk) return 1.0;
  return onCurve.distanceTo(point);
}

// The first derivative at a point of the curve (zero when it fails).
ZcGeVector3d Derivative(const ZcDbCurve* curve, const ZcGePoint3d& onCurve) {
  ZcGeVector3d d;
  if (curve->getFirstDeriv(onCurve, d) != Zcad::eOk) return ZcGeVector3d();
  return d;
}

ZcGeVector3d UnitTangent(const ZcDbCurve* curve, const ZcGePoint3d& onCurve) {
  ZcGeVector3d d = Derivative(curve, onCurve);
  if (!d.isZeroLength()) d.normalize();
  return d;
}

// Arc length, read as the distance at the end parameter. A failed query gives 0, and PointAt then
// clamps each distance to the start of the curve.
double Length(const ZcDbCurve* curve) {
  double endParam = 0.0, length = 0.0;
  if (curve->getEndParam(endParam) != Zcad::eOk || curve->getDistAtParam(endParam, length) != Zcad::eOk) return 0.0;
  return length;
}

// The point has to lie on the curve, which is why callers pass the result of Closest rather than
// the raw text point.
double DistanceAt(const ZcDbCurve* curve, const ZcGePoint3d& onCurve) {
  double dist = 0.0;
  curve->getDistAtPoint(onCurve, dist);
  return dist;
}

// Distances beyond either end are clamped to that end. Callers add the part that was cut off
// themselves, as an overhang along the end tangent.
ZcGePoint3d PointAt(const ZcDbCurve* curve, double dist) {
  const double length = Length(curve);
  dist = std::clamp(dist, 0.0, length);
  ZcGePoint3d point;
  if (curve->getPointAtDist(dist, point) != Zcad::eOk) curve->getStartPoint(point);
  return point;
}

ZcGePoint3d StartOf(const ZcDbCurve* curve) {
  ZcGePoint3d p;
  curve->getStartPoint(p);
  return p;
}

ZcGePoint3d EndOf(const ZcDbCurve* curve) {
  ZcGePoint3d p;
  curve->getEndPoint(p);
  return p;
}

// The attachment point (1 .. 9) as seen from the curve: mirrored when the
// curve runs against the text.
int MirroredAttachment(int attachment0, const ZcGeVector3d& tangent, const ZcGeVector3d& textDirection) {
  // The stored value counts from 0. Taking it from 10 swaps row and column together: top left 1
  // becomes bottom right 9, 4 becomes 6, and 5 stays. With a zero-length tangent or direction
  // nothing is mirrored.
  int a = attachment0 + 1;
  if (!tangent.isZeroLength() && !textDirection.isZeroLength() && tangent.angleTo(textDirection) > M_PI / 2.0)
    a = std::abs(10 - a);
  return a;
}

enum Column { kLeft, kCentre, kRight, kOther };

// Values outside 1 to 9 give kOther, for which the callers leave the extents before and after the
// text point at zero.
Column ColumnOf(int a) {
  switch (a) {
    case 1: case 4: case 7: return kLeft;
    case 2: case 5: case 8: return kCentre;
    case 3: case 6: case 9: return kRight;
    default: return kOther;
  }
}

ZcGeVector3d TextDirection(const KxRsLabelEntityText* component) {
  const ZcGeVector2d d = component->acadDirection();
  ZcGeVector3d t(d.x, d.y, 0.0);
  if (!t.isZeroLength()) t.normalize();
  return t;
}

double OutputScale() { return kxstOutputScale(zcdbHostApplicationServices()->workingDatabase()); }

// The style a fragment draws with: its style record at its height, font set
// again with the default character set. False when either fails.
bool FragmentStyle(const ZcDbText* fragment, ZcGiTextStyle& style) {
  if (fromZcDbTextStyle(style, fragment->textStyle()) != Zcad::eOk) return false;
  style.setTextSize(fragment->height());
  wchar_t* typeface = nullptr;
  bool bold = false, italic = false;
  int charset = 0, pitchAndFamily = 0;
  if (style.font(typeface, bold, italic, charset, pitchAndFamily) != Zcad::eOk) return false;
  const Zcad::ErrorStatus es = style.setFont(typeface, bold, italic, 1, pitchAndFamily);
  // The typeface string handed out by font() is released only after setFont has read it.
  zcutDelString(typeface);
  return es == Zcad::eOk;
}

// One line of an MText: its text, the fragment that represents it (its
// last one) and its distance from the MText's bottom edge.
struct TextLine {
  CString text;
  const ZcDbText* fragment = nullptr;
  double H = 0.0;
};

// Explodes the MText into `fragments` (the caller deletes them) and joins
// them into lines.
std::vector<TextLine> SplitLines(const ZcDbMText* text, ZcDbVoidPtrArray& fragments) {
  // Fragments can already be in the array when the bounding points fail, so the caller has to
  // delete them even if no line comes back.
  std::vector<TextLine> lines;
  if (text->explode(fragments) != Zcad::eOk) return lines;
  ZcGePoint3dArray corners;
  if (text->getBoundingPoints(corners) != Zcad::eOk || corners.length() < 4) return lines;
  const ZcGePoint3d bottomLeft = corners[2];
  ZcGeVector3d edge = corners[3] - corners[2];
  // A text box without width gives no edge to measure from, so the text's own direction stands in.
  if (edge.isZeroLength()) edge = text->direction();
  edge.normalize();
  // Removes the part of the position that runs along the bottom edge. What remains is the distance
  // perpendicular to the edge, which works for rotated text too.
  auto heightOf = [&](const ZcDbText* f) {
    const ZcGeVector3d rel = f->position() - bottomLeft;
    return (rel - edge * rel.dotProduct(edge)).length();
  };
  const ZcDbText* current = nullptr;
  double currentH = 0.0;
  for (void* p : fragments) {
    const ZcDbText* fragment = ZcDbText::cast(static_cast<ZcDbEntity*>(p));
    if (fragment == nullptr) continue;
    const double H = heightOf(fragment);
    // A fragment joins the line when its height exceeds the change in H from the fragment before
    // it. With height 2.5, a step from 5.0 to 5.3 stays on the line, while a step from 5.0 to 0.8
    // starts a new one. This relies on the fragments of a line following one another.
    if (current != nullptr && fragment->height() > std::fabs(H - currentH)) {
      lines.back().text += fragment->textStringConst();
      lines.back().fragment = fragment;
      lines.back().H = H;
    } else {
      lines.push_back({CString(fragment->textStringConst()), fragment, H});
    }
    current = fragment;
    currentH = H;
  }
  return lines;
}

// P, the curve's closest point F to it, the unit tangent there and the side
// sign x (the tangent's x component).
struct CurveFrame {
  ZcGePoint3d P, F;
  ZcGeVector3d T;
  double x = 0.0;
  CurveFrame(const ZcDbCurve* curve, const KxRsLabelEntityText* component) {
    const ZcGePoint2d p = component->acadTextPointLocation();
    P = ZcGePoint3d(p.x, p.y, 0.0);
    F = Closest(curve, P);
    T = UnitTangent(curve, F);
    // Only the sign matters to the callers: negative means the curve runs towards smaller x, so
    // the text has to be written from its end back to its start.
    x = T.x;
  }
};

ZcGeVector3d TurnLeft(const ZcGeVector3d& v) { return ZcGeVector3d(-v.y, v.x, 0.0); }

// The owning layout's flag: offsets scale with the output scale.
int CurvedTextUseScale(const KxRsLabelEntityText* component) {
  return component->ownerLayout() != nullptr ? component->ownerLayout()->useScale().value() : 0;
}

// The location the label style's callback gives for the component's anchor
// point (the origin when no callback is set); false without a layout.
bool CurvedTextAnchor(const KxRsLabelEntityText* component, ZcGePoint3d& location) {
  KxRsLabelLayout* layout = component->ownerLayout();
  if (layout == nullptr) return false;
  ZcGePoint2d p(0.0, 0.0);
  layout->featureData().getLocation(static_cast<unsigned long>(component->anchorPoint().value()), p, component);
  location.set(p.x, p.y, 0.0);
  return true;
}

int CurvedTextAttachment(const KxRsLabelEntityText* component) {
  return static_cast<int>(component->attachment().value());
}

}  // namespace

namespace kxst {

// Acts only for a negative sideValue, and callers pass -1.0 to force the offset. The function owns
// the curve it is given: on success the old one is deleted and the pointer replaced, on failure
// the old curve stays in place.
void replaceByOffsetCurve(ZcDbCurve*& curve, double distance, double sideValue, int flipped) {
  if (curve == nullptr || sideValue >= 0.0) return;
  ZcDbCurve* offset = FirstOffset(curve, flipped ? -distance : distance);
  if (offset == nullptr) return;
  delete curve;
  curve = offset;
}

// The caller must set both outputs to null beforehand, since each is written only when its offset
// succeeds, and the caller owns what it gets. The two sign changes cancel out: 3 becomes -3 when
// flipped, then 3 again for a negative sideValue.
void getOffsetCurvePair(ZcDbCurve* curve, double d1, double d2, double sideValue, int flipped, ZcDbCurve*& first,
                        ZcDbCurve*& second) {
  if (curve == nullptr) return;
  if (flipped) {
    d1 = -d1;
    d2 = -d2;
  }
  if (sideValue < 0.0) {
    d1 = -d1;
    d2 = -d2;
  }
  if (ZcDbCurve* c = FirstOffset(curve, d1); c != nullptr) first = c;
  if (ZcDbCurve* c = FirstOffset(curve, d2); c != nullptr) second = c;
}

// Returns a new curve owned by the caller, or null when no offset fits. It lies at the bottom of
// the text when the curve runs with the text and at the top when it runs against it. The flipped
// result belongs to this curve and must go along with later offsets of it.
ZcDbCurve* getCurvedTextBaseline(ZcDbMText* text, ZcDbCurve* curve, KxRsLabelEntityText* component,
                                 int& flipped) {
  flipped = 0;
  if (text == nullptr || curve == nullptr || component == nullptr) return nullptr;
  const double s = CurvedTextUseScale(component) ? OutputScale() : 1.0;
  ZcGePoint3d A = ZcGePoint3d::kOrigin;
  if (!CurvedTextAnchor(component, A)) A = ZcGePoint3d::kOrigin;
  const ZcGeVector3d t = TextDirection(component);
  // Taken at the anchor before it is shifted. This tangent later decides whether the attachment is
  // mirrored.
  const ZcGeVector3d T = Derivative(curve, Closest(curve, A));
  if (component->offsetX().value() != 0.0) A += t * (component->offsetX().value() * s);
  const double offsetY = component->offsetY().value();
  // A zero vertical offset is replaced by a small nudge to the left of the text direction. An
  // anchor exactly on the curve would have no side, and the sign below could not be determined.
  A += TurnLeft(t) * (offsetY != 0.0 ? offsetY * s : 0.01 * s);

  const ZcGePoint3d F = Closest(curve, A);
  const double delta = A.distanceTo(F);
  // With no distance left there is nothing to offset. The clone is returned as it is, without the
  // attachment shift further down.
  if (delta < kTiny) return Clone(curve);
  ZcGeVector3d normal = text->normal();
  if (normal.isZeroLength()) normal = ZcGeVector3d::kZAxis;
  const ZcGeVector3d n = normal.crossProduct(UnitTangent(curve, F));
  // Positive when the anchor lies to the left of the curve's direction as seen along the text
  // normal, negative when it lies to the right.
  const double signedDistance = n.angleTo(A - F) > M_PI / 2.0 ? -delta : delta;

  // The side that a positive offset takes depends on the host, so both signs are tried and the
  // curve passing within 0.01 of the anchor wins. If the anchor is 2 to the left and the offset by
  // 2 goes right, that curve misses by 4; the offset by -2 fits and flipped records the reversed
  // sign.
  ZcDbCurve* plus = FirstOffset(curve, signedDistance);
  ZcDbCurve* minus = FirstOffset(curve, -signedDistance);
  ZcDbCurve* chosen = nullptr;
  if (ClosestDistance(plus, A) <= 0.01) {
    chosen = plus;
    // Clearing the pointer keeps the chosen curve out of the two deletes below.
    plus = nullptr;
  } else if (ClosestDistance(minus, A) <= 0.01) {
    chosen = minus;
    minus = nullptr;
    flipped = 1;
  }
  delete plus;
  delete minus;
  if (chosen == nullptr) return nullptr;

  const int a = MirroredAttachment(CurvedTextAttachment(component), T, t);
  // Moves the base line from the attachment row to the bottom row as seen from the curve. For a
  // height of 4 the top row shifts by -4, the middle row by -2 and the bottom row not at all;
  // flipped reverses the sign. If the offset fails, the unshifted curve is kept.
  if (a < 7) {
    double h = text->actualHeight();
    if (flipped) h = -h;
    const double shift = a <= 3 ? h : h / 2.0;
    if (ZcDbCurve* moved = FirstOffset(chosen, -shift); moved != nullptr) {
      delete chosen;
      chosen = moved;
    }
  }
  return chosen;
}

void drawCurvedMText(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve,
                     KxRsLabelEntityText* component) {
  if (worldDraw == nullptr || text == nullptr) return;
  int flipped = 0;
  // A null curve or component also gives null here and ends in straight text, so the code after
  // this check can use both without testing them.
  ZcDbCurve* B = getCurvedTextBaseline(text, curve, component, flipped);
  if (B == nullptr) {
    kxstDrawMText(worldDraw, text);
    return;
  }
  const CurveFrame frame(curve, component);
  const double x = frame.x;
  const ZcGePoint3d& P = frame.P;
  const Column column =
      ColumnOf(MirroredAttachment(CurvedTextAttachment(component), frame.T, TextDirection(component)));
  const double h = text->actualHeight();

  ZcDbVoidPtrArray fragments;
  for (const TextLine& line : SplitLines(text, fragments)) {
    ZcGiTextStyle style;
    if (!FragmentStyle(line.fragment, style)) continue;
    ZcDbCurve* L = Clone(B);
    if (L == nullptr) continue;
    // For a curve running towards smaller x the base line lies at the top of the text. This step
    // brings it down by the full height, so that H can be measured from the bottom edge as in the
    // other case.
    if (x < 0.0 && std::fabs(h) >= kTiny) replaceByOffsetCurve(L, h, x, flipped);
    // Upwards in the text is left of a curve running towards larger x and right of one running the
    // other way, hence the change of sign.
    const double Hs = x > 0.0 ? line.H : -line.H;
    if (std::fabs(Hs) >= kTiny) replaceByOffsetCurve(L, Hs, -1.0, flipped);

    const double w = style.extents(line.text.GetString(), true, -1, false).x;
    const double lambda = Length(L);
    const double tau = DistanceAt(L, Closest(L, P));
    // b and e are the widths before and after the text point, counted in the direction of the
    // curve. The column is already mirrored, so left means that the text lies after the point
    // along the curve.
    double b = 0.0, e = 0.0;
    if (column == kLeft) e = w;
    else if (column == kCentre) b = e = w / 2.0;
    else if (column == kRight) b = w;
    // The widths that stick out past the start (k) and the end (q) of the curve. With length 100,
    // text point at 95 and a centred width of 20, b and e are 10, k is 0 and q is 5.
    const double k = std::max(0.0, b - tau), q = std::max(0.0, tau + e - lambda);

    ZcGePoint3d S;
    ZcGeVector3d v;
    // S is where the first character goes and v the writing direction. Text that overhangs begins
    // on the straight extension of the end tangent, k or q away from the curve. For negative x,
    // writing begins at the far end with the tangent reversed.
    if (x >= 0.0) {
      if (k > 0.0) {
        v = UnitTangent(L, StartOf(L));
        S = StartOf(L) - v * k;
      } else {
        S = PointAt(L, tau - b);
        v = UnitTangent(L, S);
      }
    } else {
      if (q > 0.0) {
        v = -UnitTangent(L, EndOf(L));
        S = EndOf(L) - v * q;
      } else {
        S = PointAt(L, tau + e);
        v = -UnitTangent(L, S);
      }
    }

    // The overhangs in writing order: the width drawn before the curve is reached and the width
    // left after it ends.
    const double lead = x > 0.0 ? k : q, trail = x > 0.0 ? q : k;
    const ZcGeVector3d normal = line.fragment->normal();
    double sigma = 0.0;
    bool leftCurve = false;
    const CString& chars = line.text;
    for (int i = 0; i < chars.GetLength(); ++i) {
      const wchar_t one[2] = {chars[i], L'\0'};
      worldDraw->geometry().text(S, normal, v, one, -1, false, style);
      const double p = style.extents(one, true, -1, false).x;
      const ZcGePoint3d previous = S;
      const ZcGeVector3d previousV = v;
      // The next position is first guessed by a straight advance and then corrected onto the
      // curve. In the leading overhang no correction applies, so the characters stay on the
      // tangent.
      S = S + v * p;
      sigma += p;
      if (sigma > lead && sigma <= w - trail) {
        const ZcGePoint3d snapped = Closest(L, S);
        ZcGeVector3d tangent = UnitTangent(L, snapped);
        if (x <= 0.0) tangent = -tangent;
        const bool turned = tangent.isZeroLength() || previousV.isZeroLength() || tangent.angleTo(previousV) >= kTiny;
        // While the direction does not change, a snapped point at some other distance than the
        // character's width is dropped in favour of the straight advance, which keeps the spacing
        // even.
        if (!turned && std::fabs(snapped.distanceTo(previous) - p) > kTiny) {
          // Straight on: keep the exact advance.
        } else {
          S = snapped;
        }
        // A failed derivative keeps the previous direction, so the next character does not get a
        // zero vector.
        if (!tangent.isZeroLength()) v = tangent;
      } else if (sigma > w - trail && !leftCurve) {
        // Done once per line: the position is set anew from the end of the curve, and later
        // characters simply advance along v. With w 20, q 5 and sigma 16, the next character
        // starts 1 past the end.
        leftCurve = true;
        if (x >= 0.0) {
          v = UnitTangent(L, EndOf(L));
          S = EndOf(L) + v * (sigma + q - w);
        } else {
          v = -UnitTangent(L, StartOf(L));
          S = StartOf(L) + v * (sigma + k - w);
        }
      }
    }
    delete L;
  }
  DeleteEntities(fragments);
  delete B;
}

// Builds a closed band around the curved text from two offsets of its base line, walked in 20
// steps, and uses it for both mask and border. The letters themselves are drawn by
// drawCurvedMText. Whenever the band cannot be built, the straight border is drawn instead.
void drawCurvedMTextBorder(ZcGiWorldDraw* worldDraw, ZcDbMText* text, ZcDbCurve* curve,
                           KxRsLabelEntityText* component, int borderType, double gap, int showBorder,
                           int showMask, const ZcCmColor& borderColor, const ZcDbObjectId& borderLinetype,
                           ZcDb::LineWeight borderLineWeight, const int& maskWipeout, const ZcCmColor& maskColor) {
  if (worldDraw == nullptr || text == nullptr || (!showBorder && !showMask)) return;
  int flipped = 0;
  ZcDbCurve* B = getCurvedTextBaseline(text, curve, component, flipped);
  if (B == nullptr) {
    kxstDrawMTextBorder(worldDraw, text, borderType, gap, showBorder, showMask, borderColor, borderLinetype,
                        borderLineWeight, maskWipeout, maskColor);
    return;
  }
  const CurveFrame frame(curve, component);
  const ZcGePoint3d& P = frame.P;
  const double x = Derivative(curve, frame.F).x;
  const double h = text->actualHeight();
  // After this step B follows the bottom edge of the text whichever way the curve runs.
  if (std::fabs(h) >= kTiny) replaceByOffsetCurve(B, h, x, flipped);

  // The longest line, measured along the base line.
  double D = 0.0;
  ZcDbVoidPtrArray fragments;
  for (const TextLine& line : SplitLines(text, fragments)) {
    ZcGiTextStyle style;
    if (!FragmentStyle(line.fragment, style)) continue;
    ZcDbCurve* L = Clone(B);
    if (L == nullptr) continue;
    const double Hs = x > 0.0 ? line.H : -line.H;
    if (std::fabs(Hs) >= kTiny) replaceByOffsetCurve(L, Hs, -1.0, flipped);
    const double w = style.extents(line.text.GetString(), false, -1, true).x;
    const double lambda = Length(L);
    const double tau = DistanceAt(L, Closest(L, P));
    // The line is centred on the text point whatever its attachment, because only its length
    // counts here, not its place.
    const double from = tau - w / 2.0, to = tau + w / 2.0;
    const double overhang = std::max(0.0, -from) + std::max(0.0, to - lambda);
    const ZcGePoint3d a = Closest(B, PointAt(L, from)), b = Closest(B, PointAt(L, to));
    D = std::max(D, std::fabs(DistanceAt(B, b) - DistanceAt(B, a)) + overhang);
    delete L;
  }
  DeleteEntities(fragments);

  const double g = gap;
  ZcDbCurve* upper = nullptr;
  ZcDbCurve* lower = nullptr;
  // One curve runs the gap above the text and one the gap below it. The sign of x swaps the sides
  // for a curve running towards smaller x, so upper stays on top of the text.
  getOffsetCurvePair(B, h + g, -g, x, flipped, upper, lower);
  delete B;
  if (upper == nullptr || lower == nullptr) {
    // Without both sides there is no band: draw the straight mask and border.
    delete upper;
    delete lower;
    kxstDrawMTextBorder(worldDraw, text, borderType, gap, showBorder, showMask, borderColor, borderLinetype,
                        borderLineWeight, maskWipeout, maskColor);
    return;
  }

  const double lambda = Length(lower);
  const double tau = DistanceAt(lower, Closest(lower, P));
  // Length of the band: the longest line plus a gap at each end. A D of 20 with a gap of 1 gives
  // 22, or 11 on either side of the text point when centred.
  const double W = 2.0 * g + D;
  double before = 0.0, after = 0.0;
  switch (ColumnOf(MirroredAttachment(CurvedTextAttachment(component), frame.T, TextDirection(component)))) {
    case kLeft: after = W; break;
    case kCentre: before = after = W / 2.0; break;
    case kRight: before = W; break;
    default: break;
  }
  // Overhangs of the band past the start and the end of the lower curve. Unlike the text, the band
  // is walked in the direction of the curve even for negative x.
  const double m = std::max(0.0, before - tau), o = std::max(0.0, tau + after - lambda);

  ZcGePoint3d Q0;
  ZcGeVector3d v;
  if (m > 0.0) {
    v = UnitTangent(lower, StartOf(lower));
    Q0 = StartOf(lower) - v * m;
  } else {
    Q0 = PointAt(lower, tau - before);
    v = UnitTangent(lower, Q0);
  }
  const double across = h + 2.0 * g;
  // The point opposite q on the upper side, for places where the band has left the curve and there
  // is no upper curve to snap to.
  auto upperFrom = [&](const ZcGePoint3d& q, const ZcGeVector3d& dir) {
    const ZcGeVector3d side = x < 0.0 ? -TurnLeft(dir) : TurnLeft(dir);
    return q + side * across;
  };
  ZcGePoint3d Q1 = upperFrom(Q0, v);
  // Tip of the rounded start, half the band's width outside the middle of the start edge. It has
  // to be computed now, because the loop overwrites Q0, Q1 and v.
  const ZcGePoint3d startCap = Q0 + (Q1 - Q0) * 0.5 - v * (Q0.distanceTo(Q1) / 2.0);
  ZcGePoint3dArray lowers, uppers;
  double sigma = 0.0;
  bool leftCurve = false;
  const double step = W / 20.0;
  // Each pass stores a pair and then advances; the last pair is added after the loop, which makes
  // 21 points on each side.
  for (int i = 0; i < 20; ++i) {
    lowers.append(Q0);
    uppers.append(Q1);
    Q0 += v * step;
    Q1 += v * step;
    sigma += step;
    // Adding up the steps can end slightly above W. The 0.01 keeps the last pair on the curve when
    // the band does not overhang.
    if (sigma > m && sigma <= W - o + 0.01) {
      Q0 = Closest(lower, Q0);
      // Searched from the snapped lower point, not from the old Q1, so that the two sides stay
      // opposite each other in bends.
      Q1 = Closest(upper, Q0);
      if (const ZcGeVector3d t = UnitTangent(lower, Q0); !t.isZeroLength()) v = t;
    } else if (sigma > W - o + 0.01 && !leftCurve) {
      leftCurve = true;
      v = UnitTangent(lower, EndOf(lower));
      // With W 22, an overhang o of 6 and steps of 1.1, the first sigma past 16.01 is 16.5, which
      // puts the point 0.5 beyond the end of the curve.
      Q0 = EndOf(lower) + v * (sigma + o - W);
      Q1 = upperFrom(Q0, v);
    }
  }
  lowers.append(Q0);
  uppers.append(Q1);
  delete upper;
  delete lower;

  // The outline: the lower side forwards, the upper side back.
  std::vector<ZcGePoint3d> vertices;
  std::vector<double> bulges;
  if (borderType == 0) {
    for (const ZcGePoint3d& p : lowers) vertices.push_back(p), bulges.push_back(0.0);
    for (int i = uppers.length() - 1; i >= 0; --i) vertices.push_back(uppers[i]), bulges.push_back(0.0);
  } else {
    // The outline runs counter-clockwise when the upper side is on the left and clockwise
    // otherwise, so the bulge changes sign to bow the caps outwards. Each cap has two arcs; a
    // bulge of 0.5 turns through 4*atan(0.5), about 106 degrees, slightly fuller than a quarter
    // circle.
    const double c = x < 0.0 ? -0.5 : 0.5;
    for (int i = 0; i < 20; ++i) vertices.push_back(lowers[i]), bulges.push_back(0.0);
    vertices.push_back(lowers[20]), bulges.push_back(c);
    // Uses the direction left by the last step, so the end cap follows the curve or its end
    // tangent.
    const ZcGePoint3d endCap = lowers[20] + (uppers[20] - lowers[20]) * 0.5 + v * (lowers[20].distanceTo(uppers[20]) / 2.0);
    vertices.push_back(endCap), bulges.push_back(c);
    for (int i = 20; i >= 1; --i) vertices.push_back(uppers[i]), bulges.push_back(0.0);
    vertices.push_back(uppers[0]), bulges.push_back(c);
    vertices.push_back(startCap), bulges.push_back(c);
  }
  ZcDbPolyline outline(static_cast<unsigned int>(vertices.size()));
  for (std::size_t i = 0; i < vertices.size(); ++i)
    outline.addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(vertices[i].x, vertices[i].y), bulges[i]);
  // Closing supplies the last edge: the start side for square ends, or the second arc of the start
  // cap for rounded ones.
  outline.setClosed(true);
  outline.setElevation(vertices.front().z);

  if (showMask) {
    // The vertices in order; an arc adds the three inner points of five samples.
    ZcGePoint3dArray mask;
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      mask.append(vertices[i]);
      if (bulges[i] == 0.0) continue;
      ZcGeCircArc3d arc;
      // If no arc can be formed, this edge of the mask stays straight. The modulo joins the last
      // vertex to the first.
      if (!kxutGetArcByBulge(arc, ZcGeLineSeg3d(vertices[i], vertices[(i + 1) % n]), bulges[i])) continue;
      ZcGePoint3dArray samples;
      arc.getSamplePoints(5, samples);
      // The first and last samples are the arc's ends, which are already in the list as vertices.
      // Rounded ends thus give 44 vertices plus 4 times 3 samples, 56 points.
      for (int j = 1; j + 1 < samples.length(); ++j) mask.append(samples[j]);
    }
    kxst::drawMask(worldDraw, mask, maskWipeout, maskColor);
  }
  // Drawn after the mask, which would otherwise cover the inner half of the border line.
  if (showBorder) kxst::drawBorder(worldDraw, &outline, borderColor, borderLinetype, borderLineWeight);
}

}  // namespace kxst
