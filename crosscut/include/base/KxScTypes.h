// Codes of the sections module: how a sample line is placed and bounded, how
// a sample point is given, the kinds of cross-section sources, and the style
// kinds the module's objects ask for.
#pragma once

#include <appearance/KxStNoValue.h>

namespace KxSc {

enum SampleLineType : unsigned char {
  kSampleLineByStation = 0,
  kSampleLineByPoint = 1,
};

enum SampleGeometryType : unsigned char {
  kGeometrySamplePoints = 0,
  kGeometryWidths = 1,
  kGeometryPolyline = 2,
};

enum SamplePointType : unsigned char {
  kSamplePointByOffset = 0,
  kSamplePointByCoordinate = 1,
};

enum SampleGroupType : int {
  kSampleGroupAll = 0,
  kSampleGroupRange = 1,
  kSampleGroupSelected = 2,
};

enum SectionSourceType : int {
  kSourceManual = 0,
  kSourceSurface = 1,
  kSourceCorridor = 2,
  kSourceRelief = kSourceSurface,
  kSourceRedSection = kSourceCorridor,
};

// Codes of the module's branch of the style tree: folder codes name a node,
// style codes the kind of style kept in a node; 0 is no kind of the module.
// 35 and 40 to 43 belong to the retired form of the branch.
enum StyleType : int {
  kStyleUnknown = 0,
  kModuleRoot = 1,
  kLineRoot = 10,
  kLineObjectStyle = 15,
  kLineLabelStyles = 20,
  kLineLabelStyleLine = 21,
  kSectionRoot = 30,
  kSectionObjectStyle = 31,
  kSectionStyleSet = 35,
  kSectionObjectStyles = 40,
  kSectionObjectStylePoint = 41,
  kSectionObjectStyleSection = 42,
  kSectionObjectStyleVolume = 43,
  kSectionLabelStyles = 50,
  kSectionLabelSet = 51,
  kSectionLabelStylePoint = 52,
  kSectionLabelStyleTangent = 53,
  kSectionLabelStyleOffset = 55,
  kViewRoot = 60,
  kViewObjectStyle = 65,
  kViewGroupPlotStyle = 70,
  kViewLabelStyles = 80,
  kViewLabelStyleOffsetElevation = 81,
  kViewLabelStyleGrade = 82,
  kViewLabelStyleAlignment = 83,
  kViewLabelStyleIntertrack = 84,
  kViewLabelStyleProjection = 85,
  kViewBandStyles = 90,
  kViewBandSet = 91,
  kViewBandStyleSection = 92,
  kViewBandStyleSegment = 93,
  // Earlier names of three codes, kept for their callers.
  kStyleSection = 31,
  kStylePointLabel = 81,
  kStyleGradeLabel = 82,
};

// Kind of an alignment crossing a section view.
enum AlignmentType : int { kAlignmentExisting = 0, kAlignmentDesigned = 1, kAlignmentBoth = 2 };

// What the dimension line of an intertrack refers to: 0 its value is the
// elevation; 1 and 2 the highest and the lowest of its alignments; 3 and 4
// the top and the bottom of the view.
enum DimensionType : int {
  kDimensionElevation = 0,
  kDimensionAboveHighest = 1,
  kDimensionBelowLowest = 2,
  kDimensionViewTop = 3,
  kDimensionViewBottom = 4
};

}  // namespace KxSc

// Host status of an object on a locked layer.
inline constexpr int kxscStatusOnLockedLayer = 87;
