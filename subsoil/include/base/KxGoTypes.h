// The codes of the geology module: object kinds, style kinds, borehole
// types, soil consistencies and probe types.
#pragma once

#include <cstdint>

namespace KxGo {

enum ObjectType : int {
  kObjectNone = -1,
  kObjectSite = 0,
  kObjectElement = 1,
  kObjectAquifer = 2,
  kObjectBorehole = 3,
  kObjectBoreholeView = 4,
  kObjectSampleLine = 5,
  kObjectSection = 6,
  kObjectSectionView = 7,
  kObjectViewLabel = 8,
  kObjectExtendedData = 9,
};

// The folder or style kinds of the "Geology" branch; 0 for none.
enum StyleType : int {
  kStyleNone = 0,
  kStyleGeology = 1,
  kStyleClassifier = 10,
  kStyleClassGroundImport = 11,
  kStyleClassGround = 12,
  kStyleClassGeoindexImport = 13,
  kStyleClassGeoindex = 14,
  kStyleElement = 20,
  kStyleElementObject = 21,
  kStyleBorehole = 30,
  kStyleBoreholeObject = 31,
  kStyleBoreholeLabels = 32,
  kStyleBoreholeLabelBorehole = 33,
  kStyleBoreholeView = 40,
  kStyleBoreholeViewObject = 41,
  kStyleBoreholeViewColumns = 42,
  kStyleBoreholeViewColumnSet = 43,
  kStyleBoreholeViewColumnElement = 44,
  kStyleBoreholeViewColumnConsistency = 45,
  kStyleBoreholeViewColumnProbe = 46,
  kStyleBoreholeViewColumnAquifer = 47,
  kStyleBoreholeViewColumnGraph = 48,
  kStyleLine = 50,
  kStyleLineObject = 51,
  kStyleLineLabels = 52,
  kStyleLineLabelLine = 53,
  kStyleSection = 60,
  kStyleSectionObject = 61,
  kStyleSectionLabels = 62,
  kStyleSectionLabelBorehole = 63,
  kStyleSectionLabelElement = 64,
  kStyleSectionLabelProbe = 65,
  kStyleSectionLabelAquifer = 66,
  kStyleSectionView = 70,
  kStyleSectionViewObject = 71,
  kStyleSectionViewLabels = 72,
  kStyleSectionViewLabelPoint = 73,
  kStyleSectionViewBands = 74,
  kStyleSectionViewBandSet = 75,
  kStyleSectionViewBandSection = 76,
};

// Borehole types 0 to 37; anything else is unknown.
using BoreholeType = int;
// How a borehole's mouth point was placed (freely, or by station and offset
// on an alignment): set and read by the editing modules, one byte as filed.
using BoreholePositionType = std::uint8_t;
// Soil consistency 0 to 6; -1 none.
using ConsistencyType = std::int8_t;
// Probe types 0 to 2.
using ProbeType = int;
// A borehole marker's base shape: 0 none, 1 dot, 2 cross, 3 diagonal cross,
// 4 tick.
using MarkerType = int;
// 0 a world angle, 1 an angle in the current UCS; other values no rotation.
using MarkerRotationType = int;
// 0 times the output scale, 1 drawing units, 2 percent of the view height,
// 3 times the block scale.
using MarkerSizeType = int;
// 0 a host point, 1 the drawn shapes, 2 a block.
using MarkerFormType = int;

}  // namespace KxGo
