// The measured values: a number kept in a fixed storage unit and written in
// the display unit of the U attribute, then by the real-number rules.
// Storage units: distance metre, area square metre, volume cubic metre, mass
// kilogram, time hour. The paper value writes millimetres on the paper
// unconverted. Prompt texts carry the unit's Russian abbreviation directly
// behind the number ("12.50м") and typed texts have it stripped again.
#pragma once

#include <appearance/KxStValueNumeric.h>

// Distances in metres; the base of stations, elevations and coordinates.
class KxStValueDistance : public KxStValueDouble {
public:
  KxStValueDistance();
  explicit KxStValueDistance(const CString& format);
  KxStValueDistance(const KxStValueDistance& other) = default;
  KxStValueDistance& operator=(const KxStValueDistance& other) = default;
  ~KxStValueDistance() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueDistance; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueDistance(*this); }
  double valueToUnits(double value) const override;
  double unitsToValue(double value) const override;
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();
  // The prompt abbreviation of the current unit (empty outside the table).
  CString unitAbbreviation() const;

  KxSt::DistanceUnitType unit() const { return m_unit; }
  void setUnit(KxSt::DistanceUnitType unit) { m_unit = unit; }

protected:
  KxSt::DistanceUnitType m_unit = KxSt::kDistanceMeter;
};

// Areas in square metres.
class KxStValueArea : public KxStValueDouble {
public:
  KxStValueArea();
  explicit KxStValueArea(const CString& format);
  KxStValueArea(const KxStValueArea& other) = default;
  KxStValueArea& operator=(const KxStValueArea& other) = default;
  ~KxStValueArea() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueArea; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueArea(*this); }
  double valueToUnits(double value) const override;
  double unitsToValue(double value) const override;
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();
  // The prompt abbreviation of the current unit (empty outside the table).
  CString unitAbbreviation() const;

  KxSt::AreaUtitType unit() const { return m_unit; }
  void setUnit(KxSt::AreaUtitType unit) { m_unit = unit; }

protected:
  KxSt::AreaUtitType m_unit = KxSt::kAreaSquareMeter;
};

// Volumes in cubic metres.
class KxStValueVolume : public KxStValueDouble {
public:
  KxStValueVolume();
  explicit KxStValueVolume(const CString& format);
  KxStValueVolume(const KxStValueVolume& other) = default;
  KxStValueVolume& operator=(const KxStValueVolume& other) = default;
  ~KxStValueVolume() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueVolume; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueVolume(*this); }
  double valueToUnits(double value) const override;
  double unitsToValue(double value) const override;
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();
  // The prompt abbreviation of the current unit (empty outside the table).
  CString unitAbbreviation() const;

  KxSt::VolumeUnitType unit() const { return m_unit; }
  void setUnit(KxSt::VolumeUnitType unit) { m_unit = unit; }

protected:
  KxSt::VolumeUnitType m_unit = KxSt::kVolumeCubicMeter;
};

// Masses in kilograms.
class KxStValueMass : public KxStValueDouble {
public:
  KxStValueMass();
  explicit KxStValueMass(const CString& format);
  KxStValueMass(const KxStValueMass& other) = default;
  KxStValueMass& operator=(const KxStValueMass& other) = default;
  ~KxStValueMass() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueMass; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueMass(*this); }
  double valueToUnits(double value) const override;
  double unitsToValue(double value) const override;
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();
  // The prompt abbreviation of the current unit (empty outside the table).
  CString unitAbbreviation() const;

  KxSt::MassUnitType unit() const { return m_unit; }
  void setUnit(KxSt::MassUnitType unit) { m_unit = unit; }

protected:
  KxSt::MassUnitType m_unit = KxSt::kMassKilogram;
};

// Times in hours. A typed time is read in the display unit and converted
// back into hours (a time typed in minutes is read as minutes).
class KxStValueTime : public KxStValueDouble {
public:
  KxStValueTime();
  explicit KxStValueTime(const CString& format);
  KxStValueTime(const KxStValueTime& other) = default;
  KxStValueTime& operator=(const KxStValueTime& other) = default;
  ~KxStValueTime() override;

  using KxStValueDouble::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueTime; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueTime(*this); }
  double valueToUnits(double value) const override;
  double unitsToValue(double value) const override;
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();
  // The prompt abbreviation of the current unit (empty outside the table).
  CString unitAbbreviation() const;

  KxSt::TimeUnitType unit() const { return m_unit; }
  void setUnit(KxSt::TimeUnitType unit) { m_unit = unit; }

protected:
  KxSt::TimeUnitType m_unit = KxSt::kTimeHour;
};

// Sizes on the drawing paper in millimetres: the real-number text, with "мм"
// in prompts.
class KxStValuePaper : public KxStValueDouble {
public:
  KxStValuePaper();
  explicit KxStValuePaper(const CString& format);
  KxStValuePaper(const KxStValuePaper& other) = default;
  KxStValuePaper& operator=(const KxStValuePaper& other) = default;
  ~KxStValuePaper() override;

  KxSt::ValueType valueType() const override { return KxSt::kValuePaper; }
  KxStValue* clone() const override { return new KxStValuePaper(*this); }
  CString valueToPrompt(double value) override;
  int promptToValue(const CString& text, double& value) const override;
};
