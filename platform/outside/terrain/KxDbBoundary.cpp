/*
 * A polyline that also carries a surface name and an integer type, saved to and loaded from DWG
 * and DXF filers. Each of the four filing methods runs the base polyline's part first and then
 * handles a version number, the name and the type. The DWG data has no tags, so dwgInFields must
 * read in exactly the order dwgOutFields writes; the DXF pair matches values by group code
 * instead.
 */
#include "KxDbBoundary.h"

#include <db/DwgFiler.h>
#include <db/AdsDefs.h>
#include <db/DxfFiler.h>
#include <db/MemoryDwgFiler.h>
#include <rx/RxMacros.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbBoundary, L"AcDbPolyline", 33, 4, 3071, L"KXDBBOUNDARY",
                        L"\"KxTerrainModel|Product Desc:     Граница поверхности\"")

KxDbBoundary::KxDbBoundary() = default;
KxDbBoundary::~KxDbBoundary() = default;

CString KxDbBoundary::surfaceName() const {
  assertReadEnabled();
  return m_surfaceName;
}
void KxDbBoundary::setSurfaceName(const CString& name) {
  assertWriteEnabled();
  m_surfaceName = name;
}
int KxDbBoundary::boundaryType() const {
  assertReadEnabled();
  return m_type;
}
void KxDbBoundary::setBoundaryType(int type) {
  assertWriteEnabled();
  m_type = type;
}

Zcad::ErrorStatus KxDbBoundary::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes first so that a reader can refuse a newer record before it touches the fields
  // behind it.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_surfaceName);
  filer->writeInt32(m_type);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbBoundary::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The record before the read, put back when it fails part of the way.
  kxp::MemoryDwgFiler before(filer->filerType(), filer->database());
  dwgOutFields(&before);
  // Reads the saved copy back through this same method and then returns the original error, not
  // the outcome of the restore. It also covers a failure in the base class, which may already have
  // changed the polyline.
  auto fail = [&](Zcad::ErrorStatus status) {
    kxp::MemoryDwgFiler back(before.buffer().data(), before.buffer().size(), filer->filerType(), filer->database());
    dwgInFields(&back);
    return status;
  };
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dwgInFields(filer); es != Zcad::eOk) return fail(es);
  std::uint32_t version = 0;
  if (filer->readUInt32(&version) != Zcad::eOk) return fail(filer->filerStatus());
  // A newer record may hold fields unknown here; this status asks the database to keep the object
  // as a proxy.
  if (version > kCurrentVersionNumber) return fail(Zcad::eMakeMeProxy);
  // Read into locals first, so name and type change together, and only after the filer reports
  // success.
  CString name;
  std::int32_t type = 0;
  filer->readString(name);
  filer->readInt32(&type);
  if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
  m_surfaceName = name;
  m_type = type;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbBoundary::dxfOutFields(ZcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dxfOutFields(filer); es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"KxDbBoundary");
  filer->writeInt16(ZcDb::kDxfInt16, static_cast<std::int16_t>(kCurrentVersionNumber));
  filer->writeString(ZcDb::kDxfText, m_surfaceName);
  filer->writeInt32(static_cast<ZcDb::DxfCode>(90), m_type);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbBoundary::dxfInFields(ZcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbPolyline::dxfInFields(filer); es != Zcad::eOk) return es;
  // Without the subclass marker the name and type keep their present values, and the result is
  // whatever the filer reports.
  if (!filer->atSubclassData(L"KxDbBoundary")) return filer->filerStatus();
  resbuf item{};
  // Items are recognised by group code, so their order does not matter and an absent one leaves
  // its field as it was.
  while (filer->readItem(&item) == Zcad::eOk) {
    if (item.restype == 70) {
      if (item.resval.rint > static_cast<int>(kCurrentVersionNumber)) return Zcad::eMakeMeProxy;
    } else if (item.restype == 1) {
      m_surfaceName = item.resval.rstring != nullptr ? CString(item.resval.rstring) : CString();
    } else if (item.restype == 90) {
      m_type = static_cast<int>(item.resval.rlong);
    } else {
      // The first foreign code ends this object's data; it is handed back so that the next reader
      // still finds it.
      filer->pushBackItem();
      break;
    }
  }
  return filer->filerStatus();
}
