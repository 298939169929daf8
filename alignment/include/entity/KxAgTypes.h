// The codes of the alignment module that other modules pass around: the
// kinds of objects hanging off a project's alignments, the kinds of styles
// and style-tree folders of the module, and the point kinds of the
// alignment tables. The values are stable: callers store and compare them.
#pragma once

#include <cstdint>

// The kinds of the superelevation design's events (KxSt::EventType).
#include "KxAgSuperElevationLinks.h"

namespace KxAg {

enum ObjectType : int {
  kObjectAlignment = 0,
  kObjectProfile = 1,
  kObjectProfileView = 2,
  kObjectSampleLine = 3,
  kObjectCrossSection = 4,
  kObjectSectionView = 5,
  kObjectCorridor = 6,
  kObjectSampleGroup = 7,
  kObjectCrossSectionSource = 8,
  kObjectSectionViewGroup = 9,
  kObjectAlignmentLabel = 10,
  kObjectProfileViewLabel = 11,
  kObjectSectionViewLabel = 12,
  kObjectTableAlignmentEntity = 13,
  kObjectTableAlignmentPI = 14,
  kObjectTableAlignmentSegment = 15,
  kObjectTableAlignmentAlongPoint = 16,
  kObjectTableProfileElevation = 17,
  kObjectTableProfileEntity = 18,
  kObjectTableProfileStationData = 19,
};

enum StyleType : int {
  kStyleUnknown = 0,
  kStyleModuleRoot = 1,
  kStyleAlignmentRoot = 10,
  kStyleAlignmentObject = 20,
  kStyleLabelFolder = 30,
  kStyleLabelSet = 31,
  kStyleLabelStation = 32,
  kStyleLabelHGP = 33,
  kStyleLabelPI = 34,
  kStyleLabelEquation = 35,
  kStyleLabelProfileVGP = 36,
  kStyleLabelProfilePVI = 37,
  kStyleLabelSO = 38,
  kStyleLabelPointOn = 39,
  kStyleLabelTangent = 40,
  kStyleLabelCurve = 41,
  kStyleLabelSpiral = 42,
  kStyleLabelBreak = 43,
  kStyleTableFolder = 50,
  kStyleTableEntity = 51,
  kStyleTablePI = 52,
  kStyleTableSegment = 53,
  kStyleTableAlongPoint = 54,
  kStyleError = 60,
  kStyleCorridorRoot = 70,
  kStyleCorridorSet = 71,
  kStyleCorridorPolyline = 72,
  kStyleCorridorSurface = 73,
};

enum AlignmentPointType : int {
  kPointStart = 0,
  kPointPI = 1,
  kPointEnd = 2,
  kPointTangentStart = 3,
  kPointTangentEnd = 4,
  kPointCurveStart = 5,
  kPointCurveEnd = 6,
  kPointSpiralStart = 7,
  kPointSpiralEnd = 8,
  kPointOnCurve = 9,
};

// How the PI table reports a compound curve: as one PI, one row per
// circular curve, or one row per circular curve and per transition curve
// between two of its curves.
enum BreakMultiCurveType : std::uint8_t {
  kBreakMultiCurveNone = 0,
  kBreakMultiCurveByCurve = 1,
  kBreakMultiCurveBySpiral = 2,
};

}  // namespace KxAg
