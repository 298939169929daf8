/*
 * Holds a formatted text as a location, a unit normal, a unit direction in the normal's plane,
 * sizes and raw contents, and works out its appearance on demand. Measuring, drawing, exploding
 * and extents go through layOut, which parses the contents and lays them out afresh in a frame
 * whose origin is the location; no layout is cached, so a setter has nothing to refresh. Setters
 * that can refuse a value do so before opening for write. The file readers gather values in locals
 * and assign them after the checks. The rotation as a DXF file spelled it is kept beside the
 * direction and is filed again while the two still agree.
 */
#include <dbent/MText.h>

#include <cmath>
#include <cstring>
#include <string>

#include <db/Database.h>
#include <db/DxfReaderFiler.h>
#include <db/Extents.h>
#include <db/SymbolTable.h>
#include <dbent/Text.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextStyle.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"
#include "MTextSupport.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbMText, L"AcDbMText", ZcDbEntity, L"MTEXT")

using namespace kxp::ent;

namespace {
// The newest record layout dwgInFields accepts. dwgOutFields writes it when there is a non-zero
// byte of extras to append, and the plain version otherwise.
constexpr std::uint32_t kMTextVersion = 2;
// The record of a text that keeps no rotation as read: the layout every
// drawing had before version 2, written so that such drawings keep their
// bytes.
constexpr std::uint32_t kMTextPlainVersion = 1;
// The longest piece of contents in one DXF string, in wchar_t units. Contents of exactly 250 stay
// in one piece; 251 become 250 and 1.
constexpr int kChunk = 250;
// The flag of the version-2 record for a defined height the file gave.
constexpr std::uint8_t kHeightGivenFlag = 4;

// These checks take a plain int so that a raw number from a file can be tested before it is cast
// to the enumeration.
bool validAttachment(int a) { return a >= ZcDbMText::kTopLeft && a <= ZcDbMText::kBottomRight; }
bool validFlow(int f) { return f >= ZcDbMText::kLtoR && f <= ZcDbMText::kByStyle; }
bool validSpacing(double f) { return std::isfinite(f) && f >= 0.25 - 1e-12 && f <= 4.0 + 1e-12; }
bool validBgScale(double f) { return std::isfinite(f) && f >= 1.0 - 1e-12 && f <= 5.0 + 1e-12; }

// Appends a chunk of the contents to the text before it. Files in a code
// page spell a character outside it "\U+XXXX", and the filer decodes such a
// spelling chunk by chunk: one that a writer split between two chunks is
// still literal, and is decoded here over the seam.
void appendMTextChunk(std::wstring& text, const std::wstring& chunk, bool decodeEscapes) {
  std::size_t used = 0;
  if (decodeEscapes && !text.empty() && !chunk.empty()) {
    // A spelling has seven characters, so at most six of them can stand before the seam. A
    // complete spelling inside the text lies outside this search and stays as it is.
    const std::size_t from = text.size() > 6 ? text.size() - 6 : 0;
    for (std::size_t p = from; p < text.size(); ++p) {
      if (text[p] != L'\\') continue;
      // Takes from the chunk just what the seven characters still lack. A chunk too short for that
      // gives a shorter string, which the size test below turns away.
      const std::wstring joined = text.substr(p) + chunk.substr(0, 7 - (text.size() - p));
      if (joined.size() != 7 || (joined[1] != L'U' && joined[1] != L'u') || joined[2] != L'+') continue;
      unsigned cp = 0;
      bool hex = true;
      for (std::size_t i = 3; i < 7 && hex; ++i) {
        const wchar_t c = joined[i];
        const int d = c >= L'0' && c <= L'9' ? c - L'0'
                      : c >= L'a' && c <= L'f' ? c - L'a' + 10
                      : c >= L'A' && c <= L'F' ? c - L'A' + 10
                                               : -1;
        // A character that is no hex digit gives -1, which spoils cp, but the loop ends there and
        // cp goes unused.
        hex = d >= 0;
        cp = cp * 16 + static_cast<unsigned>(d);
      }
      if (!hex) continue;
      // Must be worked out before the resize, because it depends on the old length of the text.
      used = 7 - (text.size() - p);
      text.resize(p);
      text.push_back(static_cast<wchar_t>(cp));
      break;
    }
  }
  // With nothing decoded, used is 0 and the whole chunk goes in. Otherwise the chunk holds at
  // least used characters, since the joined string had its full seven.
  text.append(chunk, used, std::wstring::npos);
}

// The copy includes the terminating null. The buffer comes from new[] and passes to the caller,
// who releases it with delete[].
wchar_t* copyString(const std::wstring& s) {
  auto* out = new wchar_t[s.size() + 1];
  std::wmemcpy(out, s.c_str(), s.size() + 1);
  return out;
}

// A direction in the plane of a normal: the vector's in-plane part, unit;
// the ECS x axis when nothing is left.
ZcGeVector3d inPlane(const ZcGeVector3d& dir, const ZcGeVector3d& normal) {
  // Made unit first because the projection below subtracts n times the dot product, which is right
  // just for a unit n. With n along z, (1,0,1) becomes (1,0,0).
  const ZcGeVector3d n = normal.normal();
  ZcGeVector3d d = dir - n * dir.dotProduct(n);
  // A direction along the normal leaves almost nothing in the plane, and making that unit would
  // magnify rounding noise into an arbitrary direction.
  if (d.length() <= 1e-12) {
    ZcGeVector3d ex, ey, ez;
    EcsAxes(n, ex, ey, ez);
    return ex;
  }
  return d.normal();
}

// Everything the layout of one MText gives, in world terms.
struct Laid {
  // Coordinates are relative to the entity's location, x along xDir and y along yDir with larger y
  // higher up. A world point is location + xDir * x + yDir * y.
  MTextLayoutResult layout;
  // The format the parser starts from, before codes in the contents change it.
  MTextFormat base;
  ZcGiTextStyle style;  // the style record's, at the text height
  ZcGeVector3d xDir, yDir;
};
}  // namespace

// The laid-out text of an MText; the frame's axes are its direction and
// normal x direction.
static Laid layOut(const ZcDbMText* m, const CString& contents, double width, int attachment) {
  // Height, style, spacing and axes come through the entity's getters, while contents, width and
  // attachment are the caller's. The defined height takes no part in the layout.
  Laid laid;
  const ZcDbObjectId styleId = m->textStyle();
  // Without a style the default-constructed style stays, so the text can still be laid out.
  if (!styleId.isNull()) fromZcDbTextStyle(laid.style, styleId);
  laid.base.height = m->textHeight();
  // A zero or negative width factor in the style would collapse or mirror the glyphs, so it counts
  // as 1.
  laid.base.widthFactor = laid.style.xScale() > 0.0 ? laid.style.xScale() : 1.0;
  laid.base.oblique = laid.style.obliquingAngle();
  const MTextParsed parsed = ParseMTextContents(contents.GetString(), laid.base);
  MTextLayoutParams params;
  params.textHeight = m->textHeight();
  params.width = width;
  params.attachment = attachment;
  params.exactSpacing = m->lineSpacingStyle() == ZcDb::kExactly;
  params.spacingFactor = m->lineSpacingFactor();
  laid.layout = LayoutMText(parsed, params);
  laid.xDir = m->direction();
  // Normal and direction are unit and perpendicular, so the cross product is already unit. For
  // normal z and direction x it gives y.
  laid.yDir = m->normal().crossProduct(laid.xDir);
  return laid;
}

// The same colour index that dxfInFields assumes when a file names none.
ZcDbMText::ZcDbMText() { mBackgroundColor.setColorIndex(7); }
ZcDbMText::~ZcDbMText() = default;

// --- properties ---

ZcGePoint3d ZcDbMText::location() const {
  assertReadEnabled();
  return mLocation;
}

Zcad::ErrorStatus ZcDbMText::setLocation(const ZcGePoint3d& point) {
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mLocation = point;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbMText::normal() const {
  assertReadEnabled();
  return mNormal;
}

// The direction has to follow the normal, since the layout relies on the two being perpendicular.
// The old direction is projected into the new plane; if it lies along the new normal, inPlane
// gives the ECS x axis instead.
Zcad::ErrorStatus ZcDbMText::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mNormal = normal.normal();
  mDirection = inPlane(mDirection, mNormal);
  return Zcad::eOk;
}

ZcGeVector3d ZcDbMText::direction() const {
  assertReadEnabled();
  return mDirection;
}

// Stores the unit part of the vector that lies in the text's plane: with normal z, (3,4,5) becomes
// (0.6,0.8,0).
Zcad::ErrorStatus ZcDbMText::setDirection(const ZcGeVector3d& direction) {
  if (!IsFinite(direction)) return Zcad::eInvalidInput;
  const ZcGeVector3d d = direction - mNormal * direction.dotProduct(mNormal);
  // The limit grows with the length of the vector, so a long one that is parallel but for rounding
  // is refused too. The floor of 1 makes the test catch a zero vector.
  if (d.length() <= 1e-12 * std::max(1.0, direction.length())) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mDirection = d.normal();
  return Zcad::eOk;
}

// The angle is not a stored value: it is measured from the direction against the ECS of the
// normal, so it follows setDirection, setNormal and transformBy by itself.
double ZcDbMText::rotation() const {
  assertReadEnabled();
  return NormAngle(AngleInEcs(mDirection, mNormal));
}

// The angle is in radians. TextFrameAxes writes the x axis of the turned frame straight into the
// direction; the y axis is dropped, because layOut derives it again from the normal.
Zcad::ErrorStatus ZcDbMText::setRotation(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  ZcGeVector3d y;
  TextFrameAxes(mNormal, angle, mDirection, y);
  return Zcad::eOk;
}

double ZcDbMText::width() const {
  assertReadEnabled();
  return mWidth;
}

// A negative width is taken as 0 rather than refused, as dxfInFields does. Only a value that is
// not finite is an error.
Zcad::ErrorStatus ZcDbMText::setWidth(double width) {
  if (!std::isfinite(width)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mWidth = width > 0.0 ? width : 0.0;
  return Zcad::eOk;
}

double ZcDbMText::height() const {
  assertReadEnabled();
  return mHeight;
}

// This is the defined height, which is stored, scaled and filed but does not steer the layout.
// actualHeight measures the laid-out text instead.
Zcad::ErrorStatus ZcDbMText::setHeight(double height) {
  if (!std::isfinite(height) || height < 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mHeight = height;
  return Zcad::eOk;
}

double ZcDbMText::textHeight() const {
  assertReadEnabled();
  return mTextHeight;
}

Zcad::ErrorStatus ZcDbMText::setTextHeight(double height) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // as well.
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTextHeight = height;
  return Zcad::eOk;
}

ZcDbObjectId ZcDbMText::textStyle() const {
  assertReadEnabled();
  return mStyle;
}

// The id is stored without a check. A null id is accepted, and layOut then works with its default
// style.
Zcad::ErrorStatus ZcDbMText::setTextStyle(ZcDbObjectId styleId) {
  assertWriteEnabled();
  mStyle = styleId;
  return Zcad::eOk;
}

ZcDbMText::AttachmentPoint ZcDbMText::attachment() const {
  assertReadEnabled();
  return mAttachment;
}

// The location stays, so the text shifts around it. setAttachmentMovingLocation is the variant
// that leaves the text where it is.
Zcad::ErrorStatus ZcDbMText::setAttachment(AttachmentPoint attachment) {
  if (!validAttachment(attachment)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mAttachment = attachment;
  return Zcad::eOk;
}

// Lays the text out under the old attachment, finds the point of its box that the new attachment
// names, and makes that point the location.
Zcad::ErrorStatus ZcDbMText::setAttachmentMovingLocation(AttachmentPoint attachment) {
  if (!validAttachment(attachment)) return Zcad::eInvalidInput;
  assertReadEnabled();
  // Where the new attachment point of the box lies now.
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  const auto& l = laid.layout;
  // Attachments count by rows of three from the top left. Value 5 gives column 1 and row 1, the
  // middle of the box: for a box from 0 to 10 across and -4 to 0 up, that is x = 5, y = -2.
  const int col = (attachment - 1) % 3, row = (attachment - 1) / 3;
  const double x = col == 0 ? l.minX : (col == 1 ? (l.minX + l.maxX) / 2.0 : l.maxX);
  const double y = row == 0 ? l.maxY : (row == 1 ? (l.minY + l.maxY) / 2.0 : l.minY);
  assertWriteEnabled();
  // Location and attachment must change together. One without the other would move the text by the
  // offset worked out here.
  mLocation = mLocation + laid.xDir * x + laid.yDir * y;
  mAttachment = attachment;
  return Zcad::eOk;
}

ZcDbMText::FlowDirection ZcDbMText::flowDirection() const {
  assertReadEnabled();
  return mFlow;
}

Zcad::ErrorStatus ZcDbMText::setFlowDirection(FlowDirection flow) {
  if (!validFlow(flow)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mFlow = flow;
  return Zcad::eOk;
}

// Returns the raw contents with their formatting codes as a copy the caller must free; text()
// gives the plain characters.
wchar_t* ZcDbMText::contents() const {
  assertReadEnabled();
  return copyString(std::wstring(mContents.GetString()));
}

// Points into the entity's own string. The caller does not free it, and it must not be used after
// the contents change.
const wchar_t* ZcDbMText::contentsConst() const {
  assertReadEnabled();
  return mContents.GetString();
}

// Returns the length of the stored contents. Null changes nothing and gives 0; an empty string
// also gives 0 but clears the contents.
int ZcDbMText::setContents(const wchar_t* contents) {
  if (contents == nullptr) return 0;
  assertWriteEnabled();
  mContents = contents;
  return mContents.GetLength();
}

wchar_t* ZcDbMText::text() const {
  assertReadEnabled();
  // A default format is enough here, because just the characters are taken from the parse and the
  // sizes play no part. The caller frees the copy.
  return copyString(ParseMTextContents(mContents.GetString(), MTextFormat()).plainText());
}

ZcDb::LineSpacingStyle ZcDbMText::lineSpacingStyle() const {
  assertReadEnabled();
  return mSpacingStyle;
}

Zcad::ErrorStatus ZcDbMText::setLineSpacingStyle(ZcDb::LineSpacingStyle style) {
  // Checked by value because a caller can cast any number to the enumeration.
  if (style != ZcDb::kAtLeast && style != ZcDb::kExactly) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mSpacingStyle = style;
  return Zcad::eOk;
}

double ZcDbMText::lineSpacingFactor() const {
  assertReadEnabled();
  return mSpacingFactor;
}

Zcad::ErrorStatus ZcDbMText::setLineSpacingFactor(double factor) {
  if (!validSpacing(factor)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mSpacingFactor = factor;
  return Zcad::eOk;
}

bool ZcDbMText::backgroundFillOn() const {
  assertReadEnabled();
  return mBackgroundFill;
}

Zcad::ErrorStatus ZcDbMText::setBackgroundFill(bool enable) {
  assertWriteEnabled();
  mBackgroundFill = enable;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::getBackgroundFillColor(ZcCmColor& color) const {
  assertReadEnabled();
  color = mBackgroundColor;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::setBackgroundFillColor(const ZcCmColor& color) {
  assertWriteEnabled();
  mBackgroundColor = color;
  return Zcad::eOk;
}

bool ZcDbMText::showBorders() const {
  assertReadEnabled();
  return (mOtherBackgroundFlags & kTextFrameFlag) != 0;
}

Zcad::ErrorStatus ZcDbMText::setShowBorders(bool enable) {
  assertWriteEnabled();
  // Changes the frame bit alone, so other bits that came from a file survive. The bitwise
  // operators work on int, hence the cast back to the stored type.
  mOtherBackgroundFlags = static_cast<std::int16_t>(enable ? (mOtherBackgroundFlags | kTextFrameFlag)
                                                           : (mOtherBackgroundFlags & ~kTextFrameFlag));
  return Zcad::eOk;
}

std::int16_t ZcDbMText::backgroundFlags() const {
  // Puts together the number that both file formats store. Fill on, background colour off and a
  // text frame of 16 give 17.
  return static_cast<std::int16_t>((mBackgroundFill ? 1 : 0) | (mUseBackgroundColor ? 2 : 0) |
                                   mOtherBackgroundFlags);
}

// Keeps every flag bit (the text frame, 16, among them), not only the fill
// and colour bits: a drawing that frames its text keeps the frame. Bits
// above 14 name nothing and do not fit the stored Int16; they are left out.
void ZcDbMText::setBackgroundFlags(std::int32_t flags) {
  // The two lowest bits live in bools of their own, so the mask below leaves them out and
  // backgroundFlags can combine the parts without a clash. For 19 both bools become true and 16
  // remains.
  mBackgroundFill = (flags & 1) != 0;
  mUseBackgroundColor = (flags & 2) != 0;
  mOtherBackgroundFlags = static_cast<std::int16_t>(flags & 0x7FFC);
}

bool ZcDbMText::useBackgroundColorOn() const {
  assertReadEnabled();
  return mUseBackgroundColor;
}

Zcad::ErrorStatus ZcDbMText::setUseBackgroundColor(bool enable) {
  assertWriteEnabled();
  mUseBackgroundColor = enable;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::getBackgroundScaleFactor(double& factor) const {
  assertReadEnabled();
  factor = mBackgroundScale;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::setBackgroundScaleFactor(double factor) {
  if (!validBgScale(factor)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mBackgroundScale = factor;
  return Zcad::eOk;
}

// --- layout queries ---

double ZcDbMText::actualHeight() const {
  assertReadEnabled();
  // The height of the laid-out box, not the defined height that height() returns.
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  return laid.layout.maxY - laid.layout.minY;
}

double ZcDbMText::actualWidth() const {
  assertReadEnabled();
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  return laid.layout.maxX - laid.layout.minX;
}

int ZcDbMText::numLines() const {
  assertReadEnabled();
  // Lays out the whole text for the count, so a caller that needs it repeatedly does well to keep
  // the result.
  return layOut(this, mContents, mWidth, mAttachment).layout.lines;
}

// Adds the corners in the order top left, top right, bottom left, bottom right, turned with the
// text. The array is appended to and not cleared, which getGripPoints relies on.
Zcad::ErrorStatus ZcDbMText::getBoundingPoints(ZcGePoint3dArray& points) const {
  assertReadEnabled();
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  const auto& l = laid.layout;
  auto at = [&](double x, double y) { return mLocation + laid.xDir * x + laid.yDir * y; };
  points.append(at(l.minX, l.maxY));
  points.append(at(l.maxX, l.maxY));
  points.append(at(l.minX, l.minY));
  points.append(at(l.maxX, l.minY));
  return Zcad::eOk;
}

// --- drawing ---

void ZcDbMText::subSetDatabaseDefaults(ZcDbDatabase* pDb) {
  ZcDbEntity::subSetDatabaseDefaults(pDb);
  // Without a database there is no default style to look up, and the style stays as it is.
  if (pDb == nullptr) return;
  // The style only: a height given before stays.
  if (mStyle.isNull()) mStyle = DefaultTextStyle(pDb);
}

bool ZcDbMText::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  const auto& l = laid.layout;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  traits.setSelectionMarker(kEdgeMarker);
  // The background goes first so that the runs are drawn over it. An empty text has no box to
  // fill.
  if (mBackgroundFill && !l.empty) {
    // The margin on each side of the box, as a share of the text height: scale 1.5 at height 2
    // gives 1, and scale 1 gives no margin.
    const double g = (mBackgroundScale - 1.0) * mTextHeight;
    auto at = [&](double x, double y) { return mLocation + laid.xDir * x + laid.yDir * y; };
    // The corners run around the rectangle, as a polygon needs. The row-by-row order of
    // getBoundingPoints would make it cross itself.
    const ZcGePoint3d pts[4] = {at(l.minX - g, l.minY - g), at(l.maxX + g, l.minY - g), at(l.maxX + g, l.maxY + g),
                                at(l.minX - g, l.maxY + g)};
    ZcCmEntityColor fill = mBackgroundColor.entityColor();
    // The drawing's background: white paper.
    if (mUseBackgroundColor) fill.setRGB(255, 255, 255);
    traits.setTrueColor(fill);
    traits.setFillType(kZcGiFillAlways);
    mode->geometry().polygon(4, pts);
    // Fill type and colour go back to what the text needs; otherwise runs without a colour of
    // their own would be drawn in the background's colour.
    traits.setFillType(kZcGiFillNever);
    traits.setTrueColor(entityColor());
  }
  for (const MTextRun& run : l.runs) {
    ZcGiTextStyle style = laid.style;
    style.setTextSize(run.format.height);
    // Tracking is folded into the width scale, and the tracking percent is set to 1 below so that
    // it does not count twice. Width 0.8 with tracking 1.5 draws at 1.2.
    style.setXScale(run.format.widthFactor * run.format.tracking);
    style.setObliquingAngle(run.format.oblique);
    style.setTrackingPercent(1.0);
    // The layout has already placed the run along the text's direction, so the style's own
    // vertical, backward and upside-down settings are switched off.
    style.setVertical(false);
    style.setBackward(false);
    style.setUpsideDown(false);
    if (run.format.hasColor) traits.setTrueColor(run.format.color.entityColor());
    const std::wstring s = run.fragmentString();
    mode->geometry().text(mLocation + laid.xDir * run.x + laid.yDir * run.y, mNormal, laid.xDir, s.c_str(), -1,
                          false, style);
    // Goes back to the entity's colour, since a following run without a colour sets none.
    if (run.format.hasColor) traits.setTrueColor(entityColor());
  }
  return true;
}

void ZcDbMText::list() const {
  ZcDbEntity::list();
  assertReadEnabled();
  kxp::CommandLinePrintf(L"\n                  Style = \"%s\"", kxp::SymbolRecordName(mStyle).GetString());
  ListPoint(this, L"Location:", mLocation);
  ListValue(this, L"Width:", mWidth);
  ListValue(this, L"Text height:", mTextHeight);
  // Shown in degrees, while rotation() works in radians.
  ListValue(this, L"Rotation:", rotation() * 180.0 / kPi);
  kxp::CommandLinePrintf(L"\n               Contents: %s", mContents.GetString());
}

// --- geometry ---

Zcad::ErrorStatus ZcDbMText::transformBy(const ZcGeMatrix3d& xform) {
  // Both axes are transformed, not the normal, because the cross product of the results gives the
  // right normal even under a mirror.
  const ZcGeVector3d yDir = mNormal.crossProduct(mDirection);
  ZcGePoint3d p = mLocation;
  p.transformBy(xform);
  ZcGeVector3d x = mDirection, y = yDir;
  x.transformBy(xform);
  y.transformBy(xform);
  if (!IsFinite(p) || !IsFinite(x) || !IsFinite(y)) return Zcad::eInvalidInput;
  // A mirror across the y axis turns x to (-1,0,0) and leaves y, so the normal flips to (0,0,-1).
  const ZcGeVector3d n = x.crossProduct(y);
  // Catches a transform that flattens the text's plane, and keeps the division by sx below from
  // dividing by zero.
  if (!IsValidNormal(n) || x.isZeroLength()) return Zcad::eCannotScaleNonUniformly;
  const double sx = x.length();
  // The length of the cross product is |x| times the part of y perpendicular to x, so dividing by
  // |x| leaves the scale across the lines. Scaling by 2 and 2 gives 4 / 2 = 2 and passes; 2 and 3
  // give 6 / 2 = 3 and are refused, since one text height cannot hold two scales.
  const double sy = n.length() / sx;
  if (std::fabs(sx - sy) > 1e-9 * std::max(sx, sy)) return Zcad::eCannotScaleNonUniformly;
  // Nothing has been changed up to here, so a refused transform leaves the entity as it was.
  assertWriteEnabled();
  mLocation = p;
  mNormal = n.normal();
  mDirection = x.normal();
  // Sizes scale with the text so that the lines keep breaking at the same places. A width or
  // defined height of 0 stays 0.
  mTextHeight *= sx;
  mWidth *= sx;
  mHeight *= sx;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // The caller's box is replaced, not extended.
  extents = ZcDbExtents();
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  if (laid.layout.empty) {
    // A text without anything to show still gives a valid box, a single point at its location.
    extents.addPoint(mLocation);
    return Zcad::eOk;
  }
  // The union of the runs' boxes, corner by corner (a rotated text's
  // extents are those of its pieces).
  for (const MTextRun& run : laid.layout.runs) {
    // The outline is relative to the run's own origin, so the run's offset is added before the
    // turn into world axes.
    for (const ZcGePoint2d& c : run.box.outline())
      extents.addPoint(mLocation + laid.xDir * (run.x + c.x) + laid.yDir * (run.y + c.y));
  }
  return Zcad::eOk;
}

// Makes one single-line text for each run of the layout, placed and formatted as worldDraw draws
// it. The new objects are not added to a database; they pass to the caller through the array.
Zcad::ErrorStatus ZcDbMText::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  const double rot = rotation();
  for (const MTextRun& run : laid.layout.runs) {
    auto* t = new ZcDbText();
    CopyProperties(this, t);
    t->setNormal(mNormal);
    t->setPosition(mLocation + laid.xDir * run.x + laid.yDir * run.y);
    // The alignment point is set to the same place as the position, so the two agree.
    t->setAlignmentPoint(t->position());
    t->setRotation(rot);
    t->setHeight(run.format.height);
    // As in worldDraw, tracking becomes part of the width factor.
    t->setWidthFactor(run.format.widthFactor * run.format.tracking);
    t->setOblique(run.format.oblique);
    t->setTextStyle(mStyle);
    t->setTextString(run.fragmentString().c_str());
    // Comes after CopyProperties, so a colour in the contents wins over the entity's.
    if (run.format.hasColor) t->setColor(run.format.color);
    entitySet.append(t);
  }
  return Zcad::eOk;
}

bool ZcDbMText::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbMText::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  planarity = ZcDb::kPlanar;
  plane.set(mLocation, mNormal);
  return Zcad::eOk;
}

void ZcDbMText::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  // The frame follows from the normal alone; location and rotation have no part in it.
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbMText::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0121); }

// --- grips and snaps ---

Zcad::ErrorStatus ZcDbMText::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  // The location is grip 0 and the four corners follow as 1 to 4, if the array came in empty.
  // moveGripPointsAt checks against this range.
  gripPoints.append(mLocation);
  return getBoundingPoints(gripPoints);
}

Zcad::ErrorStatus ZcDbMText::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // All indices are checked before anything moves, so one bad index leaves the text in place.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 4) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  assertWriteEnabled();
  // Any grip, a corner as well, moves the whole text and does not change its width. The offset is
  // applied once, however many grips are given.
  mLocation += offset;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::getStretchPoints(ZcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  stretchPoints.append(mLocation);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // The location is the single stretch point, so 0 is the one valid index. It is also grip 0,
  // which lets the grip code do the move.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] != 0) return Zcad::eInvalidIndex;
  return moveGripPointsAt(indices, offset);
}

Zcad::ErrorStatus ZcDbMText::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                            const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                            ZcDbIntArray&) const {
  assertReadEnabled();
  // The insertion snap gives the location; other modes add nothing.
  if (osnapMode == ZcDb::kOsModeIns) snapPoints.append(mLocation);
  return Zcad::eOk;
}

// --- filing ---

bool ZcDbMText::rotationAsReadHolds() const {
  // Setters and transformBy do not touch the rotation as read. Instead it is turned into a
  // direction again here and compared with the present one, so it lapses once the text has been
  // turned.
  if (mRotationRead == 0) return false;
  ZcGeVector3d dir;
  // The vector goes before the angle when both were read, the same choice dxfInFields makes for
  // the direction.
  if ((mRotationRead & kVectorRead) != 0) {
    // As the reader takes a vector: its part in the plane, unit.
    const ZcGeVector3d d = mVectorRead - mNormal * mVectorRead.dotProduct(mNormal);
    if (!IsFinite(d) || d.length() <= 1e-12) return false;
    dir = d.normal();
  } else {
    ZcGeVector3d y;
    // The angle is kept in degrees as the file gave it, so it is converted as dxfInFields does.
    TextFrameAxes(mNormal, mAngleRead * kPi / 180.0, dir, y);
  }
  // Both are unit vectors, so for small differences this length is the angle between them in
  // radians.
  return (dir - mDirection).length() <= 1e-12;
}

Zcad::ErrorStatus ZcDbMText::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Only what the plain record would not give back is kept: a vector alone
  // that is the direction itself, or a defined height that is written
  // anyway, leave the record as it was before version 2 (so a drawing read
  // back from its own DXF files the same record).
  std::uint8_t rotationKept = rotationAsReadHolds() ? mRotationRead : 0;
  // Compared exactly, without a tolerance, since a vector that differs in its last digit would not
  // come back from the plain record. When an angle was read too, both are kept.
  if (rotationKept == kVectorRead && mVectorRead.x == mDirection.x && mVectorRead.y == mDirection.y &&
      mVectorRead.z == mDirection.z)
    rotationKept = 0;
  // A positive height is written to DXF in any case, so just a given height of 0 needs the flag to
  // be told apart from none.
  const bool heightKept = mHeightGiven && !(mHeight > 0.0);
  const std::uint8_t extra = static_cast<std::uint8_t>(rotationKept | (heightKept ? kHeightGivenFlag : 0));
  filer->writeUInt32(extra != 0 ? kMTextVersion : kMTextPlainVersion);
  // The order and types from here on must match the reads in dwgInFields, because the record
  // carries no field names.
  filer->writePoint3d(mLocation);
  filer->writeVector3d(mNormal);
  filer->writeVector3d(mDirection);
  filer->writeDouble(mTextHeight);
  filer->writeDouble(mWidth);
  filer->writeDouble(mHeight);
  filer->writeInt16(static_cast<std::int16_t>(mAttachment));
  filer->writeInt16(static_cast<std::int16_t>(mFlow));
  filer->writeString(mContents);
  filer->writeHardPointerId(ZcDbHardPointerId(mStyle));
  filer->writeInt16(static_cast<std::int16_t>(mSpacingStyle));
  filer->writeDouble(mSpacingFactor);
  filer->writeInt16(backgroundFlags());
  es = mBackgroundColor.dwgOut(filer);
  if (es != Zcad::eOk) return es;
  filer->writeDouble(mBackgroundScale);
  // Present in version 2 alone. The flag byte goes first because it tells the reader which of the
  // two values follow, the angle before the vector.
  if (extra != 0) {
    filer->writeUInt8(extra);
    if ((extra & kAngleRead) != 0) filer->writeDouble(mAngleRead);
    if ((extra & kVectorRead) != 0) filer->writeVector3d(mVectorRead);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbMText::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kMTextVersion, &version);
  if (es != Zcad::eOk) return es;
  // Everything is read into locals and checked first, so a bad record does not leave this class's
  // fields half replaced.
  ZcGePoint3d p;
  ZcGeVector3d n, d;
  double th = 0, w = 0, h = 0, factor = 0, bgScale = 0;
  std::int16_t att = 0, flow = 0, spacing = 0, bgFlags = 0;
  CString contents;
  ZcDbHardPointerId style;
  ZcCmColor bg;
  filer->readPoint3d(&p);
  filer->readVector3d(&n);
  filer->readVector3d(&d);
  filer->readDouble(&th);
  filer->readDouble(&w);
  filer->readDouble(&h);
  filer->readInt16(&att);
  filer->readInt16(&flow);
  filer->readString(contents);
  filer->readHardPointerId(&style);
  filer->readInt16(&spacing);
  filer->readDouble(&factor);
  filer->readInt16(&bgFlags);
  // The numbers so far are known to be good before the colour reads on from the same filer.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  es = bg.dwgIn(filer);
  if (es != Zcad::eOk) return es;
  filer->readDouble(&bgScale);
  std::uint8_t extra = 0;
  double angleRead = 0.0;
  ZcGeVector3d vectorRead;
  if (version >= 2) {
    filer->readUInt8(&extra);
    if ((extra & kAngleRead) != 0) filer->readDouble(&angleRead);
    if ((extra & kVectorRead) != 0) filer->readVector3d(&vectorRead);
    // The writer uses version 2 when some flag is set, so a flag byte of 0 is as invalid as one
    // with bits above the three known ones.
    if (filer->filerStatus() == Zcad::eOk &&
        (extra == 0 || extra > 7 || !std::isfinite(angleRead) || !IsFinite(vectorRead)))
      return Zcad::eInvalidInput;
  }
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Stricter than the setters: a negative width is refused here, since a saved entity holds 0
  // instead.
  if (!IsFinite(p) || !IsValidNormal(n) || !IsFinite(d) || !(th > 0.0) || !std::isfinite(th) ||
      !std::isfinite(w) || w < 0.0 || !std::isfinite(h) || h < 0.0 || !validAttachment(att) || !validFlow(flow) ||
      (spacing != ZcDb::kAtLeast && spacing != ZcDb::kExactly) || !validSpacing(factor) || !validBgScale(bgScale))
    return Zcad::eInvalidInput;
  // Unit vectors as stored: made unit again they could change in their
  // last digits at every save.
  const ZcGeVector3d nn = std::fabs(n.length() - 1.0) <= 1e-14 ? n : n.normal();
  // The part of the direction in the text's plane. If nothing is left of it, the record gives no
  // usable direction and is refused.
  const ZcGeVector3d dd = d - nn * d.dotProduct(nn);
  if (dd.length() <= 1e-12) return Zcad::eInvalidInput;
  mLocation = p;
  mNormal = nn;
  // A direction that is already unit and in the plane is stored bit for bit; otherwise the
  // projected part is made unit.
  mDirection = std::fabs(d.dotProduct(nn)) <= 1e-14 && std::fabs(d.length() - 1.0) <= 1e-14 ? d : dd.normal();
  mTextHeight = th;
  mWidth = w;
  mHeight = h;
  mAttachment = static_cast<AttachmentPoint>(att);
  mFlow = static_cast<FlowDirection>(flow);
  mContents = contents;
  mStyle = style;
  mSpacingStyle = static_cast<ZcDb::LineSpacingStyle>(spacing);
  mSpacingFactor = factor;
  setBackgroundFlags(bgFlags);
  mBackgroundColor = bg;
  mBackgroundScale = bgScale;
  // Splits the extras: the rotation bits stay together here, and the height bit goes into a bool
  // of its own.
  mRotationRead = static_cast<std::uint8_t>(extra & (kAngleRead | kVectorRead));
  mHeightGiven = (extra & kHeightGivenFlag) != 0;
  mAngleRead = angleRead;
  mVectorRead = vectorRead;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbMText::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbMText");
  filer->writePoint3d(ZcDb::kDxfXCoord, mLocation);
  filer->writeDouble(ZcDb::kDxfTxtSize, mTextHeight);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(41), mWidth);
  // A height of 0 is written just when the file gave one, so that reading and writing does not add
  // or lose the group.
  if (mHeight > 0.0 || mHeightGiven) filer->writeDouble(static_cast<ZcDb::DxfCode>(46), mHeight);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), static_cast<std::int16_t>(mAttachment));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), static_cast<std::int16_t>(mFlow));
  // Long contents go in chunks: 3 for every full chunk before the last
  // piece, which goes in 1.
  const std::wstring all(mContents.GetString());
  std::size_t pos = 0;
  // The comparison is strict, so the last piece is not empty after full chunks: 500 characters
  // give 250 and 250, and 600 give 250, 250 and 100. Empty contents still write one empty string
  // in group 1.
  while (all.size() - pos > static_cast<std::size_t>(kChunk)) {
    filer->writeString(ZcDb::kDxfAttributePrompt, all.substr(pos, kChunk).c_str());
    pos += kChunk;
  }
  filer->writeString(ZcDb::kDxfText, all.substr(pos).c_str());
  const CString styleName = kxp::SymbolRecordName(mStyle);
  // A style without a name, a null one for instance, is written as "Standard" so that the group is
  // not blank.
  filer->writeString(ZcDb::kDxfTextStyleName, styleName.IsEmpty() ? CString(L"Standard") : styleName);
  // The z axis is what the reader assumes when the group is absent.
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  // The rotation as read while it holds (see the header), else the
  // direction.
  const bool asRead = rotationAsReadHolds();
  // If the file gave just an angle that still holds, the vector is left out and group 50 alone
  // carries the rotation. With no rotation as read, the present direction is written.
  if (!asRead || (mRotationRead & kVectorRead) != 0)
    filer->writeVector3d(static_cast<ZcDb::DxfCode>(11), asRead ? mVectorRead : mDirection);
  const Laid laid = layOut(this, mContents, mWidth, mAttachment);
  // The measured width and height of the text. dxfInFields passes over both groups, as they follow
  // from the contents.
  filer->writeDouble(static_cast<ZcDb::DxfCode>(42), laid.layout.maxX - laid.layout.minX);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(43), laid.layout.maxY - laid.layout.minY);
  if (asRead && (mRotationRead & kAngleRead) != 0) filer->writeDouble(ZcDb::kDxfAngle, mAngleRead);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), static_cast<std::int16_t>(mSpacingStyle));
  filer->writeDouble(static_cast<ZcDb::DxfCode>(44), mSpacingFactor);
  const std::int16_t bgFlags = backgroundFlags();
  // Colour and scale accompany the flags. With no flag set the whole set is left out.
  if (bgFlags != 0) {
    filer->writeInt32(static_cast<ZcDb::DxfCode>(90), bgFlags);
    filer->writeInt16(static_cast<ZcDb::DxfCode>(63), static_cast<std::int16_t>(mBackgroundColor.colorIndex()));
    // The index alone would lose a true colour, so it is packed as well, red highest: 255, 128, 0
    // becomes 0xFF8000, or 16744448.
    if (mBackgroundColor.isByColor())
      filer->writeInt32(static_cast<ZcDb::DxfCode>(421),
                        static_cast<std::int32_t>((mBackgroundColor.red() << 16) | (mBackgroundColor.green() << 8) |
                                                  mBackgroundColor.blue()));
    filer->writeDouble(static_cast<ZcDb::DxfCode>(45), mBackgroundScale);
    filer->writeInt32(static_cast<ZcDb::DxfCode>(441), 0);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbMText::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbMText");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p;
  ZcGeVector3d n = ZcGeVector3d::kZAxis, d = ZcGeVector3d::kXAxis;
  // The values that hold for groups the file leaves out. The text height has no such default,
  // which is why haveHeight is checked later.
  double th = 0, w = 0, rotation = 0, rotationDeg = 0, factor = 1, bgScale = 1.5, definedHeight = 0;
  int att = kTopLeft, flow = kLtoR, spacing = ZcDb::kAtLeast, bgFlags = 0, bgIndex = 7;
  bool haveDir = false, haveRot = false, havePos = false, haveHeight = false, haveRgb = false, haveDefined = false;
  std::int32_t rgb = 0;
  std::wstring chunks, last;
  CString styleName;
  // Another kind of filer gives null here and counts as not legacy, so no spelling is decoded over
  // the seams.
  const auto* reader = dynamic_cast<const kxp::DxfReaderFiler*>(filer);
  const bool legacyText = reader != nullptr && reader->legacyText();
  // Groups may come in any order, so values that depend on each other, such as direction and
  // normal, are put together after the loop. The callback answers false for a value out of range.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: p = RbPoint(rb); havePos = true; return IsFinite(p);
      case 11: d = RbVector(rb); haveDir = true; return IsFinite(d);
      case 40: th = rb.resval.rreal; haveHeight = true; return th > 0.0 && std::isfinite(th);
      case 41: w = rb.resval.rreal; return std::isfinite(w);
      case 44: factor = rb.resval.rreal; return validSpacing(factor);
      case 45: bgScale = rb.resval.rreal; return validBgScale(bgScale);
      case 46: definedHeight = rb.resval.rreal; haveDefined = true; return std::isfinite(definedHeight) && definedHeight >= 0.0;
      case 50:
        // The degrees are kept next to the radians, because converting back could change the last
        // digits of what is written again.
        rotationDeg = rb.resval.rreal;
        rotation = rotationDeg * kPi / 180.0;
        haveRot = true;
        return std::isfinite(rotation);
      case 63: bgIndex = rb.resval.rint; return bgIndex >= 0 && bgIndex <= 257;
      case 71: att = rb.resval.rint; return validAttachment(att);
      case 72:
        // Other programs write 0 for the default direction, as for 73.
        flow = rb.resval.rint == 0 ? static_cast<int>(kLtoR) : rb.resval.rint;
        return validFlow(flow);
      case 73:
        // Other programs write 0 for the default.
        spacing = rb.resval.rint == 0 ? static_cast<int>(ZcDb::kAtLeast) : rb.resval.rint;
        return spacing == ZcDb::kAtLeast || spacing == ZcDb::kExactly;
      case 90: bgFlags = static_cast<int>(rb.resval.rlong); return true;
      case 421: rgb = rb.resval.rlong; haveRgb = true; return true;
      case 3:
        // Chunks are joined in the order they come.
        appendMTextChunk(chunks, rb.resval.rstring != nullptr ? rb.resval.rstring : L"", legacyText);
        return true;
      // Held apart and appended after the loop, so it ends the contents even if it came before
      // some chunk.
      case 1: last = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 7: styleName = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 210: n = RbVector(rb); return IsValidNormal(n);
      // Groups not handled here, the measured sizes 42 and 43 among them, are accepted and
      // ignored.
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // Location and text height must be given. If both are missing, the message names the insertion
  // point.
  if (!havePos || !haveHeight)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: MTEXT without %s",
                           havePos ? L"text height" : L"insertion point");
  // A normal given unit is kept as written (made unit again it could change
  // in its last digits at every save).
  const ZcGeVector3d nn = std::fabs(n.length() - 1.0) <= 1e-14 ? n : n.normal();
  ZcGeVector3d dir;
  // A vector wins over an angle when the file has both. The angle is still remembered, so both can
  // be written back.
  if (haveDir) {
    const ZcGeVector3d dd = d - nn * d.dotProduct(nn);
    if (dd.length() <= 1e-12)
      return filer->setError(Zcad::eInvalidDxfCode, L"\nError: MTEXT direction along its normal");
    // A unit vector in the text's plane is kept as written: made unit again
    // it could change in its last digits at every save.
    dir = std::fabs(d.dotProduct(nn)) <= 1e-14 && std::fabs(d.length() - 1.0) <= 1e-14 ? d : dd.normal();
  } else {
    ZcGeVector3d y;
    // With neither vector nor angle the text runs along the ECS x axis of its normal.
    TextFrameAxes(nn, haveRot ? rotation : 0.0, dir, y);
  }
  mLocation = p;
  mNormal = nn;
  mDirection = dir;
  mRotationRead = static_cast<std::uint8_t>((haveRot ? kAngleRead : 0) | (haveDir ? kVectorRead : 0));
  mAngleRead = haveRot ? rotationDeg : 0.0;
  // The vector as the file gave it, before projection and scaling, so that it can be written back
  // unchanged.
  mVectorRead = haveDir ? d : ZcGeVector3d();
  mTextHeight = th;
  mWidth = w > 0.0 ? w : 0.0;
  mHeight = definedHeight;
  // Remembers that the group was there even if its value was 0, which the height alone could not
  // tell.
  mHeightGiven = haveDefined;
  mAttachment = static_cast<AttachmentPoint>(att);
  mFlow = static_cast<FlowDirection>(flow);
  // The last piece passes through the same seam check, as a spelling may be split just before it.
  appendMTextChunk(chunks, last, legacyText);
  mContents = CString(chunks.c_str());
  mSpacingStyle = static_cast<ZcDb::LineSpacingStyle>(spacing);
  mSpacingFactor = factor;
  setBackgroundFlags(bgFlags);
  mBackgroundScale = bgScale;
  // The index is set first so that a true colour, if the file gave one, replaces it.
  mBackgroundColor.setColorIndex(static_cast<std::uint16_t>(bgIndex));
  if (haveRgb)
    mBackgroundColor.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                            static_cast<std::uint8_t>(rgb));
  // The entity may not belong to a database yet while it is read, so the filer's comes first and
  // its own is the fallback.
  ZcDbDatabase* db = filer->database() != nullptr ? filer->database() : database();
  mStyle = TextStyleAsRead(db, styleName, reader != nullptr);
  return Zcad::eOk;
}
