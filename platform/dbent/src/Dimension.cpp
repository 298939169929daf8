// The dimension base: style variables and overrides, text formatting and
// placement, drawing, extents, explode, the dimension block, filing.
#include <dbent/Dimension.h>

#include <cstdio>
#include <cstring>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DrawingCheck.h>
#include <db/DimStyleTable.h>
#include <db/DxfSubEntities.h>
#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Solid.h>
#include <dbent/Text.h>
#include <gi/ExtentsDraw.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/TextMetrics.h>
#include <gi/WorldDraw.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include "BlockSupport.h"
#include "DimensionGraphics.h"
#include "EntitySupport.h"

// Turns a dimension's style, overrides and defining points into text and graphics, and keeps,
// transforms and files the result. resolveVars merges the style record with the dimension's
// overrides, and buildGraphics combines those values with the geometry of the concrete kind and
// the formatted measurement. Drawing, extents, explode, end snaps and the default text position
// work from that one layout, so a change in buildGraphics reaches them together. Closing a changed
// dimension explodes it into its block, unless it has just been filed in with a block of its own.
// mFiledIn and mTextPositionAsRead carry that state between filing, opening and closing.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbDimension, L"AcDbDimension", ZcDbEntity)

using namespace kxp::ent;

namespace {
// Version 2 added the trailing flag that tells whether the text position was taken as read;
// version 1 records end before it.
constexpr std::uint32_t kDimVersion = 2;
// Upper limit on the override entries one DWG record may hold; a larger count is refused before
// the loop over them starts.
constexpr std::uint32_t kMaxOverrides = 512;

// The list macro expands to one case label per real-valued style variable, so the codes accepted
// on reading are the ones that have a setter. Two variables with the same code would not compile.
bool IsRealCode(int code) {
  switch (code) {
#define KXP_CASE(g, S, c, d) case c:
    KXP_DIMSTYLE_DOUBLES(KXP_CASE)
#undef KXP_CASE
    return true;
    default: return false;
  }
}
// Booleans, integers and colours are one group here because their overrides share mIntOverrides, a
// colour as its packed value.
bool IsIntCode(int code) {
  switch (code) {
#define KXP_CASE(g, S, c, d) case c:
#define KXP_CASE_COLOR(g, S, c) case c:
    KXP_DIMSTYLE_BOOLS(KXP_CASE)
    KXP_DIMSTYLE_INTS(KXP_CASE)
    KXP_DIMSTYLE_COLORS(KXP_CASE_COLOR)
#undef KXP_CASE
#undef KXP_CASE_COLOR
    return true;
    default: return false;
  }
}

// Gives the null id for a missing database, a null or empty name, or a table that cannot be
// opened, so callers can treat these as having no style.
ZcDbObjectId FindDimStyle(ZcDbDatabase* db, const wchar_t* name) {
  if (db == nullptr || name == nullptr || *name == 0) return ZcDbObjectId::kNull;
  ZcDbDimStyleTable* table = nullptr;
  if (zcdbOpenObject(table, db->dimStyleTableId(), ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = table->lookUp(name);
  table->close();
  return id;
}

// The name is copied into the CString before the record is closed, since the pointer from getName
// belongs to the open record. An id that is null or does not open gives an empty string.
CString RecordName(const ZcDbObjectId& id) {
  ZcDbSymbolTableRecord* rec = nullptr;
  if (id.isNull() || zcdbOpenObject(rec, id, ZcDb::kForRead) != Zcad::eOk) return CString();
  const wchar_t* name = nullptr;
  rec->getName(name);
  CString out(name != nullptr ? name : L"");
  rec->close();
  return out;
}

// The style in effect: the dimension's, else the database's current one,
// else "Standard" of the working database.
ZcDbObjectId EffectiveStyle(const ZcDbObjectId& own, const ZcDbEntity* e) {
  if (!own.isNull()) return own;
  ZcDbDatabase* db = SettingsDatabase(e);
  if (db == nullptr) return ZcDbObjectId::kNull;
  if (!db->dimstyle().isNull()) return db->dimstyle();
  return FindDimStyle(db, L"Standard");
}

}  // namespace

namespace kxp::ent {

// Adds one filled triangle with its point at tip and its body lying behind it, against dir. The
// half width is a sixth of the length, so with asz 3 the base lies 3 behind the tip and its
// corners 0.5 to either side. The size is used as given; resolveVars has already multiplied it by
// the scale.
void AddArrow(DimGraphics& g, const DimVars& v, const ZcGePoint3d& tip, const ZcGeVector3d& dir,
              const ZcGeVector3d& normal) {
  // A size of zero or less means no arrow, and a zero direction could not be normalised.
  if (v.asz <= 0.0 || dir.isZeroLength()) return;
  const ZcGeVector3d d = dir.normal();
  const ZcGeVector3d side = normal.crossProduct(d).normal() * (v.asz / 6.0);
  const ZcGePoint3d base = tip - d * v.asz;
  g.arrows.push_back({tip, base + side, base - side});
}

std::wstring FormatDimNumber(double value, int decimals, double round, int zin, int dsep) {
  if (!std::isfinite(value)) return L"";
  if (round > 0.0) value = std::round(value / round) * round;
  decimals = std::clamp(decimals, 0, 8);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string s(buf);
  // A small negative value can print as a negative zero: -0.001 with two decimals gives "-0.00".
  // The sign goes only when all the digits are zero, so "-0.01" keeps it.
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    bool allZero = true;
    for (char c : s.substr(1))
      if (c != '0' && c != '.') allZero = false;
    if (allZero) s.erase(0, 1);
  }
  // Zeros are stripped only when there is a decimal point; otherwise "100" printed without
  // decimals would shrink to "1".
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos) {
    // Bit 8 drops trailing zeros and then a point left bare: "12.500" becomes "12.5" and "3.00"
    // becomes "3".
    if ((zin & 8) != 0) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // Bit 4 drops the leading zero, "0.50" becoming ".50". It runs after the trailing zeros are
    // gone, so with both bits "0.00" is already "0" and keeps its digit.
    if ((zin & 4) != 0 && s.rfind("0.", 0) == 0) s.erase(0, 1);
  }
  std::wstring out(s.begin(), s.end());
  // The separator is a character code; one outside the valid range falls back to a point. It is
  // put in last because the steps above look for '.'.
  const wchar_t sep = dsep > 0 && dsep < 0x110000 ? static_cast<wchar_t>(dsep) : L'.';
  for (wchar_t& c : out)
    if (c == L'.') c = sep;
  return out;
}

}  // namespace kxp::ent

ZcDbDimension::ZcDbDimension() = default;
ZcDbDimension::~ZcDbDimension() = default;

// --- dimension variables ---

#define KXP_DIM_DEF_DOUBLE(g, S, code, def)                                       \
  double ZcDbDimension::g() const {                                               \
    assertReadEnabled();                                                          \
    auto it = mRealOverrides.find(code);                                          \
    if (it != mRealOverrides.end()) return it->second;                            \
    ZcDbDimStyleTableRecord* rec = nullptr;                                       \
    double value = def;                                                           \
    const ZcDbObjectId style = EffectiveStyle(mStyle, this);                      \
    if (!style.isNull() && zcdbOpenObject(rec, style, ZcDb::kForRead) == Zcad::eOk) { \
      value = rec->g();                                                           \
      rec->close();                                                               \
    }                                                                             \
    return value;                                                                 \
  }                                                                               \
  Zcad::ErrorStatus ZcDbDimension::set##S(double v) {                             \
    if (!std::isfinite(v)) return Zcad::eInvalidInput;                            \
    assertWriteEnabled();                                                         \
    mRealOverrides[code] = v;                                                     \
    return Zcad::eOk;                                                             \
  }
// The getter looks for an override first and opens the style only when there is none; def remains
// when no style can be opened. The setter stores the override on the dimension and leaves the
// style record untouched. Booleans are kept as 0 or 1 in the same map as integers and colours, so
// a code must not be shared between these lists.
#define KXP_DIM_DEF_INTLIKE(T, g, S, code, def)                                   \
  T ZcDbDimension::g() const {                                                    \
    assertReadEnabled();                                                          \
    auto it = mIntOverrides.find(code);                                           \
    if (it != mIntOverrides.end()) return static_cast<T>(it->second);             \
    ZcDbDimStyleTableRecord* rec = nullptr;                                       \
    T value = def;                                                                \
    const ZcDbObjectId style = EffectiveStyle(mStyle, this);                      \
    if (!style.isNull() && zcdbOpenObject(rec, style, ZcDb::kForRead) == Zcad::eOk) { \
      value = rec->g();                                                           \
      rec->close();                                                               \
    }                                                                             \
    return value;                                                                 \
  }                                                                               \
  Zcad::ErrorStatus ZcDbDimension::set##S(T v) {                                  \
    assertWriteEnabled();                                                         \
    mIntOverrides[code] = static_cast<int>(v);                                    \
    return Zcad::eOk;                                                             \
  }
#define KXP_DIM_DEF_BOOL(g, S, code, def) KXP_DIM_DEF_INTLIKE(bool, g, S, code, def)
#define KXP_DIM_DEF_INT(g, S, code, def) KXP_DIM_DEF_INTLIKE(int, g, S, code, def)
// The lists that generate these accessors also feed IsRealCode and IsIntCode, so a variable added
// to a list is accepted by the DWG reader too. resolveVars spells its variables out by hand and
// has to be extended separately.
KXP_DIMSTYLE_DOUBLES(KXP_DIM_DEF_DOUBLE)
KXP_DIMSTYLE_BOOLS(KXP_DIM_DEF_BOOL)
KXP_DIMSTYLE_INTS(KXP_DIM_DEF_INT)
#undef KXP_DIM_DEF_DOUBLE
#undef KXP_DIM_DEF_INTLIKE
#undef KXP_DIM_DEF_BOOL
#undef KXP_DIM_DEF_INT

ZcDbObjectId ZcDbDimension::dimtxsty() const {
  assertReadEnabled();
  ZcDbObjectId id;
  const ZcDbObjectId style = EffectiveStyle(mStyle, this);
  ZcDbDimStyleTableRecord* rec = nullptr;
  if (!style.isNull() && zcdbOpenObject(rec, style, ZcDb::kForRead) == Zcad::eOk) {
    id = rec->dimtxsty();
    rec->close();
  }
  // There is no override for the text style: without one in the dimension style, the database's
  // current text style is used.
  if (id.isNull())
    if (ZcDbDatabase* db = SettingsDatabase(this)) id = db->textstyle();
  return id;
}

// A colour override is kept as the colour's packed value; one that does not
// make a colour (from a damaged file) reads as by block.
#define KXP_DIM_DEF_COLOR(g, S, code)                                              \
  ZcCmColor ZcDbDimension::g() const {                                             \
    assertReadEnabled();                                                           \
    ZcCmColor value;                                                               \
    value.setColorIndex(0);                                                        \
    auto it = mIntOverrides.find(code);                                            \
    if (it != mIntOverrides.end()) {                                               \
      if (value.setColor(static_cast<std::uint32_t>(it->second)) != Zcad::eOk) value.setColorIndex(0); \
      return value;                                                                \
    }                                                                              \
    ZcDbDimStyleTableRecord* rec = nullptr;                                        \
    const ZcDbObjectId style = EffectiveStyle(mStyle, this);                       \
    if (!style.isNull() && zcdbOpenObject(rec, style, ZcDb::kForRead) == Zcad::eOk) { \
      value = rec->g();                                                            \
      rec->close();                                                                \
    }                                                                              \
    return value;                                                                  \
  }                                                                                \
  Zcad::ErrorStatus ZcDbDimension::set##S(const ZcCmColor& v) {                    \
    assertWriteEnabled();                                                          \
    mIntOverrides[code] = static_cast<int>(v.color());                             \
    return Zcad::eOk;                                                              \
  }
KXP_DIMSTYLE_COLORS(KXP_DIM_DEF_COLOR)
#undef KXP_DIM_DEF_COLOR

Zcad::ErrorStatus ZcDbDimension::clearOverrides() {
  // This also drops the scale that transformBy records as an override, so a dimension that was
  // scaled goes back to the sizes of its style.
  assertWriteEnabled();
  mRealOverrides.clear();
  mIntOverrides.clear();
  return Zcad::eOk;
}

// Collects the values that layout and formatting need. Lengths come back already multiplied by the
// scale, unlike those of the single getters, so callers must not scale them again. The measurement
// factor lfac and the rounding rnd are left unscaled.
DimVars ZcDbDimension::resolveVars() const {
  assertReadEnabled();
  DimVars v;
  // By block is the starting colour, as in the single colour getters, and stays when no style
  // opens and no override exists.
  for (ZcCmColor* colour : {&v.clrd, &v.clre, &v.clrt}) colour->setColorIndex(0);
  // One open of the style for all values, then the overrides.
  ZcDbDimStyleTableRecord* rec = nullptr;
  const ZcDbObjectId style = EffectiveStyle(mStyle, this);
  if (!style.isNull() && zcdbOpenObject(rec, style, ZcDb::kForRead) == Zcad::eOk) {
    v.scale = rec->dimscale();
    v.asz = rec->dimasz();
    v.txt = rec->dimtxt();
    v.exo = rec->dimexo();
    v.exe = rec->dimexe();
    v.gap = rec->dimgap();
    v.cen = rec->dimcen();
    v.lfac = rec->dimlfac();
    v.rnd = rec->dimrnd();
    v.dec = rec->dimdec();
    v.adec = rec->dimadec();
    v.zin = rec->dimzin();
    v.azin = rec->dimazin();
    v.dsep = rec->dimdsep();
    v.tad = rec->dimtad();
    v.se1 = rec->dimse1();
    v.se2 = rec->dimse2();
    v.sd1 = rec->dimsd1();
    v.sd2 = rec->dimsd2();
    // Held as a string of its own, because the record is closed before the value is used.
    v.post = rec->dimpost() != nullptr ? rec->dimpost() : L"";
    v.textStyle = rec->dimtxsty();
    v.clrd = rec->dimclrd();
    v.clre = rec->dimclre();
    v.clrt = rec->dimclrt();
    rec->close();
  }
  // The helpers overwrite the style's value only when an override exists, so they have to run
  // after the style was read. The codes passed to them must match those under which the setters
  // store.
  auto real = [&](int code, double& out) {
    auto it = mRealOverrides.find(code);
    if (it != mRealOverrides.end()) out = it->second;
  };
  auto integer = [&](int code, auto& out) {
    auto it = mIntOverrides.find(code);
    // The cast goes to the type of the target, so one helper fills both the integers and the
    // switches; a nonzero value turns a switch on.
    if (it != mIntOverrides.end()) out = static_cast<std::remove_reference_t<decltype(out)>>(it->second);
  };
  real(40, v.scale);
  real(41, v.asz);
  real(140, v.txt);
  real(42, v.exo);
  real(44, v.exe);
  real(147, v.gap);
  real(141, v.cen);
  real(144, v.lfac);
  real(45, v.rnd);
  integer(271, v.dec);
  integer(179, v.adec);
  integer(78, v.zin);
  integer(79, v.azin);
  integer(278, v.dsep);
  integer(77, v.tad);
  integer(75, v.se1);
  integer(76, v.se2);
  integer(281, v.sd1);
  integer(282, v.sd2);
  // Colours do not go through the integer helper because setColor can refuse a packed value, in
  // which case the part falls back to by block.
  for (auto [code, colour] : {std::pair{176, &v.clrd}, std::pair{177, &v.clre}, std::pair{178, &v.clrt}}) {
    auto it = mIntOverrides.find(code);
    if (it != mIntOverrides.end() && colour->setColor(static_cast<std::uint32_t>(it->second)) != Zcad::eOk)
      colour->setColorIndex(0);
  }
  // The negated comparison also catches NaN. A scale of 0 counts as 1, so a text height of 2.5
  // stays 2.5, while a scale of 2 makes it 5.
  if (!(v.scale > 0.0) || !std::isfinite(v.scale)) v.scale = 1.0;
  v.asz *= v.scale;
  v.txt *= v.scale;
  v.exo *= v.scale;
  v.exe *= v.scale;
  // Only the size of the gap matters to the layout here, so its sign is dropped; the centre mark
  // value below keeps its sign.
  v.gap = std::fabs(v.gap) * v.scale;
  v.cen *= v.scale;
  if (v.textStyle.isNull())
    if (ZcDbDatabase* db = SettingsDatabase(this)) v.textStyle = db->textstyle();
  return v;
}

// --- text ---

ZcGePoint3d ZcDbDimension::textPosition() const {
  assertReadEnabled();
  // A placed position and one taken as read are returned as stored; otherwise the default place is
  // worked out by a full layout. buildGraphics and the kinds' buildKindGraphics must therefore use
  // the stored members and not call this, or a default position would recurse without end. A
  // dimension without text returns the stored point.
  if (!mDefaultTextPosition || mTextPositionAsRead) return mTextPosition;
  DimGraphics g;
  buildGraphics(g);
  return g.hasText ? g.textMiddle : mTextPosition;
}

// Giving a position makes it the dimension's own: the layout then ignores dimtad and leaves the
// dimension line unbroken.
Zcad::ErrorStatus ZcDbDimension::setTextPosition(const ZcGePoint3d& position) {
  if (!IsFinite(position)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTextPosition = position;
  mDefaultTextPosition = false;
  mTextPositionAsRead = false;
  return Zcad::eOk;
}

bool ZcDbDimension::isUsingDefaultTextPosition() const {
  assertReadEnabled();
  return mDefaultTextPosition;
}

Zcad::ErrorStatus ZcDbDimension::useDefaultTextPosition() {
  assertWriteEnabled();
  // The stored point is kept, so useSetTextPosition can bring it back later.
  mDefaultTextPosition = true;
  mTextPositionAsRead = false;
  return Zcad::eOk;
}

// Returns to whatever point mTextPosition holds without changing it.
Zcad::ErrorStatus ZcDbDimension::useSetTextPosition() {
  assertWriteEnabled();
  mDefaultTextPosition = false;
  return Zcad::eOk;
}

// The array comes from new[] and passes to the caller, who releases it with delete[].
wchar_t* ZcDbDimension::dimensionText() const {
  assertReadEnabled();
  const int n = mUserText.GetLength();
  auto* out = new wchar_t[static_cast<std::size_t>(n) + 1];
  std::copy(mUserText.GetString(), mUserText.GetString() + n, out);
  out[n] = 0;
  return out;
}

const wchar_t* ZcDbDimension::dimensionTextConst() const {
  assertReadEnabled();
  // Points into the member, so it is good only until the text is changed or the dimension goes
  // away; dimensionText gives a copy instead.
  return mUserText.GetString();
}

// Null counts as empty. formattedMeasurement reads three special forms: empty shows the
// measurement, a single space shows no text, and "<>" stands for the measurement inside other
// text.
Zcad::ErrorStatus ZcDbDimension::setDimensionText(const wchar_t* text) {
  assertWriteEnabled();
  mUserText = text != nullptr ? text : L"";
  return Zcad::eOk;
}

double ZcDbDimension::textRotation() const {
  assertReadEnabled();
  return mTextRotation;
}

Zcad::ErrorStatus ZcDbDimension::setTextRotation(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mTextRotation = angle;
  return Zcad::eOk;
}

double ZcDbDimension::horizontalRotation() const {
  assertReadEnabled();
  return mHorizontalRotation;
}

Zcad::ErrorStatus ZcDbDimension::setHorizontalRotation(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mHorizontalRotation = angle;
  return Zcad::eOk;
}

int ZcDbDimension::textAttachment() const {
  assertReadEnabled();
  return mAttachment;
}

Zcad::ErrorStatus ZcDbDimension::setTextAttachment(int attachment) {
  // The DWG and DXF readers enforce the same range of 1 to 9.
  if (attachment < 1 || attachment > 9) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mAttachment = static_cast<std::int16_t>(attachment);
  return Zcad::eOk;
}

// Builds the measured value first, then its suffix or frame from dimpost, and lets the user's text
// decide how much of it is shown. Callers take an empty result as no text at all.
CString ZcDbDimension::formattedMeasurement() const {
  assertReadEnabled();
  const DimVars v = resolveVars();
  const double m = computeMeasurement();
  std::wstring value;
  // Angles are held in radians and shown in degrees, so a quarter of pi with no decimals reads 45
  // with a degree sign. The length factor, rounding, prefix and dimpost apply to lengths only: 2.5
  // with a factor of 2 and one decimal reads "5.0" after the prefix.
  if (isAngular())
    value = FormatDimNumber(m * 180.0 / kPi, v.adec, 0.0, v.azin & 3 ? v.azin : 0, v.dsep) + L"\u00B0";
  else
    value = prefix() + FormatDimNumber(m * v.lfac, v.dec, v.rnd, v.zin, v.dsep);
  if (!isAngular() && !v.post.empty()) {
    // The value takes the place of the first "<>" in dimpost, or goes before the whole of it when
    // there is none, so with a value of 25 both "<> mm" and " mm" give "25 mm".
    const std::size_t at = v.post.find(L"<>");
    value = at == std::wstring::npos ? value + v.post : v.post.substr(0, at) + value + v.post.substr(at + 2);
  }
  std::wstring user = mUserText.GetString();
  if (user.empty()) return CString(value.c_str());
  if (user == L" ") return CString();
  // The search goes on behind the inserted value. A value can itself contain "<>", when dimpost
  // holds it twice, and searching from the same place would then replace it for ever.
  for (std::size_t at = user.find(L"<>"); at != std::wstring::npos; at = user.find(L"<>", at + value.size()))
    user.replace(at, 2, value);
  return CString(user.c_str());
}

// --- placement ---

ZcGeVector3d ZcDbDimension::normal() const {
  assertReadEnabled();
  return mNormal;
}

// The normal is stored at unit length, which the axes and angles built from it rely on.
Zcad::ErrorStatus ZcDbDimension::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mNormal = normal.normal();
  return Zcad::eOk;
}

double ZcDbDimension::elevation() const {
  assertReadEnabled();
  return mElevation;
}

Zcad::ErrorStatus ZcDbDimension::setElevation(double elevation) {
  if (!std::isfinite(elevation)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mElevation = elevation;
  return Zcad::eOk;
}

ZcDbObjectId ZcDbDimension::dimensionStyle() const {
  assertReadEnabled();
  return mStyle;
}

Zcad::ErrorStatus ZcDbDimension::setDimensionStyle(ZcDbObjectId styleId) {
  // A null id is accepted and lets the dimension follow the current style through EffectiveStyle.
  // An id of another class or an unknown handle is refused before anything changes; other failures
  // to open do not block the assignment.
  if (!styleId.isNull()) {
    ZcDbDimStyleTableRecord* rec = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(rec, styleId, ZcDb::kForRead);
    if (es == Zcad::eNotThatKindOfClass || es == Zcad::eUnknownHandle) return Zcad::eInvalidInput;
    if (es == Zcad::eOk) rec->close();
  }
  assertWriteEnabled();
  mStyle = styleId;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDimension::measurement(double& value) const {
  assertReadEnabled();
  // The value is written even when it is not finite; the status tells the caller whether to use
  // it.
  value = computeMeasurement();
  return std::isfinite(value) ? Zcad::eOk : Zcad::eDegenerateGeometry;
}

double ZcDbDimension::measurement() const {
  assertReadEnabled();
  return computeMeasurement();
}

ZcDbObjectId ZcDbDimension::dimBlockId() const {
  assertReadEnabled();
  return mBlock;
}

Zcad::ErrorStatus ZcDbDimension::setDimBlockId(const ZcDbObjectId& blockId) {
  assertWriteEnabled();
  mBlock = blockId;
  return Zcad::eOk;
}

ZcGePoint3d ZcDbDimension::dimBlockPosition() const {
  assertReadEnabled();
  return mBlockPosition;
}

Zcad::ErrorStatus ZcDbDimension::setDimBlockPosition(const ZcGePoint3d& position) {
  if (!IsFinite(position)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mBlockPosition = position;
  return Zcad::eOk;
}

bool ZcDbDimension::isDynamicDimension() const {
  assertReadEnabled();
  return mDynamic;
}

Zcad::ErrorStatus ZcDbDimension::setDynamicDimension(bool dynamic) {
  assertWriteEnabled();
  mDynamic = dynamic;
  return Zcad::eOk;
}

void ZcDbDimension::subSetDatabaseDefaults(ZcDbDatabase* pDb) {
  ZcDbEntity::subSetDatabaseDefaults(pDb);
  if (pDb == nullptr) return;
  // A definite style id is stored here, so a later change of the database's current style does not
  // restyle this dimension.
  ZcDbObjectId style = pDb->dimstyle();
  if (style.isNull()) style = FindDimStyle(pDb, L"Standard");
  assertWriteEnabled();
  mStyle = style;
}

// --- graphics ---

void ZcDbDimension::buildGraphics(DimGraphics& g) const {
  assertReadEnabled();
  const DimVars v = resolveVars();
  g = DimGraphics();
  g.normal = mNormal;
  ZcGePoint3d anchor;
  ZcGeVector3d dir;
  // The kind supplies its lines, arcs and arrows, and sets anchor to the middle of the text on the
  // line and dir to the direction of the text. The lines are still unbroken at this point, since
  // the size of the text is not known yet.
  buildKindGraphics(v, g, anchor, dir);
  const CString text = formattedMeasurement();
  // Returning here leaves the lines whole, as there is nothing to make room for.
  if (text.IsEmpty() || v.txt <= 0.0) return;
  // The text's direction: the given rotation, else the kind's direction made
  // readable (running from left to right, or upwards).
  ZcGeVector3d ex, ey, ez;
  EcsAxes(mNormal, ex, ey, ez);
  // Zero means that no rotation was given, so the kind's direction applies. A given rotation is
  // measured from the x axis of the normal's plane and is taken as it is, without being turned
  // readable.
  if (mTextRotation != 0.0) {
    dir = ex * std::cos(mTextRotation) + ey * std::sin(mTextRotation);
  } else {
    // The part along the normal is removed so that the text lies in the dimension's plane. If
    // nothing is left, the plane's x axis takes over, since a zero vector has no direction to
    // normalise.
    dir = dir - ez * dir.dotProduct(ez);
    if (dir.isZeroLength()) dir = ex;
    dir = dir.normal();
    const double a = AngleInEcs(dir, mNormal);
    // Directions above 90 and up to 270 degrees are reversed: 180 becomes 0 and 270 becomes 90,
    // while 90 itself stays. The small margin keeps rounding noise from flipping vertical text one
    // way or the other.
    if (a > kHalfPi + 1e-9 && a <= 3 * kHalfPi + 1e-9) dir = -dir;
  }
  const ZcGeVector3d up = ez.crossProduct(dir).normal();
  const kxp::TextBox box = kxp::TextMetrics::measure(text.GetString(), v.txt);
  g.hasText = true;
  g.text = text.GetString();
  g.textDir = dir;
  g.textHeight = v.txt;
  g.textWidth = box.width();
  g.textMiddle = mDefaultTextPosition ? anchor : mTextPosition;
  // The kind's anchor is the middle of the text on the line; above the line
  // by the gap for dimtad != 0.
  if (mDefaultTextPosition && v.tad != 0) g.textMiddle = anchor + up * (v.gap + v.txt / 2.0);
  // The measured box is relative to the insertion point and need not be centred on it, so its
  // centre is subtracted along the text's own axes. A box from (0, 0) to (10, 2.5) puts the
  // insertion 5 back along the text and 1.25 below its middle.
  const double cx = (box.min.x + box.max.x) / 2.0, cy = (box.min.y + box.max.y) / 2.0;
  g.textInsertion = g.textMiddle - dir * cx - up * cy;
  // A text on the line breaks it around the text.
  if (mDefaultTextPosition && v.tad == 0 && !g.lines.empty()) {
    // The opening covers half the text width plus the gap on each side of the middle. With a width
    // of 10 and a gap of 1, a line from 0 to 100 with its text at 50 becomes 0 to 44 and 56 to
    // 100.
    const double half = box.width() / 2.0 + v.gap;
    std::vector<std::array<ZcGePoint3d, 2>> kept;
    for (const auto& l : g.lines) {
      const ZcGeVector3d d = l[1] - l[0];
      const double len = d.length();
      // Only lines that run along the text and pass through its middle are broken. The length of
      // the cross product is the distance from the line times len, which is why the tolerance
      // grows with len.
      if (len <= 0.0 || !d.isParallelTo(dir) || (g.textMiddle - l[0]).crossProduct(d).length() > 1e-9 * (1 + len)) {
        kept.push_back(l);
        continue;
      }
      const ZcGeVector3d u = d / len;
      // The position of the text along the line, which can lie before the start or beyond the end.
      // The limits below then leave the line whole if the opening misses it, shorten it if they
      // overlap, and drop it if the opening covers it all: a length of 10 with t 5 and half 6
      // leaves nothing.
      const double t = (g.textMiddle - l[0]).dotProduct(u);
      if (t - half > 0.0) kept.push_back({l[0], l[0] + u * std::min(len, t - half)});
      if (t + half < len) kept.push_back({l[0] + u * std::max(0.0, t + half), l[1]});
    }
    g.lines = kept;
  }
}

bool ZcDbDimension::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  DimGraphics g;
  buildGraphics(g);
  const DimVars v = resolveVars();
  ZcGiWorldGeometry& geo = mode->geometry();
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  // Kept so that parts by block can return to it and so that the traits leave this method as they
  // came in.
  const ZcCmEntityColor own = traits.trueColor();
  // Each part in its colour; by block keeps the dimension's own (and sets
  // no colour when all three are by block).
  const bool coloured = !v.clrd.isByBlock() || !v.clre.isByBlock() || !v.clrt.isByBlock();
  auto colourOf = [&](const ZcCmColor& c) {
    if (coloured) traits.setTrueColor(c.isByBlock() ? own : c.entityColor());
  };
  // A colour stays set until the next change, so the parts are drawn in groups: extension lines,
  // then dimension lines, arcs and arrows, then the text.
  colourOf(v.clre);
  for (const auto& l : g.extensionLines) geo.polyline(2, l.data());
  colourOf(v.clrd);
  for (const auto& l : g.lines) geo.polyline(2, l.data());
  for (const DimArc& a : g.arcs) geo.circularArc(a.center, a.radius, a.normal, a.start, a.sweep);
  if (!g.arrows.empty()) {
    // The fill is switched on for the arrows only and put back at once, since the traits are
    // shared with whatever is drawn next.
    const ZcGiFillType fill = traits.fillType();
    traits.setFillType(kZcGiFillAlways);
    for (const auto& t : g.arrows) geo.polygon(3, t.data());
    traits.setFillType(fill);
  }
  colourOf(v.clrt);
  if (g.hasText) geo.text(g.textInsertion, g.normal, g.textDir, g.textHeight, 1.0, 0.0, g.text.c_str());
  if (coloured) traits.setTrueColor(own);
  return true;
}

void ZcDbDimension::list() const {
  ZcDbEntity::list();
  kxp::CommandLinePrintf(L"\n                  type: %s", isA()->name());
  ListValue(this, L"Measurement:", computeMeasurement());
  kxp::CommandLinePrintf(L"\n                  Text: %s", formattedMeasurement().GetString());
}

Zcad::ErrorStatus ZcDbDimension::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  kxp::ExtentsDraw draw;
  // The extents are collected by drawing into a recorder, so they follow what is displayed. The
  // cast is needed because worldDraw is not const; it changes no member of the dimension.
  const_cast<ZcDbDimension*>(this)->worldDraw(&draw);
  extents = draw.extents();
  return extents.isEmpty() ? Zcad::eInvalidExtents : Zcad::eOk;
}

// Creates new entities that are in no database and hands them over through entitySet; the caller
// has to append or delete each of them, as recomputeDimensionBlock does.
Zcad::ErrorStatus ZcDbDimension::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  DimGraphics g;
  buildGraphics(g);
  const DimVars v = resolveVars();
  // Each piece is paired with a pointer to its colour inside v, so v has to stay alive until the
  // last loop is done.
  std::vector<std::pair<ZcDbEntity*, const ZcCmColor*>> pieces;
  for (const auto& l : g.extensionLines) pieces.push_back({new ZcDbLine(l[0], l[1]), &v.clre});
  for (const auto& l : g.lines) pieces.push_back({new ZcDbLine(l[0], l[1]), &v.clrd});
  for (const DimArc& a : g.arcs) {
    // The arc entity takes angles, so the start vector is measured in the plane of the arc's
    // normal and the sweep is added to it.
    const double start = AngleInEcs(a.start, a.normal);
    pieces.push_back({new ZcDbArc(a.center, a.normal, a.radius, start, start + a.sweep), &v.clrd});
  }
  for (const auto& t : g.arrows) pieces.push_back({new ZcDbSolid(t[0], t[1], t[2]), &v.clrd});
  if (g.hasText) {
    auto* text = new ZcDbText(g.textInsertion, g.text.c_str(), v.textStyle, g.textHeight,
                              AngleInEcs(g.textDir, g.normal));
    text->setNormal(g.normal);
    // The rotation is measured in the plane of the normal: set it after the normal.
    text->setRotation(AngleInEcs(g.textDir, g.normal));
    text->setPosition(g.textInsertion);
    pieces.push_back({text, &v.clrt});
  }
  for (const auto& [p, colour] : pieces) {
    // The colour is set after the dimension's properties are copied, as the copy would replace it.
    // A part by block keeps the colour copied from the dimension.
    CopyProperties(this, p);
    if (!colour->isByBlock()) p->setColor(*colour);
    entitySet.append(p);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDimension::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  // A single scale factor and a single text rotation cannot describe a skewed or unevenly scaled
  // dimension. Both refusals come before the first change, so a rejected transform leaves the
  // dimension as it was.
  if (!xform.isUniScaledOrtho()) return Zcad::eCannotScaleNonUniformly;
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  if (!IsValidNormal(n)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  std::vector<ZcGePoint3d*> pts;
  // The pointers refer to the members of the concrete kind, so the loop moves its points in place.
  definingPoints(pts);
  for (ZcGePoint3d* p : pts) p->transformBy(xform);
  mTextPosition.transformBy(xform);
  mBlockPosition.transformBy(xform);
  // A zero rotation stays zero, because such text takes its direction from the geometry that has
  // just moved.
  if (mTextRotation != 0.0) {
    ZcGeVector3d ex, ey, ez;
    EcsAxes(mNormal, ex, ey, ez);
    // The direction is rebuilt in the old plane, transformed, and measured again in the new one.
    // This needs the old normal, so mNormal is replaced only further down.
    ZcGeVector3d d = ex * std::cos(mTextRotation) + ey * std::sin(mTextRotation);
    d.transformBy(xform);
    mTextRotation = AngleInEcs(d, n.normal());
  }
  // mNormal still holds the normal from before the transform here, which the kind's override can
  // rely on.
  transformKindData(xform);
  mNormal = n.normal();
  // Scale the dimension's own sizes with the drawing.
  const double s = xform.scale();
  if (std::fabs(s - 1.0) > 1e-12) {
    // The sizes grow through a dimscale override on this dimension alone: scaling by 2 with a
    // dimscale of 1 stores 2, so text of 2.5 is drawn at 5. The style and the other dimensions
    // using it are unaffected.
    const double old = dimscale();
    mRealOverrides[40] = old * s;
  }
  return Zcad::eOk;
}

void ZcDbDimension::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbDimension::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  std::vector<ZcGePoint3d*> pts;
  const_cast<ZcDbDimension*>(this)->definingPoints(pts);
  // The defining points come first and the text position last. moveGripPointsAt relies on this
  // order to tell which index is the text.
  for (ZcGePoint3d* p : pts) gripPoints.append(*p);
  gripPoints.append(textPosition());
  return Zcad::eOk;
}

// Moves defining points and the text by the grip indices that getGripPoints hands out.
Zcad::ErrorStatus ZcDbDimension::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  std::vector<ZcGePoint3d*> pts;
  definingPoints(pts);
  const int textIndex = static_cast<int>(pts.size());
  // All indices are checked before anything moves, so a bad one leaves the dimension unchanged.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > textIndex) return Zcad::eInvalidIndex;
  if (indices.isEmpty()) return Zcad::eOk;
  // Read before the points move: a default position is computed from them, and the text would
  // otherwise move by more than the offset.
  const ZcGePoint3d text = textPosition();
  assertWriteEnabled();
  for (int i = 0; i < indices.length(); ++i) {
    if (indices[i] == textIndex) {
      // Dragging the text gives it a position of its own. When only defining points move, the
      // default setting stays and the text goes with the geometry.
      mTextPosition = text + offset;
      mDefaultTextPosition = false;
    } else {
      *pts[static_cast<std::size_t>(indices[i])] += offset;
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDimension::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d&,
                                                const ZcGePoint3d&, const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                                ZcDbIntArray&) const {
  assertReadEnabled();
  if (osnapMode == ZcDb::kOsModeNode) {
    std::vector<ZcGePoint3d*> pts;
    const_cast<ZcDbDimension*>(this)->definingPoints(pts);
    for (ZcGePoint3d* p : pts) snapPoints.append(*p);
  } else if (osnapMode == ZcDb::kOsModeEnd) {
    // The ends come from the finished layout, so they include those on either side of the text
    // where it breaks the line.
    DimGraphics g;
    buildGraphics(g);
    for (const auto* set : {&g.extensionLines, &g.lines}) {
      for (const auto& l : *set) {
        snapPoints.append(l[0]);
        snapPoints.append(l[1]);
      }
    }
  }
  return Zcad::eOk;
}

// --- the dimension block ---

Zcad::ErrorStatus ZcDbDimension::recomputeDimensionBlock(bool) {
  assertReadEnabled();
  ZcDbDatabase* db = database();
  if (db == nullptr) return Zcad::eNotInDatabase;
  ZcDbVoidPtrArray pieces;
  // The new contents are made first, so a failure here leaves the old block untouched.
  Zcad::ErrorStatus es = explode(pieces);
  if (es != Zcad::eOk) return es;
  ZcDbBlockTableRecord* btr = nullptr;
  ZcDbObjectId blockId = mBlock;
  // An existing block is emptied and refilled under the same id, so references to it stay valid.
  // Without one that opens, a new block is added to the table.
  if (!blockId.isNull() && zcdbOpenObject(btr, blockId, ZcDb::kForWrite) == Zcad::eOk) {
    // Refill: the old contents go.
    for (const ZcDbObjectId& id : btr->entityIds()) {
      ZcDbEntity* e = nullptr;
      if (zcdbOpenObject(e, id, ZcDb::kForWrite) == Zcad::eOk) {
        e->erase();
        e->close();
      }
    }
  } else {
    ZcDbBlockTable* table = nullptr;
    es = zcdbOpenObject(table, db->blockTableId(), ZcDb::kForWrite);
    if (es != Zcad::eOk) {
      // The pieces belong to this method until the block accepts them, so each early return has to
      // delete them.
      DeleteEntities(pieces);
      return es;
    }
    btr = new ZcDbBlockTableRecord();
    // The star marks an anonymous block name.
    btr->setName(L"*D");
    es = table->add(blockId, btr);
    table->close();
    if (es != Zcad::eOk) {
      // The table did not take the record, so it is still owned here.
      delete btr;
      DeleteEntities(pieces);
      return es;
    }
  }
  for (int i = 0; i < pieces.length(); ++i) {
    auto* e = static_cast<ZcDbEntity*>(pieces[i]);
    // The block's contents take the dimension's properties through by-block.
    e->setLayer(L"0");
    e->setColorIndex(0);
    // An appended piece belongs to the database and is closed; one that was refused is still ours
    // and is deleted.
    if (btr->appendZcDbEntity(e) == Zcad::eOk) e->close();
    else delete e;
  }
  btr->close();
  assertWriteEnabled();
  mBlock = blockId;
  // The pieces are in world coordinates, so the block is placed at the origin.
  mBlockPosition = ZcGePoint3d::kOrigin;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDimension::subClose() {
  Zcad::ErrorStatus es = ZcDbEntity::subClose();
  // The flag counts for one close only; clearing it before any return makes sure a later change
  // rebuilds the block.
  const bool filedIn = mFiledIn;
  mFiledIn = false;
  // No rebuild after a file read or an undo, which bring the block with them, nor for a dimension
  // that is erased or outside a database. Rebuilding while undoing would write new changes into
  // the state being restored.
  if (es != Zcad::eOk || filedIn || isUndoing() || isErased() || database() == nullptr) return es;
  if (isNewObject() || isModified()) {
    // Changed: the text goes where the dimension now puts it.
    mTextPositionAsRead = false;
    recomputeDimensionBlock(true);  // a failure keeps the old block
  }
  return es;
}

Zcad::ErrorStatus ZcDbDimension::subOpen(ZcDb::OpenMode mode) {
  // A write open starts a change of its own (an undo files in after it).
  if (mode == ZcDb::kForWrite) mFiledIn = false;
  return ZcDbEntity::subOpen(mode);
}

Zcad::ErrorStatus ZcDbDimension::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing);
  if (es != Zcad::eOk || mBlock.isNull()) return es;
  ZcDbObject* block = nullptr;
  // The last argument lets an erased block be opened too; without it, bringing the dimension back
  // could not bring back its block.
  if (zcdbOpenZcDbObject(block, mBlock, ZcDb::kForWrite, true) == Zcad::eOk) {
    // A block already in the wanted state is left alone.
    if (block->isErased() != erasing) block->erase(erasing);
    block->close();
  }
  return es;
}

void ZcDbDimension::noteFiledIn(int filerType) {
  // A file read or an undo brings the block along; any other filing is a
  // copy, which gets a block of its own.
  mFiledIn = filerType == ZcDb::kFileFiler || filerType == ZcDb::kUndoFiler;
  // The id copied from the source is dropped so that the next close creates a new block. If both
  // kept it, a change to one dimension would refill the block of the other.
  if (!mFiledIn) mBlock.setNull();
}

// --- filing ---

Zcad::ErrorStatus ZcDbDimension::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The version goes first so that the reader can decide how to go on. The fields after it have to
  // stay in the order dwgInFields reads them.
  filer->writeUInt32(kDimVersion);
  filer->writeHardPointerId(ZcDbHardPointerId(mStyle));
  // A text position read at the default place that is exactly where the
  // dimension draws its text anyway says nothing of its own: a drawing file
  // holds it as a dimension made here does (no position, not as read), so
  // a drawing read back from its own DXF files the records it was saved with.
  bool asRead = mTextPositionAsRead;
  ZcGePoint3d textPosition = mTextPosition;
  if (asRead && mDefaultTextPosition && filer->filerType() == ZcDb::kFileFiler) {
    DimGraphics g;
    buildGraphics(g);
    // The points are compared exactly, without a tolerance, so a stored position is dropped only
    // when reading the record back will compute the very same place.
    if (g.hasText && g.textMiddle == mTextPosition) {
      asRead = false;
      textPosition = ZcGePoint3d();
    }
  }
  filer->writePoint3d(textPosition);
  filer->writeBool(mDefaultTextPosition);
  filer->writeString(mUserText);
  filer->writeDouble(mTextRotation);
  filer->writeDouble(mHorizontalRotation);
  filer->writeVector3d(mNormal);
  filer->writeDouble(mElevation);
  filer->writeHardPointerId(ZcDbHardPointerId(mBlock));
  filer->writePoint3d(mBlockPosition);
  filer->writeInt16(mAttachment);
  filer->writeBool(mDynamic);
  // One count covers both maps. Each entry then holds its code, a kind byte of 0 for a double or 1
  // for an integer, and the value, so the reader knows how much to read.
  filer->writeUInt32(static_cast<std::uint32_t>(mRealOverrides.size() + mIntOverrides.size()));
  for (const auto& [code, value] : mRealOverrides) {
    filer->writeInt16(static_cast<std::int16_t>(code));
    filer->writeUInt8(0);
    filer->writeDouble(value);
  }
  for (const auto& [code, value] : mIntOverrides) {
    filer->writeInt16(static_cast<std::int16_t>(code));
    filer->writeUInt8(1);
    filer->writeInt32(value);
  }
  // Last in the record because version 1 ends before it.
  filer->writeBool(asRead);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDimension::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // A record from a newer version is not read with this layout; the status asks for it to be kept
  // as a proxy instead.
  if (version > kDimVersion) return Zcad::eMakeMeProxy;
  // Versions start at 1, so a zero shows that the data is not a dimension record.
  if (version == 0) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  // The values go into locals and are checked before any member of this class is set, so a damaged
  // record does not leave the dimension half filled.
  ZcDbHardPointerId style, block;
  ZcGePoint3d textPos, blockPos;
  bool defaultPos = true, dynamic = false;
  CString text;
  double textRot = 0.0, horzRot = 0.0, elevation = 0.0;
  ZcGeVector3d n;
  std::int16_t attachment = 5;
  std::uint32_t count = 0;
  filer->readHardPointerId(&style);
  filer->readPoint3d(&textPos);
  filer->readBool(&defaultPos);
  filer->readString(text);
  filer->readDouble(&textRot);
  filer->readDouble(&horzRot);
  filer->readVector3d(&n);
  filer->readDouble(&elevation);
  filer->readHardPointerId(&block);
  filer->readPoint3d(&blockPos);
  filer->readInt16(&attachment);
  filer->readBool(&dynamic);
  filer->readUInt32(&count);
  auto bad = [&] {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The same limits as in the setters, plus the cap on the count, which keeps a damaged number
  // from driving a very long loop.
  if (!IsFinite(textPos) || !IsFinite(blockPos) || !std::isfinite(textRot) || !std::isfinite(horzRot) ||
      !std::isfinite(elevation) || !IsValidNormal(n) || attachment < 1 || attachment > 9 || count > kMaxOverrides)
    return bad();
  std::map<int, double> reals;
  std::map<int, int> ints;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int16_t code = 0;
    std::uint8_t kind = 0;
    filer->readInt16(&code);
    filer->readUInt8(&kind);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // The kind byte and the code have to agree: a real code marked as an integer, or a code in
    // neither list, fails the whole record.
    if (kind == 0 && IsRealCode(code)) {
      double value = 0.0;
      filer->readDouble(&value);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      if (!std::isfinite(value)) return bad();
      reals[code] = value;
    } else if (kind == 1 && IsIntCode(code)) {
      std::int32_t value = 0;
      filer->readInt32(&value);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      ints[code] = value;
    } else {
      return bad();
    }
  }
  bool asRead = false;
  // A version 1 record leaves this false, so its default text position is computed afresh.
  if (version >= 2) filer->readBool(&asRead);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  mStyle = style;
  mTextPosition = textPos;
  mDefaultTextPosition = defaultPos;
  // Taken as read has a meaning only for text at the default place.
  mTextPositionAsRead = defaultPos && asRead;
  mUserText = text;
  mTextRotation = textRot;
  mHorizontalRotation = horzRot;
  mNormal = n.normal();
  mElevation = elevation;
  mBlock = block;
  mBlockPosition = blockPos;
  mAttachment = attachment;
  mDynamic = dynamic;
  mRealOverrides = std::move(reals);
  mIntOverrides = std::move(ints);
  // Runs after mBlock is set, because for a copy it clears it again.
  noteFiledIn(filer->filerType());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbDimension::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbDimension");
  const CString blockName = BlockName(mBlock);
  if (!blockName.IsEmpty()) filer->writeString(static_cast<ZcDb::DxfCode>(2), blockName);
  filer->writePoint3d(ZcDb::kDxfXCoord, dxfDefinitionPoint());
  // Group 11 is written in the plane of the normal, and for a default position it is the computed
  // place, so a reader can draw the text without doing the layout.
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(11), WorldToEcs(textPosition(), mNormal));
  // The kind's type is combined with 32, and with 128 when the text was placed by hand: type 1
  // gives 33 with default text and 161 with placed text.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70),
                    static_cast<std::int16_t>(dxfDimType() | 32 | (mDefaultTextPosition ? 0 : 128)));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), mAttachment);
  if (!mUserText.IsEmpty()) filer->writeString(static_cast<ZcDb::DxfCode>(1), mUserText);
  // DXF angles are in degrees, the members in radians. A zero angle is left out, and the reader
  // starts from zero.
  if (mTextRotation != 0.0) filer->writeDouble(static_cast<ZcDb::DxfCode>(53), mTextRotation * 180.0 / kPi);
  if (mHorizontalRotation != 0.0)
    filer->writeDouble(static_cast<ZcDb::DxfCode>(51), mHorizontalRotation * 180.0 / kPi);
  // Written for other readers; dxfInFields skips it, because the measurement is computed from the
  // points.
  const double m = computeMeasurement();
  if (std::isfinite(m)) filer->writeDouble(static_cast<ZcDb::DxfCode>(42), m);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  // The style in effect is written by name, so a dimension without a style of its own comes back
  // tied to the one it was using.
  const CString styleName = RecordName(EffectiveStyle(mStyle, this));
  filer->writeString(static_cast<ZcDb::DxfCode>(3), styleName.IsEmpty() ? CString(L"Standard") : styleName);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbDimension::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbDimension");
  if (es != Zcad::eOk) return es;
  CString blockName, styleName, text;
  ZcGePoint3d def, textOcs;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  double textRot = 0.0, horzRot = 0.0;
  int flags = 0, attachment = 5;
  bool haveText = false;
  // Groups may come in any order, so they are gathered in locals and applied afterwards; the text
  // point, for one, needs the normal of group 210 before it can be converted. Returning false
  // rejects a value that is out of range or not finite.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 1: text = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 2: blockName = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 3: styleName = rb.resval.rstring != nullptr ? rb.resval.rstring : L""; return true;
      case 10: def = RbPoint(rb); return IsFinite(def);
      case 11: textOcs = RbPoint(rb); haveText = true; return IsFinite(textOcs);
      case 53: textRot = rb.resval.rreal * kPi / 180.0; return std::isfinite(textRot);
      case 51: horzRot = rb.resval.rreal * kPi / 180.0; return std::isfinite(horzRot);
      case 70: flags = rb.resval.rint; return true;
      case 71: attachment = rb.resval.rint; return attachment >= 1 && attachment <= 9;
      case 210: n = RbVector(rb); return IsValidNormal(n);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  mNormal = n.normal();
  mBlock = FindBlock(filer->database(), blockName.GetString());
  mStyle = FindDimStyle(filer->database(), styleName.GetString());
  mUserText = text;
  mTextRotation = textRot;
  mHorizontalRotation = horzRot;
  mAttachment = static_cast<std::int16_t>(attachment);
  // The text counts as placed only when bit 128 is set and group 11 is present; a flag without a
  // point falls back to the default place.
  mDefaultTextPosition = (flags & 128) == 0 || !haveText;
  mTextPositionAsRead = mDefaultTextPosition && haveText;
  dxfInTypeFlags(flags);
  // Group 11 is where other readers draw the text: at the default place it
  // is kept as read until the dimension changes (see the native filing for
  // a position that is just where this dimension puts its text anyway).
  mTextPosition = EcsToWorldPoint(textOcs, mNormal);
  setDxfDefinitionPoint(def);
  // Counts as a file read, so the block found by its name is kept and the next close does not
  // rebuild it.
  noteFiledIn(ZcDb::kFileFiler);
  return Zcad::eOk;
}

namespace {
// DIMENSION records of older programs carry no subclass markers: the type
// in group 70 tells the kind.
ZcRxClass* DimensionClass(const kxp::DxfRecordView& rec) {
  std::int64_t flags = 0;
  rec.integer(70, flags);
  const wchar_t* name = nullptr;
  // The low three bits hold the kind and the higher ones are flags: 33 gives 1, an aligned
  // dimension. The value 7 matches no kind and gives null.
  switch (flags & 7) {
    case 0: name = L"AcDbRotatedDimension"; break;
    case 1: name = L"AcDbAlignedDimension"; break;
    case 2: name = L"AcDb2LineAngularDimension"; break;
    case 3: name = L"AcDbDiametricDimension"; break;
    case 4: name = L"AcDbRadialDimension"; break;
    case 5: name = L"AcDb3PointAngularDimension"; break;
    case 6: name = L"AcDbOrdinateDimension"; break;
    default: return nullptr;
  }
  return kxp::rxFindClass(name);
}
// Initialising this constant does the registration when the module is loaded; the value itself is
// not used here.
const bool kDimensionChooser = kxp::RegisterDxfClassChooser(L"DIMENSION", &DimensionClass);

// A dimension draws its block (when it has one).
ZcDbObjectId DimensionBlock(const ZcDbEntity* ent) { return ZcDbDimension::cast(ent)->dimBlockId(); }
const bool kDimensionBlockUse = kxp::RegisterBlockUse(L"AcDbDimension", &DimensionBlock);
}  // namespace
