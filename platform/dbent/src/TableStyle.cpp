/*
 * Implements the table style object: a list of named cell styles (text, fill, margins and grid
 * lines) plus table-wide flags, with storage in DWG and DXF. Getters resolve a name and fall back
 * to the data cell style, while setters refuse an unknown name; row-type forms translate to the
 * three standard names. The constructor and both readers make sure that title, header and data can
 * be found. Styles live in a named dictionary of the drawing, and a hook installed at start-up
 * gives a new database its "Standard" style.
 */
#include <dbent/TableStyle.h>

#include <cmath>
#include <cstddef>
#include <cwchar>
#include <memory>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Resbuf.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>

#include "EntitySupport.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbTableStyle, L"AcDbTableStyle", ZcDbObject, L"TABLESTYLE")

namespace {

// The newest record layout, also passed as the limit when a record is read. Raising it needs a
// matching branch in both dwgOutFields and dwgInFields.
constexpr std::uint32_t kStyleVersion = 2;
// The record of a style that holds none of the values version 2 adds: the
// layout every drawing had before, written so that such drawings (the
// schedule tables' styles among them) keep their bytes.
constexpr std::uint32_t kStylePlainVersion = 1;
// Bound used by both readers, so that a damaged count or an endless run of cell style groups
// cannot grow the list without end.
constexpr std::int32_t kMaxCellStyles = 4096;
// The application of the extended data that carries the style's own name in DXF.
constexpr const wchar_t* kTableStyleNameApp = L"KX_NAME";
const wchar_t* const kTitle = L"_TITLE";
const wchar_t* const kHeader = L"_HEADER";
const wchar_t* const kData = L"_DATA";

bool IsStandardName(const CString& name) { return name == kTitle || name == kHeader || name == kData; }

// Builds one of the three standard cell styles: the title gets larger, centred text, the header
// centred text, and data keeps the plain defaults. The readers also call it to fill in a standard
// style that the file lacks.
kxp::TableCellStyleData MakeStandard(const wchar_t* name) {
  kxp::TableCellStyleData d;
  d.name = name;
  if (name == CString(kTitle)) {
    d.textHeight = 0.25;
    d.alignment = ZcDb::kMiddleCenter;
  } else if (name == CString(kHeader)) {
    d.alignment = ZcDb::kMiddleCenter;
  }
  return d;
}

// Relies on the alignment values running without gaps from top left to bottom right.
bool TableStyleValidAlignment(int a) { return a >= ZcDb::kTopLeft && a <= ZcDb::kBottomRight; }

// Line weights form a fixed set, not a range: 9 and 13 are accepted, 10 is not.
bool ValidLineWeight(int w) {
  static const int kValues[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,  53, 60,
                                70, 80, 90, 100, 106, 120, 140, 158, 200, 211, -1, -2, -3};
  for (int v : kValues)
    if (v == w) return true;
  return false;
}

// A raw value that the colour class refuses becomes by block, so an odd colour alone does not make
// a drawing unreadable.
ZcCmColor TableStyleColorFromRaw(std::uint32_t raw) {
  ZcCmColor c;
  if (c.setColor(raw) != Zcad::eOk) c.setColorMethod(ZcCmEntityColor::kByBlock);
  return c;
}

// The classic colour groups hold a colour index (0 by block, 256 by layer).
std::int16_t ColorIndexOf(const ZcCmColor& c) {
  if (c.isByBlock()) return 0;
  if (c.isByLayer()) return 256;
  return static_cast<std::int16_t>(c.colorIndex());
}
// The inverse of ColorIndexOf for 0, 256 and the indices between. Anything outside 0 to 256 is
// read as by layer.
ZcCmColor ColorOfIndex(int index) {
  ZcCmColor c;
  if (index == 0) c.setColorMethod(ZcCmEntityColor::kByBlock);
  else if (index == 256 || index < 0 || index > 256) c.setColorMethod(ZcCmEntityColor::kByLayer);
  else c.setColorIndex(static_cast<std::uint16_t>(index));
  return c;
}

}  // namespace

namespace kxp {

// Text and grid lines start by block, so they follow the colour of the table entity until a style
// sets its own.
TableCellStyleData::TableCellStyleData() {
  textColor.setColorMethod(ZcCmEntityColor::kByBlock);
  backgroundColor.setColorIndex(7);
  for (ZcCmColor& c : gridColor) c.setColorMethod(ZcCmEntityColor::kByBlock);
}

// Only four margins are stored. The horizontal spacing kind reads the left margin and the vertical
// one the top margin, matching the slots that setMargin writes. A value outside the enumeration
// gets the left margin.
double TableCellStyleData::margin(ZcDb::CellMargin kind) const {
  switch (kind) {
    case ZcDb::kCellMarginTop: return margins[0];
    case ZcDb::kCellMarginLeft: return margins[1];
    case ZcDb::kCellMarginBottom: return margins[2];
    case ZcDb::kCellMarginRight: return margins[3];
    case ZcDb::kCellMarginHorzSpacing: return margins[1];
    case ZcDb::kCellMarginVertSpacing: return margins[0];
  }
  return margins[1];
}

// This slot order is shared by the visibility, colour and weight arrays, by the bit loops of the
// setters and by the consecutive DXF group codes; changing it would change the meaning of stored
// drawings. A mask of several kinds has no slot and gives -1.
int TableCellStyleData::gridIndex(ZcDb::GridLineType kind) {
  switch (kind) {
    case ZcDb::kHorzTop: return 0;
    case ZcDb::kHorzInside: return 1;
    case ZcDb::kHorzBottom: return 2;
    case ZcDb::kVertLeft: return 3;
    case ZcDb::kVertInside: return 4;
    case ZcDb::kVertRight: return 5;
    default: return -1;
  }
}

// Expects a single row type. A combination of types or an unknown value gives null, which callers
// have to handle.
const wchar_t* CellStyleNameOfRowType(int rowType) {
  switch (rowType) {
    case ZcDb::kDataRow: return kData;
    case ZcDb::kTitleRow: return kTitle;
    case ZcDb::kHeaderRow: return kHeader;
    default: return nullptr;
  }
}

}  // namespace kxp

// The order matters to callers that list the names: a new style reports title, header, data.
ZcDbTableStyle::ZcDbTableStyle() {
  mCellStyles.push_back(MakeStandard(kTitle));
  mCellStyles.push_back(MakeStandard(kHeader));
  mCellStyles.push_back(MakeStandard(kData));
}

ZcDbTableStyle::~ZcDbTableStyle() = default;

// --- the style ---

Zcad::ErrorStatus ZcDbTableStyle::getName(CString& name) const {
  assertReadEnabled();
  name = mName;
  // A style read from DXF knows its name from the dictionary key only.
  ZcDbDictionary* owner = nullptr;
  // The dictionary is asked only when the style has no name of its own and is in a database. A
  // style outside a database with no name yields an empty string and still eOk.
  if (name.IsEmpty() && isDatabaseResident() && zcdbOpenObject(owner, ownerId(), ZcDb::kForRead) == Zcad::eOk) {
    owner->nameAt(objectId(), name);
    owner->close();
  }
  return Zcad::eOk;
}

// Changes the name held by the style itself; the key in the dictionary is not touched here.
Zcad::ErrorStatus ZcDbTableStyle::setName(const wchar_t* name) {
  if (name == nullptr || *name == 0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mName = name;
  return Zcad::eOk;
}

// The pointer refers to the member string, so it should be copied before the description is
// changed or the style goes away.
const wchar_t* ZcDbTableStyle::description() const {
  assertReadEnabled();
  return mDescription.GetString();
}

Zcad::ErrorStatus ZcDbTableStyle::setDescription(const wchar_t* description) {
  assertWriteEnabled();
  // Null is taken as an empty description, not as an error.
  mDescription = description != nullptr ? description : L"";
  return Zcad::eOk;
}

ZcDb::FlowDirection ZcDbTableStyle::flowDirection() const {
  assertReadEnabled();
  return mFlow;
}

Zcad::ErrorStatus ZcDbTableStyle::setFlowDirection(ZcDb::FlowDirection direction) {
  // The value is checked before write access is asserted, so a refused call leaves the style
  // untouched. The other setters with a value to check keep this order.
  if (direction != ZcDb::kTtoB && direction != ZcDb::kBtoT) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mFlow = direction;
  return Zcad::eOk;
}

bool ZcDbTableStyle::isTitleSuppressed() const {
  assertReadEnabled();
  return mTitleSuppressed;
}

Zcad::ErrorStatus ZcDbTableStyle::suppressTitleRow(bool suppress) {
  assertWriteEnabled();
  mTitleSuppressed = suppress;
  return Zcad::eOk;
}

bool ZcDbTableStyle::isHeaderSuppressed() const {
  assertReadEnabled();
  return mHeaderSuppressed;
}

Zcad::ErrorStatus ZcDbTableStyle::suppressHeaderRow(bool suppress) {
  assertWriteEnabled();
  mHeaderSuppressed = suppress;
  return Zcad::eOk;
}

// The table-wide margins are read from the data cell style, left for horizontal and top for
// vertical. After margins have been set one by one, the other cell styles may differ from what is
// reported here.
double ZcDbTableStyle::horzCellMargin() const { return margin(ZcDb::kCellMarginLeft, kData); }
double ZcDbTableStyle::vertCellMargin() const { return margin(ZcDb::kCellMarginTop, kData); }

Zcad::ErrorStatus ZcDbTableStyle::setHorzCellMargin(double value) {
  // Written as a negated comparison so that NaN, for which all comparisons are false, is refused
  // along with negative numbers.
  if (!(value >= 0.0) || !std::isfinite(value)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // One call sets both sides in the whole list of cell styles, overwriting any margins set
  // separately.
  for (auto& d : mCellStyles) d.margins[1] = d.margins[3] = value;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTableStyle::setVertCellMargin(double value) {
  if (!(value >= 0.0) || !std::isfinite(value)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  for (auto& d : mCellStyles) d.margins[0] = d.margins[2] = value;
  return Zcad::eOk;
}

// --- cell styles ---

kxp::TableCellStyleData* ZcDbTableStyle::find(const wchar_t* cellStyle) {
  if (cellStyle == nullptr) return nullptr;
  for (auto& d : mCellStyles)
    if (d.name.CompareNoCase(cellStyle) == 0) return &d;
  return nullptr;
}

const kxp::TableCellStyleData* ZcDbTableStyle::cellStyleData(const wchar_t* cellStyle) const {
  assertReadEnabled();
  // The cast only lets the const method share the lookup; nothing is modified, and callers get a
  // pointer to const.
  return const_cast<ZcDbTableStyle*>(this)->find(cellStyle);
}

// Backs the getters: an unknown or null name is answered with the data cell style instead of an
// error. It does not report that the fallback was used; hasCellStyle tells whether a name exists.
const kxp::TableCellStyleData* ZcDbTableStyle::findOrData(const wchar_t* cellStyle) const {
  assertReadEnabled();
  auto* self = const_cast<ZcDbTableStyle*>(this);
  const kxp::TableCellStyleData* d = self->find(cellStyle);
  if (d == nullptr) d = self->find(kData);
  return d;
}

template <class F>
Zcad::ErrorStatus ZcDbTableStyle::setOn(const wchar_t* cellStyle, F f) {
  // The name is looked up under read access first, so that an unknown name returns an error
  // without write access being asserted. Unlike the getters, a setter does not fall back to data,
  // which would change the wrong cell style.
  assertReadEnabled();
  if (find(cellStyle) == nullptr) return Zcad::eKeyNotFound;
  assertWriteEnabled();
  f(*find(cellStyle));
  return Zcad::eOk;
}

template <class F>
Zcad::ErrorStatus ZcDbTableStyle::setOnRows(int rowTypes, F f) {
  // The mask must name at least one row type and contain no foreign bits. An empty mask is an
  // error, not a call without effect.
  if ((rowTypes & ZcDb::kAllRowTypes) == 0 || (rowTypes & ~ZcDb::kAllRowTypes) != 0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // The mask is split into single bits because the name lookup accepts one row type at a time.
  for (int bit : {ZcDb::kDataRow, ZcDb::kTitleRow, ZcDb::kHeaderRow})
    if ((rowTypes & bit) != 0)
      if (auto* d = find(kxp::CellStyleNameOfRowType(bit))) f(*d);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTableStyle::createCellStyle(const wchar_t* cellStyle) {
  // A new cell style starts as a copy of the data cell style unless another source is named.
  return createCellStyle(cellStyle, kData);
}

Zcad::ErrorStatus ZcDbTableStyle::createCellStyle(const wchar_t* cellStyle, const wchar_t* fromCellStyle) {
  if (cellStyle == nullptr || *cellStyle == 0) return Zcad::eInvalidInput;
  assertReadEnabled();
  // The duplicate test ignores case, so "notes" cannot be added next to "Notes".
  if (find(cellStyle) != nullptr) return Zcad::eDuplicateKey;
  const kxp::TableCellStyleData* from = find(fromCellStyle);
  if (from == nullptr) return Zcad::eKeyNotFound;
  // A copy is made before the list grows: push_back may move the elements, and the source pointer
  // would no longer be valid.
  kxp::TableCellStyleData copy = *from;
  copy.name = cellStyle;
  assertWriteEnabled();
  mCellStyles.push_back(copy);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTableStyle::renameCellStyle(const wchar_t* oldName, const wchar_t* newName) {
  if (newName == nullptr || *newName == 0) return Zcad::eInvalidInput;
  assertReadEnabled();
  kxp::TableCellStyleData* d = find(oldName);
  if (d == nullptr) return Zcad::eKeyNotFound;
  // The standard names are what the row-type forms and the getters' fallback look for, so these
  // cell styles must keep them.
  if (IsStandardName(d->name)) return Zcad::eInvalidInput;
  const kxp::TableCellStyleData* other = find(newName);
  // Finding the cell style itself is allowed, which permits a change of case only, such as "Notes"
  // to "NOTES".
  if (other != nullptr && other != d) return Zcad::eDuplicateKey;
  assertWriteEnabled();
  d->name = newName;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbTableStyle::deleteCellStyle(const wchar_t* cellStyle) {
  assertReadEnabled();
  kxp::TableCellStyleData* d = find(cellStyle);
  if (d == nullptr) return Zcad::eKeyNotFound;
  if (IsStandardName(d->name)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // The vector is contiguous, so the pointer's distance from the start is the index to erase.
  // Pointers to later cell styles are invalid afterwards.
  mCellStyles.erase(mCellStyles.begin() + (d - mCellStyles.data()));
  return Zcad::eOk;
}

bool ZcDbTableStyle::hasCellStyle(const wchar_t* cellStyle) const { return cellStyleData(cellStyle) != nullptr; }

int ZcDbTableStyle::numCellStyles() const {
  assertReadEnabled();
  return static_cast<int>(mCellStyles.size());
}

// Returns copies in stored order, so the list stays usable after the style is closed or changed.
std::vector<CString> ZcDbTableStyle::cellStyles() const {
  assertReadEnabled();
  std::vector<CString> names;
  for (const auto& d : mCellStyles) names.push_back(d.name);
  return names;
}

// --- per cell style ---

ZcDbObjectId ZcDbTableStyle::textStyle(const wchar_t* cellStyle) const { return findOrData(cellStyle)->textStyleId; }

Zcad::ErrorStatus ZcDbTableStyle::setTextStyle(const ZcDbObjectId& id, const wchar_t* cellStyle) {
  // The id is stored without being checked here. A null id is allowed and gets the drawing's
  // current text style when the table style is posted.
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) { d.textStyleId = id; });
}

double ZcDbTableStyle::textHeight(const wchar_t* cellStyle) const { return findOrData(cellStyle)->textHeight; }

Zcad::ErrorStatus ZcDbTableStyle::setTextHeight(double height, const wchar_t* cellStyle) {
  // A height must be strictly positive, unlike a margin, which may be zero.
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) { d.textHeight = height; });
}

ZcDb::CellAlignment ZcDbTableStyle::alignment(const wchar_t* cellStyle) const {
  return findOrData(cellStyle)->alignment;
}

Zcad::ErrorStatus ZcDbTableStyle::setAlignment(ZcDb::CellAlignment alignment, const wchar_t* cellStyle) {
  if (!TableStyleValidAlignment(alignment)) return Zcad::eInvalidInput;
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) { d.alignment = alignment; });
}

ZcCmColor ZcDbTableStyle::color(const wchar_t* cellStyle) const { return findOrData(cellStyle)->textColor; }

Zcad::ErrorStatus ZcDbTableStyle::setColor(const ZcCmColor& color, const wchar_t* cellStyle) {
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) { d.textColor = color; });
}

ZcCmColor ZcDbTableStyle::backgroundColor(const wchar_t* cellStyle) const {
  return findOrData(cellStyle)->backgroundColor;
}

Zcad::ErrorStatus ZcDbTableStyle::setBackgroundColor(const ZcCmColor& color, const wchar_t* cellStyle) {
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) {
    d.backgroundColor = color;
    // Choosing a colour also turns the fill on; otherwise the new colour would stay hidden behind
    // the "none" flag.
    d.backgroundNone = false;
  });
}

bool ZcDbTableStyle::isBackgroundColorNone(const wchar_t* cellStyle) const {
  return findOrData(cellStyle)->backgroundNone;
}

Zcad::ErrorStatus ZcDbTableStyle::setBackgroundColorNone(bool none, const wchar_t* cellStyle) {
  // The stored colour is kept, so turning the fill back on brings back the earlier one.
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) { d.backgroundNone = none; });
}

double ZcDbTableStyle::margin(ZcDb::CellMargin kind, const wchar_t* cellStyle) const {
  return findOrData(cellStyle)->margin(kind);
}

Zcad::ErrorStatus ZcDbTableStyle::setMargin(int kinds, double value, const wchar_t* cellStyle) {
  // The mask has six bits, so valid values run from 1 to 63.
  if (!(value >= 0.0) || !std::isfinite(value) || kinds <= 0 || kinds > 63) return Zcad::eInvalidInput;
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) {
    // The spacing kinds share a slot with the top and left margins, because they have no storage
    // of their own. Asking for the top margin and the vertical spacing together writes slot 0
    // once.
    if (kinds & (ZcDb::kCellMarginTop | ZcDb::kCellMarginVertSpacing)) d.margins[0] = value;
    if (kinds & (ZcDb::kCellMarginLeft | ZcDb::kCellMarginHorzSpacing)) d.margins[1] = value;
    if (kinds & ZcDb::kCellMarginBottom) d.margins[2] = value;
    if (kinds & ZcDb::kCellMarginRight) d.margins[3] = value;
  });
}

ZcDb::Visibility ZcDbTableStyle::gridVisibility(ZcDb::GridLineType kind, const wchar_t* cellStyle) const {
  const int i = kxp::TableCellStyleData::gridIndex(kind);
  // An unknown kind reads as invisible, while the colour and weight getters below answer it with
  // slot 0.
  if (i < 0) return ZcDb::kInvisible;
  return findOrData(cellStyle)->gridVisible[i] ? ZcDb::kVisible : ZcDb::kInvisible;
}

Zcad::ErrorStatus ZcDbTableStyle::setGridVisibility(ZcDb::Visibility visible, int kinds, const wchar_t* cellStyle) {
  if (kinds <= 0 || kinds > 63) return Zcad::eInvalidInput;
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) {
    // Bit i of the mask stands for slot i: a mask of 5 has bits 0 and 2 set and changes slots 0
    // and 2, leaving the rest alone.
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i)
      if (kinds & (1 << i)) d.gridVisible[i] = visible == ZcDb::kVisible;
  });
}

ZcCmColor ZcDbTableStyle::gridColor(ZcDb::GridLineType kind, const wchar_t* cellStyle) const {
  const int i = kxp::TableCellStyleData::gridIndex(kind);
  return findOrData(cellStyle)->gridColor[i < 0 ? 0 : i];
}

Zcad::ErrorStatus ZcDbTableStyle::setGridColor(const ZcCmColor& color, int kinds, const wchar_t* cellStyle) {
  if (kinds <= 0 || kinds > 63) return Zcad::eInvalidInput;
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) {
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i)
      if (kinds & (1 << i)) d.gridColor[i] = color;
  });
}

ZcDb::LineWeight ZcDbTableStyle::gridLineWeight(ZcDb::GridLineType kind, const wchar_t* cellStyle) const {
  const int i = kxp::TableCellStyleData::gridIndex(kind);
  return findOrData(cellStyle)->gridLineWeight[i < 0 ? 0 : i];
}

Zcad::ErrorStatus ZcDbTableStyle::setGridLineWeight(ZcDb::LineWeight weight, int kinds, const wchar_t* cellStyle) {
  // The weight is checked here because the readers refuse a record holding a weight outside the
  // accepted set.
  if (kinds <= 0 || kinds > 63 || !ValidLineWeight(weight)) return Zcad::eInvalidInput;
  return setOn(cellStyle, [&](kxp::TableCellStyleData& d) {
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i)
      if (kinds & (1 << i)) d.gridLineWeight[i] = weight;
  });
}

// --- row-type forms ---

namespace {
// Gives the getters a usable name for whatever row type is passed; combinations and unknown types
// read the data cell style.
const wchar_t* RowName(ZcDb::RowType rowType) {
  const wchar_t* n = kxp::CellStyleNameOfRowType(rowType);
  return n != nullptr ? n : kData;
}
}  // namespace

// Passing a wide string selects the overload by cell style name, so the row-type forms hold no
// logic of their own.
ZcDbObjectId ZcDbTableStyle::textStyle(ZcDb::RowType rowType) const { return textStyle(RowName(rowType)); }
double ZcDbTableStyle::textHeight(ZcDb::RowType rowType) const { return textHeight(RowName(rowType)); }
ZcDb::CellAlignment ZcDbTableStyle::alignment(ZcDb::RowType rowType) const { return alignment(RowName(rowType)); }
ZcCmColor ZcDbTableStyle::color(ZcDb::RowType rowType) const { return color(RowName(rowType)); }
ZcDb::Visibility ZcDbTableStyle::gridVisibility(ZcDb::GridLineType kind, ZcDb::RowType rowType) const {
  return gridVisibility(kind, RowName(rowType));
}
ZcDb::LineWeight ZcDbTableStyle::gridLineWeight(ZcDb::GridLineType kind, ZcDb::RowType rowType) const {
  return gridLineWeight(kind, RowName(rowType));
}
ZcCmColor ZcDbTableStyle::gridColor(ZcDb::GridLineType kind, ZcDb::RowType rowType) const {
  return gridColor(kind, RowName(rowType));
}

Zcad::ErrorStatus ZcDbTableStyle::setTextStyle(const ZcDbObjectId& id, int rowTypes) {
  // Works on the standard cell styles only, one or more per call; cell styles added under other
  // names are reached by the name form.
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) { d.textStyleId = id; });
}

Zcad::ErrorStatus ZcDbTableStyle::setTextHeight(double height, int rowTypes) {
  if (!(height > 0.0) || !std::isfinite(height)) return Zcad::eInvalidInput;
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) { d.textHeight = height; });
}

Zcad::ErrorStatus ZcDbTableStyle::setAlignment(ZcDb::CellAlignment alignment, int rowTypes) {
  if (!TableStyleValidAlignment(alignment)) return Zcad::eInvalidInput;
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) { d.alignment = alignment; });
}

Zcad::ErrorStatus ZcDbTableStyle::setColor(const ZcCmColor& color, int rowTypes) {
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) { d.textColor = color; });
}

Zcad::ErrorStatus ZcDbTableStyle::setGridVisibility(ZcDb::Visibility visible, int kinds, int rowTypes) {
  if (kinds <= 0 || kinds > 63) return Zcad::eInvalidInput;
  // Takes two separate masks: kinds picks the grid lines and rowTypes the cell styles, and each
  // chosen line is set in each chosen style.
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) {
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i)
      if (kinds & (1 << i)) d.gridVisible[i] = visible == ZcDb::kVisible;
  });
}

Zcad::ErrorStatus ZcDbTableStyle::setGridLineWeight(ZcDb::LineWeight weight, int kinds, int rowTypes) {
  if (kinds <= 0 || kinds > 63 || !ValidLineWeight(weight)) return Zcad::eInvalidInput;
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) {
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i)
      if (kinds & (1 << i)) d.gridLineWeight[i] = weight;
  });
}

Zcad::ErrorStatus ZcDbTableStyle::setGridColor(const ZcCmColor& color, int kinds, int rowTypes) {
  if (kinds <= 0 || kinds > 63) return Zcad::eInvalidInput;
  return setOnRows(rowTypes, [&](kxp::TableCellStyleData& d) {
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i)
      if (kinds & (1 << i)) d.gridColor[i] = color;
  });
}

// --- the dictionary ---

Zcad::ErrorStatus ZcDbTableStyle::postTableStyleToDb(ZcDbDatabase* pDb, const wchar_t* styleName,
                                                     ZcDbObjectId& tableStyleId) {
  if (pDb == nullptr) return Zcad::eNullObjectPointer;
  if (styleName == nullptr || *styleName == 0) return Zcad::eInvalidInput;
  // Ownership depends on the outcome: after success the database holds the style and the caller
  // closes it, as StandardTableStyleId does; after an error the caller still owns the object and
  // has to delete it.
  if (isDatabaseResident()) return Zcad::eAlreadyInDb;
  // Creates the dictionary if the drawing has none, so the first style posted brings it along.
  const ZcDbObjectId dictId = kxp::TableStyleDictionaryId(pDb, true);
  ZcDbDictionary* dict = nullptr;
  Zcad::ErrorStatus es = zcdbOpenObject(dict, dictId, ZcDb::kForWrite);
  if (es != Zcad::eOk) return es;
  // A name in use is refused, so that an existing style and the tables pointing to it are not
  // disturbed.
  if (dict->has(styleName)) {
    dict->close();
    return Zcad::eDuplicateKey;
  }
  mName = styleName;
  // Cell styles without a text style take the drawing's current one.
  for (auto& d : mCellStyles)
    if (d.textStyleId.isNull()) d.textStyleId = pDb->textstyle();
  es = dict->setAt(styleName, this, tableStyleId);
  dict->close();
  return es;
}

namespace kxp {

// Finds the table style dictionary and, on request, creates it. With create false the drawing is
// not changed, which makes that form fit for lookups; a null id means there is none or it could
// not be reached.
ZcDbObjectId TableStyleDictionaryId(ZcDbDatabase* db, bool create) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  ZcDbDictionary* nod = nullptr;
  if (zcdbOpenObject(nod, db->namedObjectsDictionaryId(), ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // The named objects dictionary is open for reading only at this point; write access is requested
  // just when an entry has to be added.
  if (nod->getAt(L"ACAD_TABLESTYLE", id) == Zcad::eOk || !create) {
    nod->close();
    return id;
  }
  if (nod->upgradeOpen() != Zcad::eOk) {
    nod->close();
    return ZcDbObjectId::kNull;
  }
  auto* dict = new ZcDbDictionary();
  // Once setAt succeeds the database owns the new dictionary, which is then closed. If it fails
  // the object still belongs to this function and is deleted.
  if (nod->setAt(L"ACAD_TABLESTYLE", dict, id) != Zcad::eOk) {
    delete dict;
    nod->close();
    return ZcDbObjectId::kNull;
  }
  dict->close();
  nod->close();
  return id;
}

// Yields a null id when the name is null or the dictionary cannot be opened, so callers test the
// id and not a status.
ZcDbObjectId TableStyleIdByName(ZcDbDatabase* db, const wchar_t* name) {
  ZcDbObjectId id;
  if (name == nullptr) return id;
  ZcDbDictionary* dict = nullptr;
  if (zcdbOpenObject(dict, TableStyleDictionaryId(db, false), ZcDb::kForRead) != Zcad::eOk) return id;
  dict->getAt(name, id);
  dict->close();
  return id;
}

// Safe to call repeatedly: the style is created only when the lookup finds none, and later calls
// return the same entry.
ZcDbObjectId StandardTableStyleId(ZcDbDatabase* db) {
  if (db == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id = TableStyleIdByName(db, L"Standard");
  if (id.isNull()) {
    auto* style = new ZcDbTableStyle();
    if (style->postTableStyleToDb(db, L"Standard", id) != Zcad::eOk) {
      delete style;
      return ZcDbObjectId::kNull;
    }
    style->close();
  }
  // A current table style already chosen in the drawing is kept; "Standard" is made current only
  // where none is set.
  if (db->tablestyle().isNull()) db->setTablestyle(id);
  return id;
}

}  // namespace kxp

// --- DWG filing ---

Zcad::ErrorStatus ZcDbTableStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The version is decided before anything is written, because it leads the record and the extra
  // block at the end depends on it.
  const bool v2 = needsVersion2();
  filer->writeUInt32(v2 ? kStyleVersion : kStylePlainVersion);
  filer->writeString(mName);
  filer->writeString(mDescription);
  filer->writeInt16(static_cast<std::int16_t>(mFlow));
  // Both suppress flags share one integer: 1 for the title, 2 for the header, 3 for both.
  filer->writeInt16(static_cast<std::int16_t>((mTitleSuppressed ? 1 : 0) | (mHeaderSuppressed ? 2 : 0)));
  filer->writeInt32(static_cast<std::int32_t>(mCellStyles.size()));
  // The order and width of these fields are the stored format, and dwgInFields reads them in step.
  // A field added here for existing versions would shift everything after it.
  for (const auto& d : mCellStyles) {
    filer->writeString(d.name);
    filer->writeHardPointerId(d.textStyleId);
    filer->writeDouble(d.textHeight);
    filer->writeInt16(static_cast<std::int16_t>(d.alignment));
    filer->writeUInt32(d.textColor.color());
    filer->writeUInt32(d.backgroundColor.color());
    filer->writeBool(d.backgroundNone);
    for (double m : d.margins) filer->writeDouble(m);
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i) {
      filer->writeBool(d.gridVisible[i]);
      filer->writeUInt32(d.gridColor[i].color());
      filer->writeInt16(static_cast<std::int16_t>(d.gridLineWeight[i]));
    }
  }
  // The newer values follow after the complete list, in a second pass over the same cell styles,
  // so the part before them has the same layout in both versions.
  if (v2) {
    filer->writeInt16(mRecordVersion);
    filer->writeInt16(mFlags);
    for (const auto& d : mCellStyles) {
      filer->writeUInt8(d.valueFormatRead);
      filer->writeInt32(d.dataType);
      filer->writeInt32(d.unitType);
      filer->writeString(d.format);
    }
  }
  return filer->filerStatus();
}

bool ZcDbTableStyle::needsVersion2() const {
  // A record version of -1 means that none was given. With that, zero flags and no value format
  // read, version 1 loses nothing.
  if (mRecordVersion != -1 || mFlags != 0) return true;
  for (const auto& d : mCellStyles)
    if (d.valueFormatRead != 0) return true;
  return false;
}

// Everything of the style is read into locals and checked first; the members are assigned at the
// end, so a damaged record does not leave the style half filled.
Zcad::ErrorStatus ZcDbTableStyle::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = kxp::ent::ReadDwgVersion(filer, kStyleVersion, &version);
  if (es != Zcad::eOk) return es;
  // Marks the filer as failed as well as returning the error, so code that looks only at the
  // filer's status also sees it.
  auto fail = [filer] {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  CString name, description;
  std::int16_t flow = 0, flags = 0;
  std::int32_t count = 0;
  filer->readString(name);
  filer->readString(description);
  filer->readInt16(&flow);
  filer->readInt16(&flags);
  filer->readInt32(&count);
  // The status is tested before count is used, since after a failed read the number means nothing.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if ((flow != 0 && flow != 1) || count < 0 || count > kMaxCellStyles) return fail();
  std::vector<kxp::TableCellStyleData> styles;
  for (std::int32_t k = 0; k < count; ++k) {
    kxp::TableCellStyleData d;
    ZcDbHardPointerId textStyle;
    std::int16_t align = 0;
    std::uint32_t textColor = 0, bg = 0;
    bool none = true;
    filer->readString(d.name);
    filer->readHardPointerId(&textStyle);
    filer->readDouble(&d.textHeight);
    filer->readInt16(&align);
    filer->readUInt32(&textColor);
    filer->readUInt32(&bg);
    filer->readBool(&none);
    for (double& m : d.margins) filer->readDouble(&m);
    for (int i = 0; i < kxp::TableCellStyleData::kGridKinds; ++i) {
      bool vis = true;
      std::uint32_t col = 0;
      std::int16_t lw = 0;
      filer->readBool(&vis);
      filer->readUInt32(&col);
      filer->readInt16(&lw);
      d.gridVisible[i] = vis;
      d.gridColor[i] = TableStyleColorFromRaw(col);
      // The raw integer is checked before it is cast, so the cell style never holds a weight that
      // the setters would refuse.
      if (!ValidLineWeight(lw)) return fail();
      d.gridLineWeight[i] = static_cast<ZcDb::LineWeight>(lw);
    }
    // Checking after each cell style ends the loop early on truncated data instead of running
    // through the remaining count.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // A name is looked up as a C string: one with a character 0 inside could
    // never be found again.
    const bool nameCut = std::wcslen(d.name.GetString()) != static_cast<std::size_t>(d.name.GetLength());
    if (d.name.IsEmpty() || nameCut || !(d.textHeight > 0.0) || !std::isfinite(d.textHeight) || !TableStyleValidAlignment(align))
      return fail();
    // The same limits as in setMargin; a negative or non-finite margin would otherwise spread into
    // all sizes of the layout.
    for (double m : d.margins)
      if (!(m >= 0.0) || !std::isfinite(m)) return fail();
    d.textStyleId = textStyle;
    d.alignment = static_cast<ZcDb::CellAlignment>(align);
    d.textColor = TableStyleColorFromRaw(textColor);
    d.backgroundColor = TableStyleColorFromRaw(bg);
    d.backgroundNone = none;
    styles.push_back(d);
  }
  // These defaults stand for a version 1 record. needsVersion2 treats them as plain, so such a
  // style is written back as version 1.
  std::int16_t recordVersion = -1, styleFlags = 0;
  if (version >= 2) {
    filer->readInt16(&recordVersion);
    filer->readInt16(&styleFlags);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    // The upper limit is what fits the signed byte in which dxfOutFields writes this value.
    if (recordVersion < -1 || recordVersion > 127) return fail();
    // This pass has no names to go by; it matches the values to the cell styles purely by their
    // order in the record.
    for (auto& d : styles) {
      filer->readUInt8(&d.valueFormatRead);
      filer->readInt32(&d.dataType);
      filer->readInt32(&d.unitType);
      filer->readString(d.format);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      if (d.valueFormatRead > 7) return fail();
    }
  }
  mRecordVersion = recordVersion;
  mFlags = styleFlags;
  mName = name;
  mDescription = description;
  mFlow = static_cast<ZcDb::FlowDirection>(flow);
  mTitleSuppressed = (flags & 1) != 0;
  mHeaderSuppressed = (flags & 2) != 0;
  mCellStyles = std::move(styles);
  // The lookup has to follow the assignment of mCellStyles, because find searches the member.
  // Missing standard cell styles are appended at the end, so existing ones keep their order.
  for (const wchar_t* n : {kTitle, kHeader, kData})
    if (find(n) == nullptr) mCellStyles.push_back(MakeStandard(n));
  return Zcad::eOk;
}

// --- DXF filing ---

namespace {

// The classic blocks refer to a text style by name, not by id. A null id, a style that cannot be
// opened or an empty name is written as "Standard".
CString TextStyleName(const ZcDbObjectId& id) {
  CString name;
  ZcDbTextStyleTableRecord* rec = nullptr;
  if (!id.isNull() && zcdbOpenObject(rec, id, ZcDb::kForRead) == Zcad::eOk) {
    rec->getName(name);
    rec->close();
  }
  return name.IsEmpty() ? CString(L"Standard") : name;
}

// The reverse lookup for the classic blocks. Without a database or an accessible table the id
// stays null.
ZcDbObjectId TableStyleTextStyleByName(ZcDbDatabase* db, const CString& name) {
  ZcDbObjectId id;
  ZcDbTextStyleTable* table = nullptr;
  if (db == nullptr || zcdbOpenObject(table, db->textStyleTableId(), ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(name.GetString(), id);
  table->close();
  return id;
}

}  // namespace

Zcad::ErrorStatus ZcDbTableStyle::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbTableStyle");
  // Written ahead of all other groups of the style, since the title flag below uses the same code
  // and the reader tells them apart by position. The description after it is always written, which
  // marks a following 280 as the title flag.
  if (mRecordVersion != -1) filer->writeInt8(static_cast<ZcDb::DxfCode>(280), static_cast<std::int8_t>(mRecordVersion));
  filer->writeItem(3, mDescription.GetString());
  filer->writeItem(70, static_cast<std::int16_t>(mFlow));
  filer->writeItem(71, mFlags);
  filer->writeItem(40, horzCellMargin());
  filer->writeItem(41, vertCellMargin());
  filer->writeInt8(static_cast<ZcDb::DxfCode>(280), mTitleSuppressed ? 1 : 0);
  filer->writeInt8(static_cast<ZcDb::DxfCode>(281), mHeaderSuppressed ? 1 : 0);
  // The classic row blocks: data, header, title.
  for (const wchar_t* n : {kData, kHeader, kTitle}) {
    // The order data, header, title carries meaning: these blocks hold no names, and the reader
    // assigns them by position.
    const kxp::TableCellStyleData& d = *findOrData(n);
    filer->writeItem(7, TextStyleName(d.textStyleId).GetString());
    filer->writeItem(140, d.textHeight);
    filer->writeItem(170, static_cast<std::int16_t>(d.alignment));
    filer->writeItem(62, ColorIndexOf(d.textColor));
    filer->writeItem(63, ColorIndexOf(d.backgroundColor));
    // The group says whether the fill is on, the opposite of the stored flag; the reader turns it
    // round again.
    filer->writeInt8(static_cast<ZcDb::DxfCode>(283), d.backgroundNone ? 0 : 1);
    // Each value is written only if its flag says the file had it, so a group that was absent on
    // reading stays absent.
    if (d.valueFormatRead & kxp::TableCellStyleData::kDataTypeRead) filer->writeItem(90, d.dataType);
    if (d.valueFormatRead & kxp::TableCellStyleData::kUnitTypeRead) filer->writeItem(91, d.unitType);
    if (d.valueFormatRead & kxp::TableCellStyleData::kFormatRead) filer->writeItem(1, d.format.GetString());
    for (int i = 0; i < 6; ++i) filer->writeItem(274 + i, static_cast<std::int16_t>(d.gridLineWeight[i]));
    for (int i = 0; i < 6; ++i) filer->writeInt8(static_cast<ZcDb::DxfCode>(284 + i), d.gridVisible[i] ? 1 : 0);
    for (int i = 0; i < 6; ++i) filer->writeItem(64 + i, ColorIndexOf(d.gridColor[i]));
  }
  // Every cell style in full.
  for (const auto& d : mCellStyles) {
    // Group 300 with the name opens each block, and the reader treats what follows as belonging to
    // it. This part repeats the standard cell styles, with their own margins and raw colours that
    // an index cannot express.
    filer->writeItem(300, d.name.GetString());
    if (!d.textStyleId.isNull()) filer->writeObjectId(static_cast<ZcDb::DxfCode>(340), d.textStyleId);
    filer->writeItem(140, d.textHeight);
    filer->writeItem(170, static_cast<std::int16_t>(d.alignment));
    // Here 90 and 91 are raw colours, while in the classic blocks the same codes hold the data and
    // unit type. The reader separates them by whether a 300 has been seen.
    filer->writeItem(90, static_cast<std::int32_t>(d.textColor.color()));
    filer->writeItem(91, static_cast<std::int32_t>(d.backgroundColor.color()));
    filer->writeInt8(static_cast<ZcDb::DxfCode>(283), d.backgroundNone ? 0 : 1);
    for (int i = 0; i < 4; ++i) filer->writeItem(42 + i, d.margins[i]);
    for (int i = 0; i < 6; ++i) filer->writeItem(274 + i, static_cast<std::int16_t>(d.gridLineWeight[i]));
    for (int i = 0; i < 6; ++i) filer->writeInt8(static_cast<ZcDb::DxfCode>(284 + i), d.gridVisible[i] ? 1 : 0);
    for (int i = 0; i < 6; ++i) filer->writeItem(92 + i, static_cast<std::int32_t>(d.gridColor[i].color()));
  }
  // No group of the record holds the style's own name (other readers take
  // the dictionary key): it travels as extended data of its own application,
  // ahead of the object's own extended data.
  if (!mName.IsEmpty()) {
    // The reader looks for this application only at the first place of the extended data, so
    // nothing may be written in front of it.
    filer->writeXDataStart();
    filer->writeString(ZcDb::kDxfRegAppName, kTableStyleNameApp);
    filer->writeString(ZcDb::kDxfXdAsciiString, mName);
  }
  return filer->filerStatus();
}

// Collects the groups into two lists, the unnamed classic blocks and the named full ones, and
// merges them after the last group. The members are set only once everything has been accepted.
Zcad::ErrorStatus ZcDbTableStyle::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = kxp::ent::ExpectSubclass(filer, L"AcDbTableStyle");
  if (es != Zcad::eOk) return es;
  CString description;
  int flow = 0;
  bool titleSup = false, headerSup = false;
  // The record version is the 280 before any other group of the style; a
  // later 280 is the title flag.
  bool styleGroupSeen = false;
  std::int16_t recordVersion = -1, styleFlags = 0;
  // Negative values mean that the file gave no table-wide margin; in that case the classic blocks
  // keep their default margins.
  double hMargin = -1.0, vMargin = -1.0;
  std::vector<kxp::TableCellStyleData> classic;  // data, header, title
  std::vector<kxp::TableCellStyleData> full;
  // Points to the block that receives the following groups; while it is null, groups belong to the
  // table style itself.
  kxp::TableCellStyleData* cur = nullptr;
  bool inFull = false;
  ZcDbDatabase* db = filer->database();
  es = kxp::ent::ReadDxfGroups(filer, [&](const resbuf& rb) {
    const int code = rb.restype;
    if (code == 7) {
      if (inFull || classic.size() >= 3) return true;  // extra blocks of other writers
      // The position decides the name: the first block is data, the second header, the third
      // title.
      classic.push_back(MakeStandard(classic.size() == 0 ? kData : classic.size() == 1 ? kHeader : kTitle));
      // Taken anew after each push, because growth of the vector can move earlier elements. The
      // full list does the same.
      cur = &classic.back();
      cur->textStyleId = TableStyleTextStyleByName(db, CString(rb.resval.rstring ? rb.resval.rstring : L""));
      return true;
    }
    if (code == 300) {
      if (full.size() >= static_cast<size_t>(kMaxCellStyles)) return false;
      // From here on 7 no longer opens a block, and 90 and 91 are read as colours.
      inFull = true;
      full.emplace_back();
      cur = &full.back();
      cur->name = rb.resval.rstring ? rb.resval.rstring : L"";
      return !cur->name.IsEmpty();
    }
    if (cur == nullptr) {
      if (code == 280 && !styleGroupSeen && recordVersion == -1) {
        // Kept when it fits the group's byte.
        recordVersion = rb.resval.rint >= 0 && rb.resval.rint <= 127 ? static_cast<std::int16_t>(rb.resval.rint) : 0;
        return true;
      }
      // Any other group closes the window for the record version, so a 280 after it is read as the
      // title flag.
      styleGroupSeen = true;
      switch (code) {
        case 3: description = rb.resval.rstring ? rb.resval.rstring : L""; return true;
        // Returning false refuses the value; here a flow other than 0 or 1.
        case 70: flow = rb.resval.rint; return flow == 0 || flow == 1;
        case 71: styleFlags = static_cast<std::int16_t>(rb.resval.rint); return true;
        case 40: hMargin = rb.resval.rreal; return hMargin >= 0.0 && std::isfinite(hMargin);
        case 41: vMargin = rb.resval.rreal; return vMargin >= 0.0 && std::isfinite(vMargin);
        case 280: titleSup = rb.resval.rint != 0; return true;
        case 281: headerSup = rb.resval.rint != 0; return true;
        default: return true;
      }
    }
    kxp::TableCellStyleData& d = *cur;
    if (!inFull) {
      // A classic row's 90, 91 and 1 are its value format (a data type of
      // 512 taken for a colour turned a text colour by layer into one by
      // block, a unit type of 0 the fill colour into by block).
      switch (code) {
        case 90:
          d.dataType = rb.resval.rlong;
          d.valueFormatRead |= kxp::TableCellStyleData::kDataTypeRead;
          return true;
        case 91:
          d.unitType = rb.resval.rlong;
          d.valueFormatRead |= kxp::TableCellStyleData::kUnitTypeRead;
          return true;
        case 1:
          d.format = rb.resval.rstring ? rb.resval.rstring : L"";
          d.valueFormatRead |= kxp::TableCellStyleData::kFormatRead;
          return true;
        default: break;
      }
    }
    switch (code) {
      // The file gives a handle as text, which has to be turned into an object id before it can be
      // stored.
      case 340: {
        ZcDbObjectId id;
        zcdbGetObjectId(id, rb.resval.rlname);
        d.textStyleId = id;
        return true;
      }
      // The value is stored before it is tested, which does no harm because d belongs to a
      // temporary list that is dropped on failure.
      case 140: d.textHeight = rb.resval.rreal; return d.textHeight > 0.0 && std::isfinite(d.textHeight);
      case 170:
        if (!TableStyleValidAlignment(rb.resval.rint)) return false;
        d.alignment = static_cast<ZcDb::CellAlignment>(rb.resval.rint);
        return true;
      case 62: d.textColor = ColorOfIndex(rb.resval.rint); return true;
      case 63: d.backgroundColor = ColorOfIndex(rb.resval.rint); return true;
      case 90: d.textColor = TableStyleColorFromRaw(static_cast<std::uint32_t>(rb.resval.rlong)); return true;
      case 91: d.backgroundColor = TableStyleColorFromRaw(static_cast<std::uint32_t>(rb.resval.rlong)); return true;
      case 283: d.backgroundNone = rb.resval.rint == 0; return true;
      default: break;
    }
    // Four consecutive codes in storage order, so 42 is the top margin and 45 the right one.
    if (code >= 42 && code <= 45) {
      const double m = rb.resval.rreal;
      d.margins[code - 42] = m;
      return m >= 0.0 && std::isfinite(m);
    }
    // Six consecutive codes per property map to the grid slots: 274 is slot 0 and 279 is slot 5.
    // Visibility and the two colour forms below follow the same scheme.
    if (code >= 274 && code <= 279) {
      if (!ValidLineWeight(rb.resval.rint)) return false;
      d.gridLineWeight[code - 274] = static_cast<ZcDb::LineWeight>(rb.resval.rint);
      return true;
    }
    if (code >= 284 && code <= 289) {
      d.gridVisible[code - 284] = rb.resval.rint != 0;
      return true;
    }
    if (code >= 64 && code <= 69) {
      d.gridColor[code - 64] = ColorOfIndex(rb.resval.rint);
      return true;
    }
    if (code >= 92 && code <= 97) {
      d.gridColor[code - 92] = TableStyleColorFromRaw(static_cast<std::uint32_t>(rb.resval.rlong));
      return true;
    }
    // Unknown groups are accepted and skipped, so additions by other programs do not stop the
    // reading.
    return true;
  });
  if (es != Zcad::eOk) return es;
  // The style's own name, where the file gives it (see dxfOutFields); the
  // rest of the extended data is the object's.
  CString name;
  resbuf rb;
  if (filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype == ZcDb::kDxfRegAppName && rb.resval.rstring != nullptr &&
        std::wcscmp(rb.resval.rstring, kTableStyleNameApp) == 0) {
      // Runs to the next application or the end of the object. The first string is taken as the
      // name and other items of this application are consumed.
      while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
        if (rb.restype == ZcDb::kDxfXdAsciiString && name.IsEmpty() && rb.resval.rstring != nullptr)
          name = rb.resval.rstring;
      }
    } else {
      // The item belongs to another application's data, so it is put back for whoever reads the
      // extended data next.
      filer->pushBackItem();
    }
  }
  // Reaching the end is the normal way for this record to finish, so that status is cleared before
  // real errors are checked.
  if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  std::vector<kxp::TableCellStyleData> styles;
  if (!full.empty()) {
    // Of cell styles whose names differ only by case, the first is kept; find would not reach the
    // second one anyway.
    for (auto& d : full) {
      bool dup = false;
      for (const auto& s : styles) dup = dup || s.name.CompareNoCase(d.name) == 0;
      if (!dup) styles.push_back(d);
    }
    // The value formats travel in the classic rows only.
    for (const auto& c : classic)
      for (auto& d : styles)
        if (d.name.CompareNoCase(c.name) == 0) {
          // The full blocks hold no value format, so it is copied over by name from the classic
          // block. Colours, margins and the rest stay as the full block gave them.
          d.valueFormatRead = c.valueFormatRead;
          d.dataType = c.dataType;
          d.unitType = c.unitType;
          d.format = c.format;
        }
  } else {
    // A file without named blocks has only the classic rows to offer, at most three.
    styles = classic;
    // Classic blocks carry the table-wide margins only.
    for (auto& d : styles) {
      // Applied after reading because the margins precede the blocks in the record, when there is
      // no cell style yet to put them in.
      if (hMargin >= 0.0) d.margins[1] = d.margins[3] = hMargin;
      if (vMargin >= 0.0) d.margins[0] = d.margins[2] = vMargin;
    }
  }
  // Assigned together after the last check, as in dwgInFields. An empty name is kept as such, and
  // getName then asks the dictionary.
  mRecordVersion = recordVersion;
  mFlags = styleFlags;
  mName = name;
  mDescription = description;
  mFlow = static_cast<ZcDb::FlowDirection>(flow);
  mTitleSuppressed = titleSup;
  mHeaderSuppressed = headerSup;
  mCellStyles = std::move(styles);
  // As in the DWG reader, absent standard cell styles are added so that the getters' fallback and
  // the row-type forms have a target.
  for (const wchar_t* n : {kTitle, kHeader, kData})
    if (find(n) == nullptr) mCellStyles.push_back(MakeStandard(n));
  return Zcad::eOk;
}

// A new drawing has the "Standard" table style, as every drawing made by the
// host does: the table code and the schedule builder open it by name. The
// hook runs after the database's own standard contents.
namespace {

// Set to null at compile time, before any start-up code runs, so this initial value cannot wipe
// out the hook saved below.
kxp::DatabaseContentHook gPreviousContentHook = nullptr;

void TableStyleContentHook(ZcDbDatabase& db) {
  // The earlier hook runs first, so hooks form a chain and installing this one does not switch off
  // the others.
  if (gPreviousContentHook != nullptr) gPreviousContentHook(db);
  // The returned id is not needed; the call matters for creating the style and making it current
  // where none is set.
  kxp::StandardTableStyleId(&db);
}

// Installs the hook while static objects are initialised. The comma expression keeps the former
// hook and yields true; the constant exists only for this effect, hence the attribute against a
// warning about an unused variable.
[[maybe_unused]] const bool kTableStyleHookInstalled =
    (gPreviousContentHook = kxp::SetDatabaseContentHook(&TableStyleContentHook), true);

}  // namespace
