/*
 * Draws a leader from a base point to a cross point, then a shelf with one text on either side,
 * and keeps it as a drawing entity with grips, a snap and DWG and DXF records. worldDraw does the
 * geometry; explode captures that drawing from a clone, and getSecondPoint finds the shelf's free
 * end in the parts, so the grips follow what is drawn. The shelf's axes come from the current UCS,
 * on each draw with automatic inclination, else once and kept. In the texts $ and @ stand for
 * drawn signs. Records are read back by position.
 */
#include "KxDbExtensionLine.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Polyline.h>
#include <dbent/Text.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <mfc/Guid.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

ZCRX_DXF_DEFINE_MEMBERS(KxDbExtensionLine, L"KxDbEntity", 33, 4, 3071, L"KXDBEXTENSIONLINE",
                        kxntClassAppText(L"Object of KxDbExtensionLine"))

namespace {

struct ExtUcsAxes {
  ZcGeVector3d x{1.0, 0.0, 0.0}, y{0.0, 1.0, 0.0}, z{0.0, 0.0, 1.0};
};

// The directions alone are returned and the UCS origin is dropped. When the current UCS can't be
// had, the world axes set in ExtUcsAxes stand in for it.
ExtUcsAxes ExtCurrentUcs() {
  ExtUcsAxes axes;
  ZcGeMatrix3d ucs;
  if (zcedGetCurrentUCS(ucs) == Zcad::eOk) {
    ZcGePoint3d origin;
    ucs.getCoordSystem(origin, axes.x, axes.y, axes.z);
  }
  return axes;
}

// A piece of text measured with its blanks at the ends counted.
double ExtPieceWidth(const CString& piece, const ZcGiTextStyle& style) {
  if (piece.IsEmpty()) return 0.0;
  std::wstring s(piece.GetString());
  // Blanks at both ends are measured as the letter x, so " ab " is measured as "xabx"; blanks
  // inside the text stay as they are. In a text of blanks alone the first loop changes them all
  // and the second stops at once.
  for (std::size_t i = 0; i < s.size() && s[i] == L' '; ++i) s[i] = L'x';
  for (std::size_t i = s.size(); i > 0 && s[i - 1] == L' '; --i) s[i - 1] = L'x';
  return style.extents(s.c_str(), false, -1, true).x;
}

// The pieces of a text between the signs and the signs after them (0 for
// the last piece).
std::vector<std::pair<CString, wchar_t>> ExtPieces(const CString& text) {
  // The result has at least one element, and its last one carries the sign 0. "a$b@" gives (a, $),
  // (b, @) and an empty last piece; two signs in a row give an empty piece between them, which
  // callers must expect.
  std::vector<std::pair<CString, wchar_t>> pieces;
  CString piece;
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t ch = text[i];
    if (ch == L'$' || ch == L'@') {
      pieces.emplace_back(piece, ch);
      piece.Empty();
    } else {
      piece += ch;
    }
  }
  pieces.emplace_back(piece, L'\0');
  return pieces;
}

// The vector is taken by value because rotateBy turns its object in place; the caller's vector
// stays as it was.
ZcGeVector3d ExtRotated(ZcGeVector3d v, double angle, const ZcGeVector3d& axis) { return v.rotateBy(angle, axis); }

}  // namespace

KxDbExtensionLine::KxDbExtensionLine() = default;

KxDbExtensionLine::KxDbExtensionLine(const ZcGePoint3d& base, const ZcGePoint3d& cross, const wchar_t* firstText,
                                     const wchar_t* secondText, bool vertical, const wchar_t* textStyle,
                                     bool autoInclination, double textHeight, double spaceHeight)
    : m_basePoint(base),
      m_crossPoint(cross),
      m_bAutoInclination(autoInclination),
      m_dTextHeight(textHeight),
      m_dSpaceHeight(spaceHeight),
      m_strFirstText(firstText != nullptr ? firstText : L""),
      m_strSecondText(secondText != nullptr ? secondText : L""),
      m_bVertical(vertical) {
  // These axes serve until the first draw. The constructor body does not set m_bAxesCaptured, the
  // flag by which worldDraw decides whether to take the UCS axes of its own moment.
  const ExtUcsAxes axes = ExtCurrentUcs();
  m_xAxis = axes.x;
  m_yAxis = axes.y;
  // A null or empty style name leaves the member's initial value in place.
  if (textStyle != nullptr && *textStyle != L'\0') m_strTextStyle = textStyle;
}

KxDbExtensionLine::~KxDbExtensionLine() = default;

// --- accessors ---

ZcGePoint3d KxDbExtensionLine::GetBasePoint() const {
  assertReadEnabled();
  return m_basePoint;
}

void KxDbExtensionLine::SetBasePoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  // The cross point moves by the same step, so the leader keeps its shape. This must come before
  // the base point is overwritten: base (0,0), cross (5,5) and a new base (2,0) give the cross
  // point (7,5).
  m_crossPoint += point - m_basePoint;
  m_basePoint = point;
}

ZcGePoint3d KxDbExtensionLine::GetCrossPoint() const {
  assertReadEnabled();
  return m_crossPoint;
}

void KxDbExtensionLine::SetCrossPoint(const ZcGePoint3d& point) {
  assertWriteEnabled();
  m_crossPoint = point;
}

CString KxDbExtensionLine::GetFirstText() const {
  assertReadEnabled();
  return m_strFirstText;
}

void KxDbExtensionLine::SetFirstText(const CString& text) {
  assertWriteEnabled();
  m_strFirstText = text;
}

CString KxDbExtensionLine::GetSecondText() const {
  assertReadEnabled();
  return m_strSecondText;
}

void KxDbExtensionLine::SetSecondText(const CString& text) {
  assertWriteEnabled();
  m_strSecondText = text;
}

CString KxDbExtensionLine::GetTextStyle() const {
  assertReadEnabled();
  return m_strTextStyle;
}

void KxDbExtensionLine::SetTextStyle(const CString& name) {
  assertWriteEnabled();
  m_strTextStyle = name.IsEmpty() ? CString(L"Standard") : name;
}

double KxDbExtensionLine::GetTextHeight() const {
  assertReadEnabled();
  // A stored height of 0 means that the height of the text style applies. If that style can't be
  // loaded either, the result is 0.
  if (m_dTextHeight != 0.0) return m_dTextHeight;
  ZcGiTextStyle style;
  if (fromZcDbTextStyle(style, m_strTextStyle.GetString()) == Zcad::eOk) return style.textSize();
  return m_dTextHeight;
}

void KxDbExtensionLine::SetTextHeight(double height) {
  assertWriteEnabled();
  m_dTextHeight = height;
}

double KxDbExtensionLine::GetSpaceHeight() const {
  assertReadEnabled();
  return m_dSpaceHeight;
}

void KxDbExtensionLine::SetSpaceHeight(double height) {
  assertWriteEnabled();
  m_dSpaceHeight = height;
}

bool KxDbExtensionLine::GetAutoInclination() const {
  assertReadEnabled();
  return m_bAutoInclination;
}

void KxDbExtensionLine::SetAutoInclination(bool on) {
  assertWriteEnabled();
  // Switching on twice changes nothing. Switching off, even when already off, drops the captured
  // axes, so the next draw takes those of the UCS current at that time.
  if (on && m_bAutoInclination) return;
  m_bAutoInclination = on;
  if (!on) m_bAxesCaptured = false;
}

bool KxDbExtensionLine::GetVertical() const {
  assertReadEnabled();
  return m_bVertical;
}

void KxDbExtensionLine::SetVertical(bool vertical) {
  assertWriteEnabled();
  m_bVertical = vertical;
}

// --- drawing ---

double KxDbExtensionLine::GetTextWidth(const CString& text, double h, double c, const ZcGiTextStyle& style) const {
  // The width sets the length of the shelf in worldDraw. A sign counts as its height plus a gap c
  // on both sides: with h = 2.5 and c = 0.2 it adds 2.9 to the widths of the pieces.
  double width = 0.0;
  for (const auto& [piece, sign] : ExtPieces(text)) {
    width += ExtPieceWidth(piece, style);
    if (sign != L'\0') width += c + h + c;
  }
  return width;
}

void KxDbExtensionLine::DrawTextW(ZcGiWorldDraw* draw, const CString& text, double h, double c,
                                 const ZcGeVector3d& direction, const ZcGeVector3d& normal,
                                 const ZcGePoint3d& position, const ZcGiTextStyle& style) const {
  const ZcGeVector3d d = direction.normal();
  const ZcGeVector3d across = d.perpVector();
  // The z of this point after the transformation tells whether the UCS looks up or down in world
  // terms; the offsets of the signs below are turned by a quarter when it looks down.
  ZcGePoint3d up(0.0, 0.0, 1.0);
  kxutTransToWcs(up);
  ZcGePoint3d p = position;
  for (const auto& [piece, sign] : ExtPieces(text)) {
    if (!piece.IsEmpty()) draw->geometry().text(p, normal, d, piece.GetString(), -1, true, style);
    if (sign == L'\0') break;
    p += d * (ExtPieceWidth(piece, style) + c);
    if (sign == L'$') {
      p += d * c;
      // The circle fits a square of side h whose corner is p, and the stroke is that square's
      // diagonal. With h = 2, d along x and the perpendicular along y, the centre lies at (1,1)
      // from p, the radius is 1 and the stroke ends at (2,2).
      ZcGeVector3d v = (d + across) * (h / 2.0);
      if (up.z < 0.0) v = ExtRotated(v, 1.57, normal);
      draw->geometry().circle(p + v, h / 2.0, normal);
      const ZcGePoint3d stroke[2] = {p, p + v * 2.0};
      draw->geometry().polyline(2, stroke);
      p += d * (h + c);
    } else {
      // The small circle sits high beside the text: u lifts it by h/3 on top of the h/2 in v. For
      // h = 3, d along x and an upward normal, its centre is 0.75 along and about 2.5 up from p,
      // with a radius of 0.6.
      const ZcGeVector3d u = ExtRotated(d * (h / 3.0), 1.57, normal);
      ZcGeVector3d v = d * (h / 4.0) + across * (h / 2.0);
      if (!(up.z > 0.0)) v = ExtRotated(v, 1.57, normal);
      draw->geometry().circle(p + v + u, h / 5.0, normal);
      p += d * (h / 2.0 + c / 2.0);
    }
  }
}

bool KxDbExtensionLine::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  const ExtUcsAxes ucs = ExtCurrentUcs();
  const double h = GetTextHeight();
  const double g = m_dSpaceHeight;
  ZcGiTextStyle style;
  fromZcDbTextStyle(style, m_strTextStyle.GetString());
  // The style is given the same height that GetTextHeight returned in h, so measured widths, text
  // and offsets agree.
  if (m_dTextHeight != 0.0) style.setTextSize(m_dTextHeight);
  // The gap c is what two letters take together beyond twice one letter. If "aa" measures 2.1 and
  // "a" measures 1.0, c is 0.1. It is used as the margin at the shelf's ends and around the signs.
  const double c = style.extents(L"aa", false, -1, true).x - 2.0 * style.extents(L"a", false, -1, true).x;

  const ZcGePoint3d b = m_basePoint, q = m_crossPoint;
  const ZcGePoint3d bu = kxutWcsPoint2Ucs(b), qu = kxutWcsPoint2Ucs(q);
  ZcGeVector3d u, reading, off1, off2;
  double s = 1.0;
  bool pAtFarEnd = false;
  if (m_bAutoInclination) {
    m_xAxis = ucs.x;
    m_yAxis = ucs.y;
    if (!m_bVertical) {
      u = ucs.x;
      // The shelf runs on in the direction in which the cross point lies from the base point,
      // judged in UCS coordinates. With the base at x = 10 and the cross point at x = 4, s is -1
      // and the shelf goes towards smaller x.
      s = qu.x < bu.x ? -1.0 : 1.0;
      off1 = ucs.y * g;
      // The second text hangs below the shelf, so its baseline must go down by its own height as
      // well as the gap. With h = 2.5 and g = 1 the first baseline is 1 above the shelf and the
      // second 3.5 below it.
      off2 = ucs.y * -(h + g);
    } else {
      u = ucs.y;
      s = qu.y < bu.y ? -1.0 : 1.0;
      off1 = ucs.x * -g;
      off2 = ucs.x * (g + h);
    }
    // The reading direction stays that of the UCS axis even when the shelf runs backwards, so the
    // texts then have to start at the shelf's far end.
    pAtFarEnd = s < 0.0;
    reading = u;
  } else {
    // The shelf keeps its own axes; a line first drawn takes the current
    // UCS ones and keeps them from then on.
    if (!m_bAxesCaptured) {
      m_xAxis = ucs.x;
      m_yAxis = ucs.y;
      m_bAxesCaptured = true;
    }
    const ZcGeVector3d xAxis = m_xAxis;
    const ZcGeVector3d yAxis = m_yAxis;
    const bool horizontal = !m_bVertical;
    u = horizontal ? xAxis : yAxis;
    const ZcGeVector3d w = horizontal ? yAxis : xAxis;
    const ZcGeVector3d r = horizontal ? ZcGeVector3d::kYAxis : ZcGeVector3d::kXAxis;
    const ZcGeVector3d qa = horizontal ? ucs.y : ucs.x;
    ZcGeVector3d w2 = w;
    if ((horizontal ? w.y : w.x) < 0.0) w2 = -w;
    // The angle between the shelf's cross axis and the matching world axis is used to turn the
    // leader back, as if the shelf lay along the world axes; one coordinate then tells the side.
    // With axes turned by 30 degrees the leader (0,4) becomes about (2, 3.46), so it leans forward
    // along the shelf.
    double alpha = w2.angleTo(r);
    if ((horizontal && w2.x > 0.0) || (!horizontal && w2.y < 0.0)) alpha = -alpha;
    const ZcGeVector3d leader = ExtRotated(q - b, alpha, -ZcGeVector3d::kZAxis);
    const double lk = horizontal ? leader.x : leader.y, uk = horizontal ? u.x : u.y;
    s = (lk < 0.0 && uk > 0.0) || (lk > 0.0 && uk < 0.0) ? -1.0 : 1.0;
    ZcGeVector3d d = u * s;
    // A text must not read backwards in the world, so a shelf direction that points the other way,
    // or straight across, is reversed for reading and the texts start at the far end.
    if (!((horizontal ? d.x : d.y) > 0.0)) {
      d = -d;
      pAtFarEnd = true;
    }
    ZcGeVector3d n = w;
    const double wo = horizontal ? w.y : w.x, qo = horizontal ? qa.y : qa.x;
    // The cross axis is turned to the side on which the current UCS axis points, so the first text
    // keeps its side of the shelf even if the stored axis is opposite.
    if ((wo < 0.0 && qo > 0.0) || (wo > 0.0 && qo < 0.0)) n = -n;
    off1 = horizontal ? n * g : n * -g;
    off2 = horizontal ? n * -(h + g) : n * (g + h);
    reading = d;
  }
  if (m_bDragging) {
    const ZcGeVector3d a = m_bVertical ? m_xAxis : m_yAxis;
    const ZcGeVector3d lead = q - b;
    // During a drag a guide 80 units long is drawn through the base point, across the shelf, with
    // its middle at the leader's projection on that axis. A projection of 30 gives a guide from
    // -10 to 70. Zero vectors are kept away from angleTo, as they have no angle.
    const double t = (lead.length() > 0.0 && a.length() > 0.0 ? std::cos(a.angleTo(lead)) * lead.length() : 0.0) - 40.0;
    const ZcGePoint3d guide[2] = {b + a * t, b + a * (t + 80.0)};
    mode->geometry().polyline(2, guide);
  }
  const ZcGeVector3d normal = ucs.z;
  if (reading.length() > 0.0) reading = reading.normal();
  double w1 = 0.0, w2 = 0.0;
  if (!m_strFirstText.IsEmpty()) {
    // The text starts one gap in from the shelf's end; the second gap in the length of e below is
    // the margin behind the longer text.
    off1 += reading * c;
    w1 = GetTextWidth(m_strFirstText, h, c, style);
  }
  if (!m_strSecondText.IsEmpty()) {
    off2 += reading * c;
    w2 = GetTextWidth(m_strSecondText, h, c, style);
  }
  // Both texts share one shelf, so the wider one sets its length. With widths 12 and 9 and c = 0.1
  // it is 12.2 long; without texts it is just the two gaps.
  const ZcGePoint3d e = q + u * (s * (2.0 * c + std::max(w1, w2)));
  // getSecondPoint recognises the shelf by its three vertices and takes the last as the free end.
  // Another polyline of three vertices drawn before it, or a change in the order of these points,
  // would mislead the third grip.
  const ZcGePoint3d shelf[3] = {b, q, e};
  mode->geometry().polyline(3, shelf);
  const ZcGePoint3d p = pAtFarEnd ? e : q;
  if (!m_strFirstText.IsEmpty()) DrawTextW(mode, m_strFirstText, h, c, reading, normal, p + off1, style);
  if (!m_strSecondText.IsEmpty()) DrawTextW(mode, m_strSecondText, h, c, reading, normal, p + off2, style);
  return true;
}

// The end of the shelf is not stored anywhere, so it is found by drawing: explode gives the parts
// and the first polyline with three vertices holds it. When there is none, point is left unset and
// the result is false.
bool KxDbExtensionLine::getSecondPoint(ZcGePoint3d& point) const {
  ZcDbVoidPtrArray parts;
  explode(parts);
  bool found = false;
  for (int i = 0; i < parts.length(); ++i) {
    // The parts handed out by explode belong to the caller. The loop goes on after the shelf is
    // found so that the remaining parts are freed too.
    std::unique_ptr<ZcDbEntity> part(static_cast<ZcDbEntity*>(parts[i]));
    if (found) continue;
    if (auto* pl = ZcDbPolyline::cast(part.get()); pl != nullptr && pl->numVerts() == 3) {
      pl->getPointAt(2u, point);
      found = true;
    }
  }
  return found;
}

Zcad::ErrorStatus KxDbExtensionLine::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  KxGiWorldDraw capture;
  capture.setInitialProps(const_cast<KxDbExtensionLine*>(this));
  // worldDraw may write the axes and their captured flag, which this const method must not do to
  // the entity, so a clone is drawn.
  std::unique_ptr<KxDbExtensionLine> copy(static_cast<KxDbExtensionLine*>(clone()));
  copy->worldDraw(&capture);
  ZcDbVoidPtrArray captured;
  capture.entityArray(captured);
  ZcDbObjectId styleId;
  kxdbGetTextStyleIdFromString(m_strTextStyle.GetString(), styleId);
  for (int i = 0; i < captured.length(); ++i) {
    if (auto* text = ZcDbText::cast(static_cast<ZcDbEntity*>(captured[i])); text != nullptr)
      text->setTextStyle(styleId);
    entitySet.append(captured[i]);
  }
  return Zcad::eOk;
}

// --- grips, snaps, transformation ---

Zcad::ErrorStatus KxDbExtensionLine::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&,
                                                   ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(m_basePoint);
  gripPoints.append(m_crossPoint);
  // The third grip exists only for a shelf with its own axes, as automatic inclination would
  // overrule a direction set by hand. The order of the points here gives the indices that
  // moveGripPointsAt switches on.
  if (!m_bAutoInclination) {
    ZcGePoint3d end(0.0, 0.0, 0.0);
    if (!getSecondPoint(end)) end.set(0.0, 0.0, 0.0);
    gripPoints.append(end);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbExtensionLine::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  for (int i = 0; i < indices.length(); ++i) {
    switch (indices[i]) {
      case 0:
        m_basePoint += offset;
        m_crossPoint += offset;
        break;
      case 1:
        m_crossPoint += offset;
        m_bDragging = m_nDragStatus == 0;
        break;
      case 2: {
        ZcGePoint3d end;
        if (!getSecondPoint(end)) end.set(0.0, 0.0, 0.0);
        // The shelf turns to point from the cross point to the dragged end. With the cross point
        // at (0,0), the end at (10,0) and an offset of (0,10), the x axis becomes about (0.71,
        // 0.71) and the y axis (-0.71, 0.71).
        const ZcGeVector3d d = end - m_crossPoint + offset;
        m_xAxis = d.normal();
        m_yAxis = ExtRotated(m_xAxis, 1.5707963267948, ZcGeVector3d::kZAxis);
        m_bDragging = m_nDragStatus == 0;
        break;
      }
      default:
        break;
    }
  }
  return Zcad::eOk;
}

void KxDbExtensionLine::dragStatus(const ZcDb::DragStat status) {
  assertWriteEnabled();
  m_nDragStatus = static_cast<std::int32_t>(status);
  // This flag makes worldDraw add the guide line. moveGripPointsAt sets it again from the stored
  // status, so both places must treat the same status as a drag.
  m_bDragging = status == 0;
}

Zcad::ErrorStatus KxDbExtensionLine::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                                    const ZcGePoint3d&, const ZcGeMatrix3d&,
                                                    ZcGePoint3dArray& snapPoints, ZcDbIntArray&) const {
  assertReadEnabled();
  if (static_cast<int>(osnapMode) == 1) snapPoints.append(m_basePoint);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbExtensionLine::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  m_basePoint.transformBy(xform);
  m_crossPoint.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbExtensionLine::getClassID(GUID* pClsid) const {
  *pClsid = {0xF65ADBF6, 0x927C, 0x47BE, {0xA1, 0xE9, 0x5A, 0x34, 0x3A, 0x74, 0x67, 0x15}};
  return Zcad::eOk;
}

// --- records ---

Zcad::ErrorStatus KxDbExtensionLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  ZcDbEntity::dwgOutFields(filer);
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeString(m_strTemplate);
  filer->writePoint3d(m_basePoint);
  filer->writePoint3d(m_crossPoint);
  filer->writeBool(m_bAutoInclination);
  // The axes are written only when the flag just before them says so, and the readers make the
  // same choice after reading that flag.
  if (!m_bAutoInclination) {
    filer->writeVector3d(m_xAxis);
    filer->writeVector3d(m_yAxis);
  }
  filer->writeBool(m_bVertical);
  filer->writeString(m_strTextStyle);
  filer->writeDouble(m_dTextHeight);
  filer->writeDouble(m_dSpaceHeight);
  filer->writeString(m_strFirstText);
  filer->writeString(m_strSecondText);
  filer->writeInt16(static_cast<std::int16_t>(m_nDragStatus));
  filer->writeBool(m_bDragging);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbExtensionLine::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  ZcDbEntity::dwgInFields(filer);
  std::int16_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  if (version != 1 && version != 2) return filer->filerStatus();
  // Version 1 records hold no template string; reading one from them would shift the fields that
  // follow.
  if (version == 2) filer->readString(m_strTemplate);
  filer->readPoint3d(&m_basePoint);
  filer->readPoint3d(&m_crossPoint);
  filer->readBool(&m_bAutoInclination);
  if (!m_bAutoInclination) {
    filer->readVector3d(&m_xAxis);
    filer->readVector3d(&m_yAxis);
    // Without this mark the next draw would replace the stored axes by those of the current UCS.
    m_bAxesCaptured = true;
  }
  filer->readBool(&m_bVertical);
  filer->readString(m_strTextStyle);
  filer->readDouble(&m_dTextHeight);
  filer->readDouble(&m_dSpaceHeight);
  filer->readString(m_strFirstText);
  filer->readString(m_strSecondText);
  std::int16_t drag = static_cast<std::int16_t>(m_nDragStatus);
  filer->readInt16(&drag);
  m_nDragStatus = drag;
  filer->readBool(&m_bDragging);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbExtensionLine::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  ZcDbEntity::dxfOutFields(filer);
  // The line's items open with a subclass marker: without one the host
  // entity's reader takes them all for its own and the line reads back empty.
  kxob::dxfOutVersion(filer, L"KxDbExtensionLine", kCurrentVersionNumber);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), m_basePoint);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), m_crossPoint);
  filer->writeBool(static_cast<ZcDb::DxfCode>(290), m_bAutoInclination);
  if (!m_bAutoInclination) {
    // An axis goes out as the point it reaches from the origin, and ExtDxfReader turns it back by
    // subtracting the origin. It shares group code 10 with the two points, so its place in the
    // sequence is what identifies it.
    filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d::kOrigin + m_xAxis);
    filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d::kOrigin + m_yAxis);
  }
  filer->writeBool(static_cast<ZcDb::DxfCode>(290), m_bVertical);
  filer->writeString(static_cast<ZcDb::DxfCode>(1), m_strTextStyle.GetString());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), m_dTextHeight);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), m_dSpaceHeight);
  filer->writeString(static_cast<ZcDb::DxfCode>(1), m_strFirstText.GetString());
  filer->writeString(static_cast<ZcDb::DxfCode>(1), m_strSecondText.GetString());
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), static_cast<std::int16_t>(m_nDragStatus));
  filer->writeBool(static_cast<ZcDb::DxfCode>(290), m_bDragging);
  return filer->filerStatus();
}

namespace {

// The next group's value, taken by position whatever its group code. A
// value of another kind than the one expected gives the default: reading it
// as the expected kind would take a number for a text pointer.
struct ExtDxfReader {
  ZcDbDxfFiler* filer;
  Zcad::ErrorStatus status = Zcad::eOk;
  resbuf item{};

  // The item is used up whether or not its kind fits, so one value of a wrong kind doesn't shift
  // the ones after it. After a failed read, later calls read nothing more.
  bool next(kxp::ResbufKind kind) {
    if (status != Zcad::eOk) return false;
    status = filer->readItem(&item);
    return status == Zcad::eOk && kxp::resbufKind(item.restype) == kind;
  }
  // The fallback is returned when no item could be read, whereas an item that is not an integer
  // gives 0.
  int integer(int fallback) {
    if (status != Zcad::eOk) return fallback;
    status = filer->readItem(&item);
    if (status != Zcad::eOk) return fallback;
    switch (kxp::resbufKind(item.restype)) {
      case kxp::ResbufKind::kInt16: return item.resval.rint;
      case kxp::ResbufKind::kInt32: return static_cast<int>(item.resval.rlong);
      default: return 0;
    }
  }
  void read(bool& value) {
    if (status == Zcad::eOk) value = integer(0) != 0;
  }
  void read(double& value) {
    if (status == Zcad::eOk) value = next(kxp::ResbufKind::kReal) ? item.resval.rreal : 0.0;
  }
  void read(ZcGePoint3d& value) {
    if (status != Zcad::eOk) return;
    // The pointer is taken before the item is read, which works because it points into item itself
    // and next fills that same object.
    const double* p = item.resval.rpoint;
    value = next(kxp::ResbufKind::kPoint) ? ZcGePoint3d(p[0], p[1], p[2]) : ZcGePoint3d::kOrigin;
  }
  void read(ZcGeVector3d& value) {
    ZcGePoint3d p;
    read(p);
    if (status == Zcad::eOk) value = p - ZcGePoint3d::kOrigin;
  }
  void read(CString& value) {
    if (status != Zcad::eOk) return;
    const bool isText = next(kxp::ResbufKind::kString) && item.resval.rstring != nullptr;
    value = isText ? CString(item.resval.rstring) : CString();
  }
};

}  // namespace

Zcad::ErrorStatus KxDbExtensionLine::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  ZcDbEntity::dxfInFields(filer);
  // The marker written before the line's items (see dxfOutFields).
  if (!filer->atSubclassData(L"KxDbExtensionLine")) return Zcad::eBadDxfSequence;
  std::int16_t version = 0;
  const Zcad::ErrorStatus versionRead = kxob::dxfInVersion(filer, kCurrentVersionNumber, version,
                                                           {.missing = kxob::DxfMissingVersion::kAnyGroup});
  // A record that ends before its version leaves the line as it was.
  if (versionRead == Zcad::eEndOfFile) return filer->filerStatus();
  if (versionRead != Zcad::eOk) return versionRead;
  ExtDxfReader in{filer};
  in.read(m_basePoint);
  in.read(m_crossPoint);
  in.read(m_bAutoInclination);
  // If the record ends at the flag, read has just set it to false. Without the status test the
  // axes would then be marked as captured although none had been read.
  if (in.status == Zcad::eOk && !m_bAutoInclination) {
    in.read(m_xAxis);
    in.read(m_yAxis);
    m_bAxesCaptured = true;
  }
  in.read(m_bVertical);
  in.read(m_strTextStyle);
  in.read(m_dTextHeight);
  in.read(m_dSpaceHeight);
  in.read(m_strFirstText);
  in.read(m_strSecondText);
  if (in.status == Zcad::eOk) m_nDragStatus = in.integer(m_nDragStatus);
  in.read(m_bDragging);
  return filer->filerStatus();
}
