// The measured values: a number kept in a fixed storage unit and written in
// the display unit of the U attribute, then by the real-number rules.
// Storage units: distance metre, area square metre, volume cubic metre, mass
// kilogram, time hour. The paper value writes millimetres on the paper
// unconverted. Prompt texts carry the unit's Russian abbreviation directly
// behind the number ("12.50м") and typed texts have it stripped again.
#pragma once

#include <appearance/KxStValueNumeric.h>

// What every measured kind declares: the unit setting U of type `UnitType`,
// the conversion between the storage and the display unit by the kind's unit
// table, the prompt texts with the unit's abbreviation and the format string
// "U..|P..|R..|S..|A..|E..|O..".
#define KXST_MEASURED_VALUE_MEMBERS(UnitType)                                  \
public:                                                                        \
  using KxStValueDouble::valueString;                                          \
  CString valueString(double value) override;                                  \
  CString valueString(const COleVariant& value) override;                      \
  int isFormatStringValid(const CString& format) const override;               \
  CString formatString() override;                                             \
  int setFormatString(const CString& format) override;                         \
  double valueToUnits(double value) const override;                            \
  double unitsToValue(double value) const override;                            \
  CString valueToPrompt(double value) override;                                \
  int promptToValue(const CString& text, double& value) const override;        \
  KxSt::UnitType unit() const { return m_unit; }                               \
  void setUnit(KxSt::UnitType unit) { m_unit = unit; }                         \
                                                                               \
protected:                                                                     \
  /* The prompt abbreviation of the current unit (empty outside the table). */ \
  CString unitAbbreviation() const;                                            \
  KxSt::UnitType m_unit

// Distances in metres; the base of stations, elevations and coordinates.
class KxStValueDistance : public KxStValueDouble {
public:
  KxStValueDistance();
  explicit KxStValueDistance(const CString& format);
  KxStValueDistance(const KxStValueDistance& other) = default;
  KxStValueDistance& operator=(const KxStValueDistance& other) = default;
  ~KxStValueDistance() override;

  KxSt::ValueType valueType() const override { return KxSt::kValueDistance; }
  KxStValue* clone() const override { return new KxStValueDistance(*this); }

  static CString formatStringDefault();

  KXST_MEASURED_VALUE_MEMBERS(DistanceUnitType) = KxSt::kDistanceMeter;
};

// Areas in square metres.
class KxStValueArea : public KxStValueDouble {
public:
  KxStValueArea();
  explicit KxStValueArea(const CString& format);
  KxStValueArea(const KxStValueArea& other) = default;
  KxStValueArea& operator=(const KxStValueArea& other) = default;
  ~KxStValueArea() override;

  KxSt::ValueType valueType() const override { return KxSt::kValueArea; }
  KxStValue* clone() const override { return new KxStValueArea(*this); }

  static CString formatStringDefault();

  KXST_MEASURED_VALUE_MEMBERS(AreaUtitType) = KxSt::kAreaSquareMeter;
};

// Volumes in cubic metres.
class KxStValueVolume : public KxStValueDouble {
public:
  KxStValueVolume();
  explicit KxStValueVolume(const CString& format);
  KxStValueVolume(const KxStValueVolume& other) = default;
  KxStValueVolume& operator=(const KxStValueVolume& other) = default;
  ~KxStValueVolume() override;

  KxSt::ValueType valueType() const override { return KxSt::kValueVolume; }
  KxStValue* clone() const override { return new KxStValueVolume(*this); }

  static CString formatStringDefault();

  KXST_MEASURED_VALUE_MEMBERS(VolumeUnitType) = KxSt::kVolumeCubicMeter;
};

// Masses in kilograms.
class KxStValueMass : public KxStValueDouble {
public:
  KxStValueMass();
  explicit KxStValueMass(const CString& format);
  KxStValueMass(const KxStValueMass& other) = default;
  KxStValueMass& operator=(const KxStValueMass& other) = default;
  ~KxStValueMass() override;

  KxSt::ValueType valueType() const override { return KxSt::kValueMass; }
  KxStValue* clone() const override { return new KxStValueMass(*this); }

  static CString formatStringDefault();

  KXST_MEASURED_VALUE_MEMBERS(MassUnitType) = KxSt::kMassKilogram;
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

  KxSt::ValueType valueType() const override { return KxSt::kValueTime; }
  KxStValue* clone() const override { return new KxStValueTime(*this); }

  static CString formatStringDefault();

  KXST_MEASURED_VALUE_MEMBERS(TimeUnitType) = KxSt::kTimeHour;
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
