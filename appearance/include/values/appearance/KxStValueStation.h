// Station values: a position along an alignment written as block number,
// delimiter and remainder (12+345.67) and read back.
//
// Three ways to form the text: with the block length 10^(B + 1) of the
// delimiter digit (format st_s); with a block length and negative symbol
// given by the caller (st_i; blocks of 20 and "-" when the caller gives
// none); through the station-equation sets of an alignment, which move block
// numbers and remainders where the stationing is broken. Format st_d writes
// the plain distance. Each form has its prompt pair: the text followed by the
// unit abbreviation, and that text parsed back.
//
// Without a delimiter (T n) a remainder has exactly (block digits) integer
// characters, so a typed text is split that many characters (plus the
// decimals) from its end; a shorter text is a remainder in block 0.
#pragma once

#include <appearance/KxStValueMeasured.h>

class KxStStationEquations;

class KxStValueStation : public KxStValueDistance {
public:
  KxStValueStation();
  explicit KxStValueStation(const CString& format);
  KxStValueStation(const KxStValueStation& other) = default;
  KxStValueStation& operator=(const KxStValueStation& other) = default;
  ~KxStValueStation() override;

  using KxStValueDistance::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  CString valueString(double value, double blockLength, const CString& negativeSymbol);
  CString valueString(const COleVariant& value, double blockLength, const CString& negativeSymbol);
  // `length` along the plan from the alignment's start.
  CString valueString(double length, KxStStationEquations& equations, const CString& negativeSymbol);
  CString valueString(const COleVariant& length, KxStStationEquations& equations, const CString& negativeSymbol);

  KxSt::ValueType valueType() const override { return KxSt::kValueStation; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueStation(*this); }

  using KxStValueDistance::valueToPrompt;
  CString valueToPrompt(double value) override;
  CString valueToPrompt(double value, double blockLength, const CString& negativeSymbol);
  CString valueToPrompt(double length, KxStStationEquations& equations, const CString& negativeSymbol);
  using KxStValueDistance::promptToValue;
  int promptToValue(const CString& text, double& value) const override;
  int promptToValue(const CString& text, double& value, double blockLength, const CString& negativeSymbol) const;
  // The length along the plan of a typed station.
  int promptToValue(const CString& text, double& length, KxStStationEquations& equations,
                    const CString& negativeSymbol) const;

  static CString formatStringDefault();

  KxSt::StationFormatType format() const { return m_format; }
  void setFormat(KxSt::StationFormatType value) { m_format = value; }
  KxSt::StationDelimiterDigitType delimiterDigit() const { return m_digit; }
  void setDelimiterDigit(KxSt::StationDelimiterDigitType value) { m_digit = value; }
  KxSt::StationDelimiterCharacterType delimiterChar() const { return m_delimiter; }
  void setDelimiterChar(KxSt::StationDelimiterCharacterType value) { m_delimiter = value; }
  KxSt::StationDropPlusType dropPlusForWhole() const { return m_dropPlus; }
  void setDropPlusForWhole(KxSt::StationDropPlusType value) { m_dropPlus = value; }
  KxSt::StationMinimalWidthType minimalDisplayWidth() const { return m_width; }
  void setMinimalDisplayWidth(KxSt::StationMinimalWidthType value) { m_width = value; }

private:
  using KxStValueDouble::setFormat;
  struct Parts;
  // Steps shared by the three text forms once block number and remainder
  // are known.
  CString compose(const Parts& parts, bool negative, bool signAtZero, const CString& negativeSymbol,
                  bool symbolSigns) const;
  CString remainderText(double r, int digits) const;
  // Sets the remainder, complement and delimiter texts of `parts` from the
  // remainder and the distance to the next block boundary.
  void finishParts(Parts& parts, double remainder, double complement, bool negative, int digits) const;
  // The station text of `x` in blocks of `blockLength` whose remainders have
  // `digits` integer digits (a plain distance beyond any block count).
  CString blockStation(double x, double blockLength, int digits, const CString& negativeSymbol, bool symbolSigns);
  // Splits a typed text into sign, block and remainder, after taking the unit
  // abbreviation off and reading `negativeSymbol` (unless empty) as "-".
  int splitPrompt(CString text, const CString& negativeSymbol, bool& negative, int& block, double& remainder,
                  int digits) const;

  KxSt::StationFormatType m_format = KxSt::kStationStandard;
  KxSt::StationDelimiterDigitType m_digit = KxSt::kStationDelimiter100;
  KxSt::StationDelimiterCharacterType m_delimiter = KxSt::kStationCharPlus;
  KxSt::StationDropPlusType m_dropPlus = KxSt::kDropPlusNo;
  KxSt::StationMinimalWidthType m_width = KxSt::StationMinimalWidthType(0);
};
