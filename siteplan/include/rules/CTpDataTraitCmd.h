// CTpDataTraitCmd: one drawing command of a conventional sign: a command
// code and a typed value the command owns.
//
// Value types: 2 a flag byte, 3 a byte, 4 Int16, 5 UInt16, 6 Int32,
// 7 UInt32, 8 a double, 9 an array of doubles, 10 a text, 11 a text at a
// point with an alignment, 12 a text style; -1 none.
#pragma once

#include "CTpDataBase.h"

#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <variant>

// The value of command 20: a text at a point of the sign with an alignment.
struct CTpDataTraitText {
  double x = 0.0;
  double y = 0.0;
  CString text;
  int alignment = 0;  // filed as one byte
  bool operator==(const CTpDataTraitText& o) const {
    return x == o.x && y == o.y && text == o.text && alignment == o.alignment;
  }
};

// The value of command 22: the text style of the texts that follow.
struct CTpDataTraitTextStyle {
  CString fontFileName;
  double height = 0.0;
  double widthFactor = 0.0;
  double obliquingAngle = 0.0;
  bool operator==(const CTpDataTraitTextStyle& o) const {
    return fontFileName == o.fontFileName && height == o.height && widthFactor == o.widthFactor &&
           obliquingAngle == o.obliquingAngle;
  }
};

class CTpDataTraitCmd : public CTpDataBase {
public:
  enum ValueType : int {
    kValueNone = -1,
    kValueFlag = 2,
    kValueByte = 3,
    kValueInt16 = 4,
    kValueUInt16 = 5,
    kValueInt32 = 6,
    kValueUInt32 = 7,
    kValueDouble = 8,
    kValueDoubles = 9,
    kValueText = 10,
    kValueTextAt = 11,
    kValueTextStyle = 12
  };
  // Command codes run from 1 to 23.
  static constexpr int kFirstCode = 1;
  static constexpr int kLastCode = 23;

  CTpDataTraitCmd() = default;
  CTpDataTraitCmd(const CTpDataTraitCmd& other) = default;
  CTpDataTraitCmd& operator=(const CTpDataTraitCmd& other) = default;
  ~CTpDataTraitCmd() override;

  int GetCode() const { return m_code; }
  int GetValueType() const { return m_valueType; }

  // The value of each kind; the default when the command holds another.
  std::uint8_t GetByte() const;           // value types 2 and 3
  std::int64_t GetInteger() const;        // value types 4 to 7
  double GetDouble() const;               // value type 8
  const ZcArray<double>* GetDoubles() const;             // value type 9
  const CString* GetText() const;                        // value type 10
  const CTpDataTraitText* GetTextAt() const;             // value type 11
  const CTpDataTraitTextStyle* GetTextStyle() const;     // value type 12

  // A command of the code and value; used by the sign's add operations and
  // by the readers.
  void set(int code, int valueType);
  void setByte(int code, int valueType, std::uint8_t value);
  void setInteger(int code, int valueType, std::int64_t value);
  void setDouble(int code, double value);
  void setDoubles(int code, const ZcArray<double>& values);
  void setText(int code, const CString& text);
  void setTextAt(int code, const CTpDataTraitText& text);
  void setTextStyle(int code, const CTpDataTraitTextStyle& style);

  void Dump() const override {}
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

  bool operator==(const CTpDataTraitCmd& other) const;

private:
  using Payload = std::variant<std::monostate, std::int64_t, double, ZcArray<double>, CString, CTpDataTraitText,
                               CTpDataTraitTextStyle>;

  int m_code = -1;
  int m_valueType = kValueNone;
  Payload m_value;
};
