// Angle and direction values. The stored number is in radians.
//
// An angle is written in degrees, radians or grads (U) as a decimal number,
// or, in degrees only, as degrees, minutes and seconds (F): an_dms_d run
// together after a point (12.3456), an_dms_s with "°", "'" and the seconds
// sign, an_dms_p separated by spaces, an_dms_h by hyphens, an_dms_a with "d"
// for the degree sign. The precision P picks what is shown: 0 whole degrees,
// 1 tens of minutes, 2 whole minutes, 3 tens of seconds, 4 to 8 seconds with
// P - 4 decimals.
//
// A direction measured as ms_b reads the number as an azimuth (clockwise from
// north) and shows the quadrant bearing "СВ:30°00'".
#pragma once

#include <appearance/KxStValueNumeric.h>

class KxStValueAngle : public KxStValueDouble {
public:
  KxStValueAngle();
  explicit KxStValueAngle(const CString& format);
  KxStValueAngle(const KxStValueAngle& other) = default;
  KxStValueAngle& operator=(const KxStValueAngle& other) = default;
  ~KxStValueAngle() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueAngle; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueAngle(*this); }
  double valueToUnits(double value) const override;
  double unitsToValue(double value) const override;
  // The text, with the unit suffix "(г)", "(р)" or "(грд)" when the unit is
  // not degree or the format is decimal.
  CString valueToPrompt(double value) override;
  // Reads a typed angle; degree-minute-second texts of the current format
  // and the run-together form D.MMSS are accepted. Bearings do not parse.
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();

  KxSt::AngleUnitType unit() const { return m_unit; }
  void setUnit(KxSt::AngleUnitType value) { m_unit = value; }
  KxSt::AngleFormatType format() const { return m_format; }
  void setFormat(KxSt::AngleFormatType value) { m_format = value; }

protected:
  using KxStValueDouble::setFormat;
  // The angle text of x, without the no-value test.
  CString angleText(double x);
  CString unitSuffix() const;
  // U and F followed by the real-number attributes.
  CString angleAttributes(bool withMeasurement, KxSt::DirectionMeasurementType measurement) const;

  KxSt::AngleUnitType m_unit = KxSt::kAngleDegree;
  KxSt::AngleFormatType m_format = KxSt::kAngleDmsSymbols;
};

class KxStValueDirection : public KxStValueAngle {
public:
  KxStValueDirection();
  explicit KxStValueDirection(const CString& format);
  KxStValueDirection(const KxStValueDirection& other) = default;
  KxStValueDirection& operator=(const KxStValueDirection& other) = default;
  ~KxStValueDirection() override;

  using KxStValueAngle::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueDirection; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueDirection(*this); }

  static CString formatStringDefault();

  // Splits a counter-clockwise angle from the x axis into its quadrant and
  // the bearing angle measured from the north or south axis.
  static void getBearingValue(double angle, KxSt::DirectionBearingType& quadrant, double& bearing);

  KxSt::DirectionMeasurementType measurement() const { return m_measurement; }
  void setMeasurement(KxSt::DirectionMeasurementType value) { m_measurement = value; }

private:
  KxSt::DirectionMeasurementType m_measurement = KxSt::kMeasurementAngle;
};
