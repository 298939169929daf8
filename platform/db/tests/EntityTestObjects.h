// A small entity for the tests: a segment between two points with real
// geometry (transform, extents, grips) and its own filing. Include in exactly
// one source file of a test program (it defines the class members); call
// KxTestSegment::rxInit() before use.
#pragma once

#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <rx/ZcRxClass.h>

// Gives the tests an entity whose whole state is two points, so that transforms, extents, grips
// and filing can be checked against known coordinates. The geometry methods work on the points
// directly, and each filing method lets ZcDbEntity file its part first and stops if that fails.
// DWG tells the points apart by their order, DXF by group codes 10 and 11.
class KxTestSegment : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxTestSegment);

  KxTestSegment() = default;
  KxTestSegment(const ZcGePoint3d& a, const ZcGePoint3d& b) : mStart(a), mEnd(b) {}

  ZcGePoint3d startPoint() const { assertReadEnabled(); return mStart; }
  ZcGePoint3d endPoint() const { assertReadEnabled(); return mEnd; }

  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override {
    assertWriteEnabled();
    mStart.transformBy(xform);
    mEnd.transformBy(xform);
    return Zcad::eOk;
  }
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override {
    assertReadEnabled();
    // Emptied first, so the result covers these two points and nothing the caller had in it.
    extents = ZcDbExtents();
    extents.addPoint(mStart);
    extents.addPoint(mEnd);
    return Zcad::eOk;
  }
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& points, ZcDbIntArray&, ZcDbIntArray&) const override {
    assertReadEnabled();
    // Appended after whatever the caller's array already holds; the two index arrays stay
    // untouched.
    points.append(mStart);
    points.append(mEnd);
    return Zcad::eOk;
  }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    // No version goes before the points, so a change of layout here has to be made in dwgInFields
    // as well.
    filer->writePoint3d(mStart);
    filer->writePoint3d(mEnd);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    filer->readPoint3d(&mStart);
    filer->readPoint3d(&mEnd);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writeItem(ZcDb::kDxfSubclass, L"KxTestSegment");
    filer->writeItem(ZcDb::kDxfXCoord, mStart);
    filer->writeItem(static_cast<ZcDb::DxfCode>(11), mEnd);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
    if (es != Zcad::eOk) return es;
    if (!filer->atSubclassData(L"KxTestSegment")) return Zcad::eBadDxfSequence;
    resbuf rb;
    // Items may come in either order and other codes are skipped; a point whose code is absent
    // keeps its value.
    while (!filer->atEndOfObject() && filer->readItem(&rb) == Zcad::eOk) {
      if (rb.restype == 10) mStart.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
      if (rb.restype == 11) mEnd.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    }
    // Running out of items is a normal end of the loop, so that status is cleared and other errors
    // still reach the caller.
    if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
    return filer->filerStatus();
  }

private:
  ZcGePoint3d mStart;
  ZcGePoint3d mEnd;
};

