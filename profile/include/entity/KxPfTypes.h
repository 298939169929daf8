// The profile module's enumerations and small value records.
#pragma once

namespace KxPf {

// How a profile gets its PVIs.
enum ProfileType : int {
  kProfileByPVI = 0,         // its own PVIs
  kProfileSuperimposed = 1,  // computed from a profile of another alignment
  kProfileOffset = 2         // computed from a profile raised by an offset
};

// The kinds of profile element whose captions the profile settings keep.
enum ProfileEntityType : int {
  kProfileEntityTangent = 0,
  kProfileEntityCurveCircular = 1,
  kProfileEntityCurveParabolic = 2,
  kProfileEntityCurveAsymmetric = 3
};

// How a source profile is sampled when superimposing.
enum ProfileSamplePointType : int { kSampleAtGeometry = 0, kSampleByStep = 1 };

// A station range of an offset profile; `value` is kept and filed only.
struct ProfileOffsetPart {
  double startStation = 0.0;
  double endStation = 0.0;
  double value = 0.0;
};

// The kinds of profile label generator (KxRsProfileGenerator::GeneratorType,
// declared here so that the label set, which the profile holds, can name it).
enum GeneratorType : int {
  kStationMajor = 0,
  kStationMinor = 1,
  kPVI = 2,
  kTangent = 3,
  kCurveCrest = 4,
  kCurveSag = 5,
  kHGP = 6,
  kVGPPositive = 7,
  kVGPNegative = 8,
  kStationData = 9,
  kWorkElevation = 10,
  kStartEnd = 11
};

// Which way a profile view runs: reversed views count their stations from
// right to left.
enum GraphDirectionType : int { kGraphNormal = 0, kGraphReversed = 1 };

// Which labels a band style draws (0 simple, 1 extended); in a style's list
// of layouts 2 marks a layout used in both.
enum ViewBandDrawLabelMode : int { kDrawLabelSimple = 0, kDrawLabelExtended = 1, kDrawLabelBoth = 2 };

// The style kinds of the module: tree nodes and the objects they hold.
enum StyleType : int {
  kStyleUnknown = 0,
  kStyleProfileRoot = 10,
  kStyleProfileObject = 20,
  kStyleProfileLabelFolder = 30,
  kStyleProfileLabelSet = 31,
  kStyleProfileLabelStation = 32,
  kStyleProfileLabelPVI = 33,
  kStyleProfileLabelTangent = 34,
  kStyleProfileLabelCurve = 35,
  kStyleProfileLabelHGP = 36,
  kStyleProfileLabelVGP = 37,
  kStyleProfileLabelStationData = 38,
  kStyleProfileTableFolder = 40,
  kStyleProfileTableEntity = 41,
  kStyleProfileTableElevation = 42,
  kStyleProfileTableStationData = 43,
  kStyleProfileStationDataSet = 50,
  kStyleViewRoot = 60,
  kStyleViewObject = 70,
  kStyleViewLabelFolder = 80,
  kStyleViewLabelStationElevation = 81,
  kStyleViewLabelDepth = 82,
  kStyleViewBandFolder = 90,
  kStyleViewBandSet = 91,
  kStyleViewBandProfile = 92,
  kStyleViewBandVG = 93,
  kStyleViewBandHG = 94,
  kStyleViewBandSD = 95,
  kStyleViewBandError = 96
};


// Plan element kinds of the horizontal-geometry band (0..9) and its PI
// codes: 10 a PI turning left, 11 right; 20..24 the spiral groups (spiral,
// curve, spiral turning clockwise or not; two spirals likewise; a group).
enum BandHG_Type : int {
  kBandHGTangent = 0,
  kBandHGSpiralPlusIn = 1,
  kBandHGCurvePlus = 2,
  kBandHGSpiralPlusOut = 3,
  kBandHGSpiralMinusIn = 4,
  kBandHGCurveMinus = 5,
  kBandHGSpiralMinusOut = 6,
  kBandHGSpiralPlusBetween = 7,
  kBandHGSpiralMinusBetween = 8,
  kBandHGBreak = 9,
  kBandHGPILeft = 10,
  kBandHGPIRight = 11,
  kBandHGComboSpiCurSpiPlus = 20,
  kBandHGComboSpiCurSpiMinus = 21,
  kBandHGComboSpiSpiPlus = 22,
  kBandHGComboSpiSpiMinus = 23,
  kBandHGMultiCurve = 24
};

}  // namespace KxPf
