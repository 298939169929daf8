// Codes of the sections module: how a sample line is placed and bounded, how
// a sample point is given, the kinds of cross-section sources, and the style
// kinds the module's objects ask for.
#pragma once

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

enum SectionSourceType : int {
  kSourceManual = 0,
  kSourceSurface = 1,
  kSourceCorridor = 2,
};

enum StyleType : int {
  kStyleSection = 31,
  kStylePointLabel = 81,
  kStyleGradeLabel = 82,
};

}  // namespace KxSc

// Host status of an object on a locked layer.
inline constexpr int kxscStatusOnLockedLayer = 87;
// A length or elevation without value, and the point without value.
inline constexpr double kxscNoValue = -1e20;
