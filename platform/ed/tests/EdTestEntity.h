// A small entity for the editor's tests: a segment between two points, with
// extents. Include in exactly one source file of a test program (it defines
// the class members); call KxEdTestSegment::rxInit() before use.
#pragma once

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/Extents.h>
#include <ge/Point3d.h>
#include <rx/ZcRxClass.h>

class KxEdTestSegment : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxEdTestSegment);
  KxEdTestSegment() = default;
  KxEdTestSegment(const ZcGePoint3d& a, const ZcGePoint3d& b) : mStart(a), mEnd(b) {}

  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override {
    assertReadEnabled();
    extents = ZcDbExtents();
    extents.addPoint(mStart);
    extents.addPoint(mEnd);
    return Zcad::eOk;
  }

private:
  ZcGePoint3d mStart;
  ZcGePoint3d mEnd;
};

// Appends a segment to a layout block of db ("*Model_Space" by default) with
// a layer (which must exist) and colour; returns its id.
inline ZcDbObjectId AddSegment(ZcDbDatabase* db, const ZcGePoint3d& a, const ZcGePoint3d& b,
                               const wchar_t* layer = L"0", int color = 256,
                               const wchar_t* space = L"*Model_Space") {
  ZcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  ZcDbBlockTableRecord* block = nullptr;
  const Zcad::ErrorStatus es = table->getAt(space, block, ZcDb::kForWrite);
  table->close();
  if (es != Zcad::eOk) return ZcDbObjectId();
  auto* seg = new KxEdTestSegment(a, b);
  ZcDbObjectId id;
  if (block->appendZcDbEntity(id, seg) != Zcad::eOk) {
    delete seg;
    block->close();
    return ZcDbObjectId();
  }
  seg->setLayer(layer);
  seg->setColorIndex(static_cast<std::uint16_t>(color));
  seg->close();
  block->close();
  return id;
}
