// KxDbPoint drawing: the marker, the text block and the leader from the
// marker to the frame around the texts.
#include <primitives/KxDbPoint.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/TextStyleTable.h>
#include <ed/SysVars.h>
#include <foundation/KxBsNoValue.h>
#include <ge/Plane.h>
#include <ge/Point2d.h>
#include <ge/Polyline2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>
#include <numerics/KxMtMathematics.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using kxbs::kNoValue;
// Half the opening of the leader's arrowhead: its two rear corners are turned by plus and minus
// this angle, so the head spans 14 degrees.
constexpr double kArrowAngle = 0.12217304763960307;  // 7 degrees

// Height of the current view in drawing units. It is read on each call, so a marker sized in
// percent follows the zoom in force when it is drawn.
double ViewSize() {
  resbuf rb{};
  zcedGetVar(L"VIEWSIZE", &rb);
  return rb.resval.rreal;
}

// Works on a copy and leaves the argument alone. A zero axis defines no rotation, so the vector
// then comes back unturned.
ZcGeVector3d Turned(const ZcGeVector3d& v, double angle, const ZcGeVector3d& axis) {
  ZcGeVector3d r = v;
  if (!axis.isZeroLength()) r.rotateBy(angle, axis);
  return r;
}

// The text style record of that name, from the entity's drawing or the
// working one; the defaults when it is missing.
ZcGiTextStyle LoadStyle(const ZcDbDatabase* ownDb, const CString& name, double height) {
  ZcDbDatabase* db = ownDb != nullptr ? const_cast<ZcDbDatabase*>(ownDb) : kxdbGetDb();
  ZcGiTextStyle style(db);
  ZcDbTextStyleTable* table = nullptr;
  // A null database, an empty name or a table that won't open all skip the lookup and leave the
  // default style.
  if (db != nullptr && !name.IsEmpty() && db->getTextStyleTable(table, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbObjectId id;
    const bool found = table->getAt(name.GetString(), id) == Zcad::eOk;
    // An opened table must be closed on both outcomes; the id stays usable afterwards.
    table->close();
    if (found) fromZcDbTextStyle(style, id);
  }
  // The height is set last so that it replaces whatever size the style record brought along.
  style.setTextSize(height);
  return style;
}

}  // namespace

// Bit 0 of the flags makes the size absolute in drawing units. Otherwise it is a percentage of the
// view height: size 5 in a view 200 high gives 10.
double KxDbPoint::effectiveMarkerSize() const {
  if ((m_markerFlags & 1u) != 0) return m_markerSize;
  return ViewSize() * m_markerSize / 100.0;
}

// Counts the low four flag bits, one for each string of candidateStrings. Flags 0x1000B give 3,
// since the leader bit 16 lies outside the loop.
int KxDbPoint::shownTextCount() const {
  int n = 0;
  for (std::uint32_t bit = 1; bit <= 8; bit <<= 1)
    if ((m_textFlags & bit) != 0) ++n;
  return n;
}

int KxDbPoint::elevationPrecision() const {
  // A negative local precision means that none is set and the drawing's value applies.
  if (m_localPrecision >= 0) return m_localPrecision;
  ZcDbDatabase* db = database() != nullptr ? database() : kxdbGetDb();
  // Without any drawing there is no LUPREC to read (a null drawing would be
  // dereferenced): the host's default precision, 4, stands in.
  return db != nullptr ? db->luprec() : 4;
}

// The slot order is fixed: slot i belongs to text bit i and to colour i in drawTexts, so the three
// must be changed together.
void KxDbPoint::candidateStrings(CString out[4]) const {
  out[0].Format(L"%u", static_cast<unsigned int>(m_number));
  // Exact comparison is right here, because kNoValue is a marker for a missing elevation and not a
  // measured number.
  if (m_elevation == kNoValue) {
    out[1] = L".";
  } else {
    CString format;
    // The format is built in two passes. With precision 3 this line yields "%.3f", and the next
    // one turns 12.5 into "12.500".
    format.Format(L"%%.%uf", static_cast<unsigned int>(elevationPrecision()));
    out[1].Format(format.GetString(), m_elevation);
  }
  // An empty description shows a dot, while an empty name stays empty yet still takes up a line
  // when its bit is set.
  out[2] = m_description.IsEmpty() ? CString(L".") : m_description;
  out[3] = m_name;
}

bool KxDbPoint::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  switch (mode->regenType()) {
    case kZcGiStandardDisplay:
    case kZcGiShadedDisplay:
    case kZcGiForExplode:
    case kZcGiSaveWorldDrawForProxy:
      drawMarker(mode);
      drawTexts(mode);
      return true;
    // Reports the drawing as finished without output, so no viewport-dependent drawing is
    // requested.
    case kZcGiHideOrShadeCommand: return true;
    default: return false;
  }
}

void KxDbPoint::drawMarker(ZcGiWorldDraw* mode) const {
  const double s = effectiveMarkerSize();
  // Bit 2 makes the marker turn with the texts; without it the marker stays unrotated.
  const double a = (m_markerFlags & 4u) != 0 ? m_textRotation : 0.0;
  const ZcGeVector3d& n = m_normal;
  const ZcGePoint3d& p = m_markerPosition;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  const ZcGiWorldGeometry& geom = mode->geometry();
  traits.setSelectionMarker(0);
  traits.setColor(colorIndex());
  auto segment = [&](const ZcGePoint3d& from, const ZcGePoint3d& to) {
    const ZcGePoint3d pts[2] = {from, to};
    geom.polyline(2, pts, nullptr, -1);
  };
  // Both arms reach s / 2 to either side of the point, so the cross measures s overall.
  auto plus = [&]() {
    const ZcGeVector3d v = Turned(ZcGeVector3d(s / 2, 0, 0), a + (std::numbers::pi / 2.0), n);
    segment(p + v, p - v);
    const ZcGeVector3d h = Turned(ZcGeVector3d(s / 2, 0, 0), a, n);
    segment(p + h, p - h);
  };
  // The low 16 bits select the shape and the high 16 bits add a square or circle around it.
  const std::uint32_t shape = m_markerKind & 0xFFFFu;
  switch (shape) {
    case 0: segment(p, p); break;
    // Draws no shape, but control still reaches the surrounding square and circle below.
    case 1: break;
    case 2: plus(); break;
    case 4: {
      const ZcGeVector3d h = Turned(ZcGeVector3d(s / 2, 0, 0), a, n);
      const ZcGeVector3d v = Turned(ZcGeVector3d(0, s / 2, 0), a, n);
      segment(p + h + v, p - h - v);
      segment(p - h + v, p + h - v);
      break;
    }
    case 8: segment(p, p + Turned(ZcGeVector3d(0, s / 4, 0), a, n)); break;
    case 16:
      plus();
      geom.circle(p, s / 2, n);
      break;
    default: return;  // not a shape: nothing at all
  }
  // Shape 16 already has its own circle, so its high bits are ignored.
  if (shape == 16 || (m_markerKind & 0xFFFF0000u) == 0) return;
  // A square of side s / 2 around the point, walked from one corner and closed by repeating it.
  if ((m_markerKind & (1u << 17)) != 0) {
    const ZcGeVector3d va = Turned(ZcGeVector3d(s / 4, 0, 0), a, n);
    const ZcGeVector3d vb = Turned(ZcGeVector3d(0, s / 4, 0), a, n);
    ZcGePoint3d q[5];
    q[0] = p + va + vb;
    q[1] = q[0] - va * 2.0;
    q[2] = q[1] - vb * 2.0;
    q[3] = q[2] + va * 2.0;
    q[4] = q[0];
    geom.polyline(5, q, nullptr, -1);
  }
  if ((m_markerKind & (1u << 16)) != 0) {
    const bool fill = (m_markerKind & (1u << 18)) != 0;
    if (fill) traits.setFillType(kZcGiFillAlways);
    geom.circle(p, s / 4, n);
    // Traits stay in force for later geometry, so filling is switched off again before the next
    // item is drawn.
    if (fill) traits.setFillType(kZcGiFillNever);
  }
}

void KxDbPoint::drawTexts(ZcGiWorldDraw* mode) const {
  const int n = shownTextCount();
  const double h = m_textHeight;
  const double stepLength = 1.2 * h;
  const ZcGeVector3d& normal = m_normal;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  const ZcGiWorldGeometry& geom = mode->geometry();
  // Texts and leader carry marker 1 and the point symbol 0, which lets a selection tell the two
  // apart.
  traits.setSelectionMarker(1);

  const ZcGeVector3d dir = Turned(ZcGeVector3d::kXAxis, m_textRotation, normal);
  const ZcGeVector3d step = Turned(ZcGeVector3d(0, stepLength, 0), m_textRotation, normal);
  ZcGeVector3d offset(0, 0, 0);
  if (n > 0) {
    // Raises the first baseline so that several lines sit around the text position. With h = 2.5
    // and three texts the step is 3 and y0 is 2, giving baselines at 2, -1 and -4. leaderEnds
    // repeats this formula and must stay in agreement.
    const double y0 = n == 1 ? 0.0 : (n - 2) * stepLength / 2 + 0.2 * h;
    offset = Turned(ZcGeVector3d(m_markerSize, y0, 0), m_textRotation, normal);
  }
  const ZcGePoint3d base = m_textPosition + offset;

  CString strings[4];
  candidateStrings(strings);
  const ZcCmColor* colors[4] = {&m_numberColor, &m_elevationColor, &m_descriptionColor, &m_nameColor};
  int k = 0;
  for (int i = 0; i < 4; ++i) {
    traits.setTrueColor(colors[i]->entityColor());
    const ZcGiTextStyle style = LoadStyle(database(), m_styleName, h);
    if ((m_textFlags & (1u << i)) == 0) continue;
    // Counts shown texts only, so a hidden one leaves no gap: with bits 0 and 2 set, the
    // description lands one step below the number.
    ++k;
    const ZcGePoint3d at = base - step * (k - 1);
    geom.text(at, normal, dir, strings[i].GetString(), -1, true, style);
  }

  ZcGePoint3d start, end;
  const double m = m_markerSize;
  // Bit 16 switches the leader on.
  if ((m_textFlags & (1u << 16)) == 0) return;
  if (n == 0) {
    start = m_markerPosition;
    end = m_textPosition;
  } else if (!leaderEnds(start, end)) {
    return;
  }
  const double length = start.distanceTo(end);
  // Short leaders are dropped. At m = 2 the limit is 5 units, at m = 10 it is 13. The negated form
  // also rejects a length that is not a number, and it guarantees a usable direction below.
  if (!(length > 1.3 * m) || !(length > 5.0)) return;
  traits.setColor(colorIndex());
  const ZcGePoint3d line[2] = {start, end};
  geom.polyline(2, line, nullptr, -1);
  const ZcGeVector3d u = (end - start).normal();
  const ZcGePoint3d& p = m_markerPosition;
  // The tip is on the marker, the rear corners lie 0.8 m away and the notch between them 0.6 m
  // along the leader.
  const ZcGePoint3d head[5] = {p, p + Turned(u, kArrowAngle, normal) * (0.8 * m), p + u * (0.6 * m),
                               p + Turned(u, -kArrowAngle, normal) * (0.8 * m), p};
  traits.setFillType(kZcGiFillAlways);
  geom.polygon(5, head);
}

// Finds where the line from the marker to the centre of the text block meets the frame, by
// clipping in a plane. False means no usable piece came back, and drawTexts then leaves the leader
// out.
bool KxDbPoint::leaderEnds(ZcGePoint3d& start, ZcGePoint3d& end) const {
  assertReadEnabled();
  const int n = shownTextCount();
  if (n == 0) {
    start = m_markerPosition;
    end = m_textPosition;
    return true;
  }
  const double h = m_textHeight;
  const ZcGeVector3d& normal = m_normal;
  const ZcGeVector3d step = Turned(ZcGeVector3d(0, 1.2 * h, 0), m_textRotation, normal);
  const double y0 = n == 1 ? 0.0 : (n - 2) * 1.2 * h / 2 + 0.2 * h;
  const ZcGePoint3d base = m_textPosition + Turned(ZcGeVector3d(m_markerSize, y0, 0), m_textRotation, normal);

  // The widest shown text, measured with control codes interpreted.
  CString strings[4];
  candidateStrings(strings);
  const ZcGiTextStyle style = LoadStyle(database(), m_styleName, h);
  double w = 0.0;
  for (int i = 0; i < 4; ++i) {
    if ((m_textFlags & (1u << i)) == 0) continue;
    w = std::max(w, style.extents(strings[i].GetString(), true, -1, false).x);
  }

  ZcGeVector3d e = -step.perpVector();
  e.normalize();
  const ZcGeVector3d up = e.perpVector();
  // The block reaches from the last baseline to one step above the first. For three texts its
  // middle is therefore half a step below the first baseline, for one text half a step above it.
  const ZcGePoint3d centre = base + e * (w / 2) + step * ((2.0 - n) / 2.0);
  // The frame keeps a margin of h on each side: a text 20 wide with h = 2.5 gives a frame 25 wide.
  const ZcGeVector3d width = e * w + e * (2 * h);
  const ZcGeVector3d height = up * (n * step.length()) + up * (2 * h);

  // With a vertical normal this plane lies at the marker's elevation, so the leader ends are
  // returned at that height.
  const ZcGePlane plane(ZcGePoint3d::kOrigin + normal.normal() * m_markerPosition.z, normal);
  ZcArray<ZcGePoint2d> frame;
  const ZcGePoint3d c0 = centre - width / 2 - height / 2;
  const ZcGePoint3d c1 = c0 + height;
  const ZcGePoint3d c2 = c1 + width;
  const ZcGePoint3d c3 = c2 - height;
  // The first corner is repeated to close the frame.
  for (const ZcGePoint3d& c : {c0, c1, c2, c3, c0}) frame.append(c.convert2d(plane));
  ZcArray<ZcGePoint2d> segment;
  segment.append(m_markerPosition.convert2d(plane));
  segment.append(centre.convert2d(plane));

  ZcArray<void*> pieces;
  const int done = KxMtMathematics::kxmtClipPlines(frame, segment, pieces, false);
  bool found = false;
  if (done == 1 && !pieces.isEmpty()) {
    auto* first = static_cast<ZcGePolyline2d*>(pieces[0]);
    start = plane.evalPoint(segment[0]);
    // A piece without two points makes the end equal the start, and drawTexts then rejects the
    // leader as too short.
    end = first != nullptr && first->numFitPoints() >= 2 ? plane.evalPoint(first->fitPointAt(first->numFitPoints() - 1))
                                                         : start;
    found = true;
  }
  // The pieces belong to this method and are released whatever the clipping reported, after the
  // end point has been read from the first one.
  for (void* piece : pieces) delete static_cast<ZcGePolyline2d*>(piece);
  return found;
}
