// KxRsSuperElevationCriticalStation: the cross-section of the roadway at one
// station of a superelevation curve: the grades and widths of the lanes and
// shoulders inside and outside, left and right of the axis (sixteen values),
// the station's role in the runoff (its type), the turning direction of the
// curve (1 clockwise, -1 counter-clockwise, 0 none), a smoothing length and
// the curve it belongs to. Grades are signed: negative falls away from the
// axis, positive rises away from it. The corridors module reads these
// records from the alignment's superelevation.
//
// Stations are kept relative to the curve's plan element: a type below 100
// (the curve's start side) to the element's start station, a type of 100
// and more (the end side) to its end station, so that a record keeps its
// place when the element moves along the alignment. station() and
// setStation() speak plan stations; without a curve, a plan element or an
// alignment the reference is 0. Set the type and the curve before the
// station: the stored value does not follow them.
//
// Record (filed inline by the curve): UInt32 version (1), Double stored
// station, eight Double grades and eight Double widths in the order of the
// accessors below (lane inside left, lane outside left, lane inside right,
// lane outside right, then the shoulders the same way), Double smoothing
// length, UInt32 type, Int32 direction. A newer version fails with
// eMakeMeProxy (301); version 0 holds nothing more.
#pragma once

#include <primitives/KxRsObject.h>
#include <rx/ErrorStatus.h>

#include <cstdint>

class KxRsSuperElevation;
class KxRsSuperElevationCurve;
class ZcDbDwgFiler;

class KxRsSuperElevationCriticalStation : public KxRsObject {
public:
  static constexpr std::uint32_t kCurrentVersionNumber = 1;

  // The roles of the stations; the values are what callers and files use.
  enum StationType : int {
    kDefault = 0,             // the normal cross-section
    kAlignmentStart = 1,      // station 0 of the alignment, on the first curve
    kRunoffBegin = 2,         // high-side shoulder starts turning; level where opposite curves meet
    kRunoffStart = 3,         // high-side shoulder at the lane grade
    kHighLaneLevel = 4,       // high-side lane level
    kOneSided = 5,            // high side at the low-side lane grade
    kLowShoulderGrade = 6,    // lanes at the low-side shoulder grade
    kFullSuperElevation = 7,  // full superelevation at the curve's start
    kWideningLowShoulder = 8,   // low-side shoulder at the minimum width
    kWideningHighShoulder = 9,  // high-side shoulder at the minimum width
    kAddedStart = 10,           // added by request in the first half of the curve
    kEndSide = 100,             // types from here on belong to the curve's end
    kFullSuperElevationEnd = 101,
    kLowShoulderGradeEnd = 102,
    kOneSidedEnd = 103,
    kHighLaneLevelEnd = 104,
    kRunoffStartEnd = 105,
    kRunoffBeginEnd = 106,
    kAlignmentEnd = 107,
    kWideningLowShoulderEnd = 108,
    kWideningHighShoulderEnd = 109,
    kAddedEnd = 110,
  };

  // Every number 0, no type, no direction.
  explicit KxRsSuperElevationCriticalStation(const KxRsSuperElevationCurve* curve = nullptr,
                                             ZcDbObject* owner = nullptr);
  KxRsSuperElevationCriticalStation(const KxRsSuperElevationCriticalStation& other) = default;
  KxRsSuperElevationCriticalStation& operator=(const KxRsSuperElevationCriticalStation& other) = default;
  ~KxRsSuperElevationCriticalStation() override;

  double station() const;
  void setStation(double station);

  double gradeLaneInsideLeft() const { return value(kGradeLaneInsideLeft); }
  double gradeLaneOutsideLeft() const { return value(kGradeLaneOutsideLeft); }
  double gradeLaneInsideRight() const { return value(kGradeLaneInsideRight); }
  double gradeLaneOutsideRight() const { return value(kGradeLaneOutsideRight); }
  double gradeShoulderInsideLeft() const { return value(kGradeShoulderInsideLeft); }
  double gradeShoulderOutsideLeft() const { return value(kGradeShoulderOutsideLeft); }
  double gradeShoulderInsideRight() const { return value(kGradeShoulderInsideRight); }
  double gradeShoulderOutsideRight() const { return value(kGradeShoulderOutsideRight); }
  double widthLaneInsideLeft() const { return value(kWidthLaneInsideLeft); }
  double widthLaneOutsideLeft() const { return value(kWidthLaneOutsideLeft); }
  double widthLaneInsideRight() const { return value(kWidthLaneInsideRight); }
  double widthLaneOutsideRight() const { return value(kWidthLaneOutsideRight); }
  double widthShoulderInsideLeft() const { return value(kWidthShoulderInsideLeft); }
  double widthShoulderOutsideLeft() const { return value(kWidthShoulderOutsideLeft); }
  double widthShoulderInsideRight() const { return value(kWidthShoulderInsideRight); }
  double widthShoulderOutsideRight() const { return value(kWidthShoulderOutsideRight); }
  void setGradeLaneInsideLeft(double v) { setValue(kGradeLaneInsideLeft, v); }
  void setGradeLaneOutsideLeft(double v) { setValue(kGradeLaneOutsideLeft, v); }
  void setGradeLaneInsideRight(double v) { setValue(kGradeLaneInsideRight, v); }
  void setGradeLaneOutsideRight(double v) { setValue(kGradeLaneOutsideRight, v); }
  void setGradeShoulderInsideLeft(double v) { setValue(kGradeShoulderInsideLeft, v); }
  void setGradeShoulderOutsideLeft(double v) { setValue(kGradeShoulderOutsideLeft, v); }
  void setGradeShoulderInsideRight(double v) { setValue(kGradeShoulderInsideRight, v); }
  void setGradeShoulderOutsideRight(double v) { setValue(kGradeShoulderOutsideRight, v); }
  void setWidthLaneInsideLeft(double v) { setValue(kWidthLaneInsideLeft, v); }
  void setWidthLaneOutsideLeft(double v) { setValue(kWidthLaneOutsideLeft, v); }
  void setWidthLaneInsideRight(double v) { setValue(kWidthLaneInsideRight, v); }
  void setWidthLaneOutsideRight(double v) { setValue(kWidthLaneOutsideRight, v); }
  void setWidthShoulderInsideLeft(double v) { setValue(kWidthShoulderInsideLeft, v); }
  void setWidthShoulderOutsideLeft(double v) { setValue(kWidthShoulderOutsideLeft, v); }
  void setWidthShoulderInsideRight(double v) { setValue(kWidthShoulderInsideRight, v); }
  void setWidthShoulderOutsideRight(double v) { setValue(kWidthShoulderOutsideRight, v); }

  double smoothCurveLength() const;
  void setSmoothCurveLength(double length);
  StationType stationType() const;
  void setStationType(StationType type);
  int direction() const;
  void setDirection(int direction);
  const KxRsSuperElevationCurve* superElevationCurve() const;

  virtual Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const;
  virtual Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer);

private:
  friend class KxRsSuperElevation;
  friend class KxRsSuperElevationCurve;

  // The sixteen values in their filing order.
  enum Value : int {
    kGradeLaneInsideLeft,
    kGradeLaneOutsideLeft,
    kGradeLaneInsideRight,
    kGradeLaneOutsideRight,
    kGradeShoulderInsideLeft,
    kGradeShoulderOutsideLeft,
    kGradeShoulderInsideRight,
    kGradeShoulderOutsideRight,
    kWidthLaneInsideLeft,
    kWidthLaneOutsideLeft,
    kWidthLaneInsideRight,
    kWidthLaneOutsideRight,
    kWidthShoulderInsideLeft,
    kWidthShoulderOutsideLeft,
    kWidthShoulderInsideRight,
    kWidthShoulderOutsideRight,
    kValueCount
  };

  double value(Value which) const;
  void setValue(Value which, double v);
  void setSuperElevationCurve(const KxRsSuperElevationCurve* curve) { m_pCurve = curve; }
  // The plan station that the stored station is relative to.
  double referenceStation() const;
  // The design's own writes, which must not assert on the alignment (the
  // queries build records on an alignment open for read).
  void storeStation(double station) { m_station = station - referenceStation(); }

  double m_station = 0.0;
  double m_values[kValueCount] = {};
  double m_smoothCurveLength = 0.0;
  StationType m_type = kDefault;
  int m_direction = 0;
  const KxRsSuperElevationCurve* m_pCurve = nullptr;
};
