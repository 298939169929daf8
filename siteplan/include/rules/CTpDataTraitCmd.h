// CTpDataTraitCmd: one drawing command of a conventional sign: a command
// code and a typed value, made of a value type and a payload the command
// owns. The sign drawing reads the code and the typed value directly.
//
// Value types and their payloads: 2 a flag byte and 3 a byte (`byte`),
// 4 Int16, 5 UInt16, 6 Int32, 7 UInt32, 8 a double (`real`), 9 an owned
// array of doubles (`doubles`), 10 an owned text (`text`), 11 an owned
// text placement record (`textAt`), 12 an owned text style record
// (`textStyle`); -1 none. Destroying a command frees its payload by type.
#pragma once

#include "CTpDataBase.h"

#include <mfc/CString.h>
#include <rx/ZcArray.h>

#include <cstdint>

// The value of command 20: a text at a point of the sign with an alignment.
struct CTpDataTraitText {
  double x = 0.0;
  double y = 0.0;
  CString text;
  int alignment = 0;  // filed as one byte
};

// The value of command 22: the text style of the texts that follow.
struct CTpDataTraitTextStyle {
  CString fontFileName;
  double height = 0.0;
  double widthFactor = 0.0;
  double obliquingAngle = 0.0;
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

  // Code -1 and value type -1, no payload.
  CTpDataTraitCmd();
  // A deep copy: code, value type and a copy of the payload.
  CTpDataTraitCmd(const CTpDataTraitCmd& other);
  CTpDataTraitCmd& operator=(const CTpDataTraitCmd& other) = delete;
  ~CTpDataTraitCmd() override;

  void Dump() const override {}
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

  // The payload; the member that holds it is the one of the value type.
  union Payload {
    std::uint8_t byte;
    std::int16_t int16;
    std::uint16_t uint16;
    std::int32_t int32;
    std::uint32_t uint32;
    double real;
    ZcArray<double>* doubles;
    CString* text;
    CTpDataTraitText* textAt;
    CTpDataTraitTextStyle* textStyle;
  };

  int m_code = -1;
  int m_valueType = kValueNone;
  Payload m_value{};
};
