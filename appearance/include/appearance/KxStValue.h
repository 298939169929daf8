// KxStValue and its typed subclasses: small formatting objects whose whole
// state is one text, the format string "<[name(attribute|attribute|...)]>".
//
// Each attribute is a letter and a code (U unit, F format, M direction
// measurement, P precision, R rounding, A decimal character, S sign,
// C capitalization, E drop decimals, O output part, T delimiter, B station
// block, D drop plus, W minimal width). A class reads a fixed list of
// letters and writes them all back, in that order, from formatString().
// setFormatString takes the attributes in any order, leaves out ones it is
// not given and fails, changing nothing, on a malformed text, an unknown
// letter or code, or a setting given twice.
//
// Text output: a real number of -1e20 and an integer of 0x80000000 mean "no
// value" and are written "."; a value asked to format data of a kind it does
// not serve answers "**ERROR**". Real numbers are written with the value's
// precision, decimal character and drop-decimals setting.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>

#include <vector>

class COleVariant;

namespace KxSt {
enum ValueType : int {
  kValueInteger = 0,
  kValueString = 1,
  kValueDouble = 2,
  kValueDistance = 3,
  kValueCoordinate = 4,
  kValueElevation = 5,
  kValueAngle = 6,
  kValueDirection = 7,
  kValueArea = 8,
  kValueVolume = 9,
  kValueGrade = 10,
  kValueStation = 11,
  kValuePaper = 12,
  kValueNone = 13,
  kValueMass = 14,
  kValueTime = 15
};
}  // namespace KxSt

class KxStValueInteger;
class KxStValueString;
class KxStValueDouble;

class KxStValue {
public:
  virtual CString valueString(double value);
  virtual CString valueString(int value);
  virtual CString valueString(const CString& value);
  virtual CString valueString(const COleVariant& value) = 0;
  virtual KxSt::ValueType valueType() const = 0;
  virtual int isFormatStringValid(const CString& format) const;
  virtual CString formatString();
  virtual int setFormatString(const CString& format);
  virtual KxStValue* clone() const = 0;
  virtual ~KxStValue();

  CString name() const { return m_name; }
  void setName(const CString& name) { m_name = name; }

  // Replaces every copy of this value's field ("<[" + name ... "]>", the
  // first found) in `text`; 1 when something was replaced.
  int insertValue(CString& text, const COleVariant& value);
  int insertValue(CString& text, const CString& value);

  // Splits "<[name(a|b)]>" into name and attributes; 1 on success, else 0
  // with the outputs unchanged.
  static int analyzeFormatString(const CString& format, CString& name, CStringArray& attributes);
  static int getNameValue(const CString& format, CString& name);

  KxStValueInteger* asInteger() const;
  KxStValueString* asString() const;
  KxStValueDouble* asDouble() const;

  // The name, public as factories assign it directly.
  CString m_name;

  // A setting read from one attribute letter: the code texts and the values
  // they stand for (for the width letter W: any decimal integer).
  struct Code {
    const wchar_t* text;
    int value;
  };
  struct Setting {
    wchar_t letter;
    const Code* codes;
    int count;
  };

  // The setting value of a letter (-1 when the class does not read it).
  int setting(wchar_t letter) const;
  // Sets a setting to a value of its table; 0 when not applicable.
  int setSetting(wchar_t letter, int value);

protected:
  KxStValue(const std::vector<Setting>& settings, const wchar_t* defaultFormat);
  KxStValue(const KxStValue& other) = default;
  KxStValue& operator=(const KxStValue& other) = default;

  std::vector<Setting> m_settings;
  std::vector<int> m_values;
};

class KxStValueInteger : public KxStValue {
public:
  KxStValueInteger();
  explicit KxStValueInteger(const CString& format);
  static CString formatStringDefault();
  CString valueString(int value) override;
  CString valueString(const COleVariant& value) override;
  using KxStValue::valueString;
  KxSt::ValueType valueType() const override { return KxSt::kValueInteger; }
  KxStValue* clone() const override { return new KxStValueInteger(*this); }
};

class KxStValueString : public KxStValue {
public:
  KxStValueString();
  explicit KxStValueString(const CString& format);
  static CString formatStringDefault();
  CString valueString(const CString& value) override;
  CString valueString(const COleVariant& value) override;
  using KxStValue::valueString;
  KxSt::ValueType valueType() const override { return KxSt::kValueString; }
  KxStValue* clone() const override { return new KxStValueString(*this); }
};

class KxStValueDouble : public KxStValue {
public:
  KxStValueDouble();
  explicit KxStValueDouble(const CString& format);
  static CString formatStringDefault();
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  using KxStValue::valueString;
  KxSt::ValueType valueType() const override { return KxSt::kValueDouble; }
  KxStValue* clone() const override { return new KxStValueDouble(*this); }
  int precision() const { return setting(L'P'); }

protected:
  KxStValueDouble(const std::vector<Setting>& settings, const wchar_t* defaultFormat);
};

// The kinds below differ from the real-number value by the settings they read.
#define KXST_DECLARE_VALUE_CLASS(CLASS, TYPE)                                     \
  class CLASS : public KxStValueDouble {                                          \
  public:                                                                         \
    CLASS();                                                                      \
    explicit CLASS(const CString& format);                                        \
    static CString formatStringDefault();                                         \
    KxSt::ValueType valueType() const override { return TYPE; }                   \
    KxStValue* clone() const override { return new CLASS(*this); }                \
  };

KXST_DECLARE_VALUE_CLASS(KxStValueDistance, KxSt::kValueDistance)
KXST_DECLARE_VALUE_CLASS(KxStValueCoordinate, KxSt::kValueCoordinate)
KXST_DECLARE_VALUE_CLASS(KxStValueElevation, KxSt::kValueElevation)
KXST_DECLARE_VALUE_CLASS(KxStValueAngle, KxSt::kValueAngle)
KXST_DECLARE_VALUE_CLASS(KxStValueDirection, KxSt::kValueDirection)
KXST_DECLARE_VALUE_CLASS(KxStValueArea, KxSt::kValueArea)
KXST_DECLARE_VALUE_CLASS(KxStValueVolume, KxSt::kValueVolume)
KXST_DECLARE_VALUE_CLASS(KxStValueGrade, KxSt::kValueGrade)
KXST_DECLARE_VALUE_CLASS(KxStValueStation, KxSt::kValueStation)
KXST_DECLARE_VALUE_CLASS(KxStValuePaper, KxSt::kValuePaper)

#undef KXST_DECLARE_VALUE_CLASS
