#include "KxDbExtensionLine.h"

#include "KxNtClassText.h"
#include "KxNtFiling.h"

#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/entities/Polyline.h>
#include <db/entities/Text.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <mfc/Guid.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>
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
  for (std::size_t i = 0; i < s.size() && s[i] == L' '; ++i) s[i] = L'x';
  for (std::size_t i = s.size(); i > 0 && s[i - 1] == L' '; --i) s[i - 1] = L'x';
  return style.extents(s.c_str(), false, -1, true).x;
}

// The pieces of a text between the signs and the signs after them (0 for
// the last piece).
std::vector<std::pair<CString, wchar_t>> ExtPieces(const CString& text) {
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
  const ExtUcsAxes axes = ExtCurrentUcs();
  m_xAxis = axes.x;
  m_yAxis = axes.y;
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

double KxDbExtensionLine::textWidth(const CString& text, double h, double c, const ZcGiTextStyle& style) {
  double width = 0.0;
  for (const auto& [piece, sign] : ExtPieces(text)) {
    width += ExtPieceWidth(piece, style);
    if (sign != L'\0') width += c + h + c;
  }
  return width;
}

double KxDbExtensionLine::GetTextWidth(const CString& text, double h, double c, const ZcGiTextStyle& style) const {
  return textWidth(text, h, c, style);
}

void KxDbExtensionLine::DrawTextW(ZcGiWorldDraw* draw, const CString& text, double h, double c,
                                 const ZcGeVector3d& direction, const ZcGeVector3d& normal,
                                 const ZcGePoint3d& position, const ZcGiTextStyle& style) const {
  if (direction.length() <= 0.0) return;
  const ZcGeVector3d d = direction.normal();
  const ZcGeVector3d across = d.perpVector();
  ZcGePoint3d up(0.0, 0.0, 1.0);
  kxutTransToWcs(up);
  ZcGePoint3d p = position;
  for (const auto& [piece, sign] : ExtPieces(text)) {
    if (!piece.IsEmpty()) draw->geometry().text(p, normal, d, piece.GetString(), -1, true, style);
    if (sign == L'\0') break;
    p += d * (ExtPieceWidth(piece, style) + c);
    if (sign == L'$') {
      p += d * c;
      ZcGeVector3d v = (d + across) * (h / 2.0);
      if (up.z < 0.0) v = ExtRotated(v, 1.57, normal);
      draw->geometry().circle(p + v, h / 2.0, normal);
      const ZcGePoint3d stroke[2] = {p, p + v * 2.0};
      draw->geometry().polyline(2, stroke);
      p += d * (h + c);
    } else {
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
  if (mode == nullptr) return true;
  const ExtUcsAxes ucs = ExtCurrentUcs();
  const double h = GetTextHeight();
  const double g = m_dSpaceHeight;
  ZcGiTextStyle style;
  fromZcDbTextStyle(style, m_strTextStyle.GetString());
  if (m_dTextHeight != 0.0) style.setTextSize(m_dTextHeight);
  const double c = style.extents(L"aa", false, -1, true).x - 2.0 * style.extents(L"a", false, -1, true).x;

  const ZcGePoint3d b = m_basePoint, q = m_crossPoint;
  const ZcGePoint3d bu = kxutWcsPoint2Ucs(b), qu = kxutWcsPoint2Ucs(q);
  ZcGeVector3d u, reading, off1, off2;
  double s = 1.0;
  bool pAtFarEnd = false;
  if (m_bAutoInclination) {
    if (!m_bVertical) {
      u = ucs.x;
      s = qu.x < bu.x ? -1.0 : 1.0;
      off1 = ucs.y * g;
      off2 = ucs.y * -(h + g);
    } else {
      u = ucs.y;
      s = qu.y < bu.y ? -1.0 : 1.0;
      off1 = ucs.x * -g;
      off2 = ucs.x * (g + h);
    }
    pAtFarEnd = s < 0.0;
    reading = u;
  } else {
    // The shelf keeps its own axes; a line never drawn before takes the
    // current UCS ones (for this drawing only: drawing changes nothing).
    const ZcGeVector3d xAxis = m_bAxesCaptured ? m_xAxis : ucs.x;
    const ZcGeVector3d yAxis = m_bAxesCaptured ? m_yAxis : ucs.y;
    const bool horizontal = !m_bVertical;
    u = horizontal ? xAxis : yAxis;
    const ZcGeVector3d w = horizontal ? yAxis : xAxis;
    const ZcGeVector3d r = horizontal ? ZcGeVector3d::kYAxis : ZcGeVector3d::kXAxis;
    const ZcGeVector3d qa = horizontal ? ucs.y : ucs.x;
    ZcGeVector3d w2 = w;
    if ((horizontal ? w.y : w.x) < 0.0) w2 = -w;
    double alpha = w2.angleTo(r);
    if ((horizontal && w2.x > 0.0) || (!horizontal && w2.y < 0.0)) alpha = -alpha;
    const ZcGeVector3d leader = ExtRotated(q - b, alpha, -ZcGeVector3d::kZAxis);
    const double lk = horizontal ? leader.x : leader.y, uk = horizontal ? u.x : u.y;
    s = (lk < 0.0 && uk > 0.0) || (lk > 0.0 && uk < 0.0) ? -1.0 : 1.0;
    ZcGeVector3d d = u * s;
    if (!((horizontal ? d.x : d.y) > 0.0)) {
      d = -d;
      pAtFarEnd = true;
    }
    ZcGeVector3d n = w;
    const double wo = horizontal ? w.y : w.x, qo = horizontal ? qa.y : qa.x;
    if ((wo < 0.0 && qo > 0.0) || (wo > 0.0 && qo < 0.0)) n = -n;
    off1 = horizontal ? n * g : n * -g;
    off2 = horizontal ? n * -(h + g) : n * (g + h);
    reading = d;
  }
  if (m_bDragging) {
    const ZcGeVector3d a = m_bVertical ? m_xAxis : m_yAxis;
    const ZcGeVector3d lead = q - b;
    const double t = (lead.length() > 0.0 && a.length() > 0.0 ? std::cos(a.angleTo(lead)) * lead.length() : 0.0) - 40.0;
    const ZcGePoint3d guide[2] = {b + a * t, b + a * (t + 80.0)};
    mode->geometry().polyline(2, guide);
  }
  const ZcGeVector3d normal = ucs.z;
  if (reading.length() > 0.0) reading = reading.normal();
  double w1 = 0.0, w2 = 0.0;
  if (!m_strFirstText.IsEmpty()) {
    off1 += reading * c;
    w1 = GetTextWidth(m_strFirstText, h, c, style);
  }
  if (!m_strSecondText.IsEmpty()) {
    off2 += reading * c;
    w2 = GetTextWidth(m_strSecondText, h, c, style);
  }
  const ZcGePoint3d e = q + u * (s * (2.0 * c + std::max(w1, w2)));
  const ZcGePoint3d shelf[3] = {b, q, e};
  mode->geometry().polyline(3, shelf);
  const ZcGePoint3d p = pAtFarEnd ? e : q;
  if (!m_strFirstText.IsEmpty()) DrawTextW(mode, m_strFirstText, h, c, reading, normal, p + off1, style);
  if (!m_strSecondText.IsEmpty()) DrawTextW(mode, m_strSecondText, h, c, reading, normal, p + off2, style);
  return true;
}

bool KxDbExtensionLine::getSecondPoint(ZcGePoint3d& point) const {
  ZcDbVoidPtrArray parts;
  explode(parts);
  bool found = false;
  for (int i = 0; i < parts.length(); ++i) {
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
  std::unique_ptr<KxDbExtensionLine> copy(static_cast<KxDbExtensionLine*>(clone()));
  if (copy == nullptr) return Zcad::eOk;
  copy->worldDraw(&capture);
  ZcDbVoidPtrArray captured;
  capture.entityArray(captured);
  ZcDbObjectId styleId;
  kxdbGetTextStyleIdFromString(m_strTextStyle.GetString(), styleId);
  for (int i = 0; i < captured.length(); ++i) {
    if (auto* text = ZcDbText::cast(static_cast<ZcDbEntity*>(captured[i])); text != nullptr && !styleId.isNull())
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
        const ZcGeVector3d d = end - m_crossPoint + offset;
        if (d.length() > 0.0) {
          m_xAxis = d.normal();
          m_yAxis = ExtRotated(m_xAxis, 1.5707963267948, ZcGeVector3d::kZAxis);
          m_bAxesCaptured = true;
        }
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
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  *pClsid = {0xF65ADBF6, 0x927C, 0x47BE, {0xA1, 0xE9, 0x5A, 0x34, 0x3A, 0x74, 0x67, 0x15}};
  return Zcad::eOk;
}

// --- records ---

Zcad::ErrorStatus KxDbExtensionLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeString(m_strTemplate);
  filer->writePoint3d(m_basePoint);
  filer->writePoint3d(m_crossPoint);
  filer->writeBool(m_bAutoInclination);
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
  // A record that fails leaves the line as it was.
  return kxst::readOrRestore(*this, filer, [this](ZcDbDwgFiler* f) { return readFields(f); });
}

Zcad::ErrorStatus KxDbExtensionLine::readFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::int16_t version = 0;
  if (filer->readInt16(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > kCurrentVersionNumber) return kxnt::refuse(filer, Zcad::eMakeMeProxy);
  if (version != 1 && version != 2) return filer->filerStatus();
  CString templ = m_strTemplate, styleName, first, second;
  ZcGePoint3d base, cross;
  bool autoInclination = false, vertical = false, dragging = false;
  ZcGeVector3d xAxis = m_xAxis, yAxis = m_yAxis;
  double height = 0.0, space = 0.0;
  std::int16_t drag = 0;
  if (version == 2) filer->readString(templ);
  filer->readPoint3d(&base);
  filer->readPoint3d(&cross);
  filer->readBool(&autoInclination);
  if (!autoInclination) {
    filer->readVector3d(&xAxis);
    filer->readVector3d(&yAxis);
  }
  filer->readBool(&vertical);
  filer->readString(styleName);
  filer->readDouble(&height);
  filer->readDouble(&space);
  filer->readString(first);
  filer->readString(second);
  filer->readInt16(&drag);
  filer->readBool(&dragging);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_strTemplate = templ;
  m_basePoint = base;
  m_crossPoint = cross;
  m_bAutoInclination = autoInclination;
  m_bAxesCaptured = !autoInclination;
  m_xAxis = xAxis;
  m_yAxis = yAxis;
  m_bVertical = vertical;
  m_strTextStyle = styleName;
  m_dTextHeight = height;
  m_dSpaceHeight = space;
  m_strFirstText = first;
  m_strSecondText = second;
  m_nDragStatus = drag;
  m_bDragging = dragging;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbExtensionLine::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer); es != Zcad::eOk) return es;
  filer->writeString(static_cast<ZcDb::DxfCode>(100), L"KxDbExtensionLine");
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), kCurrentVersionNumber);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), m_basePoint);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), m_crossPoint);
  filer->writeBool(static_cast<ZcDb::DxfCode>(290), m_bAutoInclination);
  if (!m_bAutoInclination) {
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

// The next group when its code is `code`; otherwise it stays next and the
// result is eInvalidDxfCode.
Zcad::ErrorStatus ExtReadGroup(ZcDbDxfFiler* filer, int code, resbuf& item) {
  const Zcad::ErrorStatus es = filer->readItem(&item);
  if (es != Zcad::eOk) return es;
  if (item.restype != code) {
    filer->pushBackItem();
    return Zcad::eInvalidDxfCode;
  }
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus KxDbExtensionLine::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer); es != Zcad::eOk) return es;
  if (!filer->atSubclassData(L"KxDbExtensionLine")) return Zcad::eBadDxfSequence;
  resbuf item{};
  auto read = [&](int code) { return ExtReadGroup(filer, code, item); };
  auto text = [&]() { return item.resval.rstring != nullptr ? CString(item.resval.rstring) : CString(); };
  auto point = [&]() { return ZcGePoint3d(item.resval.rpoint[0], item.resval.rpoint[1], item.resval.rpoint[2]); };
  Zcad::ErrorStatus es = read(70);
  if (es != Zcad::eOk) return es;
  if (item.resval.rint > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  ZcGePoint3d base, cross;
  ZcGeVector3d xAxis = m_xAxis, yAxis = m_yAxis;
  bool autoInclination = false;
  if ((es = read(10)) != Zcad::eOk) return es;
  base = point();
  if ((es = read(10)) != Zcad::eOk) return es;
  cross = point();
  if ((es = read(290)) != Zcad::eOk) return es;
  autoInclination = item.resval.rint != 0;
  if (!autoInclination) {
    if ((es = read(10)) != Zcad::eOk) return es;
    xAxis = point() - ZcGePoint3d::kOrigin;
    if ((es = read(10)) != Zcad::eOk) return es;
    yAxis = point() - ZcGePoint3d::kOrigin;
  }
  if ((es = read(290)) != Zcad::eOk) return es;
  const bool vertical = item.resval.rint != 0;
  if ((es = read(1)) != Zcad::eOk) return es;
  const CString styleName = text();
  if ((es = read(40)) != Zcad::eOk) return es;
  const double height = item.resval.rreal;
  if ((es = read(40)) != Zcad::eOk) return es;
  const double space = item.resval.rreal;
  if ((es = read(1)) != Zcad::eOk) return es;
  const CString first = text();
  if ((es = read(1)) != Zcad::eOk) return es;
  const CString second = text();
  if ((es = read(70)) != Zcad::eOk) return es;
  const std::int32_t drag = item.resval.rint;
  if ((es = read(290)) != Zcad::eOk) return es;
  const bool dragging = item.resval.rint != 0;
  m_basePoint = base;
  m_crossPoint = cross;
  m_bAutoInclination = autoInclination;
  m_bAxesCaptured = !autoInclination;
  m_xAxis = xAxis;
  m_yAxis = yAxis;
  m_bVertical = vertical;
  m_strTextStyle = styleName;
  m_dTextHeight = height;
  m_dSpaceHeight = space;
  m_strFirstText = first;
  m_strSecondText = second;
  m_nDragStatus = drag;
  m_bDragging = dragging;
  return filer->filerStatus();
}
