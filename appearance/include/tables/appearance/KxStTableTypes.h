// The enumerations of schedule tables: how source objects are gathered, how
// split tables are laid out, how column texts are aligned, what a missing
// value gives in a cell, and the document kinds of the document tree.
#pragma once

#include <cstdint>

namespace KxSt {

// How a schedule gathers its source objects. Only kTableSourceByFilter
// gathers anything; every other value (kTableSourceNone by default) yields
// no objects.
enum TableDataSourceType : int {
  kTableSourceByFilter = 1,  // objects of the accepted kinds, by layer and chosen one by one
  kTableSourceNone = 255
};

// 0: the tables of a block side by side, blocks below each other; 1: the reverse.
enum TableSplitDirectionType : int { kTableSplitHorizontal = 0, kTableSplitVertical = 1 };

// Held in 8 bits.
enum TextJustificationType : std::uint8_t { kTextJustifyLeft = 0, kTextJustifyCenter = 1, kTextJustifyRight = 2 };

// What a field without a value gives: 0 nothing in its place, 1 an empty
// cell, 2 the style's empty-cell text as the cell, 3 the drawing's
// empty-value text in its place. Held in 8 bits.
enum TableUnknownValueMode : std::uint8_t {
  kUnknownValueEmptyField = 0,
  kUnknownValueEmptyCell = 1,
  kUnknownValueCellText = 2,
  kUnknownValueDrawingText = 3
};

// The nodes of the document tree and the schedule kinds filed under them.
enum DocumentType : int {
  kDocumentNone = -1,
  kModuleGeneralRoot = 100,
  kCommonRoot = 110,
  kCommonTables = 111,
  kCommonTableEntityPoint = 112,
  kCommonTableEntityLine = 113,
  kCommonTableEntityArea = 114,
  kCommonTableEntitySummary = 115,
  kCommonTableLayerSummary = 116,
  kCurveEntityRoot = 120,
  kCurveEntityTables = 121,
  kCurveEntityTableSegment = 122,
  kCurveEntityTablePointOn = 123,
  kCurveEntityTableIntersection = 124,
  kQuantityTakeoffRoot = 130,
  kQuantityTakeoffTables = 131,
  kQuantityTakeoffTableSummary = 132,
  kQuantityTakeoffTableDetailed = 133,
  kModuleCivilRoot = 300,
  kCivilCommonRoot = 310,
  kCivilCommonTables = 311,
  kCivilCommonTablePavement = 312,
  kCivilCommonTableArchitectural = 313,
  kCivilCommonTableLandscape = 314,
  kModuleAlignmentRoot = 500,
  kAlignmentRoot = 510,
  kAlignmentTables = 511,
  kAlignmentTableEntity = 512,
  kAlignmentTablePI = 513,
  kAlignmentTableSegment = 514,
  kAlignmentTableAlongPoint = 515,
  kProfileRoot = 520,
  kProfileTables = 521,
  kProfileTableElevation = 522,
  kProfileTableEntity = 523,
  kProfileTableStationData = 524
};

}  // namespace KxSt
