// The plain typed values: integers (sign S), texts (capitalization C) and
// real numbers, the base of every measured kind.
//
// A real number is written by these rules, which every measured kind applies
// after converting into its display unit: the digits after rounding (P
// decimals by R: n half away from zero, u up, t truncate, s half to even; E y
// drops the decimals of a whole number), then the output part (O f the full
// text, l_d / r_d / с_d the part before, after or the decimal point), the
// decimal character (A c a comma) and the sign (S n "-", b brackets, a "+" or
// "-", d / s_b / s_a none). A number that rounds to zero shows no minus sign.
#pragma once

#include <appearance/KxStValueBase.h>

class KxStValueInteger : public KxStValue {
public:
  KxStValueInteger();
  explicit KxStValueInteger(const CString& format);
  KxStValueInteger(const KxStValueInteger& other) = default;
  KxStValueInteger& operator=(const KxStValueInteger& other) = default;
  ~KxStValueInteger() override;

  using KxStValue::valueString;
  CString valueString(int value) override;
  // The variant's 32-bit integer member, not converted.
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueInteger; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueInteger(*this); }

  static CString formatStringDefault();

  KxSt::SignType sign() const { return m_sign; }
  void setSign(KxSt::SignType sign) { m_sign = sign; }

private:
  KxSt::SignType m_sign = KxSt::kSignNegative;
};

class KxStValueString : public KxStValue {
public:
  KxStValueString();
  explicit KxStValueString(const CString& format);
  KxStValueString(const KxStValueString& other) = default;
  KxStValueString& operator=(const KxStValueString& other) = default;
  ~KxStValueString() override;

  using KxStValue::valueString;
  CString valueString(const CString& value) override;
  // The variant converted to text first.
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueString; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueString(*this); }

  static CString formatStringDefault();

  KxSt::CapitalizationType capitalization() const { return m_capitalization; }
  void setCapitalization(KxSt::CapitalizationType value) { m_capitalization = value; }

private:
  KxSt::CapitalizationType m_capitalization = KxSt::kCapitalPreserve;
};

class KxStValueDouble : public KxStValue {
public:
  KxStValueDouble();
  explicit KxStValueDouble(const CString& format);
  KxStValueDouble(const KxStValueDouble& other) = default;
  KxStValueDouble& operator=(const KxStValueDouble& other) = default;
  ~KxStValueDouble() override;

  using KxStValue::valueString;
  CString valueString(double value) override;
  // The variant's 8-byte real member, not converted, through the virtual
  // valueString(double).
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueDouble; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueDouble(*this); }

  // Stored number to display unit and back (unchanged here).
  virtual double valueToUnits(double value) const;
  virtual double unitsToValue(double value) const;
  // "." for -1e20, else the value's text.
  virtual CString valueToPrompt(double value);
  // Reads a typed number back: "." is -1e20; brackets under sign b make it
  // negative; a comma is the point under decimal character c. 0 when the
  // text is not a number.
  virtual int promptToValue(const CString& text, double& value) const;

  static CString formatStringDefault();

  KxSt::PrecisionType precision() const { return m_precision; }
  void setPrecision(KxSt::PrecisionType value) { m_precision = value; }
  KxSt::RoundingType rounding() const { return m_rounding; }
  void setRounding(KxSt::RoundingType value) { m_rounding = value; }
  KxSt::SignType sign() const { return m_sign; }
  void setSign(KxSt::SignType value) { m_sign = value; }
  KxSt::DecimalCharacterType decimalCharacter() const { return m_decimal; }
  void setDecimalCharacter(KxSt::DecimalCharacterType value) { m_decimal = value; }
  KxSt::DropDecimalType dropDecimalForWhole() const { return m_dropDecimal; }
  void setDropDecimalForWhole(KxSt::DropDecimalType value) { m_dropDecimal = value; }
  KxSt::OutputType output() const { return m_output; }
  void setOutput(KxSt::OutputType value) { m_output = value; }

protected:
  // The digits of a number that is not negative, after rounding and
  // dropping the decimals of a whole number.
  CString roundValue(double value);
  // Reads P, R, S, A, E, O out of the list (the first known attribute of
  // each letter); 0 and nothing changed when anything is left over.
  int setFormat(CStringArray& attributes);

  KxSt::PrecisionType m_precision = KxSt::kPrecision2;
  KxSt::RoundingType m_rounding = KxSt::kRoundNormal;
  KxSt::SignType m_sign = KxSt::kSignNegative;
  KxSt::DecimalCharacterType m_decimal = KxSt::kDecimalPoint;
  KxSt::DropDecimalType m_dropDecimal = KxSt::kDropDecimalNo;
  KxSt::OutputType m_output = KxSt::kOutputFull;
};
