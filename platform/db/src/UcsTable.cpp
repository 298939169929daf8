// The UCS table and its records.
#include <db/UcsTable.h>

#include <cmath>

#include <db/Database.h>
#include <db/DwgFiler.h>

#include "SymbolTableInternal.h"

// Stores a named coordinate system as an origin and two axis directions and files it to DWG and
// DXF. The axis setters and both readers share one test that refuses axes without a usable
// direction. The setters and the DXF reader then scale the axes to unit length, while the DWG
// reader takes them as they come.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbUCSTable, L"AcDbUCSTable", ZcDbSymbolTable, L"TABLE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbUCSTableRecord, L"AcDbUCSTableRecord", ZcDbSymbolTableRecord, L"UCS")

namespace {
constexpr std::uint32_t kUcsVersion = 1;

// A vector near zero length has no direction, so normal() could give nothing useful for it; this
// test has to come first.
bool usableAxis(const ZcGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.length() > 1e-12;
}
}  // namespace

ZcDbUCSTable::ZcDbUCSTable() = default;
ZcDbUCSTable::~ZcDbUCSTable() = default;

ZcDbUCSTableRecord::ZcDbUCSTableRecord() = default;
ZcDbUCSTableRecord::~ZcDbUCSTableRecord() = default;

ZcDbObjectId ZcDbUCSTableRecord::tableIdIn(const ZcDbDatabase* db) const {
  return db ? db->UCSTableId() : ZcDbObjectId();
}

ZcGePoint3d ZcDbUCSTableRecord::origin() const {
  assertReadEnabled();
  return mOrigin;
}
void ZcDbUCSTableRecord::setOrigin(const ZcGePoint3d& newOrigin) {
  assertWriteEnabled();
  mOrigin = newOrigin;
}
ZcGeVector3d ZcDbUCSTableRecord::xAxis() const {
  assertReadEnabled();
  return mXAxis;
}
// Any usable length will do: (0, 0, 5) is stored as (0, 0, 1). The Y axis is not turned to suit
// the new X axis.
Zcad::ErrorStatus ZcDbUCSTableRecord::setXAxis(const ZcGeVector3d& xAxis) {
  if (!usableAxis(xAxis)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mXAxis = xAxis.normal();
  return Zcad::eOk;
}
ZcGeVector3d ZcDbUCSTableRecord::yAxis() const {
  assertReadEnabled();
  return mYAxis;
}
Zcad::ErrorStatus ZcDbUCSTableRecord::setYAxis(const ZcGeVector3d& yAxis) {
  if (!usableAxis(yAxis)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mYAxis = yAxis.normal();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbUCSTableRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kUcsVersion);
  filer->writePoint3d(mOrigin);
  filer->writeVector3d(mXAxis);
  filer->writeVector3d(mYAxis);
  return filer->filerStatus();
}

// The members are assigned after the last check, so a failed read does not leave a new origin
// beside old axes.
Zcad::ErrorStatus ZcDbUCSTableRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > kUcsVersion) return Zcad::eMakeMeProxy;
  ZcGePoint3d origin;
  ZcGeVector3d x, y;
  filer->readPoint3d(&origin);
  filer->readVector3d(&x);
  filer->readVector3d(&y);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!usableAxis(x) || !usableAxis(y)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return filer->filerStatus();
  }
  mOrigin = origin;
  // No normal() here: it could shift the last digits of axes that were already scaled before they
  // were written.
  mXAxis = x;
  mYAxis = y;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbUCSTableRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbSymbolTableRecord::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbUCSTableRecord");
  dxfOutNameAndFlags(filer);
  filer->writePoint3d(ZcDb::kDxfXCoord, mOrigin);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(11), mXAxis);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(12), mYAxis);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(79), 0);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbUCSTableRecord::dxfInFields(ZcDbDxfFiler* filer) {
  ZcGePoint3d origin;
  // A file without group 11 or 12 gets the world X or Y axis for it.
  ZcGeVector3d x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
  Zcad::ErrorStatus es = dxfInItems(filer, L"AcDbUCSTableRecord", [&](const resbuf& rb) {
    if (rb.restype == 10) origin = kxp::RbPoint(rb);
    else if (rb.restype == 11) x = kxp::RbVector(rb);
    else if (rb.restype == 12) y = kxp::RbVector(rb);
  });
  if (es != Zcad::eOk) return es;
  // There is no fallback here: an axis given as (0, 0, 0) fails the record with a message.
  if (!usableAxis(x) || !usableAxis(y)) return filer->setError(Zcad::eInvalidInput, L"\nError: invalid UCS axes");
  mOrigin = origin;
  // Files may give axes of any usable length, so (2, 0, 0) becomes (1, 0, 0).
  mXAxis = x.normal();
  mYAxis = y.normal();
  return Zcad::eOk;
}
