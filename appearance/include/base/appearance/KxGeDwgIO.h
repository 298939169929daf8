// KxGeDwgIO: a GUID and a simple variant value filed inside another object's
// fields through a DWG filer.
//
//   GUID     Data1 (UInt32), Data2 (UInt16), Data3 (UInt16), Data4 (8 raw bytes)
//   variant  type code (UInt8, the low byte of the variant type), then by
//            type: 2 (16-bit integer) Boolean, 3 (32-bit integer) Int32,
//            5 (double) Double, 8 (text) String; other types nothing more.
//
// The functions answer eOk; a failure shows in the filer's status, which the
// caller reads. Reading changes the target only when its fields were read
// in full.
#pragma once

#include <rx/ErrorStatus.h>

class COleVariant;
class ZcDbDwgFiler;
struct GUID;

class KxGeDwgIO {
public:
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const GUID& guid);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, GUID& guid);
  static Zcad::ErrorStatus outFields(ZcDbDwgFiler* filer, const COleVariant& value);
  static Zcad::ErrorStatus inFields(ZcDbDwgFiler* filer, COleVariant& value);

protected:
  KxGeDwgIO() = default;
  ~KxGeDwgIO() = default;
};
