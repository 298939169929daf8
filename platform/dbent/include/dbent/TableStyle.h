// A table style: the named look of tables, kept in the table-style
// dictionary "ACAD_TABLESTYLE" of the named-objects dictionary.
//
// A style holds cell styles by name. Every style has the three standard cell
// styles "_TITLE", "_HEADER" and "_DATA" (they cannot be deleted); more can
// be made with createCellStyle. A cell style gives the text style, text
// height, alignment, text colour, background colour, the four cell margins
// and, for each of the six grid-line kinds, visibility, colour and line
// weight. The older row-type forms (kTitleRow, kHeaderRow, kDataRow) address
// the three standard cell styles.
//
// The style itself has a name, a description, the flow direction (rows from
// top to bottom or from bottom to top) and the title and header suppression
// flags.
//
// Defaults of a new style: title text height 0.25, header and data 0.18,
// margins 0.06, alignment middle centre (title, header) and top centre
// (data), text colour by block, no background, all grid lines visible by
// block colour and line weight.
//
// DWG fields after the object's: UInt32 version (1), String name, String
// description, Int16 flow direction, Int16 flags (1 title suppressed, 2
// header suppressed), Int32 cell style count n (at most 4096), then each cell
// style: String name, hard pointer text style, Double text height, Int16
// alignment, UInt32 text colour, UInt32 background colour, Bool no
// background, Double x4 margins (top, left, bottom, right), then per grid
// kind Bool visible, UInt32 colour, Int16 line weight. Version 2 (written
// only for a style that holds a value of the list below that differs from
// its default, so other styles keep the version-1 bytes) adds Int16 the
// record version a file gave (-1: none), Int16 the style flags, then per
// cell style UInt8 which value-format groups a file gave (1 data type, 2
// unit type, 4 format), Int32 data type, Int32 unit type, String format.
// DXF: subclass "AcDbTableStyle": 280 the record version (only when the
// file read gave one), 3 description, 70 flow direction, 71 flags, 40/41
// horizontal and vertical margin of "_DATA", 280/281 title and header
// suppressed, then for the data, header and title rows the classic groups 7
// text style name, 140 height, 170 alignment, 62 text colour, 63 background
// colour, 283 background on, 90 cell data type, 91 unit type, 1 format
// (these three as a file gave them), 274-279 grid line weights, 284-289
// grid visibility, 64-69 grid colours; every cell style (including the
// standard ones) follows as 300 name with its own groups, so the style reads
// back whole. The classic rows' 90 and 91 are the value format of the row,
// not colours (in the 300 blocks they are the text and background colour).
#pragma once

#include <cstdint>
#include <vector>

#include <db/CmColor.h>
#include <db/DbEnums.h>
#include <db/EntityEnums.h>
#include <db/Object.h>
#include <mfc/CString.h>

class ZcDbDatabase;

namespace ZcDb {
// Rows addressed by kind in the older table-style forms (bit values).
enum RowType { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4, kAllRowTypes = 7 };
// How rows follow each other from the table's position.
enum FlowDirection { kTtoB = 0, kBtoT = 1 };
// Cell margins (bit values, combinable in setMargin).
enum CellMargin {
  kCellMarginTop = 1,
  kCellMarginLeft = 2,
  kCellMarginBottom = 4,
  kCellMarginRight = 8,
  kCellMarginHorzSpacing = 16,
  kCellMarginVertSpacing = 32
};
// Grid lines of a cell (bit values, combinable in the grid setters).
enum GridLineType {
  kInvalidGridLine = 0,
  kHorzTop = 1,
  kHorzInside = 2,
  kHorzBottom = 4,
  kVertLeft = 8,
  kVertInside = 16,
  kVertRight = 32,
  kHorzGridLineTypes = 7,
  kVertGridLineTypes = 56,
  kOuterGridLineTypes = 45,
  kInnerGridLineTypes = 18,
  kAllGridLineTypes = 63
};
// Rotation of a cell's content in quarter turns.
enum RotationAngle { kDegreesUnknown = -1, kDegrees000 = 0, kDegrees090 = 1, kDegrees180 = 2, kDegrees270 = 3 };
}  // namespace ZcDb

namespace kxp {

// Everything one cell style says, as plain data (what tables read when they
// lay themselves out).
struct TableCellStyleData {
  static constexpr int kGridKinds = 6;  // top, inside horizontal, bottom, left, inside vertical, right

  CString name;
  ZcDbObjectId textStyleId;  // null: the database's current text style
  double textHeight = 0.18;
  ZcDb::CellAlignment alignment = ZcDb::kTopCenter;
  ZcCmColor textColor;  // by block
  ZcCmColor backgroundColor;
  bool backgroundNone = true;
  double margins[4] = {0.06, 0.06, 0.06, 0.06};  // top, left, bottom, right
  bool gridVisible[kGridKinds] = {true, true, true, true, true, true};
  ZcCmColor gridColor[kGridKinds];  // by block
  ZcDb::LineWeight gridLineWeight[kGridKinds] = {ZcDb::kLnWtByBlock, ZcDb::kLnWtByBlock, ZcDb::kLnWtByBlock,
                                                 ZcDb::kLnWtByBlock, ZcDb::kLnWtByBlock, ZcDb::kLnWtByBlock};
  // The value format of the cells as a file gave it (classic groups 90, 91
  // and 1), kept to be written back; valueFormatRead says which were given.
  static constexpr std::uint8_t kDataTypeRead = 1, kUnitTypeRead = 2, kFormatRead = 4;
  std::uint8_t valueFormatRead = 0;
  std::int32_t dataType = 0;
  std::int32_t unitType = 0;
  CString format;

  TableCellStyleData();
  // The margin of one kind (top, left, bottom, right; the spacing kinds give
  // the left and top margins).
  double margin(ZcDb::CellMargin kind) const;
  // The index 0..5 of a single grid-line kind, -1 for anything else.
  static int gridIndex(ZcDb::GridLineType kind);
};

// The standard cell style of a row type ("_DATA" for kDataRow ...), null for
// other values.
const wchar_t* CellStyleNameOfRowType(int rowType);

}  // namespace kxp

class ZcDbTableStyle : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbTableStyle);

  ZcDbTableStyle();
  ~ZcDbTableStyle() override;

  // --- the style ---
  // The name (as kept in the dictionary once posted).
  Zcad::ErrorStatus getName(CString& name) const;
  // eInvalidInput for null or empty.
  Zcad::ErrorStatus setName(const wchar_t* name);
  const wchar_t* description() const;
  Zcad::ErrorStatus setDescription(const wchar_t* description);
  ZcDb::FlowDirection flowDirection() const;
  Zcad::ErrorStatus setFlowDirection(ZcDb::FlowDirection direction);
  bool isTitleSuppressed() const;
  Zcad::ErrorStatus suppressTitleRow(bool suppress);
  bool isHeaderSuppressed() const;
  Zcad::ErrorStatus suppressHeaderRow(bool suppress);
  // The horizontal / vertical margins of "_DATA" (older form); the setters
  // set them on all cell styles.
  double horzCellMargin() const;
  Zcad::ErrorStatus setHorzCellMargin(double margin);
  double vertCellMargin() const;
  Zcad::ErrorStatus setVertCellMargin(double margin);

  // --- cell styles ---
  // A new cell style with the defaults of "_DATA" (or a copy of another);
  // eInvalidInput for an empty name, eDuplicateKey when it exists,
  // eKeyNotFound when the source does not.
  Zcad::ErrorStatus createCellStyle(const wchar_t* cellStyle);
  Zcad::ErrorStatus createCellStyle(const wchar_t* cellStyle, const wchar_t* fromCellStyle);
  // eKeyNotFound, eDuplicateKey; the standard styles cannot be renamed or
  // deleted (eInvalidInput).
  Zcad::ErrorStatus renameCellStyle(const wchar_t* oldName, const wchar_t* newName);
  Zcad::ErrorStatus deleteCellStyle(const wchar_t* cellStyle);
  bool hasCellStyle(const wchar_t* cellStyle) const;
  int numCellStyles() const;
  // Names in creation order (the standard three first).
  std::vector<CString> cellStyles() const;
  // The data of a cell style, null when there is none of that name.
  const kxp::TableCellStyleData* cellStyleData(const wchar_t* cellStyle) const;

  // Per cell style. Getters answer the defaults of "_DATA" for an unknown
  // name; setters answer eKeyNotFound for it and eInvalidInput for values
  // out of range.
  ZcDbObjectId textStyle(const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setTextStyle(const ZcDbObjectId& id, const wchar_t* cellStyle);
  double textHeight(const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setTextHeight(double height, const wchar_t* cellStyle);
  ZcDb::CellAlignment alignment(const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setAlignment(ZcDb::CellAlignment alignment, const wchar_t* cellStyle);
  ZcCmColor color(const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setColor(const ZcCmColor& color, const wchar_t* cellStyle);
  ZcCmColor backgroundColor(const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setBackgroundColor(const ZcCmColor& color, const wchar_t* cellStyle);
  bool isBackgroundColorNone(const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setBackgroundColorNone(bool none, const wchar_t* cellStyle);
  double margin(ZcDb::CellMargin kind, const wchar_t* cellStyle) const;
  // kinds: an OR of CellMargin values. Margins must be >= 0.
  Zcad::ErrorStatus setMargin(int kinds, double value, const wchar_t* cellStyle);
  ZcDb::Visibility gridVisibility(ZcDb::GridLineType kind, const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setGridVisibility(ZcDb::Visibility visible, int kinds, const wchar_t* cellStyle);
  ZcCmColor gridColor(ZcDb::GridLineType kind, const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setGridColor(const ZcCmColor& color, int kinds, const wchar_t* cellStyle);
  ZcDb::LineWeight gridLineWeight(ZcDb::GridLineType kind, const wchar_t* cellStyle) const;
  Zcad::ErrorStatus setGridLineWeight(ZcDb::LineWeight weight, int kinds, const wchar_t* cellStyle);

  // Row-type forms: a getter reads the cell style of the row type, a setter
  // writes every row type named in rowTypes (an OR of RowType values).
  ZcDbObjectId textStyle(ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setTextStyle(const ZcDbObjectId& id, int rowTypes = ZcDb::kAllRowTypes);
  double textHeight(ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setTextHeight(double height, int rowTypes = ZcDb::kAllRowTypes);
  ZcDb::CellAlignment alignment(ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setAlignment(ZcDb::CellAlignment alignment, int rowTypes = ZcDb::kAllRowTypes);
  ZcCmColor color(ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setColor(const ZcCmColor& color, int rowTypes = ZcDb::kAllRowTypes);
  ZcDb::Visibility gridVisibility(ZcDb::GridLineType kind, ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setGridVisibility(ZcDb::Visibility visible, int kinds, int rowTypes);
  ZcDb::LineWeight gridLineWeight(ZcDb::GridLineType kind, ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setGridLineWeight(ZcDb::LineWeight weight, int kinds, int rowTypes);
  ZcCmColor gridColor(ZcDb::GridLineType kind, ZcDb::RowType rowType = ZcDb::kDataRow) const;
  Zcad::ErrorStatus setGridColor(const ZcCmColor& color, int kinds, int rowTypes);

  // Adds the style to the table-style dictionary of pDb under styleName
  // (the dictionary is made when missing) and sets the style's name. The
  // style must not be in a database yet (eAlreadyInDb); eDuplicateKey when
  // the name is taken; eNullObjectPointer without a database; eInvalidInput
  // for an empty name. Cell styles without a text style get the database's
  // current text style. The style stays open for write; the caller closes it.
  Zcad::ErrorStatus postTableStyleToDb(ZcDbDatabase* pDb, const wchar_t* styleName, ZcDbObjectId& tableStyleId);

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  kxp::TableCellStyleData* find(const wchar_t* cellStyle);
  const kxp::TableCellStyleData* findOrData(const wchar_t* cellStyle) const;
  template <class F>
  Zcad::ErrorStatus setOn(const wchar_t* cellStyle, F f);
  template <class F>
  Zcad::ErrorStatus setOnRows(int rowTypes, F f);

  CString mName;
  CString mDescription;
  ZcDb::FlowDirection mFlow = ZcDb::kTtoB;
  bool mTitleSuppressed = false;
  bool mHeaderSuppressed = false;
  std::vector<kxp::TableCellStyleData> mCellStyles;
  // The record version a file gave (the first 280; -1: none) and the style
  // flags (71), kept to be written back.
  std::int16_t mRecordVersion = -1;
  std::int16_t mFlags = 0;
  // Whether the native record needs version 2 (see above).
  bool needsVersion2() const;
};

namespace kxp {

// The table-style dictionary "ACAD_TABLESTYLE" of a database; with create
// set it is added to the named-objects dictionary when missing. Null when
// it cannot be found or made.
ZcDbObjectId TableStyleDictionaryId(ZcDbDatabase* db, bool create);
// The id of a table style by name in the dictionary (null when absent).
ZcDbObjectId TableStyleIdByName(ZcDbDatabase* db, const wchar_t* name);
// The style "Standard" of a database, made with the defaults (and the
// dictionary) when missing; also sets the current table style (CTABLESTYLE)
// when that is null. Null when the database cannot take it.
ZcDbObjectId StandardTableStyleId(ZcDbDatabase* db);

}  // namespace kxp
