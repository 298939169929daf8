// Elevation and coordinate values, both distances in metres.
//
// An elevation is a distance of its own kind (own settings and format
// strings) and behaves exactly as a distance. A coordinate is written either
// as a distance (co_d) or split (co_c) into a block number, a delimiter
// letter (T: "А", "Б", "X", "Y") and a signed remainder, the block being
// 10^(5 - unit code) display units (100 for metres: 60123А+45.67).
#pragma once

#include <appearance/KxStValueMeasured.h>

class KxStValueElevation : public KxStValueDistance {
public:
  KxStValueElevation();
  explicit KxStValueElevation(const CString& format);
  KxStValueElevation(const KxStValueElevation& other) = default;
  KxStValueElevation& operator=(const KxStValueElevation& other) = default;
  ~KxStValueElevation() override;

  KxSt::ValueType valueType() const override { return KxSt::kValueElevation; }
  KxStValue* clone() const override { return new KxStValueElevation(*this); }
};

class KxStValueCoordinate : public KxStValueDistance {
public:
  KxStValueCoordinate();
  explicit KxStValueCoordinate(const CString& format);
  KxStValueCoordinate(const KxStValueCoordinate& other) = default;
  KxStValueCoordinate& operator=(const KxStValueCoordinate& other) = default;
  ~KxStValueCoordinate() override;

  using KxStValueDistance::valueString;
  CString valueString(double value) override;
  CString valueString(const COleVariant& value) override;
  KxSt::ValueType valueType() const override { return KxSt::kValueCoordinate; }
  int isFormatStringValid(const CString& format) const override;
  CString formatString() override;
  int setFormatString(const CString& format) override;
  KxStValue* clone() const override { return new KxStValueCoordinate(*this); }
  CString valueToPrompt(double value) override;
  // The split form reads "block letter remainder"; a minus in front or on
  // the remainder makes the coordinate negative, so negative coordinates
  // read back as they are written.
  int promptToValue(const CString& text, double& value) const override;

  static CString formatStringDefault();

  KxSt::CoordinateFormatType format() const { return m_format; }
  void setFormat(KxSt::CoordinateFormatType value) { m_format = value; }
  KxSt::CoordinateDelimiterCharType delimiterChar() const { return m_delimiter; }
  void setDelimiterChar(KxSt::CoordinateDelimiterCharType value) { m_delimiter = value; }

private:
  using KxStValueDouble::setFormat;
  // Digits of the block: 5 - unit code.
  int blockDigits() const;

  KxSt::CoordinateFormatType m_format = KxSt::kCoordinateDistance;
  KxSt::CoordinateDelimiterCharType m_delimiter = KxSt::kCoordinateCharA;
};
