// The viewport table and its records ("*Active").
#include <db/ViewportTable.h>

#include <cmath>

#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/SymbolNames.h>

#include "FiledLinks.h"
#include "SymbolTableInternal.h"

// Stores the settings of viewports as symbol table records, files them in binary and DXF form, and
// lets other code read or change the view of the active record. The members hold the snap, grid,
// icon, lighting and colour settings, while centre, height, target, direction and twist are
// reached through inherited accessors. Both binary methods must keep one field order and agree on
// the defaults that the short form leaves out. DXF input is gathered by group code first and put
// into the record afterwards. GetActiveView and SetActiveView find the active record by name and
// switch its access on only for the time they need it.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbViewportTable, L"AcDbViewportTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbViewportTableRecord, L"AcDbViewportTableRecord", ZcDbAbstractViewTableRecord,
                              L"VPORT")

namespace {
// 2: the isometric snap and the display settings follow the flags (a record
// that keeps their defaults files as version 1).
constexpr std::uint32_t kViewportVersion = 2;

// The name is folded before the comparison, so the literal has to stay in folded form. Null is not
// handled here; both callers test for it first.
bool isActiveName(const wchar_t* name) { return ZcDbSymbolTableRecord::foldName(name) == L"*ACTIVE"; }
bool finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The ambient colour of DXF 63 (an ACI index; ACI 250 when outside 1..255),
// 421 (a true colour carrying that index) and 431 (its name, "book$name" in a
// colour book).
ZcCmColor ambientColor(int index, bool haveRgb, std::uint32_t rgb, const CString& name) {
  // A negative index loses its sign before the range test, so -7 gives 7, while 0 and 300 both
  // give 250.
  if (index < 0) index = -index;
  if (index < 1 || index > 255) index = 250;
  ZcCmColor c;
  c.setColorIndex(static_cast<std::uint16_t>(index));
  if (haveRgb) {
    // The value is packed as 0xRRGGBB: 0x112233 gives red 0x11, green 0x22 and blue 0x33. The
    // index is handed over again after the true colour is set, so that the colour carries both.
    c.setRGB(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb));
    c.setIndexBesideRGB(static_cast<std::uint16_t>(index));
  }
  if (!name.IsEmpty()) {
    // The first dollar sign divides book from colour: "book$red" is stored as name "red" and book
    // "book". Later dollar signs stay in the colour name, and a text without one is a name with no
    // book.
    const int dollar = name.Find(L'$');
    if (dollar >= 0) c.setNames(name.Mid(dollar + 1), name.Left(dollar));
    else c.setNames(name);
  }
  return c;
}
}  // namespace

ZcDbViewportTable::ZcDbViewportTable() = default;
ZcDbViewportTable::~ZcDbViewportTable() = default;

ZcDbViewportTableRecord::ZcDbViewportTableRecord() = default;
ZcDbViewportTableRecord::~ZcDbViewportTableRecord() = default;

ZcDbObjectId ZcDbViewportTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->viewportTableId() : ZcDbObjectId();
}

// The active name is accepted before the general rules see it. Null and every other name go on to
// the base class, whose answer is returned as it is.
Zcad::ErrorStatus ZcDbViewportTableRecord::validateName(const wchar_t* name) const {
  if (name != nullptr && isActiveName(name)) return Zcad::eOk;
  return ZcDbSymbolTableRecord::validateName(name);
}

// Only the active name may be held by several records of the table at once; null gives false.
bool ZcDbViewportTableRecord::allowsSharedName(const wchar_t* name) const { return name && isActiveName(name); }

// Generates a getter and setter pair for one field. The getter asserts read access and the setter
// asserts write access before touching the field. Setters store the value unchanged, with no range
// or finiteness test, so the range limits applied in dxfInFields do not hold for values set this
// way.
#define KXP_VPORT_ACCESS(TYPE, PARAM, GET, SET, FIELD)                                  \
  TYPE ZcDbViewportTableRecord::GET() const {                                            \
    assertReadEnabled();                                                                 \
    return FIELD;                                                                        \
  }                                                                                      \
  void ZcDbViewportTableRecord::SET(PARAM value) {                                       \
    assertWriteEnabled();                                                                \
    FIELD = value;                                                                       \
  }

KXP_VPORT_ACCESS(ZcGePoint2d, const ZcGePoint2d&, lowerLeftCorner, setLowerLeftCorner, mLowerLeft)
KXP_VPORT_ACCESS(ZcGePoint2d, const ZcGePoint2d&, upperRightCorner, setUpperRightCorner, mUpperRight)
KXP_VPORT_ACCESS(std::int16_t, std::int16_t, circleSides, setCircleSides, mCircleSides)
KXP_VPORT_ACCESS(bool, bool, snapEnabled, setSnapEnabled, mSnap)
KXP_VPORT_ACCESS(ZcGePoint2d, const ZcGePoint2d&, snapBase, setSnapBase, mSnapBase)
KXP_VPORT_ACCESS(ZcGeVector2d, const ZcGeVector2d&, snapIncrements, setSnapIncrements, mSnapIncrements)
KXP_VPORT_ACCESS(double, double, snapAngle, setSnapAngle, mSnapAngle)
KXP_VPORT_ACCESS(bool, bool, gridEnabled, setGridEnabled, mGrid)
KXP_VPORT_ACCESS(ZcGeVector2d, const ZcGeVector2d&, gridIncrements, setGridIncrements, mGridIncrements)
KXP_VPORT_ACCESS(bool, bool, iconEnabled, setIconEnabled, mIcon)
KXP_VPORT_ACCESS(bool, bool, iconAtOrigin, setIconAtOrigin, mIconAtOrigin)
KXP_VPORT_ACCESS(bool, bool, ucsFollowMode, setUcsFollowMode, mUcsFollow)
KXP_VPORT_ACCESS(bool, bool, isometricSnapEnabled, setIsometricSnapEnabled, mIsoSnap)
KXP_VPORT_ACCESS(std::int16_t, std::int16_t, snapPair, setSnapPair, mSnapPair)
KXP_VPORT_ACCESS(std::int16_t, std::int16_t, gridFlags, setGridFlags, mGridFlags)
KXP_VPORT_ACCESS(std::int16_t, std::int16_t, gridMajor, setGridMajor, mGridMajor)
KXP_VPORT_ACCESS(std::int16_t, std::int16_t, renderMode, setRenderMode, mRenderMode)
KXP_VPORT_ACCESS(bool, bool, isDefaultLightingOn, setDefaultLightingOn, mLightingOn)
KXP_VPORT_ACCESS(std::int16_t, std::int16_t, defaultLightingType, setDefaultLightingType, mLightingType)
KXP_VPORT_ACCESS(double, double, brightness, setBrightness, mBrightness)
KXP_VPORT_ACCESS(double, double, contrast, setContrast, mContrast)
KXP_VPORT_ACCESS(ZcCmColor, const ZcCmColor&, ambientLightColor, setAmbientLightColor, mAmbient)
KXP_VPORT_ACCESS(ZcDbObjectId, ZcDbObjectId, visualStyle, setVisualStyle, mVisualStyle)
KXP_VPORT_ACCESS(ZcDbObjectId, ZcDbObjectId, sunId, setSun, mSun)
#undef KXP_VPORT_ACCESS

// ACI 250, the ambient light of a new drawing.
ZcCmColor ZcDbViewportTableRecord::defaultAmbient() {
  // Shared by displayDefaults and dwgInFields, so that the colour left out of a short record is
  // the same one put back on reading.
  ZcCmColor c;
  c.setColorIndex(250);
  return c;
}

// Decides whether the short binary form is enough. Each value tested here must equal the one
// dwgInFields starts with: for example, if the major grid default became 10 here but stayed 5
// there, a record holding 10 would be filed short and read back as 5. The two links are judged as
// this filer would write them, so a link that FiledLink turns into null counts as a default.
bool ZcDbViewportTableRecord::displayDefaults(ZcDbDwgFiler* filer) const {
  return !mIsoSnap && mSnapPair == 0 && mGridFlags == 7 && mGridMajor == 5 && mRenderMode == 0 && mLightingOn &&
         mLightingType == 1 && mBrightness == 0.0 && mContrast == 0.0 && mAmbient == defaultAmbient() &&
         kxp::FiledLink(filer, mVisualStyle).isNull() && kxp::FiledLink(filer, mSun).isNull();
}

bool ZcDbViewportTableRecord::isUcsSavedWithViewport() const {
  assertReadEnabled();
  return mUcsPerViewport;
}

void ZcDbViewportTableRecord::setUcsPerViewport(bool ucsvp) {
  assertWriteEnabled();
  mUcsPerViewport = ucsvp;
}

// Writes the base class data, the version, the common fields and, for version 2, the display
// settings. Fields carry no tags, so their order and widths must match dwgInFields exactly.
Zcad::ErrorStatus ZcDbViewportTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbAbstractViewTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Decided once and used twice, for the version number and for the early return, so that the
  // number always tells the reader whether the second part follows.
  const bool defaults = displayDefaults(filer);
  filer->writeUInt32(defaults ? 1 : kViewportVersion);
  filer->writePoint2d(mLowerLeft);
  filer->writePoint2d(mUpperRight);
  filer->writePoint2d(mSnapBase);
  filer->writeVector2d(mSnapIncrements);
  filer->writeVector2d(mGridIncrements);
  filer->writeDouble(mSnapAngle);
  filer->writeInt16(mCircleSides);
  // Six flags share one byte. Snap, icon and UCS per viewport together give 1 + 4 + 32 = 37. The
  // bit values are part of the file format and are tested again in dwgInFields. These flags are in
  // both forms, which is why displayDefaults does not look at them.
  std::uint8_t bits = 0;
  if (mSnap) bits |= 1;
  if (mGrid) bits |= 2;
  if (mIcon) bits |= 4;
  if (mIconAtOrigin) bits |= 8;
  if (mUcsFollow) bits |= 16;
  if (mUcsPerViewport) bits |= 32;
  filer->writeUInt8(bits);
  if (defaults) return filer->filerStatus();
  filer->writeBool(mIsoSnap);
  filer->writeInt16(mSnapPair);
  filer->writeInt16(mGridFlags);
  filer->writeInt16(mGridMajor);
  filer->writeInt16(mRenderMode);
  filer->writeBool(mLightingOn);
  filer->writeInt16(mLightingType);
  filer->writeDouble(mBrightness);
  filer->writeDouble(mContrast);
  mAmbient.dwgOut(filer);
  // The index that accompanies a true colour is written separately after the colour; the reader
  // takes 0 to mean that there is none to restore.
  filer->writeUInt8(mAmbient.indexBesideRGB());
  filer->writeHardPointerId(kxp::FiledLink(filer, mVisualStyle));
  filer->writeHardPointerId(kxp::FiledLink(filer, mSun));
  return filer->filerStatus();
}

// Reads into local variables and assigns the members only when everything has been read and
// checked, so a failure here leaves this class's own fields as they were. The base class part has
// already been read by then.
Zcad::ErrorStatus ZcDbViewportTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbAbstractViewTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A number above 2 means a layout this reader does not know, so it stops before taking any field
  // and asks for the object to be kept as a proxy. Versions 0 and 1 are both read as the short
  // form.
  if (version > kViewportVersion) return Zcad::eMakeMeProxy;
  ZcGePoint2d ll, ur, sb;
  ZcGeVector2d si, gi;
  double sa = 0.0;
  std::int16_t sides = 0;
  std::uint8_t bits = 0;
  filer->readPoint2d(&ll);
  filer->readPoint2d(&ur);
  filer->readPoint2d(&sb);
  filer->readVector2d(&si);
  filer->readVector2d(&gi);
  filer->readDouble(&sa);
  filer->readInt16(&sides);
  filer->readUInt8(&bits);
  // An older record (or one that keeps the defaults) has the display
  // settings of a new drawing.
  bool iso = false, lightingOn = true;
  // These starting values are what a short record ends up with, and must stay equal to those in
  // displayDefaults.
  std::int16_t pair = 0, gridFlags = 7, gridMajor = 5, renderMode = 0, lightingType = 1;
  double brightness = 0.0, contrast = 0.0;
  ZcCmColor ambient = defaultAmbient();
  ZcDbHardPointerId visualStyle, sun;
  std::uint8_t ambientIndex = 0;
  if (version >= 2) {
    filer->readBool(&iso);
    filer->readInt16(&pair);
    filer->readInt16(&gridFlags);
    filer->readInt16(&gridMajor);
    filer->readInt16(&renderMode);
    filer->readBool(&lightingOn);
    filer->readInt16(&lightingType);
    filer->readDouble(&brightness);
    filer->readDouble(&contrast);
    ambient.dwgIn(filer);
    filer->readUInt8(&ambientIndex);
    filer->readHardPointerId(&visualStyle);
    filer->readHardPointerId(&sun);
  }
  // One status test covers all the reads above, and comes before any of the values is used.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // NaN or infinity in any coordinate, angle, brightness or contrast rejects the whole record. The
  // last condition also does work: it puts a non-zero index back beside the true colour, and a
  // refusal by the colour counts as bad data too. It runs only when the earlier tests have found
  // nothing wrong.
  if (!finite2(ll.x, ll.y) || !finite2(ur.x, ur.y) || !finite2(sb.x, sb.y) || !finite2(si.x, si.y) ||
      !finite2(gi.x, gi.y) || !std::isfinite(sa) || !std::isfinite(brightness) || !std::isfinite(contrast) ||
      (ambientIndex != 0 && ambient.setIndexBesideRGB(ambientIndex) != Zcad::eOk)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  mLowerLeft = ll;
  mUpperRight = ur;
  mSnapBase = sb;
  mSnapIncrements = si;
  mGridIncrements = gi;
  mSnapAngle = sa;
  mCircleSides = sides;
  mSnap = (bits & 1) != 0;
  mGrid = (bits & 2) != 0;
  mIcon = (bits & 4) != 0;
  mIconAtOrigin = (bits & 8) != 0;
  mUcsFollow = (bits & 16) != 0;
  mUcsPerViewport = (bits & 32) != 0;
  mIsoSnap = iso;
  mSnapPair = pair;
  mGridFlags = gridFlags;
  mGridMajor = gridMajor;
  mRenderMode = renderMode;
  mLightingOn = lightingOn;
  mLightingType = lightingType;
  mBrightness = brightness;
  mContrast = contrast;
  mAmbient = ambient;
  mVisualStyle = visualStyle;
  mSun = sun;
  return Zcad::eOk;
}

// DXF: 10/11 corners, 12 centre, 13 snap base, 14 snap and 15 grid spacing,
// 16 direction, 17 target, 40 height, 41 aspect ratio (width / height), 42
// lens, 43/44 clipping, 50 snap angle, 51 twist, 71 view mode, 72 circle
// sides, 74 UCS icon, 75 snap, 76 grid, 77 isometric snap, 78 its plane, 281
// render mode, 65 UCS per viewport, 110/111/112 UCS, 146 elevation, 60 grid
// flags, 61 major grid lines, 348 visual style, 292 default lighting on, 282
// its type, 141 brightness, 142 contrast, 63/421/431 ambient colour, 361 sun.
Zcad::ErrorStatus ZcDbViewportTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  // Calls the symbol table record's method directly and passes over the abstract view class,
  // because the view data is written below under the viewport's own group codes. The binary
  // methods do go through the abstract view class.
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbViewportTableRecord");
  dxfOutNameAndFlags(filer);
  ZcGePoint3d o;
  ZcGeVector3d x, y;
  getUcs(o, x, y);
  const double h = height();
  filer->writePoint2d(ZcDb::kDxfXCoord, mLowerLeft);
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(11), mUpperRight);
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(12), centerPoint());
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(13), mSnapBase);
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(14), ZcGePoint2d(mSnapIncrements.x, mSnapIncrements.y));
  filer->writePoint2d(static_cast<ZcDb::DxfCode>(15), ZcGePoint2d(mGridIncrements.x, mGridIncrements.y));
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(16), viewDirection());
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(17), target());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(40), h);
  // Width is not written itself but as a ratio to height: 30 by 20 gives 1.5, and the reader gets
  // 30 back from 20 * 1.5. A zero height writes 1.0 and avoids the division.
  filer->writeDouble(static_cast<ZcDb::DxfCode>(41), h != 0.0 ? width() / h : 1.0);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(42), lensLength());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(43), frontClipDistance());
  filer->writeDouble(static_cast<ZcDb::DxfCode>(44), backClipDistance());
  // Angles are radians in the record and degrees in DXF; dxfInFields converts them back.
  filer->writeDouble(static_cast<ZcDb::DxfCode>(50), kxp::RadToDeg(mSnapAngle));
  filer->writeDouble(static_cast<ZcDb::DxfCode>(51), kxp::RadToDeg(viewTwist()));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), viewMode());
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), mCircleSides);
  // Two flags in one number: 1 for the icon shown, 2 for the icon at the origin, 3 for both.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(74), static_cast<std::int16_t>((mIcon ? 1 : 0) | (mIconAtOrigin ? 2 : 0)));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(75), mSnap ? 1 : 0);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(76), mGrid ? 1 : 0);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(77), mIsoSnap ? 1 : 0);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(78), mSnapPair);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(281), mRenderMode);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(65), mUcsPerViewport ? 1 : 0);
  filer->writePoint3d(ZcDb::kDxfUCSOrg, o);
  filer->writeVector3d(ZcDb::kDxfUCSOriX, x);
  filer->writeVector3d(ZcDb::kDxfUCSOriY, y);
  // A constant; dxfInFields has no case for group 79 and so ignores it.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(79), 0);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(146), elevation());
  filer->writeInt16(static_cast<ZcDb::DxfCode>(60), mGridFlags);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(61), mGridMajor);
  // The group is written only if LiveLink accepts the link. When it is absent the reader keeps its
  // null id. The sun in group 361 is treated the same way.
  if (kxp::LiveLink(mVisualStyle)) filer->writeObjectId(static_cast<ZcDb::DxfCode>(348), mVisualStyle);
  filer->writeBool(static_cast<ZcDb::DxfCode>(292), mLightingOn);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(282), mLightingType);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(141), mBrightness);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(142), mContrast);
  // The argument 1 moves the usual colour groups 62, 420 and 430 up by one.
  mAmbient.dxfOut(filer, 1);  // 63, 421, 431
  if (kxp::LiveLink(mSun)) filer->writeObjectId(static_cast<ZcDb::DxfCode>(361), mSun);
  return filer->filerStatus();
}

// Groups may come in any order and some depend on each other, as width needs both 40 and 41, so
// all are collected in locals before the record is filled. A group that is absent keeps the
// starting value given here, and one that is repeated takes its last value.
Zcad::ErrorStatus ZcDbViewportTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  ZcGePoint2d ll(0, 0), ur(1, 1), center, sb;
  ZcGePoint2d si(10, 10), gi(10, 10);
  ZcGeVector3d dir(0, 0, 1), ux(1, 0, 0), uy(0, 1, 0);
  ZcGePoint3d target, uo;
  double h = 1, aspect = 1, lens = 50, front = 0, back = 0, snapDeg = 0, twistDeg = 0, elev = 0;
  int mode = 16, sides = 1000, icon = 3, snap = 0, grid = 0, ucsvp = 1;
  int iso = 0, pair = 0, renderMode = 0, gridFlags = 7, gridMajor = 5, lightingOn = 1, lightingType = 1;
  double brightness = 0.0, contrast = 0.0;
  int ambientIndex = 250;
  bool ambientRgb = false;
  std::uint32_t rgb = 0;
  CString ambientName;
  ZcDbObjectId visualStyle, sun;
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbViewportTableRecord", [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: ll = kxp::RbPoint2d(rb); break;
      case 11: ur = kxp::RbPoint2d(rb); break;
      case 12: center = kxp::RbPoint2d(rb); break;
      case 13: sb = kxp::RbPoint2d(rb); break;
      case 14: si = kxp::RbPoint2d(rb); break;
      case 15: gi = kxp::RbPoint2d(rb); break;
      case 16: dir = kxp::RbVector(rb); break;
      case 17: target = kxp::RbPoint(rb); break;
      // The second argument replaces a non-finite number and repeats the starting value of h;
      // groups 41 and 42 do the same for theirs. Keep the two in step when changing either.
      case 40: h = kxp::Finite(rb.resval.rreal, 1.0); break;
      case 41: aspect = kxp::Finite(rb.resval.rreal, 1.0); break;
      case 42: lens = kxp::Finite(rb.resval.rreal, 50.0); break;
      case 43: front = kxp::Finite(rb.resval.rreal); break;
      case 44: back = kxp::Finite(rb.resval.rreal); break;
      case 50: snapDeg = kxp::Finite(rb.resval.rreal); break;
      case 51: twistDeg = kxp::Finite(rb.resval.rreal); break;
      case 71: mode = rb.resval.rint; break;
      case 72: sides = rb.resval.rint; break;
      case 74: icon = rb.resval.rint; break;
      case 75: snap = rb.resval.rint; break;
      case 76: grid = rb.resval.rint; break;
      case 65: ucsvp = rb.resval.rint; break;
      case 110: uo = kxp::RbPoint(rb); break;
      case 111: ux = kxp::RbVector(rb); break;
      case 112: uy = kxp::RbVector(rb); break;
      case 146: elev = kxp::Finite(rb.resval.rreal); break;
      case 77: iso = rb.resval.rint; break;
      case 78: pair = rb.resval.rint; break;
      case 281: renderMode = rb.resval.rint; break;
      case 60: gridFlags = rb.resval.rint; break;
      case 61: gridMajor = rb.resval.rint; break;
      case 292: lightingOn = rb.resval.rint; break;
      case 282: lightingType = rb.resval.rint; break;
      case 141: brightness = kxp::Finite(rb.resval.rreal); break;
      case 142: contrast = kxp::Finite(rb.resval.rreal); break;
      case 63: ambientIndex = rb.resval.rint; break;
      case 421:
        // A separate flag is needed because 0 is a valid true colour, black, and could not stand
        // for an absent group.
        ambientRgb = true;
        rgb = static_cast<std::uint32_t>(rb.resval.rlong);
        break;
      case 431: ambientName = kxp::RbString(rb); break;
      case 348: visualStyle = kxp::RbId(rb); break;
      case 361: sun = kxp::RbId(rb); break;
      default: break;
    }
  });
  // On an error none of the collected values is put into the record.
  if (es != Zcad::eOk) return es;
  // Replaces the whole point if either coordinate is not finite: (NaN, 5) for the upper right
  // corner becomes (1, 1), not (1, 5).
  auto fin = [](ZcGePoint2d p, ZcGePoint2d d) { return finite2(p.x, p.y) ? p : d; };
  mLowerLeft = fin(ll, ZcGePoint2d(0, 0));
  mUpperRight = fin(ur, ZcGePoint2d(1, 1));
  setCenterPoint(fin(center, ZcGePoint2d(0, 0)));
  mSnapBase = fin(sb, ZcGePoint2d(0, 0));
  si = fin(si, ZcGePoint2d(10, 10));
  gi = fin(gi, ZcGePoint2d(10, 10));
  mSnapIncrements = ZcGeVector2d(si.x, si.y);
  mGridIncrements = ZcGeVector2d(gi.x, gi.y);
  // A NaN or infinite component makes the length non-finite too, so one test covers all three and
  // the direction falls back to the Z axis.
  setViewDirection(std::isfinite(dir.length()) ? dir : ZcGeVector3d(0, 0, 1));
  // A NaN or infinity in any term carries into the sum, which lets a single test check three
  // coordinates. The UCS origin below is tested in the same way.
  setTarget(std::isfinite(target.x + target.y + target.z) ? target : ZcGePoint3d());
  setHeight(h);
  // Needs the final values of both groups: height 20 and aspect 1.5 give width 30.
  setWidth(h * aspect);
  setLensLength(lens);
  setFrontClipDistance(front);
  setBackClipDistance(back);
  mSnapAngle = kxp::DegToRad(snapDeg);
  setViewTwist(kxp::DegToRad(twistDeg));
  setViewMode(static_cast<std::int16_t>(mode));
  mCircleSides = static_cast<std::int16_t>(sides);
  mIcon = (icon & 1) != 0;
  mIconAtOrigin = (icon & 2) != 0;
  mSnap = snap != 0;
  mGrid = grid != 0;
  mUcsPerViewport = ucsvp != 0;
  mIsoSnap = iso != 0;
  // Values outside their ranges read as a new drawing's.
  mSnapPair = static_cast<std::int16_t>(pair >= 0 && pair <= 2 ? pair : 0);
  // Modes 0 to 6 are kept; 7 or -1, for instance, becomes 0.
  mRenderMode = static_cast<std::int16_t>(renderMode >= 0 && renderMode <= 6 ? renderMode : 0);
  mGridFlags = static_cast<std::int16_t>(gridFlags);
  mGridMajor = static_cast<std::int16_t>(gridMajor);
  mLightingOn = lightingOn != 0;
  // Any type other than 0 is stored as 1, so 5 reads as 1.
  mLightingType = static_cast<std::int16_t>(lightingType == 0 ? 0 : 1);
  mBrightness = brightness;
  mContrast = contrast;
  mAmbient = ambientColor(ambientIndex, ambientRgb, rgb, ambientName);
  mVisualStyle = visualStyle;
  mSun = sun;
  setElevation(elev);
  // If setUcs refuses the origin and axes read from the file, the world axes are set instead, and
  // the origin goes back to zero with them.
  if (setUcs(std::isfinite(uo.x + uo.y + uo.z) ? uo : ZcGePoint3d(), ux, uy) != Zcad::eOk)
    setUcs(ZcGePoint3d(), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0));
  return Zcad::eOk;
}

namespace kxp {

namespace {
// Finds the active record without opening it, so callers must arrange access themselves before
// using its accessors. The result is null for a null database, a name that is not found, an erased
// record or an object of another class.
ZcDbViewportTableRecord* activeRecord(const ZcDbDatabase* db) {
  if (db == nullptr) return nullptr;
  const ZcDbObjectId id = FindSymbolRecord(db->viewportTableId(), ZcDbViewportTableRecord::kActive);
  DbStub* s = id.stub();
  return (s != nullptr && !s->erased) ? ZcDbViewportTableRecord::cast(s->object) : nullptr;
}

bool finite3(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }
}  // namespace

// Copies the view out of the active record. When there is no such record it returns false and
// leaves the caller's structure untouched.
bool GetActiveView(const ZcDbDatabase* db, ActiveView& view) {
  ZcDbViewportTableRecord* rec = activeRecord(db);
  if (rec == nullptr) return false;
  // Read as the record is (it may be open for write by its editor).
  const bool was = rec->isReadEnabled();
  // The getters assert read access, so it is switched on here if the record lacks it, and switched
  // off below only in that case. A record that someone already has open keeps its state.
  if (!was) DatabaseAccess::setWriter(rec, true);
  view.center = rec->centerPoint();
  view.height = rec->height();
  view.target = rec->target();
  view.direction = rec->viewDirection();
  view.twist = rec->viewTwist();
  if (!was) DatabaseAccess::setWriter(rec, false);
  return true;
}

// Changes the view of the active record and creates that record if the table has none. Returns
// false for a null database, unusable values, a table that cannot be found or a failed add.
bool SetActiveView(ZcDbDatabase* db, const ActiveView& view) {
  if (db == nullptr) return false;
  const ZcGeVector3d& d = view.direction;
  // All values are checked before anything changes, so a refused view leaves the drawing as it
  // was. Writing the height test as !(height > 0.0) also catches NaN, for which every comparison
  // is false; 0, -5 and NaN are all refused, and infinity falls to the next test.
  if (!finite3(d.x, d.y, d.z) || d.isZeroLength() || !(view.height > 0.0) || !std::isfinite(view.height) ||
      !std::isfinite(view.twist) || !std::isfinite(view.center.x) || !std::isfinite(view.center.y) ||
      !finite3(view.target.x, view.target.y, view.target.z))
    return false;
  // Not an undoable edit: recording is off while the record changes.
  struct UndoOff {
    ZcDbDatabase* db;
    bool was;
    // The previous state is read in the initialiser list, before the body turns recording off.
    explicit UndoOff(ZcDbDatabase* d) : db(d), was(d->undoRecording()) { db->disableUndoRecording(true); }
    // Runs on every return below and restores what was found: if recording was already off, was is
    // false and it stays off. The guard is set up before the record is looked for, so the creation
    // of a new one is not recorded either.
    ~UndoOff() { db->disableUndoRecording(!was); }
  } undoOff(db);
  ZcDbViewportTableRecord* rec = activeRecord(db);
  if (rec == nullptr) {
    ZcDbViewportTable* table = ZcDbViewportTable::cast(db->viewportTableId().stub() ? db->viewportTableId().stub()->object : nullptr);
    if (table == nullptr) return false;
    // The record belongs to this function until the table accepts it. If add fails it is deleted
    // below; after success the table's database owns it and it must not be deleted here.
    auto* made = new ZcDbViewportTableRecord();
    // The name is set before add, since the table files its records by name and later lookups
    // depend on it.
    made->setName(ZcDbViewportTableRecord::kActive);
    const bool was = table->isWriteEnabled();
    if (!was) DatabaseAccess::setWriter(table, true);
    ZcDbObjectId id;
    const Zcad::ErrorStatus es = table->add(id, made);
    // Write access and the modified mark are reset only if this function switched the access on. A
    // table already open for write keeps both, so its editor's own changes still count as
    // modifications.
    if (!was) {
      DatabaseAccess::setWriter(table, false);
      DatabaseAccess::setModified(table, false);
    }
    if (es != Zcad::eOk) {
      delete made;
      return false;
    }
    // A successful add leaves the new record open, so it is closed here. From this point it is
    // handled like a record that was found, with its access switched on again below.
    made->close();
    rec = made;
  }
  // The setters assert write access. As with the table, it is lent only if absent and then taken
  // back together with the modified mark, so a change of view alone does not mark a closed record
  // as modified.
  const bool was = rec->isWriteEnabled();
  if (!was) DatabaseAccess::setWriter(rec, true);
  rec->setCenterPoint(view.center);
  rec->setHeight(view.height);
  rec->setTarget(view.target);
  rec->setViewDirection(view.direction);
  rec->setViewTwist(view.twist);
  if (!was) {
    DatabaseAccess::setWriter(rec, false);
    DatabaseAccess::setModified(rec, false);
  }
  return true;
}

}  // namespace kxp
