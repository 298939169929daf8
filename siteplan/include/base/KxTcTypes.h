// The codes of the topographic-plan module: the kinds of its objects (whose
// layers the settings keep) and the kinds of the nodes of its two style
// trees, "General" and "Topoplan".
#pragma once

namespace KxTc {

enum ObjectType : int {
  kObjectNone = -1,              // not an object of this module
  kObjectGeneralLabel = 10,      // every general label
  kObjectGeneralLabelNote = 11,
  kObjectGeneralLabelTwoPoints = 12,
  kObjectGeneralLabelEntity = 13,
  kObjectTableEntityPoint = 20,
  kObjectTableEntityLine = 21,
  kObjectTableEntityArea = 22,
  kObjectTableEntitySummary = 23,
  kObjectTableLayerSummary = 24,
  kObjectTableSegment = 25,
  kObjectTablePointOn = 26,
  kObjectTableIntersection = 27,
  kObjectTableQuantitySummary = 28,
  kObjectTableQuantityDetailed = 29,
  kObjectSlope2d = 30
};

enum StyleType : int {
  kStyleUnknown = 0,
  kStyleGeneralRoot = 10,
  kStyleGeneralObjectStyles = 20,
  kStyleGeneralObjectMarker = 21,
  kStyleGeneralLabelStyles = 30,
  kStyleGeneralLabelNote = 31,
  kStyleGeneralLabelTwoPoints = 32,
  kStyleGeneralLabelTangent = 33,
  kStyleGeneralLabelCurve = 34,
  kStyleGeneralLabelSO = 35,
  kStyleGeneralLabelPointOn = 36,
  kStyleGeneralTableStyles = 40,
  kStyleGeneralTableEntityPoint = 41,
  kStyleGeneralTableEntityLine = 42,
  kStyleGeneralTableEntityArea = 43,
  kStyleGeneralTableEntitySummary = 44,
  kStyleGeneralTableLayerSummary = 45,
  kStyleGeneralTableSegment = 46,
  kStyleGeneralTablePointOn = 47,
  kStyleGeneralTableIntersection = 48,
  kStyleGeneralSemanticData = 50,
  kStyleGeneralSemanticDataRegistry = 51,
  kStyleGeneralSemanticDataGroup = 52,
  kStyleGeneralObjectData = 60,
  kStyleGeneralQuantityData = 70,
  kStyleGeneralQuantityDataRegistry = 71,
  kStyleGeneralQuantityDataGroup = 72,
  kStyleGeneralTableQTOSummary = 73,
  kStyleGeneralTableQTODetailed = 74,
  kStyleTopoplanRoot = 100,
  kStyleSlope2dRoot = 110,
  kStyleSlope2dStyles = 120
};

}  // namespace KxTc
