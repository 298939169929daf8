// KxStValue: the abstract base of the typed values, small formatting objects
// that write numbers, texts and variants for a user. The whole state of a
// value is one text, its format string "<[name(attribute|attribute|...)]>";
// the same form is the field syntax of label and table templates.
//
// An attribute is one letter and a code, compared exactly (case included):
// U unit, F format, M direction measurement, P precision, R rounding,
// A decimal character, S sign, C capitalization, E drop decimals, O output
// part, T delimiter character, B station delimiter digit, D station drop
// plus, W station minimal width (any decimal integer). A class reads a fixed
// list of letters and writes them all back from formatString(); its
// setFormatString() takes them in any order, keeps the current setting of a
// letter left out, and fails changing nothing (the name included) on a
// malformed text or an attribute left over (unknown letter or code, a
// repeated letter, an empty attribute).
//
// No value: a real number of -1e20 and an integer of -2147483648 are written
// "."; a value asked to write a kind of data it does not serve answers
// "**ERROR**".
#pragma once

#include <appearance/KxStValueTypes.h>
#include <appearance/KxStStationEquation.h>

#include <mfc/CArray.h>
#include <mfc/CString.h>

#include <tuple>

class COleVariant;
class KxStValueInteger;
class KxStValueString;
class KxStValueDouble;
class KxStValueDistance;
class KxStValueCoordinate;
class KxStValueElevation;
class KxStValueAngle;
class KxStValueDirection;
class KxStValueArea;
class KxStValueVolume;
class KxStValueGrade;
class KxStValueStation;
class KxStValuePaper;

class KxStValue {
public:
  virtual CString valueString(double value);
  virtual CString valueString(int value);
  virtual CString valueString(const CString& value);
  virtual CString valueString(const COleVariant& value) = 0;
  virtual KxSt::ValueType valueType() const = 0;
  virtual int isFormatStringValid(const CString& format) const = 0;
  virtual CString formatString() = 0;
  virtual int setFormatString(const CString& format) = 0;
  virtual KxStValue* clone() const = 0;
  virtual ~KxStValue();

  CString name() const { return m_name; }
  void setName(const CString& name) { m_name = name; }

  // Puts the text of `value` in place of this value's field ("<[" + name up
  // to the next "]>", every copy of exactly that field); 1 when replaced.
  int insertValue(CString& text, const COleVariant& value);
  int insertValue(CString& text, const CString& value);

  static int getNameValue(const CString& format, CString& name);

  // Names that refer to semantic data ("SD:" + property) and object data
  // ("OD:" + set + ":" + property).
  static int isSemanticDataValue(const CString& name);
  static int getSemanticDataValueName(const CString& name, CString& propertyName);
  static int isObjectDataValue(const CString& name);
  static int getObjectDataValueName(const CString& name, CString& propertySetName, CString& propertyName);

  // This object as the class of its kind, or null.
  KxStValueInteger* asInteger() const;
  KxStValueString* asString() const;
  KxStValueDouble* asDouble() const;
  KxStValueDistance* asDistance() const;  // kinds 3, 4, 5 (not stations)
  KxStValueCoordinate* asCoordinate() const;
  KxStValueElevation* asElevation() const;
  KxStValueAngle* asAngle() const;  // kinds 6, 7
  KxStValueDirection* asDirection() const;
  KxStValueArea* asArea() const;
  KxStValueVolume* asVolume() const;
  KxStValueGrade* asGrade() const;
  KxStValueStation* asStation() const;
  KxStValuePaper* asPaper() const;


protected:
  // Splits a format string into its name and attribute texts (appended to
  // `attributes`); 1 on success, 0 when malformed.
  static int analyzeFormatString(const CString& format, CString& name, CStringArray& attributes);

  KxStValue() = default;
  KxStValue(const KxStValue&) = default;
  KxStValue& operator=(const KxStValue&) = default;

  // The attribute text of a setting: letter and code; the letter alone for a
  // value outside the enumeration.
  static CString enumValueToString(KxSt::DistanceUnitType value);
  static CString enumValueToString(KxSt::AngleUnitType value);
  static CString enumValueToString(KxSt::AreaUtitType value);
  static CString enumValueToString(KxSt::VolumeUnitType value);
  static CString enumValueToString(KxSt::MassUnitType value);
  static CString enumValueToString(KxSt::TimeUnitType value);
  static CString enumValueToString(KxSt::CoordinateFormatType value);
  static CString enumValueToString(KxSt::StationFormatType value);
  static CString enumValueToString(KxSt::AngleFormatType value);
  static CString enumValueToString(KxSt::GradeFormatType value);
  static CString enumValueToString(KxSt::DirectionMeasurementType value);
  static CString enumValueToString(KxSt::PrecisionType value);
  static CString enumValueToString(KxSt::RoundingType value);
  static CString enumValueToString(KxSt::DecimalCharacterType value);
  static CString enumValueToString(KxSt::SignType value);
  static CString enumValueToString(KxSt::CapitalizationType value);
  static CString enumValueToString(KxSt::DropDecimalType value);
  static CString enumValueToString(KxSt::OutputType value);
  static CString enumValueToString(KxSt::CoordinateDelimiterCharType value);
  static CString enumValueToString(KxSt::StationDelimiterCharacterType value);
  static CString enumValueToString(KxSt::StationDelimiterDigitType value);
  static CString enumValueToString(KxSt::StationDropPlusType value);
  static CString enumValueToString(KxSt::StationMinimalWidthType value);

  // 1 and `value` set when `attribute` is the enumeration's letter followed
  // exactly by one of its codes; 0 and `value` untouched otherwise. The width
  // W reads the leading decimal integer of the rest (optional sign first);
  // a rest that begins with no digit reads 0.
  static int getEnumValue(const CString& attribute, KxSt::DistanceUnitType& value);
  static int getEnumValue(const CString& attribute, KxSt::AngleUnitType& value);
  static int getEnumValue(const CString& attribute, KxSt::AreaUtitType& value);
  static int getEnumValue(const CString& attribute, KxSt::VolumeUnitType& value);
  static int getEnumValue(const CString& attribute, KxSt::MassUnitType& value);
  static int getEnumValue(const CString& attribute, KxSt::TimeUnitType& value);
  static int getEnumValue(const CString& attribute, KxSt::CoordinateFormatType& value);
  static int getEnumValue(const CString& attribute, KxSt::StationFormatType& value);
  static int getEnumValue(const CString& attribute, KxSt::AngleFormatType& value);
  static int getEnumValue(const CString& attribute, KxSt::GradeFormatType& value);
  static int getEnumValue(const CString& attribute, KxSt::DirectionMeasurementType& value);
  static int getEnumValue(const CString& attribute, KxSt::PrecisionType& value);
  static int getEnumValue(const CString& attribute, KxSt::RoundingType& value);
  static int getEnumValue(const CString& attribute, KxSt::DecimalCharacterType& value);
  static int getEnumValue(const CString& attribute, KxSt::SignType& value);
  static int getEnumValue(const CString& attribute, KxSt::CapitalizationType& value);
  static int getEnumValue(const CString& attribute, KxSt::DropDecimalType& value);
  static int getEnumValue(const CString& attribute, KxSt::OutputType& value);
  static int getEnumValue(const CString& attribute, KxSt::CoordinateDelimiterCharType& value);
  static int getEnumValue(const CString& attribute, KxSt::StationDelimiterCharacterType& value);
  static int getEnumValue(const CString& attribute, KxSt::StationDelimiterDigitType& value);
  static int getEnumValue(const CString& attribute, KxSt::StationDropPlusType& value);
  static int getEnumValue(const CString& attribute, KxSt::StationMinimalWidthType& value);

  // Takes the first attribute of the list that getEnumValue accepts for the
  // setting's enumeration, sets `value` from it and removes it; 0 when none.
  template <class E>
  static int takeAttribute(CStringArray& attributes, E& value) {
    for (INT_PTR i = 0; i < attributes.GetSize(); ++i) {
      if (getEnumValue(attributes[i], value)) {
        attributes.RemoveAt(i);
        return 1;
      }
    }
    return 0;
  }

  // Takes the attribute of each setting, in this order, into a copy of it;
  // when nothing is left in the list the copies are stored (1), otherwise 0
  // and no setting changes.
  template <class... Settings>
  static int takeAll(CStringArray& attributes, Settings&... settings) {
    std::tuple<Settings...> taken(settings...);
    std::apply([&attributes](auto&... copy) { (takeAttribute(attributes, copy), ...); }, taken);
    if (attributes.GetSize() != 0) return 0;
    std::tie(settings...) = taken;
    return 1;
  }

  // setFormatString() of a kind whose state is `settings`: the name and the
  // settings read from `format`, or 0 and nothing changed.
  template <class... Settings>
  int readFormat(const CString& format, Settings&... settings) {
    CString name;
    CStringArray attributes;
    if (!analyzeFormatString(format, name, attributes)) return 0;
    if (!takeAll(attributes, settings...)) return 0;
    m_name = name;
    return 1;
  }

  // The attribute texts of `settings`, in this order, joined by "|".
  template <class... Settings>
  static CString joinAttributes(const Settings&... settings) {
    CString text;
    bool first = true;
    auto append = [&text, &first](const CString& attribute) {
      if (!first) text += L"|";
      text += attribute;
      first = false;
    };
    (append(enumValueToString(settings)), ...);
    return text;
  }

  // "<[" + name + "(" + attributes + ")]>".
  CString composeFormat(const CString& attributes) const;

  CString m_name;
};
