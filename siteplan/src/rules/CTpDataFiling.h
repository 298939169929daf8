// Reading helpers of the rule and sign records (private to the module).
//
// DXF: every item is read on its own and its group code checked; on a
// mismatch the item is pushed back and the filer's error is set to
// eInvalidDxfCode with "\nError: expected group code %d".
#pragma once

#include <db/AdsDefs.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <mfc/CString.h>

#include <cstdint>

namespace kxtc {

// The next item when it has the code; otherwise the error above.
Zcad::ErrorStatus dxfExpect(ZcDbDxfFiler* filer, int code, resbuf& item);
// The error above for a value that no group can carry (-9999).
Zcad::ErrorStatus dxfBadValue(ZcDbDxfFiler* filer);

Zcad::ErrorStatus dxfReadString(ZcDbDxfFiler* filer, int code, CString& value);
Zcad::ErrorStatus dxfReadDouble(ZcDbDxfFiler* filer, int code, double& value);
Zcad::ErrorStatus dxfReadInt16(ZcDbDxfFiler* filer, int code, int& value);
Zcad::ErrorStatus dxfReadInt32(ZcDbDxfFiler* filer, int code, std::int32_t& value);
Zcad::ErrorStatus dxfReadPoint2d(ZcDbDxfFiler* filer, int code, double& x, double& y);
Zcad::ErrorStatus dxfReadObjectId(ZcDbDxfFiler* filer, int code, ZcDbObjectId& id);
// A count read from a 70 or 280 group. A negative count is taken as it is:
// the loop over the children reads none.
Zcad::ErrorStatus dxfReadCount(ZcDbDxfFiler* filer, int code, int& count);

// A DWG count (Int16), taken as it is (a negative one reads no children).
Zcad::ErrorStatus dwgReadCount(ZcDbDwgFiler* filer, int& count);
// Marks a DWG record as unreadable; the status.
Zcad::ErrorStatus dwgRefuse(ZcDbDwgFiler* filer);

// Writers refuse (eInvalidInput) counts and view numbers their groups cannot
// hold: a value cut to 16 or 8 bits would make a record that reads back as
// another one, the children past the cut count lost or misread.
constexpr int kMaxInt16Count = 32767;
constexpr int kMaxInt8Count = 255;

}  // namespace kxtc
