// Internals shared by the symbol-table sources: open-less reads of objects,
// the process-wide rename counter that keeps the tables' name indexes fresh,
// the DXF reading loop of records and small DXF value helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <db/AdsDefs.h>
#include <db/DxfFiler.h>
#include <db/SymbolTable.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

#include "DbInternal.h"

namespace kxp {

// The object behind an id without an open (null when none).
inline ZcDbObject* PeekObject(ZcDbObjectId id) {
  DbStub* s = id.stub();
  return s ? s->object : nullptr;
}

template <class T>
T* Peek(ZcDbObjectId id) {
  return T::cast(PeekObject(id));
}

// Folded name -> records of that name in table order (erased ones too). A
// record whose name changes (set, read from a filer) marks its own table's
// index stale; the table builds it again at its next look-up.
struct SymbolIndex {
  std::unordered_map<std::wstring, std::vector<ZcDbObjectId>> byName;
  // Folded prefix -> the number uniqueName tries first.
  std::unordered_map<std::wstring, int> nextNumber;
  bool valid = false;
};

// Values of DXF items.
inline CString RbString(const resbuf& rb) { return rb.resval.rstring ? CString(rb.resval.rstring) : CString(); }
inline ZcGePoint3d RbPoint(const resbuf& rb) {
  return ZcGePoint3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}
inline ZcGePoint2d RbPoint2d(const resbuf& rb) { return ZcGePoint2d(rb.resval.rpoint[0], rb.resval.rpoint[1]); }
inline ZcGeVector3d RbVector(const resbuf& rb) {
  return ZcGeVector3d(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
}
// A finite double, or the fallback for NaN and infinities read from outside.
inline double Finite(double v, double fallback = 0.0) { return std::isfinite(v) ? v : fallback; }
ZcDbObjectId RbId(const resbuf& rb);

constexpr double kPi = 3.14159265358979323846;
inline double RadToDeg(double r) { return r * 180.0 / kPi; }
inline double DegToRad(double d) { return d * kPi / 180.0; }
// An angle in degrees for DXF: the shortest decimal that reads back as the
// same radians, so that an angle read as 30 is written as 30.
inline double DxfDegrees(double radians) {
  const double degrees = RadToDeg(radians);
  for (int digits = 15; digits < 17; ++digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, degrees);
    const double shorter = std::strtod(text, nullptr);
    if (DegToRad(shorter) == radians) return shorter;
  }
  return degrees;
}

// Whether the records a table lists are sound (the check of a drawing read
// from a file): each a record of the table's kind owned by the table, named
// as the kind's naming rule accepts, no two live ones sharing a name where
// the kind does not allow it. The table and its records need no open. When
// they are not and why is given, it gets what is wrong with the first record
// at fault.
bool SymbolRecordsAreSound(const ZcDbSymbolTable* table, std::wstring* why = nullptr);
// Names that drawing files of other programs give records may hold
// characters the host refuses in new names ("?", "*", "<" ...). While a file
// reader holds this scope on its thread, record names (and the layer and
// line-type names of entities) are only refused for what no file can mean:
// empty, longer than the host allows, or with control characters.
class FileNamesScope {
public:
  FileNamesScope();
  ~FileNamesScope();
  FileNamesScope(const FileNamesScope&) = delete;
  FileNamesScope& operator=(const FileNamesScope&) = delete;
};
bool AcceptingFileNames();
Zcad::ErrorStatus FileSymbolNameValid(const wchar_t* name);
// zcdbSNValid, or FileSymbolNameValid inside a FileNamesScope.
Zcad::ErrorStatus SymbolNameValid(const wchar_t* name, bool pipeAllowed);

// Most records a table or block reads from a stream.
constexpr std::uint32_t kMaxStreamRecords = 1u << 24;

}  // namespace kxp

template <class F>
Zcad::ErrorStatus ZcDbSymbolTableRecord::dxfInItems(ZcDbDxfFiler* filer, const wchar_t* subclass, F readItem) {
  Zcad::ErrorStatus es = dxfInBegin(filer, subclass);
  if (es != Zcad::eOk) return es;
  resbuf rb;
  while (!filer->atEndOfObject() && !filer->atExtendedData() && filer->readItem(&rb) == Zcad::eOk) {
    if (rb.restype == ZcDb::kDxfSubclass) {
      filer->pushBackItem();
      break;
    }
    if (dxfInCommon(rb)) continue;
    readItem(rb);
  }
  return dxfInEnd(filer);
}
