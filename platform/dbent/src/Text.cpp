/*
 * Implements single-line text: its properties, layout, drawing, editing, and its DWG and DXF
 * records. The setters only check and store. placement() turns the position, alignment point and
 * justification into the origin, rotation, height and width factor that drawing and extents use.
 * For justified text the stored position can therefore lag behind what is drawn until
 * adjustAlignment() writes the result back. Points are held in world coordinates, while DXF
 * carries them in the entity's own system, so the points as read are kept beside the world ones
 * for writing. The readers gather the text's fields in locals and assign them only after checking.
 */
#include <dbent/Text.h>

#include <cmath>
#include <cstring>
#include <string>

#include <db/Database.h>
#include <db/DxfReaderFiler.h>
#include <db/Extents.h>
#include <db/Resbuf.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextMetrics.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"
#include "MTextSupport.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbText, L"AcDbText", ZcDbEntity, L"TEXT")

using namespace kxp::ent;

namespace {
// Version 2 adds the position and alignment point as a file gave them in the
// entity's own coordinate system; a record without them is written as version 1.
constexpr std::uint32_t kTextVersion = 2;
// Stands in wherever the stored height is not positive; see effectiveHeight().
constexpr double kDefaultHeight = 0.2;
// About 1.4835 radians. Slant shears by the tangent of the angle, roughly 11.4 at 85 degrees and
// without bound towards 90. Comparisons add a small slack so that rounding in a degree conversion
// does not reject exactly 85.
constexpr double kMaxOblique = 85.0 * kPi / 180.0;

// Takes a plain int so that a raw value from a file can be checked before it is cast to the enum.
// The range test relies on the enumerators running without gaps from left to fit.
bool validHorz(int m) { return m >= ZcDb::kTextLeft && m <= ZcDb::kTextFit; }
bool validVert(int m) { return m >= ZcDb::kTextBase && m <= ZcDb::kTextTop; }
}  // namespace

namespace kxp::ent {

// Null comes back for a missing database or an empty name as well as for a failed search, so
// callers test only the id.
ZcDbObjectId TextStyleByName(ZcDbDatabase* db, const CString& name) {
  if (db == nullptr || name.IsEmpty()) return ZcDbObjectId::kNull;
  return kxp::FindSymbolRecord(db->textStyleTableId(), name.GetString());
}

// The database's current style wins, and "Standard" is tried only when none is set. The result can
// still be null, so callers must cope with text that has no style.
ZcDbObjectId DefaultTextStyle(ZcDbDatabase* db) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id = db->textstyle();
  if (id.isNull()) id = TextStyleByName(db, CString(L"Standard"));
  return id;
}

// Resolves a style name met while reading. When a file names a style the database does not have, a
// record of that name is created with the settings of "Standard", so the text keeps its style
// name. Other readers, and an empty name, get the default style instead.
ZcDbObjectId TextStyleAsRead(ZcDbDatabase* db, const CString& name, bool fromFile) {
  ZcDbObjectId id = TextStyleByName(db, name);
  if (!id.isNull()) return id;
  if (!fromFile || db == nullptr || name.IsEmpty()) return DefaultTextStyle(db);
  ZcDbObjectId model = TextStyleByName(db, CString(L"Standard"));
  if (model.isNull()) model = DefaultTextStyle(db);
  auto* rec = new ZcDbTextStyleTableRecord();
  ZcDbTextStyleTableRecord* from = nullptr;
  // If no model can be opened, the new record keeps the settings it was constructed with and is
  // still added under the requested name.
  if (!model.isNull() && zcdbOpenObject(from, model, ZcDb::kForRead) == Zcad::eOk) {
    const wchar_t* file = nullptr;
    if (from->fileName(file) == Zcad::eOk) rec->setFileName(file);
    if (from->bigFontFileName(file) == Zcad::eOk) rec->setBigFontFileName(file);
    rec->setTextSize(from->textSize());
    rec->setXScale(from->xScale());
    rec->setObliquingAngle(from->obliquingAngle());
    rec->setPriorSize(from->priorSize());
    rec->setFlagBits(from->flagBits());
    rec->setIsVertical(from->isVertical());
    rec->setIsShapeFile(from->isShapeFile());
    wchar_t* face = nullptr;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    if (from->font(face, bold, italic, charset, pitch) == Zcad::eOk) {
      rec->setFont(face != nullptr ? face : L"", bold, italic, charset, pitch);
      // The face name is handed over as an allocated string, so it is released once setFont() has
      // been given it.
      zcutDelString(face);
    }
    from->close();
  }
  ZcDbTextStyleTable* table = nullptr;
  // The name is set before the table is opened, so a refused name ends the chain without the table
  // ever being opened for write.
  Zcad::ErrorStatus es = rec->setName(name.GetString());
  if (es == Zcad::eOk) es = db->getTextStyleTable(table, ZcDb::kForWrite);
  if (es == Zcad::eOk) {
    es = table->add(id, rec);
    table->close();
  }
  if (es != Zcad::eOk) {
    // The record did not get into the table, so it still belongs to this function and must be
    // deleted. After a successful add the database owns it and it is only closed.
    delete rec;
    return DefaultTextStyle(db);
  }
  rec->close();
  return id;
}

// Gives the base line direction and the up direction of text in world space. At a rotation of 90
// degrees xDir is ey, and yDir, being ez cross xDir, is -ex. Taking yDir from the cross product
// keeps it square to both the normal and the base line.
void TextFrameAxes(const ZcGeVector3d& normal, double rotation, ZcGeVector3d& xDir, ZcGeVector3d& yDir) {
  ZcGeVector3d ex, ey, ez;
  EcsAxes(normal, ex, ey, ez);
  xDir = ex * std::cos(rotation) + ey * std::sin(rotation);
  yDir = ez.crossProduct(xDir);
}

}  // namespace kxp::ent

ZcDbText::ZcDbText() = default;

// The alignment point starts equal to the position. A height that is not positive or finite, or a
// rotation that is not finite, is dropped without notice and the member keeps its initial value.
ZcDbText::ZcDbText(const ZcGePoint3d& position, const wchar_t* text, ZcDbObjectId style, double height,
                   double rotation)
    : mPosition(position), mAlignment(position), mText(text != nullptr ? text : L""), mStyle(style) {
  if (height > 0.0 && std::isfinite(height)) mHeight = height;
  if (std::isfinite(rotation)) mRotation = NormAngle(rotation);
}

ZcDbText::~ZcDbText() = default;

// --- properties ---

ZcGePoint3d ZcDbText::position() const {
  assertReadEnabled();
  return mPosition;
}

// Input is checked before assertWriteEnabled(), so a rejected call leaves the object untouched;
// the other checking setters do the same. For justified text with a single anchor, placement()
// works from the alignment point, so moving the position alone does not move what is drawn.
Zcad::ErrorStatus ZcDbText::setPosition(const ZcGePoint3d& position) {
  if (!IsFinite(position)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mPosition = position;
  return Zcad::eOk;
}

ZcGePoint3d ZcDbText::alignmentPoint() const {
  assertReadEnabled();
  return mAlignment;
}

// Only stores the point. Call adjustAlignment() afterwards if the stored position has to follow
// it.
Zcad::ErrorStatus ZcDbText::setAlignmentPoint(const ZcGePoint3d& point) {
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mAlignment = point;
  return Zcad::eOk;
}

// Left on the base line is the one justification that ignores the alignment point. Grips, snaps
// and listing use this test to decide whether that point counts.
bool ZcDbText::isDefaultAlignment() const {
  assertReadEnabled();
  return mHorz == ZcDb::kTextLeft && mVert == ZcDb::kTextBase;
}

ZcGeVector3d ZcDbText::normal() const {
  assertReadEnabled();
  return mNormal;
}

// The normal is stored at unit length because layout and thickness offsets multiply by it
// directly. The points are in world coordinates and stay put, but the rotation is now measured
// from the axes of the new normal.
Zcad::ErrorStatus ZcDbText::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mNormal = normal.normal();
  return Zcad::eOk;
}

double ZcDbText::thickness() const {
  assertReadEnabled();
  return mThickness;
}

Zcad::ErrorStatus ZcDbText::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

double ZcDbText::oblique() const {
  assertReadEnabled();
  return mOblique;
}

Zcad::ErrorStatus ZcDbText::setOblique(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  // Angles are also accepted in their [0, 2pi) form (355 degrees = -5).
  if (angle > kPi) angle -= kTwoPi * std::ceil((angle - kPi) / kTwoPi);
  // The mirror case of the step above: for -355 degrees, (-180 + 355) / 360 rounds up to one turn,
  // giving 5 degrees. After both steps the angle lies within half a turn either way, so the limit
  // test sees the true slant.
  if (angle < -kPi) angle += kTwoPi * std::ceil((-kPi - angle) / kTwoPi);
  if (std::fabs(angle) > kMaxOblique + 1e-12) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mOblique = angle;
  return Zcad::eOk;
}

double ZcDbText::rotation() const {
  assertReadEnabled();
  return mRotation;
}

Zcad::ErrorStatus ZcDbText::setRotation(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRotation = NormAngle(angle);
  return Zcad::eOk;
}

double ZcDbText::height() const {
  assertReadEnabled();
  return mHeight;
}

Zcad::ErrorStatus ZcDbText::setHeight(double height) {
  // Written as a negated comparison so that NaN fails too; the second test catches infinity.
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mHeight = height;
  return Zcad::eOk;
}

double ZcDbText::widthFactor() const {
  assertReadEnabled();
  return mWidthFactor;
}

Zcad::ErrorStatus ZcDbText::setWidthFactor(double factor) {
  if (!(factor > 0.0) || !std::isfinite(factor)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mWidthFactor = factor;
  return Zcad::eOk;
}

bool ZcDbText::isMirroredInX() const {
  assertReadEnabled();
  return mMirrorX;
}

Zcad::ErrorStatus ZcDbText::mirrorInX(bool value) {
  assertWriteEnabled();
  mMirrorX = value;
  return Zcad::eOk;
}

bool ZcDbText::isMirroredInY() const {
  assertReadEnabled();
  return mMirrorY;
}

Zcad::ErrorStatus ZcDbText::mirrorInY(bool value) {
  assertWriteEnabled();
  mMirrorY = value;
  return Zcad::eOk;
}

ZcDb::TextHorzMode ZcDbText::horizontalMode() const {
  assertReadEnabled();
  return mHorz;
}

Zcad::ErrorStatus ZcDbText::setHorizontalMode(ZcDb::TextHorzMode mode) {
  if (!validHorz(mode)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mHorz = mode;
  return Zcad::eOk;
}

ZcDb::TextVertMode ZcDbText::verticalMode() const {
  assertReadEnabled();
  return mVert;
}

Zcad::ErrorStatus ZcDbText::setVerticalMode(ZcDb::TextVertMode mode) {
  if (!validVert(mode)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mVert = mode;
  return Zcad::eOk;
}

// The caller owns the returned array and must free it. The copy includes the terminating null, so
// "ABC" takes four characters and an empty text still yields a valid one-character array.
wchar_t* ZcDbText::textString() const {
  assertReadEnabled();
  const int n = mText.GetLength();
  auto* copy = new wchar_t[static_cast<std::size_t>(n) + 1];
  std::wmemcpy(copy, mText.GetString(), static_cast<std::size_t>(n) + 1);
  return copy;
}

// Points into the text's own buffer, so it must not be freed or kept beyond a change of the string
// or the life of the object.
const wchar_t* ZcDbText::textStringConst() const {
  assertReadEnabled();
  return mText.GetString();
}

// Null is refused, while an empty string is accepted. Layout has to cope with text that has no
// width, as placement() does for aligned and fitted text.
Zcad::ErrorStatus ZcDbText::setTextString(const wchar_t* text) {
  if (text == nullptr) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mText = text;
  return Zcad::eOk;
}

ZcDbObjectId ZcDbText::textStyle() const {
  assertReadEnabled();
  return mStyle;
}

Zcad::ErrorStatus ZcDbText::setTextStyle(ZcDbObjectId styleId) {
  assertWriteEnabled();
  mStyle = styleId;
  return Zcad::eOk;
}

// --- layout ---

double ZcDbText::effectiveHeight() const { return mHeight > 0.0 ? mHeight : kDefaultHeight; }

// Uses the stored rotation. Aligned and fitted text may be drawn at another one, so code that
// follows placement() calls TextFrameAxes() with the rotation it returned.
void ZcDbText::frame(ZcGeVector3d& xDir, ZcGeVector3d& yDir) const { TextFrameAxes(mNormal, mRotation, xDir, yDir); }

void ZcDbText::getGiTextStyle(ZcGiTextStyle& style) const {
  assertReadEnabled();
  style = ZcGiTextStyle();
  // The style record is loaded first because the entity's own height, width factor, slant and
  // mirroring must override what it holds.
  if (!mStyle.isNull()) fromZcDbTextStyle(style, mStyle);
  style.setTextSize(effectiveHeight());
  style.setXScale(mWidthFactor);
  style.setObliquingAngle(mOblique);
  style.setBackward(mMirrorX);
  style.setUpsideDown(mMirrorY);
  // A single-line text runs along its base line whatever its style says.
  style.setVertical(false);
  style.setTrackingPercent(1.0);
}

// Gives the box in the text's own frame, measured from the stored height and width factor.
// Rotation, mirroring and the fitting of aligned text are not applied; worldOutline() accounts for
// those.
void ZcDbText::getTextBox(ZcGePoint2d& min, ZcGePoint2d& max) const {
  assertReadEnabled();
  const kxp::TextBox box = MeasureTextLine(mText.GetString(), effectiveHeight(), mWidthFactor, mOblique);
  min = box.min;
  max = box.max;
}

// Finds the vector from the start of the base line to the justification point, along the text's
// own axes. With an advance of 10 and a height of 2, centre with top gives (5, 2). Aligned and
// fitted text gets (0, 0).
ZcGePoint2d ZcDbText::anchorOffset(const wchar_t* text, double h, double wf) const {
  const kxp::TextBox box = MeasureTextLine(text, h, wf, mOblique);
  double x = 0.0, y = 0.0;
  switch (mHorz) {
    case ZcDb::kTextCenter: x = box.advance / 2.0; break;
    case ZcDb::kTextRight: x = box.advance; break;
    case ZcDb::kTextMid: x = box.advance / 2.0; break;
    default: break;
  }
  if (mHorz == ZcDb::kTextMid) {
    // The middle of the text's own box.
    y = (box.max.y + box.min.y) / 2.0;
  } else if (mHorz != ZcDb::kTextAlign && mHorz != ZcDb::kTextFit) {
    // Bottom is the font's descender line, whatever characters the string
    // holds; middle is half the cap height.
    switch (mVert) {
      case ZcDb::kTextBottom: y = -kxp::TextMetrics::kDescentFactor * h; break;
      case ZcDb::kTextVertMid: y = h / 2.0; break;
      case ZcDb::kTextTop: y = h; break;
      default: break;
    }
  }
  // Mirrored text runs the other way from its origin, so the anchor lies on the other side too:
  // (5, 2) becomes (-5, 2) for backward text.
  if (mMirrorX) x = -x;
  if (mMirrorY) y = -y;
  return ZcGePoint2d(x, y);
}

// Works out where and how large the given string is drawn without changing the entity. The string
// is a parameter because the anchor and the fit depend on its width. The outputs start as the
// stored values, which are the answer for text left on the base line.
void ZcDbText::placement(const wchar_t* text, ZcGePoint3d& origin, double& rotation, double& height,
                         double& widthFactor) const {
  origin = mPosition;
  rotation = mRotation;
  height = effectiveHeight();
  widthFactor = mWidthFactor;
  if (mHorz == ZcDb::kTextLeft && mVert == ZcDb::kTextBase) return;
  if (mHorz == ZcDb::kTextAlign || mHorz == ZcDb::kTextFit) {
    // The two points are the ends of the base line.
    const ZcGeVector3d d = mAlignment - mPosition;
    // Removes the part of the span along the normal, so that points at different elevations are
    // joined by their distance within the text plane.
    const ZcGeVector3d inPlane = d - mNormal * d.dotProduct(mNormal);
    const double dist = inPlane.length();
    const kxp::TextBox box = MeasureTextLine(text, height, widthFactor, mOblique);
    // Coinciding points give no direction, and a string without advance gives no scale and would
    // divide by zero. The stored rotation and sizes stand in both cases.
    if (dist <= PointTol() || !(box.advance > 0.0)) return;
    // Backward text runs towards negative x from its origin. Half a turn more makes it run from
    // the position towards the alignment point.
    rotation = NormAngle(AngleInEcs(inPlane, mNormal) + (mMirrorX ? kPi : 0.0));
    // With the points 20 apart and an advance of 10 the scale is 2. Aligned text of height 2.5
    // then becomes 5 high with its width factor kept, while fitted text keeps its height and
    // doubles its width factor.
    const double scale = dist / box.advance;
    if (mHorz == ZcDb::kTextAlign) height *= scale;
    else widthFactor *= scale;
    return;
  }
  ZcGeVector3d xDir, yDir;
  frame(xDir, yDir);
  const ZcGePoint2d a = anchorOffset(text, height, widthFactor);
  // Steps back from the anchor to the start of the base line. Without rotation, an alignment point
  // at (100, 50) and an offset of (5, 2) put the origin at (95, 48).
  origin = mAlignment - xDir * a.x - yDir * a.y;
}

// Writes the result of placement() into the members so that the stored position, rotation and
// sizes match what is drawn. Text left on the base line returns early without write access. The
// database argument is not used.
Zcad::ErrorStatus ZcDbText::adjustAlignment(const ZcDbDatabase*) {
  assertReadEnabled();
  if (mHorz == ZcDb::kTextLeft && mVert == ZcDb::kTextBase) return Zcad::eOk;
  ZcGePoint3d origin;
  double rotation = 0, height = 0, wf = 1;
  placement(mText.GetString(), origin, rotation, height, wf);
  assertWriteEnabled();
  mPosition = origin;
  mRotation = rotation;
  mHeight = height;
  mWidthFactor = wf;
  return Zcad::eOk;
}

// Gives the world corners of the string as placed and fitted, before any thickness. Mirroring
// flips each corner about the origin, so a backward box from 0 to 10 covers -10 to 0, and the
// corner called lower left then lies on the right.
void ZcDbText::worldOutline(ZcGePoint3d out[4]) const {
  ZcGePoint3d origin;
  double rotation = 0, height = 0, wf = 1;
  placement(mText.GetString(), origin, rotation, height, wf);
  const kxp::TextBox box = MeasureTextLine(mText.GetString(), height, wf, mOblique);
  const auto outline = box.outline();
  ZcGeVector3d xDir, yDir;
  TextFrameAxes(mNormal, rotation, xDir, yDir);
  for (std::size_t i = 0; i < 4; ++i) {
    double x = outline[i].x, y = outline[i].y;
    if (mMirrorX) x = -x;
    if (mMirrorY) y = -y;
    out[i] = origin + xDir * x + yDir * y;
  }
}

// Appends upper left, upper right, lower left, lower right, in the text's own frame; points
// already in the array stay.
Zcad::ErrorStatus ZcDbText::getBoundingPoints(ZcGePoint3dArray& points) const {
  assertReadEnabled();
  ZcGePoint3d c[4];
  worldOutline(c);
  // Outline order: lower left, lower right, upper right, upper left.
  points.append(c[3]);
  points.append(c[2]);
  points.append(c[0]);
  points.append(c[1]);
  return Zcad::eOk;
}

// --- drawing and listing ---

void ZcDbText::subSetDatabaseDefaults(ZcDbDatabase* pDb) {
  ZcDbEntity::subSetDatabaseDefaults(pDb);
  // Without a database there is nowhere to find a style, so it stays as it was, possibly null.
  if (pDb == nullptr) return;
  // The style only: a height given before stays.
  if (mStyle.isNull()) mStyle = DefaultTextStyle(pDb);
}

bool ZcDbText::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  return worldDrawString(mode, mText.GetString());
}

// Draws any string with this entity's justification, placed by that string's own width rather than
// by the stored text. A null string draws nothing. Returning true says that no per-viewport
// drawing is needed.
bool ZcDbText::worldDrawString(ZcGiWorldDraw* mode, const wchar_t* text) const {
  if (mode == nullptr || text == nullptr) return true;
  ZcGePoint3d origin;
  double rotation = 0, height = 0, wf = 1;
  placement(text, origin, rotation, height, wf);
  ZcGiTextStyle style;
  getGiTextStyle(style);
  // getGiTextStyle() filled in the stored sizes. They are replaced with those from placement(),
  // otherwise aligned and fitted text would not span its two points.
  style.setTextSize(height);
  style.setXScale(wf);
  ZcGeVector3d xDir, yDir;
  TextFrameAxes(mNormal, rotation, xDir, yDir);
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  mode->geometry().text(origin, mNormal, xDir, text, -1, false, style);
  // Thickness appears as a second copy of the string, shifted along the normal.
  if (mThickness != 0.0) mode->geometry().text(origin + mNormal * mThickness, mNormal, xDir, text, -1, false, style);
  return true;
}

// Prints stored values, converting angles from radians to degrees. For justified text the start
// point and sizes are those last written back by adjustAlignment().
void ZcDbText::list() const {
  ZcDbEntity::list();
  assertReadEnabled();
  const CString styleName = kxp::SymbolRecordName(mStyle);
  kxp::CommandLinePrintf(L"\n                  Style = \"%s\"", styleName.GetString());
  ListPoint(this, L"start point,", mPosition);
  if (!isDefaultAlignment()) ListPoint(this, L"alignment point,", mAlignment);
  ListValue(this, L"height", effectiveHeight());
  kxp::CommandLinePrintf(L"\n                   text %s", mText.GetString());
  ListValue(this, L"rotation angle", mRotation * 180.0 / kPi);
  ListValue(this, L"width scale factor", mWidthFactor);
  ListValue(this, L"obliquing angle", mOblique * 180.0 / kPi);
  if (mThickness != 0.0) ListValue(this, L"Thickness =", mThickness);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbText::transformBy(const ZcGeMatrix3d& xform) {
  ZcGeVector3d xDir, yDir;
  frame(xDir, yDir);
  ZcGePoint3d p = mPosition, a = mAlignment;
  p.transformBy(xform);
  a.transformBy(xform);
  ZcGeVector3d x = xDir, y = yDir;
  x.transformBy(xform);
  y.transformBy(xform);
  if (!IsFinite(p) || !IsFinite(a) || !IsFinite(x) || !IsFinite(y)) return Zcad::eInvalidInput;
  // The normal is rebuilt from the transformed axes. A mirror that turns x into -x and keeps y
  // gives a reversed normal, so the text is seen from behind without touching the mirror flags.
  const ZcGeVector3d n = x.crossProduct(y);
  // A matrix that flattens an axis or makes the two parallel leaves no text plane, and sx or sy
  // would be zero in the divisions below.
  if (!IsValidNormal(n) || x.isZeroLength() || y.isZeroLength()) return Zcad::eCannotScaleNonUniformly;
  const ZcGeVector3d nn = n.normal();
  // Height follows the part of the transformed y axis across the base line,
  // the width factor the ratio of the scales along and across it.
  const double sx = x.length();
  // The cross product's length is base times height of the parallelogram of the two axes. Scaling
  // by 2 along and 3 across gives 6 / 2 = 3, so the height triples and a width factor of 1 becomes
  // 2/3. Any shear in y is left out, and the slant stays unchanged.
  const double sy = n.length() / sx;
  assertWriteEnabled();
  // Must run before mNormal is replaced, because the thickness is measured along the old normal.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  mPosition = p;
  mAlignment = a;
  mNormal = nn;
  mRotation = NormAngle(AngleInEcs(x, nn));
  mHeight = effectiveHeight() * sy;
  mWidthFactor = mWidthFactor * sx / sy;
  return Zcad::eOk;
}

// Includes the corners shifted by the thickness, so the box covers both copies that
// worldDrawString() draws.
Zcad::ErrorStatus ZcDbText::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  ZcGePoint3d c[4];
  worldOutline(c);
  for (const ZcGePoint3d& p : c) {
    extents.addPoint(p);
    if (mThickness != 0.0) extents.addPoint(p + mNormal * mThickness);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbText::explode(ZcDbVoidPtrArray&) const { return Zcad::eNotApplicable; }

bool ZcDbText::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbText::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  planarity = ZcDb::kPlanar;
  plane.set(mPosition, mNormal);
  return Zcad::eOk;
}

void ZcDbText::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbText::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0120); }

// --- grips, stretch and snaps ---

Zcad::ErrorStatus ZcDbText::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(mPosition);
  if (!isDefaultAlignment()) gripPoints.append(mAlignment);
  return Zcad::eOk;
}

// Indices are collected into two flags first, so a repeated index moves its point once, and a bad
// index is refused before anything has moved.
Zcad::ErrorStatus ZcDbText::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  const int count = isDefaultAlignment() ? 1 : 2;
  bool movePos = false, moveAlign = false;
  for (int i = 0; i < indices.length(); ++i) {
    if (indices[i] < 0 || indices[i] >= count) return Zcad::eInvalidIndex;
    (indices[i] == 0 ? movePos : moveAlign) = true;
  }
  if (!movePos && !moveAlign) return Zcad::eOk;
  assertWriteEnabled();
  const bool twoPoint = mHorz == ZcDb::kTextAlign || mHorz == ZcDb::kTextFit;
  // Only plain, aligned and fitted text moves its position directly. Elsewhere adjustAlignment()
  // below overwrites the position from the alignment point.
  if (movePos && (count == 1 || twoPoint)) mPosition += offset;
  // The position of justified text follows its alignment point.
  if (moveAlign || (movePos && !twoPoint)) mAlignment += offset;
  // For centred text with both grips selected and an offset of 5, the alignment point moves by 5
  // once and the position is recomputed from it here.
  if (count == 2) adjustAlignment();
  return Zcad::eOk;
}

// Gives the grip points in the same order, so indices from here are valid for
// moveStretchPointsAt(), which hands them to the grip code.
Zcad::ErrorStatus ZcDbText::getStretchPoints(ZcGePoint3dArray& stretchPoints) const {
  ZcDbIntArray modes, ids;
  return getGripPoints(stretchPoints, modes, ids);
}

Zcad::ErrorStatus ZcDbText::moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  return moveGripPointsAt(indices, offset);
}

Zcad::ErrorStatus ZcDbText::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                           const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                           ZcDbIntArray&) const {
  assertReadEnabled();
  // The insertion snap is the point the user anchored: the alignment point for justified text,
  // otherwise the position. Other snap modes add nothing and still succeed.
  if (osnapMode == ZcDb::kOsModeIns) snapPoints.append(isDefaultAlignment() ? mPosition : mAlignment);
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbText::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  const bool keepOcs = KeptOcsPointNeeded(mPosition, mNormal, mHaveOcsPoints, mOcsPosition) ||
                       KeptOcsPointNeeded(mAlignment, mNormal, mHaveOcsPoints, mOcsAlignment);
  // The version is chosen per record: if either point has to be kept, both are appended at the end
  // and the reader is told so by version 2.
  filer->writeUInt32(keepOcs ? kTextVersion : 1);
  filer->writePoint3d(mPosition);
  filer->writePoint3d(mAlignment);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mThickness);
  filer->writeDouble(mOblique);
  filer->writeDouble(mRotation);
  filer->writeDouble(mHeight);
  filer->writeDouble(mWidthFactor);
  filer->writeString(mText);
  filer->writeHardPointerId(ZcDbHardPointerId(mStyle));
  filer->writeInt16(static_cast<std::int16_t>(mHorz));
  filer->writeInt16(static_cast<std::int16_t>(mVert));
  // Uses the same bits as DXF group 71: 2 for backward and 4 for upside down, so text mirrored
  // both ways stores 6.
  filer->writeInt16(static_cast<std::int16_t>((mMirrorX ? 2 : 0) | (mMirrorY ? 4 : 0)));
  if (keepOcs) {
    filer->writePoint3d(mOcsPosition);
    filer->writePoint3d(mOcsAlignment);
  }
  return filer->filerStatus();
}

// Reads into locals and assigns the text's members only after the status and range checks, so a
// damaged record does not leave half-read text behind.
Zcad::ErrorStatus ZcDbText::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kTextVersion, &version);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p, a;
  ZcGeVector3d n;
  double thickness = 0, oblique = 0, rotation = 0, height = 0, wf = 0;
  CString text;
  ZcDbHardPointerId style;
  std::int16_t horz = 0, vert = 0, flags = 0;
  filer->readPoint3d(&p);
  filer->readPoint3d(&a);
  filer->readVector3d(&n);
  filer->readDouble(&thickness);
  filer->readDouble(&oblique);
  filer->readDouble(&rotation);
  filer->readDouble(&height);
  filer->readDouble(&wf);
  filer->readString(text);
  filer->readHardPointerId(&style);
  filer->readInt16(&horz);
  filer->readInt16(&vert);
  es = filer->readInt16(&flags);
  ZcGePoint3d ocsP, ocsA;
  // Version 1 records end at the flags. The two points then keep their initial values, and
  // mHaveOcsPoints becomes false so that they are not taken for points from a file.
  if (es == Zcad::eOk && version >= 2) {
    filer->readPoint3d(&ocsP);
    filer->readPoint3d(&ocsA);
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (es != Zcad::eOk) return es;
  // Modes are checked as integers before the casts below, and the comparisons for height and width
  // factor are phrased so that NaN is refused.
  if (!IsFinite(p) || !IsFinite(a) || !IsValidNormal(n) || !std::isfinite(thickness) || !std::isfinite(oblique) ||
      std::fabs(oblique) > kMaxOblique + 1e-9 || !std::isfinite(rotation) || !(height > 0.0) ||
      !std::isfinite(height) || !(wf > 0.0) || !std::isfinite(wf) || !validHorz(horz) || !validVert(vert) || !IsFinite(ocsP) || !IsFinite(ocsA))
    return Zcad::eInvalidInput;
  mPosition = p;
  mOcsPosition = ocsP;
  mOcsAlignment = ocsA;
  mHaveOcsPoints = version >= 2;
  mAlignment = a;
  mNormal = n.normal();
  mThickness = thickness;
  mOblique = oblique;
  mRotation = NormAngle(rotation);
  mHeight = height;
  mWidthFactor = wf;
  mText = text;
  mStyle = style;
  mHorz = static_cast<ZcDb::TextHorzMode>(horz);
  mVert = static_cast<ZcDb::TextVertMode>(vert);
  mMirrorX = (flags & 2) != 0;
  mMirrorY = (flags & 4) != 0;
  return Zcad::eOk;
}

// Writes the first of the two AcDbText sections. Values equal to the defaults that
// dxfInTextFields() starts from are left out, so an omitted group reads back unchanged.
Zcad::ErrorStatus ZcDbText::dxfOutTextFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbText");
  if (mThickness != 0.0) filer->writeDouble(ZcDb::kDxfThickness, mThickness);
  // Points in the entity coordinate system of the normal, as other readers
  // expect of a planar entity.
  const bool ocs = !mNormal.isEqualTo(ZcGeVector3d::kZAxis);
  // With the normal along Z the entity system is the world system, so the point goes out as it is.
  // Otherwise the point read from a file is passed along with the world point.
  auto toOcs = [&](const ZcGePoint3d& w, const ZcGePoint3d& kept) {
    if (!ocs) return w;
    return OcsPointToWrite(w, mNormal, mHaveOcsPoints, kept);
  };
  filer->writePoint3d(ZcDb::kDxfXCoord, toOcs(mPosition, mOcsPosition));
  filer->writeDouble(ZcDb::kDxfTxtSize, effectiveHeight());
  filer->writeString(ZcDb::kDxfText, mText);
  if (mRotation != 0.0) filer->writeDouble(ZcDb::kDxfAngle, mRotation * 180.0 / kPi);
  if (mWidthFactor != 1.0) filer->writeDouble(ZcDb::kDxfTxtStyleXScale, mWidthFactor);
  // A slant of -5 degrees is written as 355; dxfInTextFields() folds it back.
  if (mOblique != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(51), NormAngle(mOblique) * 180.0 / kPi);
  const CString styleName = kxp::SymbolRecordName(mStyle);
  // Text without a resolvable style still names one, so the group is not written empty.
  filer->writeString(ZcDb::kDxfTextStyleName, styleName.IsEmpty() ? CString(L"Standard") : styleName);
  const int flags = (mMirrorX ? 2 : 0) | (mMirrorY ? 4 : 0);
  if (flags != 0) filer->writeInt16(static_cast<ZcDb::DxfCode>(71), static_cast<std::int16_t>(flags));
  if (mHorz != ZcDb::kTextLeft) filer->writeInt16(static_cast<ZcDb::DxfCode>(72), static_cast<std::int16_t>(mHorz));
  // Left on the base line the alignment point is not used; one a file gave
  // goes back all the same.
  if (!(mHorz == ZcDb::kTextLeft && mVert == ZcDb::kTextBase) || !mAlignment.isEqualTo(mPosition))
    filer->writePoint3d(static_cast<ZcDb::DxfCode>(11), toOcs(mAlignment, mOcsAlignment));
  if (ocs) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

// Parses the first section into locals and assigns members only when it has passed, so a failure
// here leaves the entity's text as it was. A missing string reads as empty, but position and
// height are required.
Zcad::ErrorStatus ZcDbText::dxfInTextFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ExpectSubclass(filer, L"AcDbText");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p, a;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  double thickness = 0, oblique = 0, rotation = 0, height = 0, wf = 1;
  int horz = 0, vert = 0, flags = 0;
  CString text, styleName;
  bool havePos = false, haveHeight = false, haveAlign = false;
  // Returning false from the callback rejects the value of that group. Group codes not listed are
  // skipped without error.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: p = RbPoint(rb); havePos = true; return IsFinite(p);
      case 11: a = RbPoint(rb); haveAlign = true; return IsFinite(a);
      case 39: thickness = rb.resval.rreal; return std::isfinite(thickness);
      case 40: height = rb.resval.rreal; haveHeight = true; return height > 0.0 && std::isfinite(height);
      case 41: wf = rb.resval.rreal; return wf > 0.0 && std::isfinite(wf);
      case 50: rotation = rb.resval.rreal * kPi / 180.0; return std::isfinite(rotation);
      case 51: oblique = rb.resval.rreal * kPi / 180.0; return std::isfinite(oblique);
      case 1: text = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 7: styleName = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 71: flags = rb.resval.rint; return true;
      case 72: horz = rb.resval.rint; return validHorz(horz);
      // Files without subclass markers hold the vertical mode here.
      case 73: if (validVert(rb.resval.rint)) vert = rb.resval.rint; return true;
      case 210: n = RbVector(rb); return IsValidNormal(n);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  if (!havePos || !haveHeight)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: text without %s", havePos ? L"height" : L"position");
  // Brings the unsigned form back to a signed slant, 355 degrees to -5, before the limit is
  // tested.
  if (oblique > kPi) oblique -= kTwoPi;
  if (std::fabs(oblique) > kMaxOblique + 1e-9)
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: bad obliquing angle");
  n = n.normal();
  ZcGeVector3d ex, ey, ez;
  EcsAxes(n, ex, ey, ez);
  // Conversion waits until the groups are read, because the normal in group 210 may follow the
  // points that depend on it. For a normal of (0, 0, -1) the DXF axis rule gives ex = (-1, 0, 0)
  // and ey = (0, 1, 0), so (3, 4, 0) becomes (-3, 4, 0).
  auto toWorld = [&](const ZcGePoint3d& o) {
    if (n.isEqualTo(ZcGeVector3d::kZAxis)) return o;
    return ZcGePoint3d::kOrigin + ex * o.x + ey * o.y + ez * o.z;
  };
  mPosition = toWorld(p);
  // Without group 11 the alignment point falls back to the position, as in the constructor, and
  // dxfOutTextFields() then leaves it out for plain text.
  mAlignment = haveAlign ? toWorld(a) : mPosition;
  // Keeps the points exactly as read, because converting to world and back can change their last
  // digits.
  mOcsPosition = p;
  mOcsAlignment = haveAlign ? a : p;
  mHaveOcsPoints = true;
  mNormal = n;
  mThickness = thickness;
  mOblique = oblique;
  mRotation = NormAngle(rotation);
  mHeight = height;
  mWidthFactor = wf;
  mText = text;
  mMirrorX = (flags & 2) != 0;
  mMirrorY = (flags & 4) != 0;
  mHorz = static_cast<ZcDb::TextHorzMode>(horz);
  mVert = static_cast<ZcDb::TextVertMode>(vert);
  ZcDbDatabase* db = filer->database() != nullptr ? filer->database() : database();
  // Only a DxfReaderFiler counts as reading a file, so only then may an unknown style name add a
  // record to the style table.
  mStyle = TextStyleAsRead(db, styleName, dynamic_cast<kxp::DxfReaderFiler*>(filer) != nullptr);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbText::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  es = dxfOutTextFields(filer);
  if (es != Zcad::eOk) return es;
  // TEXT carries the AcDbText marker twice. The second section holds just the vertical mode, which
  // is omitted for the base line.
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbText");
  if (mVert != ZcDb::kTextBase) filer->writeInt16(static_cast<ZcDb::DxfCode>(73), static_cast<std::int16_t>(mVert));
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbText::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  // The text's fields as they were, put back when a later group fails.
  const ZcGePoint3d position = mPosition, alignment = mAlignment;
  const ZcGeVector3d normal = mNormal;
  const double thickness = mThickness, oblique = mOblique, rotation = mRotation, height = mHeight,
               widthFactor = mWidthFactor;
  const ZcDb::TextHorzMode horz = mHorz;
  const ZcDb::TextVertMode vertBefore = mVert;
  const bool mirrorX = mMirrorX, mirrorY = mMirrorY;
  const CString text = mText;
  const ZcDbObjectId style = mStyle;
  auto restore = [&] {
    mPosition = position, mAlignment = alignment, mNormal = normal, mThickness = thickness, mOblique = oblique;
    mRotation = rotation, mHeight = height, mWidthFactor = widthFactor, mHorz = horz, mVert = vertBefore;
    mMirrorX = mirrorX, mMirrorY = mirrorY, mText = text, mStyle = style;
  };
  es = dxfInTextFields(filer);
  // Nothing needs restoring here, since dxfInTextFields() fails before it assigns any member.
  if (es != Zcad::eOk) return es;
  // Starts from the mode the first section may have set, so it survives when the second section is
  // absent or has no group 73.
  int vert = mVert;
  // The second marker carries the vertical mode; other writers may leave
  // it out.
  if (filer->atSubclassData(L"AcDbText")) {
    es = ReadDxfGroups(filer, [&](const resbuf& rb) {
      if (rb.restype == 73) {
        vert = rb.resval.rint;
        // An out-of-range mode is an error here, whereas the first section ignores one and keeps
        // the base line.
        return validVert(vert);
      }
      return true;
    });
    if (es != Zcad::eOk) {
      restore();
      return es;
    }
  }
  mVert = static_cast<ZcDb::TextVertMode>(vert);
  return Zcad::eOk;
}
